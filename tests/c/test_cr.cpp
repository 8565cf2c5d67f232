// The correctly rounded mapping, its inverse and the exact predicates against
// the model (model/mpfr/cr.h), in all four rounding modes, over the classes
// where rounding is hard: cancellation, huge and tiny entries, subnormal results, w exactly zero and
// near it, singular matrices, and images that are exact doubles.
#include "mivolane/mivolane.h"
#include <mivolane/CorrectRounding.h>

#include "cr.h"
#include "cr_fast.h"
#include "cr_fma.h"
#include "cr_kernels.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

uint64_t Bits(double x) {
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}
double FromBits(uint64_t b) {
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}
bool SameBits(double a, double b) { return (a != a && b != b) || Bits(a) == Bits(b); }

const int kFeModes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
const mpfr_rnd_t kMpfrModes[] = {MPFR_RNDN, MPFR_RNDU, MPFR_RNDD, MPFR_RNDZ};
const char *const kModeNames[] = {"nearest", "upward", "downward", "toward zero"};

// The model's answers, for a matrix of the C library.
void Image(const mivolane_matrix &t, double x, double y, int m, double *X, double *Y) {
    mvmodel::TransformPointCR(&t.m[0][0], x, y, kMpfrModes[m], X, Y);
}
bool Preimage(const mivolane_matrix &t, double X, double Y, int m, double *x, double *y) {
    return mvmodel::InversePointCR(&t.m[0][0], X, Y, kMpfrModes[m], x, y);
}
int DeterminantSign(const mivolane_matrix &t) { return mvmodel::DeterminantSign(&t.m[0][0]); }

std::string Show(const mivolane_matrix &t, double x, double y) {
    char buf[512];
    const double *e = &t.m[0][0];
    std::snprintf(buf,
                  sizeof buf,
                  "M = [%a %a %a; %a %a %a; %a %a %a], point (%a, %a)",
                  e[0],
                  e[1],
                  e[2],
                  e[3],
                  e[4],
                  e[5],
                  e[6],
                  e[7],
                  e[8],
                  x,
                  y);
    return buf;
}

struct Case {
    mivolane_matrix t;
    double x, y;
};

// The generated classes; the batch kernels' suite draws on them too.
class Classes {
protected:
    std::mt19937_64 rng{34};

    double Moderate(int spread) {
        uint64_t e = 1023 - spread + rng() % (2 * spread + 1);
        return FromBits((rng() & 0x800fffffffffffffu) | e << 52);
    }
    double Any() { return FromBits((rng() & 0x800fffffffffffffu) | (rng() % 2047) << 52); }
    double Small() { return double(int(rng() % 17) - 8); }

    // The generated classes, by number.
    Case Make(int kind) {
        Case c;
        double *e = &c.t.m[0][0];
        for (int i = 0; i < 9; ++i)
            e[i] = Moderate(8);
        c.x = Moderate(8);
        c.y = Moderate(8);
        switch (kind) {
        case 0:
            break; // random projective
        case 1:
            e[6] = e[7] = 0.0, e[8] = 1.0;
            break; // random affine
        case 2: // rows nearly orthogonal to the point: the numerators cancel
            for (double *row : {e, e + 3}) {
                double p = -(row[0] * c.x + row[1] * c.y);
                row[2] = FromBits(Bits(p) + rng() % 5 - 2);
            }
            break;
        case 3: // huge and tiny: products overflow and underflow
            for (int i = 0; i < 9; ++i)
                e[i] = Any();
            c.x = Any();
            c.y = Any();
            break;
        case 4: // subnormal results: tiny numerators over a large w
            for (int i = 0; i < 6; ++i)
                e[i] = Moderate(8) * 0x1p-1000;
            e[8] = Moderate(8) * 0x1p60;
            break;
        case 5: // w exactly zero, the numerators left undivided
            c.x = Small(), c.y = Small();
            e[6] = Small(), e[7] = Small() * 0x1p-60;
            e[8] = -(e[6] * c.x + e[7] * c.y);
            break;
        case 6: { // w near zero: one unit away from cancelling
            double p = -(e[6] * c.x + e[7] * c.y);
            e[8] = FromBits(Bits(p) + rng() % 3 - 1);
            break;
        }
        case 7: // exact images: integers and power-of-two w
            for (int i = 0; i < 6; ++i)
                e[i] = double(int64_t(rng() % 2001) - 1000);
            e[6] = e[7] = 0.0;
            e[8] = std::ldexp(1.0, int(rng() % 21) - 10);
            c.x = double(int64_t(rng() % 200001) - 100000);
            c.y = double(int64_t(rng() % 200001) - 100000);
            break;
        case 8: // affine rows nearly orthogonal to the point
            e[6] = e[7] = 0.0, e[8] = 1.0;
            for (double *row : {e, e + 3}) {
                double p = -(row[0] * c.x + row[1] * c.y);
                row[2] = FromBits(Bits(p) + rng() % 5 - 2);
            }
            break;
        default: // ties: a numerator halfway between two doubles
            for (int i = 0; i < 9; ++i)
                e[i] = Small();
            e[6] = e[7] = 0.0, e[8] = 1.0;
            e[0] = 1.0, e[1] = 0x1p-53;
            c.x = std::ldexp(1.0, int(rng() % 40)), c.y = c.x * double(1 + 2 * (rng() % 4));
            break;
        }
        return c;
    }
};

