// MivolaneC.dll's correctly rounded mapping, inverse and predicates on cases
// whose exact answers are known by construction, in all four rounding
// modes: both paths (the fast one in round-to-nearest, the exact engine with
// its kilobyte frames, which need the DLL's stack probe), ties, subnormal
// results, huge products, w exactly small, and no preimage. A zero
// numerator is an exact zero: -0 when rounding downward.
#include "client.h"

#include <mivolane/mivolane.h>

namespace {

// MXCSR rounding control, bits 13-14, in the MXCSR's order.
enum { kNearest, kDown, kUp, kTowardZero };
// Replaces only bits 13-14 of MXCSR, so the exception masks and flags stay as they were. The mode
// must be 0 to 3: a 4 would set bit 15, flush-to-zero, and turn subnormal results into zeros.
void SetRounding(unsigned mode) {
    unsigned csr;
    __asm__ volatile("stmxcsr %0" : "=m"(csr));
    csr = (csr & ~0x6000u) | (mode << 13);
    __asm__ volatile("ldmxcsr %0" : : "m"(csr));
}

// X is (m[0] x + m[1] y + m[2]) / w and Y the same with m[3] to m[5], where w = m[6] x + m[7] y +
// m[8].
struct MapCase {
    const char *what;
    double m[9], x, y;
    double X[4], Y[4]; // by MXCSR mode: nearest, down, up, toward zero
};

// The least positive double. Three quarters of it must round to it or to zero, depending on the
// direction.
const double kSub = 0x1p-1074;

// The expected values follow from exact arithmetic. In the tie case X is 1 + 2^-53, halfway
// between 1 and 1 + 2^-52: nearest takes the even neighbour 1, down and toward zero also give 1,
// and only up gives 1 + 2^-52.
const MapCase kMapCases[] = {
    {"a cancelling row: 5 2^-52 (TransformPoint: 6 2^-52)",
     {3, 0, -3 + 0x1p-51, 0, 1, 0, 0, 0, 1},
     1 + 0x1p-52,
     1,
     {5 * 0x1p-52, 5 * 0x1p-52, 5 * 0x1p-52, 5 * 0x1p-52},
     {1, 1, 1, 1}},
    {"the exact w is 2^-60, the rounded one 0",
     {1, 0, 0, 0, 1, 0, 1, 0x1p-60, -1},
     1,
     1,
     {0x1p60, 0x1p60, 0x1p60, 0x1p60},
     {0x1p60, 0x1p60, 0x1p60, 0x1p60}},
    {"an exact zero: -0 downward only",
     {1, -1, 0, -1, 1, 0, 0, 0, 1},
     0.5,
     0.5,
     {0.0, -0.0, 0.0, 0.0},
     {0.0, -0.0, 0.0, 0.0}},
    {"a tie of the grid: 1 + 2^-53", {1, 0x1p-53, 0, 0, 1, 0, 0, 0, 1}, 1, 1, {1, 1, 1 + 0x1p-52, 1}, {1, 1, 1, 1}},
    {"a subnormal result: 3/4 of the least subnormal",
     {3 * 0x1p-996, 0, 0, 0, 1, 0, 0, 0, 0x1p80},
     1,
     0,
     {kSub, 0.0, kSub, 0.0},
     {0.0, -0.0, 0.0, 0.0}},
    {"huge products: (2^1000 x + 2^1000 y) / 2^1000 with y = 2^-60",
     {0x1p1000, 0x1p1000, 0, 0, 0x1p1000, 0, 0, 0, 0x1p1000},
     1,
     0x1p-60,
     {1, 1, 1 + 0x1p-52, 1},
     {0x1p-60, 0x1p-60, 0x1p-60, 0x1p-60}},
    {"an exact image under a projective matrix",
     {2, 0, 5, 0, 4, -7, 0, 0, 4},
     3,
     11,
     {2.75, 2.75, 2.75, 2.75},
     {9.25, 9.25, 9.25, 9.25}},
};

void Set(mivolane_matrix &t, const double *e) {
    mivolane_set(&t, e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]);
}

void CheckMapping() {
    for (const MapCase &c : kMapCases) {
        mivolane_matrix t;
        Set(t, c.m);
        for (unsigned mode = 0; mode < 4; ++mode) {
            // The mode is in force only around the library calls; comparing and printing run in
            // round-to-nearest again.
            SetRounding(mode);
            double X, Y, xy[4] = {c.x, c.y, c.x, c.y}, out[4];
            mivolane_transform_point_cr(&t, c.x, c.y, &X, &Y);
            mivolane_map_points_cr(&t, xy, out, 2);
            SetRounding(kNearest);
            // Compared by bits because == would take -0 for 0, and the sign of an exact zero is
            // part of the expected result.
            if (!client::SameBits(X, c.X[mode]) || !client::SameBits(Y, c.Y[mode])) {
                client::Fail(c.what);
                client::Print("  mode ");
                client::PrintInt(long(mode));
                client::Print(": got ");
                client::PrintBits(X);
                client::Print(" ");
                client::PrintBits(Y);
                client::Print("\n");
            }
            client::Check(client::SameBits(out[2], X) && client::SameBits(out[3], Y),
                          "the batch differs from the single call");
        }
    }
}

