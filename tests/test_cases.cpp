// The shared case tables, one test per table.
#include <cfenv>

#include "report.h"

namespace {

// A run that executes no cases reports no mismatches, so the returned check count must also reach
// a floor. The sink has to be taken by reference, since failures is read back here.
template <class Run> void RunTable(Run run, int minimumChecks) {
    GTestSink sink;
    const int checked = run(sink);
    EXPECT_GE(checked, minimumChecks) << "the table lost cases";
    EXPECT_EQ(sink.failures, 0);
}

// The template argument is spelled out because Run cannot be deduced from a bare template name.
TEST(CaseTables, CopiesMoveBits) { RunTable(mvcases::RunCopyCases<GTestSink>, 100); }
TEST(CaseTables, PointMapping) { RunTable(mvcases::RunPointCases<GTestSink>, 20); }
TEST(CaseTables, CompositionAndInversion) { RunTable(mvcases::RunMatrixCases<GTestSink>, 300); }
TEST(CaseTables, Determinant) { RunTable(mvcases::RunDeterminantCases<GTestSink>, 100); }
TEST(CaseTables, ShapePredicates) { RunTable(mvcases::RunPredicateCases<GTestSink>, 100); }

// Takes an index from 0 to 3, not an FE_ constant: 1 selects FE_UPWARD. The mode outlasts the
// call.
void SetMode(int mode) {
    const int modes[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
    std::fesetround(modes[mode]);
}

// The same table runs through the DLL under Wine: the same bits there.
TEST(CaseTables, RotateCorrectlyRoundedInEveryMode) {
#if defined(MIVOLANE_PLATFORM_SINCOS)
    // Returns from the test, so the table below does not run in such a build.
    GTEST_SKIP() << "Rotate is built on the platform's sin and cos";
#endif
    GTestSink sink;
    EXPECT_GE(mvcases::RunRotateCases(sink, SetMode), 2000) << "the table lost cases";
    EXPECT_EQ(sink.failures, 0);
}

} // namespace