const int kKinds = 10;

class CorrectRounding : public ::testing::Test, protected Classes {
protected:
    void TearDown() override { std::fesetround(FE_TONEAREST); }
};

TEST_F(CorrectRounding, ForwardMatchesTheExactImageInEveryMode) {
    for (int m = 0; m < 4; ++m) {
        ASSERT_EQ(std::fesetround(kFeModes[m]), 0);
        for (int i = 0; i < 4000 * kKinds; ++i) {
            Case c = Make(i % kKinds);
            double X, Y, wantX, wantY;
            mivolane_transform_point_cr(&c.t, c.x, c.y, &X, &Y);
            Image(c.t, c.x, c.y, m, &wantX, &wantY);
            ASSERT_TRUE(SameBits(X, wantX) && SameBits(Y, wantY))
                << kModeNames[m] << ", class " << i % kKinds << ": " << Show(c.t, c.x, c.y) << "\n got ("
                << std::hexfloat << X << ", " << Y << "), want (" << wantX << ", " << wantY << ")";
        }
    }
}

TEST_F(CorrectRounding, InverseMatchesTheExactPreimageInEveryMode) {
    for (int m = 0; m < 4; ++m) {
        ASSERT_EQ(std::fesetround(kFeModes[m]), 0);
        for (int i = 0; i < 1500 * (kKinds + 2); ++i) {
            int kind = i % (kKinds + 2);
            Case c = Make(kind < kKinds ? kind : 0);
            double *e = &c.t.m[0][0];
            if (kind == kKinds) { // singular: row 2 a combination of rows 0 and 1
                for (int k = 0; k < 6; ++k)
                    e[k] = Small();
                double p = Small(), q = Small();
                for (int k = 0; k < 3; ++k)
                    e[6 + k] = p * e[k] + q * e[3 + k];
            } else if (kind == kKinds + 1) { // nearly singular: one entry off by a unit
                for (int k = 0; k < 6; ++k)
                    e[k] = Moderate(4);
                for (int k = 0; k < 3; ++k)
                    e[6 + k] = e[k] + e[3 + k];
                e[8] = FromBits(Bits(e[8]) + 1);
            }
            double x, y, wantX = 0, wantY = 0;
            int got = mivolane_inverse_point_cr(&c.t, c.x, c.y, &x, &y);
            bool want = Preimage(c.t, c.x, c.y, m, &wantX, &wantY);
            ASSERT_EQ(got, want ? 1 : 0) << Show(c.t, c.x, c.y);
            if (!want) {
                ASSERT_TRUE(std::isnan(x) && std::isnan(y)) << Show(c.t, c.x, c.y);
                continue;
            }
            ASSERT_TRUE(SameBits(x, wantX) && SameBits(y, wantY))
                << kModeNames[m] << ", class " << kind << ": " << Show(c.t, c.x, c.y) << "\n got (" << std::hexfloat
                << x << ", " << y << "), want (" << wantX << ", " << wantY << ")";
        }
    }
}