void CheckInverse() {
    mivolane_matrix t;
    // The matrix of the last mapping case, run backwards: (3, 11) maps to (11/4, 37/4) = (2.75,
    // 9.25) without rounding, so every mode must return exactly (3, 11).
    const double regular[9] = {2, 0, 5, 0, 4, -7, 0, 0, 4};
    Set(t, regular);
    for (unsigned mode = 0; mode < 4; ++mode) {
        SetRounding(mode);
        double x = 0, y = 0;
        int found = mivolane_inverse_point_cr(&t, 2.75, 9.25, &x, &y);
        SetRounding(kNearest);
        client::Check(found == 1 && client::SameBits(x, 3.0) && client::SameBits(y, 11.0),
                      "the preimage of an exact image is not the point");
    }
    // w = x + 1 never makes X = 1.
    const double none[9] = {1, 0, 0, 0, 1, 0, 1, 0, 1};
    Set(t, none);
    // The second point does have a preimage: x / (x + 1) = 0.5 gives x = 1, so w = 2 and y = 5 * 2
    // = 10.
    double x = 0, y = 0, xy[4] = {1, 5, 0.5, 5}, out[4];
    // x and y start at 0, so the NaNs, which differ from themselves, must have been written by the
    // call.
    client::Check(mivolane_inverse_point_cr(&t, 1, 5, &x, &y) == 0 && x != x && y != y,
                  "a point without a preimage is not reported");
    client::Check(mivolane_inverse_points_cr(&t, xy, out, 2) == 1 && out[0] != out[0] &&
                      client::SameBits(out[2], 1.0) && client::SameBits(out[3], 10.0),
                  "the batch inverse differs");
}

// The batches on the DLL's kernel give the single call's bits for every n
// up to 40, in every mode: every third point the case's hard one, the others
// near it, interleaved and planar, in place.
void CheckBatches() {
    long differ = 0;
    for (const MapCase &c : kMapCases) {
        mivolane_matrix t;
        Set(t, c.m);
        for (unsigned mode = 0; mode < 4; ++mode)
            for (int n = 0; n <= 40; ++n) {
                double xy[80], out[80], x[40], y[40], want[80];
                for (int i = 0; i < n; ++i) {
                    // Index 4, for example, gets (c.x + 4, c.y - 2). The hard points at 0, 3, 6
                    // and 9 fall on different offsets within groups of two or four.
                    x[i] = xy[2 * i] = i % 3 == 0 ? c.x : c.x + i;
                    y[i] = xy[2 * i + 1] = i % 3 == 0 ? c.y : c.y - 0.5 * i;
                }
                SetRounding(mode);
                // The reference results come from xy in the same mode. The planar call below
                // overwrites x and y with its results, while xy stays intact because the
                // interleaved call writes to out.
                for (int i = 0; i < n; ++i)
                    mivolane_transform_point_cr(&t, xy[2 * i], xy[2 * i + 1], &want[2 * i], &want[2 * i + 1]);
                mivolane_map_points_cr(&t, xy, out, size_t(n));
                mivolane_map_points_xy_cr(&t, x, y, x, y, size_t(n));
                SetRounding(kNearest);
                // Even i is an X and odd i a Y in the interleaved order. A coordinate wrong in
                // both layouts counts once, and n = 0 compares nothing.
                for (int i = 0; i < 2 * n; ++i)
                    differ +=
                        !client::SameBits(out[i], want[i]) || !client::SameBits(i % 2 ? y[i / 2] : x[i / 2], want[i]);
            }
    }
    client::Print("correctly rounded batch, kernel of ");
    client::Print(mivolane_kernel());
    client::Print(": ");
    client::PrintInt(differ);
    client::Print(" coordinates differ from the single call\n");
    client::Check(differ == 0, "the correctly rounded batch differs from the single call");
}

void CheckPredicates() {
    mivolane_matrix t;
    // The determinant is about 1e-600, far below the least subnormal, so a product formed in
    // doubles would underflow to 0 and lose the sign.
    const double tiny[9] = {1e-200, 0, 0, 0, 1e-200, 0, 0, 0, 1e-200};
    // The second row is twice the first, so the determinant is exactly 0. The last row is still
    // (0, 0, 1), which is enough for the affine test.
    const double singular[9] = {1, 2, 3, 2, 4, 6, 0, 0, 1};
    const double unordered[9] = {1, 0, 0, 0, 1, 0, 0, 0, __builtin_nan("")};
    Set(t, tiny);
    client::Check(mivolane_determinant_sign(&t) == 1, "the exact determinant of 1e-200 I is not positive");
    Set(t, singular);
    client::Check(mivolane_determinant_sign(&t) == 0, "a singular matrix's determinant sign is not 0");
    client::Check(mivolane_is_affine(&t) == 1, "(0, 0, 1) is not affine");
    Set(t, unordered);
    client::Check(mivolane_determinant_sign(&t) == MIVOLANE_DETERMINANT_UNORDERED, "NaN is not unordered");
    client::Check(mivolane_is_affine(&t) == 0, "a NaN m22 is affine");
}

} // namespace

// Each check leaves the thread in round-to-nearest for the next one. The closing line is printed
// even after failures; the failure count alone decides the exit code.
void TestMain() {
    CheckMapping();
    CheckBatches();
    CheckInverse();
    CheckPredicates();
    client::Print("correctly rounded cases checked\n");
}
