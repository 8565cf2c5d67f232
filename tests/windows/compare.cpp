// Runs every record of random-cases.bin (written next to the DLL by the
// native generator, reference/generate.cpp, with the Linux library's
// results) through Mivolane.dll in the record's rounding direction, and
// compares the bits: copies exactly, computed results exactly except that
// any NaN matches any NaN. Built with COMPARE_PLATFORM_SINE_COSINE (the DLL
// imports sin and cos), Rotate's differences are counted but not failures.
// Built with COMPARE_C_API, the client does the same through MivolaneC.dll's
// C functions, and checks its batch mapping as well.
#include "compare.h"
#include "client.h"

namespace {

const char *const kMemberNames[compare::kMemberCount] = {
#define MIVOLANE_MEMBER_NAME(name, ...) #name,
    MIVOLANE_MEMBERS(MIVOLANE_MEMBER_NAME)
#undef MIVOLANE_MEMBER_NAME
};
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

#if defined(COMPARE_C_API)
// The batch functions against the single-point one, in the same DLL and
// rounding direction (and that one against Linux through the records): each
// TransformPoint record's matrix maps the points of every TransformPoint
// record of its direction, interleaved and planar, with the kernel the DLL
// chose at load.
const int kMaxPoints = 256;
struct Batch {
    mivolane_matrix matrices[8];
    double xy[2 * kMaxPoints], x[kMaxPoints], y[kMaxPoints];
    int n = 0;
};
Batch gBatches[compare::kRoundings];

void AddPoint(const compare::Record &r) {
    Batch &b = gBatches[r.rounding];
    if (b.n < 8)
        __builtin_memcpy(b.matrices[b.n].m, r.receiver, sizeof b.matrices[b.n].m);
    if (b.n >= kMaxPoints)
        return;
    b.xy[2 * b.n] = b.x[b.n] = r.args[0];
    b.xy[2 * b.n + 1] = b.y[b.n] = r.args[1];
    ++b.n;
}

void CheckBatches() {
    static double out[2 * kMaxPoints], ox[kMaxPoints], oy[kMaxPoints];
    long points = 0, differ = 0;
    for (unsigned rounding = 0; rounding < compare::kRoundings; ++rounding) {
        const Batch &b = gBatches[rounding];
        const int matrices = b.n < 8 ? b.n : 8;
        for (int k = 0; k < matrices; ++k) {
            SetRounding(rounding);
            mivolane_map_points(&b.matrices[k], b.xy, out, static_cast<size_t>(b.n));
            mivolane_map_points_xy(&b.matrices[k], b.x, b.y, ox, oy, static_cast<size_t>(b.n));
            for (int i = 0; i < b.n; ++i) {
                double px, py;
                mivolane_transform_point(&b.matrices[k], b.x[i], b.y[i], &px, &py);
                ++points;
                if (Same(out[2 * i], px, false) && Same(out[2 * i + 1], py, false) && Same(ox[i], px, false) &&
                    Same(oy[i], py, false))
                    continue;
                if (++differ <= 3) {
                    client::Fail("batch mapping differs from mivolane_transform_point");
                    client::Print("  rounding ");
                    client::Print(kRoundingNames[rounding]);
                    client::Print(", point ");
                    client::PrintInt(i);
                    client::Print("\n");
                }
            }
            SetRounding(compare::kNearest);
        }
    }
    client::Print("batch kernel ");
    client::Print(mivolane_kernel());
    client::Print(": ");
    client::PrintInt(points);
    client::Print(" points, ");
    client::PrintInt(differ);
    client::Print(" differ\n");
    client::Check(points >= 4 * 8 * 64, "too few batch points");
}
#endif

bool Enforced(unsigned member) {
#if defined(COMPARE_PLATFORM_SINE_COSINE)
    return member != mvmembers::kRotate;
#else
    (void)member;
    return true;
#endif
}

} // namespace

void TestMain() {
    const HANDLE file = client::OpenBeside("random-cases.bin");
    if (file == kInvalidHandle) {
        client::Fail("cannot open random-cases.bin");
        return;
    }
    long records[compare::kMemberCount] = {};
    long mismatches[compare::kMemberCount] = {};
    compare::Record want, got;
    DWORD read = 0;
    while (ReadFile(file, &want, sizeof want, &read, nullptr) && read == sizeof want) {
        if (want.member >= compare::kMemberCount || want.rounding >= compare::kRoundings) {
            client::Fail("a record names no member or rounding direction");
            break;
        }
        __builtin_memcpy(&got, &want, sizeof got);
        // Cleared to the same pattern as the generator's unused outputs.
        for (double &v : got.out)
            v = 0;
        SetRounding(want.rounding);
#if defined(COMPARE_C_API)
        compare::RunC(got);
        if (want.member == mvmembers::kTransformPoint)
            AddPoint(want);
#else
        compare::Run(got);
#endif
        SetRounding(compare::kNearest);
        ++records[want.member];
        const bool copy = mvmembers::MovesBits(compare::Member(want.member));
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
    for (unsigned m = 0; m < compare::kMemberCount; ++m) {
        total += records[m];
        client::Print(kMemberNames[m]);
        client::Print(": ");
        client::PrintInt(records[m]);
        client::Print(" cases, ");
        client::PrintInt(mismatches[m]);
        client::Print(Enforced(m) ? " differ\n"
                                  : " differ (the platform's sine and cosine: not held to Linux's bits)\n");
        // Every member in all four directions: an empty share means a
        // truncated or foreign file.
        client::Check(records[m] >= 4 * 64, "too few cases for a member");
    }
    client::Print("compared ");
    client::PrintInt(total);
    client::Print(" cases with the Linux library's results\n");
#if defined(COMPARE_C_API)
    CheckBatches();
#endif
}