// Where the image is a double, it is given exactly, and its preimage is the
// point again.
TEST_F(CorrectRounding, ExactImagesRoundTrip) {
    for (int i = 0; i < 20000; ++i) {
        Case c = Make(7);
        double X, Y, x, y;
        mivolane_transform_point_cr(&c.t, c.x, c.y, &X, &Y);
        const double(*a)[3] = c.t.m;
        EXPECT_EQ(X, (a[0][0] * c.x + a[0][1] * c.y + a[0][2]) / a[2][2]); // exact in doubles here
        ASSERT_EQ(mivolane_inverse_point_cr(&c.t, X, Y, &x, &y), 1);
        ASSERT_TRUE(SameBits(x, c.x) && SameBits(y, c.y)) << Show(c.t, c.x, c.y);
    }
}

// The cases worth naming, each beside TransformPoint's answer.
TEST_F(CorrectRounding, NamedCases) {
    mivolane_matrix t;
    double X, Y;
    // The rounded w is zero, the exact one 2^-60: divided, not undivided.
    mivolane_set(&t, 1, 0, 0, 0, 1, 0, 1, 0x1p-60, -1);
    mivolane_transform_point_cr(&t, 1, 1, &X, &Y);
    EXPECT_TRUE(SameBits(X, 0x1p60) && SameBits(Y, 0x1p60)) << X << " " << Y;
    // The documented example: 5 2^-52 where TransformPoint gives 6 2^-52.
    mivolane_set(&t, 3, 0, -3 + 0x1p-51, 0, 1, 0, 0, 0, 1);
    mivolane_transform_point_cr(&t, 1 + 0x1p-52, 1, &X, &Y);
    EXPECT_TRUE(SameBits(X, 5 * 0x1p-52)) << X;
    mivolane_transform_point(&t, 1 + 0x1p-52, 1, &X, &Y);
    EXPECT_TRUE(SameBits(X, 6 * 0x1p-52)) << X;
    // An exact zero: +0, and -0 downward only.
    mivolane_set(&t, 1, -1, 0, -1, 1, 0, 0, 0, 1);
    for (int m = 0; m < 4; ++m) {
        std::fesetround(kFeModes[m]);
        mivolane_transform_point_cr(&t, 0.5, 0.5, &X, &Y);
        EXPECT_TRUE(SameBits(X, m == 2 ? -0.0 : 0.0) && SameBits(Y, X)) << kModeNames[m] << " " << X;
    }
    // Every term a zero, of either sign: the fast path's own zero, the same.
    for (int m = 0; m < 4; ++m)
        for (int signs = 0; signs < 32; ++signs) {
            double z[5];
            for (int k = 0; k < 5; ++k)
                z[k] = signs >> k & 1 ? -0.0 : 0.0;
            mivolane_set(&t, z[0], z[1], z[2], z[1], z[0], z[2], 0, 0, 1);
            std::fesetround(kFeModes[m]);
            mivolane_transform_point_cr(&t, z[3] + 1.0, z[4] - 1.0, &X, &Y);
            std::fesetround(FE_TONEAREST);
            EXPECT_TRUE(SameBits(X, m == 2 ? -0.0 : 0.0) && SameBits(Y, X)) << kModeNames[m] << " signs " << signs;
        }
    std::fesetround(FE_TONEAREST);
    // NaN and infinities: TransformPoint's result.
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const double odd[][3] = {{inf, 1, 0}, {1, nan, 0}, {1, 1, inf}, {1, 1, nan}};
    for (const auto &o : odd) {
        mivolane_set(&t, 2, 1, 0, 1, 3, 0, 0, 0, 1);
        t.m[2][2] = o[2] == 0 ? 1 : o[2];
        double X2, Y2;
        mivolane_transform_point_cr(&t, o[0], o[1], &X, &Y);
        mivolane_transform_point(&t, o[0], o[1], &X2, &Y2);
        EXPECT_TRUE(SameBits(X, X2) && SameBits(Y, Y2));
    }
    // No preimage: NaN, 0.
    double x = 1, y = 1;
    mivolane_set(&t, 1, 2, 3, 2, 4, 6, 0, 0, 1);
    EXPECT_EQ(mivolane_inverse_point_cr(&t, 1, 1, &x, &y), 0);
    EXPECT_TRUE(std::isnan(x) && std::isnan(y));
    // w = x + 1: no point maps to X = 1 (adj(M)'s third row is (-1, 0, 1)).
    mivolane_set(&t, 1, 0, 0, 0, 1, 0, 1, 0, 1);
    EXPECT_EQ(mivolane_inverse_point_cr(&t, 1, 5, &x, &y), 0);
    EXPECT_TRUE(std::isnan(x) && std::isnan(y));
    EXPECT_EQ(mivolane_inverse_point_cr(&t, 0.5, 5, &x, &y), 1);
    EXPECT_TRUE(SameBits(x, 1.0) && SameBits(y, 10.0)) << x << " " << y;
    EXPECT_EQ(mivolane_inverse_point_cr(&t, 1, inf, &x, &y), 0);
}

