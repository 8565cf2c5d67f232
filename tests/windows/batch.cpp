// MivolaneC.dll's batch mapping against TransformPoint through Mivolane.dll:
// the kernel that the DLL's entry chose must give every point's bits, for
// every n up to a few vectors' worth, aligned and not, in place and not, in
// all four rounding modes.
#include "client.h"

#include <mivolane/TransMatrix3.h>
#include <mivolane/mivolane.h>

#include "cases/tables.h"

namespace {

// MXCSR rounding control, bits 13-14: to nearest, downward, upward, toward zero.
void SetRounding(unsigned mode) {
    unsigned csr;
    __asm__ volatile("stmxcsr %0" : "=m"(csr));
    // Clearing both bits first lets any mode replace any other, and the exception masks and flags
    // stay as they were. Mode 2 gives 0x4000; a mode above 3 would spill into bit 15.
    csr = (csr & ~0x6000u) | (mode << 13);
    __asm__ volatile("ldmxcsr %0" : : "m"(csr));
}

// Any NaN matches any other NaN, whatever its sign and payload; all other values must agree in
// every bit, so -0 does not match +0.
bool Same(double got, double want) { return got != got ? want != want : client::SameBits(got, want); }

// 67 = 8 * 8 + 3, so the largest batch fills eight vectors of eight doubles and leaves a tail of
// three.
const int kMax = 67;
const double kValues[] = {0.0,
                          -0.0,
                          1.0,
                          -1.0,
                          MV_INF,
                          -MV_INF,
                          MV_NAN,
                          0.5,
                          3.0,
                          -7.0,
                          1e300,
                          -1e-300,
                          49.0,
                          0x1p-53,
                          2.0,
                          -4.0,
                          1e-6,
                          0.1,
                          mvcases::kDenormMin,
                          mvcases::kMaxFinite,
                          6.0,
                          -0.75,
                          1e10};
const int kValueCount = sizeof kValues / sizeof kValues[0];

// The one extra double in each array leaves room for offset 1.
double gIn[2 * kMax + 1], gOut[2 * kMax + 1], gX[kMax + 1], gY[kMax + 1], gOx[kMax + 1], gOy[kMax + 1];
double gWant[2 * kMax];

bool Run(const mivolane_matrix &t, int n, int offset, bool inPlace, unsigned mode) {
    // Offset 1 moves each pointer by 8 bytes, so at most one of the two offsets can be aligned to
    // 16 bytes.
    double *in = gIn + offset, *x = gX + offset, *y = gY + offset;
    for (int i = 0; i < n; ++i) {
        in[2 * i] = x[i] = kValues[i % kValueCount];
        // 7 shares no factor with the 23 values, so y also runs through all of them, in another
        // order than x: point 0 pairs 0.0 with -1.0.
        in[2 * i + 1] = y[i] = kValues[(i * 7 + 3) % kValueCount];
    }
    double *out = inPlace ? in : gOut + offset;
    double *ox = inPlace ? x : gOx + offset, *oy = inPlace ? y : gOy + offset;
    // The cast relies on mivolane_matrix having the same layout as CTransMatrix3.
    const CTransMatrix3 &m = reinterpret_cast<const CTransMatrix3 &>(t);
    SetRounding(mode);
    // The expected values must come first: in place, the batch calls below overwrite their own
    // inputs. They are computed in the same rounding mode as the batches.
    for (int i = 0; i < n; ++i)
        m.TransformPoint(in[2 * i], in[2 * i + 1], &gWant[2 * i], &gWant[2 * i + 1]);
    mivolane_map_points(&t, in, out, static_cast<size_t>(n));
    mivolane_map_points_xy(&t, x, y, ox, oy, static_cast<size_t>(n));
    // Back to nearest before anything is compared or printed.
    SetRounding(0);
    for (int i = 0; i < 2 * n; ++i) {
        // Value i belongs to point i / 2, x when i is even and y when odd: value 5 is oy[2].
        const double planar = i % 2 ? oy[i / 2] : ox[i / 2];
        if (!Same(out[i], gWant[i]) || !Same(planar, gWant[i])) {
            client::Fail("a batch result differs from TransformPoint");
            client::Print("  n ");
            client::PrintInt(n);
            client::Print(", offset ");
            client::PrintInt(offset);
            client::Print(", mode ");
            client::PrintInt(static_cast<long>(mode));
            client::Print(", value ");
            client::PrintInt(i);
            client::Print("\n  interleaved ");
            client::PrintBits(out[i]);
            client::Print(", planar ");
            client::PrintBits(planar);
            client::Print(", TransformPoint ");
            client::PrintBits(gWant[i]);
            client::Print("\n");
            // The first mismatch ends the whole test, as TestMain returns on false.
            return false;
        }
    }
    return true;
}

} // namespace

void TestMain() {
    const char *kernel = mivolane_kernel();
    client::Print("MivolaneC kernel: ");
    client::Print(kernel);
    client::Print("\n");
    // The entry chose at load: on x86 that is never the reference loop.
    client::Check(client::SameText(kernel, "sse2") || client::SameText(kernel, "avx2") ||
                      client::SameText(kernel, "avx512"),
                  "the DLL's entry did not choose a vector kernel");
    long runs = 0;
    for (const mvcases::PointCase &c : mvcases::kPointCases) {
        mivolane_matrix t;
        const double *e = c.m.e;
        mivolane_set(&t, e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]);
        // Each matrix takes 4 * 68 * 2 * 2 = 1088 runs. With n = 0 nothing is compared, and the
        // run only shows that both calls accept an empty batch.
        for (unsigned mode = 0; mode < 4; ++mode)
            for (int n = 0; n <= kMax; ++n)
                for (int offset = 0; offset < 2; ++offset)
                    for (int inPlace = 0; inPlace < 2; ++inPlace, ++runs)
                        if (!Run(t, n, offset, inPlace != 0, mode))
                            return;
    }
    client::Print("batches checked: ");
    client::PrintInt(runs);
    client::Print("\n");
}
