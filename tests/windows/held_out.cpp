// MivolaneC.dll's correctly rounded functions against the held-out cases
// the MPFR model wrote on the build machine (held-out.txt next to the DLL;
// tests/c/held_out.h has the lines and their check), in the SSE unit's
// rounding modes: the same bits as the model's.
#include "client.h"

#include "c/held_out.h"

namespace {

struct Env {
    HANDLE file;
    long Read(char *to, long size) {
        DWORD got = 0;
        return ReadFile(file, to, DWORD(size), &got, nullptr) ? long(got) : -1;
    }
    void SetMode(int m) { client::SetMode(m); }
    void Print(const char *s) { client::Print(s); }
    void PrintNumber(long n) { client::PrintInt(n); }
};

} // namespace

void TestMain() {
    Env env{client::OpenBeside("held-out.txt")};
    if (env.file == kInvalidHandle) {
        client::Fail("cannot open held-out.txt next to the DLL");
        return;
    }
    const int status = heldout::Run(env);
    CloseHandle(env.file);
    client::Check(status == 0, "the held-out cases");
}