TEST_F(CorrectRounding, DeterminantSignAndAffinity) {
    for (int i = 0; i < 20000; ++i) {
        int kind = i % 3;
        Case c = Make(kind == 0 ? 3 : 0);
        double *e = &c.t.m[0][0];
        if (kind == 1)
            for (int k = 0; k < 3; ++k)
                e[6 + k] = e[k] + e[3 + k]; // singular unless the sums round
        if (kind == 2) {
            for (int k = 0; k < 9; ++k)
                e[k] = Small();
            for (int k = 0; k < 3; ++k)
                e[6 + k] = 2 * e[k] - e[3 + k];
        }
        ASSERT_EQ(mivolane_determinant_sign(&c.t), DeterminantSign(c.t)) << Show(c.t, 0, 0);
    }
    mivolane_matrix t;
    mivolane_set(&t, 1, 2, 3, 4, 5, 6, 7, 8, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(mivolane_determinant_sign(&t), MIVOLANE_DETERMINANT_UNORDERED);
    t.m[2][2] = -std::numeric_limits<double>::infinity();
    EXPECT_EQ(mivolane_determinant_sign(&t), MIVOLANE_DETERMINANT_UNORDERED);
    // 1e-200 cubed underflows in doubles; the exact determinant is positive.
    mivolane_set(&t, 1e-200, 0, 0, 0, 1e-200, 0, 0, 0, 1e-200);
    EXPECT_EQ(mivolane_determinant_sign(&t), 1);
    const struct {
        double g, h, i;
        int affine;
    } rows[] = {{0, 0, 1, 1},
                {-0.0, -0.0, 1, 1},
                {0x1p-1074, 0, 1, 0},
                {0, 0, 1 + 0x1p-52, 0},
                {0, std::numeric_limits<double>::quiet_NaN(), 1, 0},
                {0, 0, 2, 0}};
    for (const auto &r : rows) {
        mivolane_set(&t, 1, 0, 0, 0, 1, 0, r.g, r.h, r.i);
        EXPECT_EQ(mivolane_is_affine(&t), r.affine) << r.g << " " << r.h << " " << r.i;
    }
}

// The batch forms give the single call's bits for every n up to 300, and past
// the streaming threshold; in place too.
// The FMA file's fast path against cr_fast.h's, Dekker's product without FMA
// (on a processor with FMA): the same values and the same decisions, in
// every mode, on every class, forward and back.
TEST_F(CorrectRounding, CrFmaSameAsDekker) {
#if defined(MIVOLANE_C_CR_FMA) && !defined(__FP_FAST_FMA)
    if (!mivolane_c::FmaSupported())
        GTEST_SKIP() << "this processor has no FMA";
    for (int m = 0; m < 4; ++m) {
        ASSERT_EQ(std::fesetround(kFeModes[m]), 0);
        const bool nearest = mivolane_cr::Nearest();
        for (int i = 0; i < 4000 * kKinds; ++i) {
            Case c = Make(i % kKinds);
            const double *e = &c.t.m[0][0];
            double X[2] = {0, 0}, Y[2] = {0, 0};
            bool okX[2], okY[2];
            if (mivolane_cr::TameMatrix(e)) {
                const bool affine = mivolane_cr::IsAffine(e);
                mivolane_cr::FastMapTamePointIn(nearest, e, affine, c.x, c.y, &X[0], &Y[0], &okX[0], &okY[0]);
                mivolane_c::FmaMapTamePoint(nearest, e, affine, c.x, c.y, &X[1], &Y[1], &okX[1], &okY[1]);
                ASSERT_TRUE(okX[0] == okX[1] && okY[0] == okY[1] && SameBits(X[0], X[1]) && SameBits(Y[0], Y[1]))
                    << kModeNames[m] << ", class " << i % kKinds << ": " << Show(c.t, c.x, c.y);
            }
            if (mivolane_cr::TameInverse(e, c.x, c.y)) {
                bool ok0 = mivolane_cr::FastInverseTamePointIn(nearest, e, c.x, c.y, &X[0], &Y[0]);
                bool ok1 = mivolane_c::FmaInverseTamePoint(nearest, e, c.x, c.y, &X[1], &Y[1]);
                ASSERT_TRUE(ok0 == ok1 && (!ok0 || (SameBits(X[0], X[1]) && SameBits(Y[0], Y[1]))))
                    << kModeNames[m] << ", inverse, class " << i % kKinds << ": " << Show(c.t, c.x, c.y);
            }
        }
    }
#else
    GTEST_SKIP() << "no FMA file in this build, or FMA everywhere";
#endif
}

TEST_F(CorrectRounding, BatchesAreTheSingleCall) {
    std::vector<size_t> sizes;
    for (size_t n = 0; n <= 300; ++n)
        sizes.push_back(n);
    sizes.push_back((size_t(8) << 20) / 16 + 3);
    for (int kind : {0, 1, 2, 5}) {
        Case c = Make(kind);
        for (size_t n : sizes) {
            std::vector<double> xy(2 * n), x(n), y(n);
            for (size_t i = 0; i < n; ++i) {
                Case p = Make(kind);
                x[i] = xy[2 * i] = i % 7 == 0 ? c.x : p.x;
                y[i] = xy[2 * i + 1] = i % 7 == 0 ? c.y : p.y;
            }
            std::vector<double> out(2 * n), ox(n), oy(n), back(2 * n), inplace = xy;
            mivolane_map_points_cr(&c.t, xy.data(), out.data(), n);
            mivolane_map_points_xy_cr(&c.t, x.data(), y.data(), ox.data(), oy.data(), n);
            mivolane_map_points_cr(&c.t, inplace.data(), inplace.data(), n);
            size_t missing = mivolane_inverse_points_cr(&c.t, out.data(), back.data(), n), want = 0;
            for (size_t i = 0; i < n; ++i) {
                double X, Y, bx, by;
                mivolane_transform_point_cr(&c.t, x[i], y[i], &X, &Y);
                ASSERT_TRUE(SameBits(out[2 * i], X) && SameBits(out[2 * i + 1], Y)) << "n " << n << ", point " << i;
                ASSERT_TRUE(SameBits(ox[i], X) && SameBits(oy[i], Y)) << "n " << n << ", point " << i;
                ASSERT_TRUE(SameBits(inplace[2 * i], X) && SameBits(inplace[2 * i + 1], Y)) << "n " << n;
                want += mivolane_inverse_point_cr(&c.t, X, Y, &bx, &by) == 0;
                ASSERT_TRUE(SameBits(back[2 * i], bx) && SameBits(back[2 * i + 1], by)) << "n " << n;
            }
            ASSERT_EQ(missing, want);
            if (n > 300)
                break;
        }
    }
}

// The C++ header's functions are the C library's, on the object itself.
TEST_F(CorrectRounding, CxxHeaderCallsTheCFunctions) {
    for (int kind : {0, 2, 5, 7}) {
        Case c = Make(kind);
        const double *e = &c.t.m[0][0];
        CTransMatrix3 t(e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]);
        double X, Y, X2, Y2, x, y, x2, y2;
        mivolane::TransformPointCR(t, c.x, c.y, &X, &Y);
        mivolane_transform_point_cr(&c.t, c.x, c.y, &X2, &Y2);
        EXPECT_TRUE(SameBits(X, X2) && SameBits(Y, Y2));
        double xy[2] = {c.x, c.y}, out[2], ox, oy;
        mivolane::MapPointsCR(t, xy, out, 1);
        mivolane::MapPointsXYCR(t, &c.x, &c.y, &ox, &oy, 1);
        EXPECT_TRUE(SameBits(out[0], X2) && SameBits(out[1], Y2) && SameBits(ox, X2) && SameBits(oy, Y2));
        bool back = mivolane::InversePointCR(t, X, Y, &x, &y);
        EXPECT_EQ(back, mivolane_inverse_point_cr(&c.t, X, Y, &x2, &y2) == 1);
        EXPECT_TRUE(SameBits(x, x2) && SameBits(y, y2));
        EXPECT_EQ(mivolane::InversePointsCR(t, out, out, 1), back ? 0u : 1u);
        EXPECT_EQ(mivolane::DeterminantSign(t), mivolane_determinant_sign(&c.t));
        EXPECT_EQ(mivolane::IsAffine(t), mivolane_is_affine(&c.t) == 1);
    }
}

