// Runs every record of random-cases.bin (written next to the DLL by the
// native generator, reference/generate.cpp, with the Linux library's
// results) through Mivolane.dll in the record's rounding direction, and
// compares the bits: copies exactly, computed results exactly except that
// any NaN matches any NaN. Built with COMPARE_PLATFORM_SINE_COSINE (the DLL
// imports sin and cos), Rotate's differences are counted but not failures.
#include "client.h"
#include "compare.h"

namespace {

const char *const kMemberNames[compare::kMembers] = {
    "copy constructor", "nine-value constructor", "array constructor", "default constructor", "operator=",
    "Affine", "Determinant", "Identity", "Invert", "IsDiagnoal", "IsIdentity", "IsSample", "Mult", "Rotate",
    "Scale", "TransformPoint", "Translate", "XShear", "YShear"};
const char *const kRoundingNames[compare::kRoundings] = {"nearest", "down", "up", "toward zero"};

// Sets the rounding direction of the SSE unit, which does the DLL's
// arithmetic, and of the x87, as fesetround would.
void SetRounding(unsigned rounding) {
    unsigned mxcsr;
    unsigned short control;
    __asm__ volatile("stmxcsr %0\n\tfnstcw %1" : "=m"(mxcsr), "=m"(control));
    mxcsr = (mxcsr & ~0x6000u) | rounding << 13;
    control = static_cast<unsigned short>((control & ~0x0c00u) | rounding << 10);
    __asm__ volatile("ldmxcsr %0\n\tfldcw %1" : : "m"(mxcsr), "m"(control) : "memory");
}

bool IsNaN(unsigned long long u) { return (u & 0x7fffffffffffffffull) > 0x7ff0000000000000ull; }

bool Same(double got, double want, bool copy) {
    unsigned long long g, w;
    __builtin_memcpy(&g, &got, sizeof g);
    __builtin_memcpy(&w, &want, sizeof w);
    return g == w || (!copy && IsNaN(g) && IsNaN(w));
}

// The records' file, next to this program (and the DLL).
HANDLE OpenCases() {
    char path[300];
    DWORD n = GetModuleFileNameA(nullptr, path, 260);
    while (n > 0 && path[n - 1] != '\\' && path[n - 1] != '/')
        --n;
    const char name[] = "random-cases.bin";
    for (unsigned k = 0; k < sizeof name; ++k)
        path[n + k] = name[k];
    return CreateFileA(path, kGenericRead, kFileShareRead, nullptr, kOpenExisting, 0, nullptr);
}

bool Enforced(unsigned member) {
#if defined(COMPARE_PLATFORM_SINE_COSINE)
    return member != compare::kRotate;
#else
    (void)member;
    return true;
#endif
}

} // namespace

void TestMain() {
    const HANDLE file = OpenCases();
    if (file == kInvalidHandle) {
        client::Fail("cannot open random-cases.bin");
        return;
    }
    long records[compare::kMembers] = {};
    long mismatches[compare::kMembers] = {};
    compare::Record want, got;
    DWORD read = 0;
    while (ReadFile(file, &want, sizeof want, &read, nullptr) && read == sizeof want) {
        if (want.member >= compare::kMembers || want.rounding >= compare::kRoundings) {
            client::Fail("a record names no member or rounding direction");
            break;
        }
        __builtin_memcpy(&got, &want, sizeof got);
        // Cleared to the same pattern as the generator's unused outputs.
        for (double &v : got.out)
            v = 0;
        SetRounding(want.rounding);
        compare::Run(got);
        SetRounding(compare::kNearest);
        ++records[want.member];
        const bool copy = compare::IsCopy(want.member);
        int first = -1;
        for (int k = 0; k < 11 && first < 0; ++k)
            if (!Same(got.out[k], want.out[k], copy))
                first = k;
        if (first < 0)
            continue;
        if (++mismatches[want.member] > 3 || !Enforced(want.member))
            continue;
        client::Fail(kMemberNames[want.member]);
        client::Print("  rounding ");
        client::Print(kRoundingNames[want.rounding]);
        client::Print(", result ");
        client::PrintInt(first);
        client::Print(": DLL ");
        client::PrintBits(got.out[first]);
        client::Print(", Linux ");
        client::PrintBits(want.out[first]);
        client::Print("\n");
    }
    CloseHandle(file);
    long total = 0;
    for (unsigned m = 0; m < compare::kMembers; ++m) {
        total += records[m];
        client::Print(kMemberNames[m]);
        client::Print(": ");
        client::PrintInt(records[m]);
        client::Print(" cases, ");
        client::PrintInt(mismatches[m]);
        client::Print(Enforced(m) ? " differ\n" : " differ (the platform's sine and cosine: not held to Linux's bits)\n");
        // Every member in all four directions: an empty share means a
        // truncated or foreign file.
        client::Check(records[m] >= 4 * 64, "too few cases for a member");
    }
    client::Print("compared ");
    client::PrintInt(total);
    client::Print(" cases with the Linux library's results\n");
}
