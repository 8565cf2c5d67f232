// Links Mivolane.lib like any Microsoft-ABI client and runs the shared case
// tables of the native suite through the DLL: every result must have the same
// bits, signalling NaNs through all four constructors and copy assignment
// included.
#include "client.h"

#include "cases/runner.h"

namespace {

struct ConsoleSink {
    void operator()(const mvcases::Mismatch &m) {
        client::Fail(m.table);
        client::Print("  case ");
        client::Print(m.name);
        client::Print(": ");
        client::Print(m.what);
        if (m.index >= 0) {
            client::Print(" ");
            client::PrintInt(m.index);
        }
        client::Print("\n  got  ");
        client::PrintBits(m.got);
        client::Print("\n  want ");
        client::PrintBits(m.want);
        client::Print("\n");
    }
};

template <class Run> void RunTable(const char *table, Run run, int minimumChecks) {
    ConsoleSink sink;
    const int checked = run(sink);
    client::Print(table);
    client::Print(": checked ");
    client::PrintInt(checked);
    client::Print(" values\n");
    // The same floor as the native suite: far fewer means the table lost cases.
    client::Check(checked >= minimumChecks, "the table lost cases");
}

#if !defined(MIVOLANE_PLATFORM_SINCOS)
int RunRotate(ConsoleSink &sink) { return mvcases::RunRotateCases(sink, client::SetMode); }
#endif
} // namespace

void TestMain() {
    RunTable("copies move bits", mvcases::RunCopyCases<ConsoleSink>, 100);
    RunTable("point mapping", mvcases::RunPointCases<ConsoleSink>, 20);
    RunTable("composition and inversion", mvcases::RunMatrixCases<ConsoleSink>, 300);
    RunTable("determinant", mvcases::RunDeterminantCases<ConsoleSink>, 100);
    RunTable("shape predicates", mvcases::RunPredicateCases<ConsoleSink>, 100);
#if !defined(MIVOLANE_PLATFORM_SINCOS)
    // The same bits as the Linux library's, which the native suite checks.
    RunTable("rotate, four modes", RunRotate, 2000);
#endif
}