// ---------------------------------------------------------------------------
// Each batch kernel of the correctly rounded mapping, called directly: the
// single call's bits for every n from 0 to 300 and past the streaming
// threshold, interleaved, planar and in place, with arrays aligned to 64, 8,
// 16 and 32 bytes, in all four modes, on every class. A third of the points
// are the class's hard one, so that it falls in every lane; class 9 is
// Wild() below.

void SingleCall(const void *ctx, double x, double y, double *px, double *py) {
    mivolane_transform_point_cr(static_cast<const mivolane_matrix *>(ctx), x, y, px, py);
}

std::vector<std::string> CrKernelNames() {
    size_t count = 0;
    const mivolane_c::CrKernel *const *all = mivolane_c::CrKernels(&count);
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i)
        names.emplace_back(all[i]->name);
    return names;
}

class CrKernels : public ::testing::TestWithParam<std::string>, protected Classes {
protected:
    void SetUp() override {
        size_t count = 0;
        const mivolane_c::CrKernel *const *all = mivolane_c::CrKernels(&count);
        for (size_t i = 0; i < count; ++i)
            if (GetParam() == all[i]->name)
                kernel = all[i];
        ASSERT_NE(kernel, nullptr);
        if (!kernel->supported())
            GTEST_SKIP() << "kernel " << GetParam() << ": not supported by this processor and system";
    }
    void TearDown() override { std::fesetround(FE_TONEAREST); }

