// The shared case tables, one test per table.
#include "report.h"

namespace {

template <class Run> void RunTable(Run run, int minimumChecks) {
    GTestSink sink;
    const int checked = run(sink);
    EXPECT_GE(checked, minimumChecks) << "the table lost cases";
    EXPECT_EQ(sink.failures, 0);
}

TEST(CaseTables, CopiesMoveBits) { RunTable(mvcases::RunCopyCases<GTestSink>, 100); }
TEST(CaseTables, PointMapping) { RunTable(mvcases::RunPointCases<GTestSink>, 20); }
TEST(CaseTables, CompositionAndInversion) { RunTable(mvcases::RunMatrixCases<GTestSink>, 300); }
TEST(CaseTables, Determinant) { RunTable(mvcases::RunDeterminantCases<GTestSink>, 100); }
TEST(CaseTables, ShapePredicates) { RunTable(mvcases::RunPredicateCases<GTestSink>, 100); }

} // namespace