    // n points of the class `kind` under c's matrix, at `offset` doubles
    // into each array; false (with a message) at the first point whose bits
    // differ from the single call's.
    bool Check(const Case &c, int kind, size_t n, size_t offset, int mode) {
        std::vector<double> xy(2 * n + offset), x(n + offset), y(n + offset);
        for (size_t i = 0; i < n; ++i) {
            Case p = i % 3 == 0 ? c : Draw(kind);
            x[offset + i] = xy[offset + 2 * i] = p.x;
            y[offset + i] = xy[offset + 2 * i + 1] = p.y;
        }
        // One more double each, which no kernel may write.
        std::vector<double> out(2 * n + offset + 1, -1.0), ox(n + offset + 1, -1.0), oy(n + offset + 1, -1.0);
        std::vector<double> in = xy, ix = x, iy = y;
        const double *m = &c.t.m[0][0];
        std::fesetround(kFeModes[mode]);
        kernel->interleaved(m, xy.data() + offset, out.data() + offset, n, SingleCall, &c.t);
        kernel->planar(
            m, x.data() + offset, y.data() + offset, ox.data() + offset, oy.data() + offset, n, SingleCall, &c.t);
        kernel->interleaved(m, in.data() + offset, in.data() + offset, n, SingleCall, &c.t);
        kernel->planar(
            m, ix.data() + offset, iy.data() + offset, ix.data() + offset, iy.data() + offset, n, SingleCall, &c.t);
        for (size_t i = 0; i < n; ++i) {
            const double px = x[offset + i], py = y[offset + i];
            double X, Y;
            mivolane_transform_point_cr(&c.t, px, py, &X, &Y);
            const double *got[4][2] = {{&out[offset + 2 * i], &out[offset + 2 * i + 1]},
                                       {&ox[offset + i], &oy[offset + i]},
                                       {&in[offset + 2 * i], &in[offset + 2 * i + 1]},
                                       {&ix[offset + i], &iy[offset + i]}};
            const char *const forms[4] = {"interleaved", "planar", "interleaved in place", "planar in place"};
            for (int f = 0; f < 4; ++f)
                if (!SameBits(*got[f][0], X) || !SameBits(*got[f][1], Y)) {
                    std::fesetround(FE_TONEAREST);
                    ADD_FAILURE() << kernel->name << " " << forms[f] << ", " << kModeNames[mode] << ", class " << kind
                                  << ", n " << n << ", offset " << offset << ", point " << i << ": "
                                  << Show(c.t, px, py) << "\n got (" << std::hexfloat << *got[f][0] << ", "
                                  << *got[f][1] << "), single call (" << X << ", " << Y << ")";
                    return false;
                }
        }
        std::fesetround(FE_TONEAREST);
        const bool tidy = out[offset + 2 * n] == -1.0 && ox[offset + n] == -1.0 && oy[offset + n] == -1.0;
        EXPECT_TRUE(tidy) << kernel->name << " wrote past n = " << n << ", class " << kind;
        return tidy;
    }

    // A class of the kernels' own: a tame matrix without translation and
    // points of every magnitude (subnormal, huge, infinite, NaN, zero),
    // which the vectors must leave to the scalar path.
    Case Wild() {
        Case c = Make(int(rng() % 2));
        c.t.m[0][2] = c.t.m[1][2] = 0.0; // tiny products then decide the result
        const double inf = std::numeric_limits<double>::infinity();
        const double odd[] = {inf, -inf, std::numeric_limits<double>::quiet_NaN(), -0.0, 0x1p-1074};
        double *xy[2] = {&c.x, &c.y};
        for (double *v : xy)
            switch (rng() % 4) {
            case 0:
                *v = Any();
                break;
            case 1:
                *v = Moderate(8) * 0x1p-1030;
                break;
            case 2:
                *v = odd[rng() % 5];
                break;
            default:
                break; // moderate: the fast path decides it
            }
        return c;
    }
    Case Draw(int kind) { return kind == kKinds ? Wild() : Make(kind); }

    const mivolane_c::CrKernel *kernel = nullptr;
};

TEST_P(CrKernels, EveryNIsTheSingleCall) {
    const size_t offsets[] = {0, 1, 2, 4};
    for (int mode = 0; mode < 4; ++mode)
        for (size_t n = 0; n <= 300; ++n)
            for (int kind = 0; kind <= kKinds; ++kind)
                if (!Check(Draw(kind), kind, n, offsets[n % 4], mode))
                    return;
}

TEST_P(CrKernels, PastTheStreamingThresholdIsTheSingleCall) {
    const size_t n = (size_t(8) << 20) / 16 + 37;
    const struct {
        int kind;
        size_t offset;
        int mode;
    } runs[] = {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}, {2, 0, 1}, {0, 2, 2}};
    for (const auto &r : runs)
        if (!Check(Make(r.kind), r.kind, n, r.offset, r.mode))
            return;
}

INSTANTIATE_TEST_SUITE_P(Built,
                         CrKernels,
                         ::testing::ValuesIn(CrKernelNames()),
                         [](const ::testing::TestParamInfo<std::string> &p) { return p.param; });

} // namespace
