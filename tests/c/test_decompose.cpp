// Decomposition against exact rationals (GMP): sx, k and sy each the exact
// value rounded once in all four modes, decided by exact comparisons with
// doubles and their midpoints; composition of exact parts back to the matrix
// bit for bit; and the stated bound of composition elsewhere.
#include "mivolane/mivolane.h"
#include <mivolane/Decompose.h>

#include "parts.h"

#include <gmpxx.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

typedef mpq_class Q;

uint64_t Bits(double x) {
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}
bool SameBits(double a, double b) { return (a != a && b != b) || Bits(a) == Bits(b); }

const int kFeModes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
const char *const kModeNames[] = {"nearest", "upward", "downward", "toward zero"};

// An exact real: the rational q, or sign sqrt(q) with q >= 0.
struct Real {
    Q q;
    bool root;
    int sign;
    // The sign of this - x.
    int Order(const Q &x) const {
        if (!root)
            return cmp(q, x);
        if (sign == 0)
            return -sgn(x);
        const Q y = sign > 0 ? Q(x) : Q(-x); // compare sqrt(q) with y
        const int s = sgn(y) < 0 ? 1 : cmp(q, y * y);
        return sign > 0 ? s : -s;
    }
    // Within a few ulps, over the whole range (q's double may underflow).
    double Guess() const {
        mpfr_t r;
        mpfr_init2(r, 80);
        mpfr_set_q(r, q.get_mpq_t(), MPFR_RNDN);
        if (root)
            mpfr_sqrt(r, r, MPFR_RNDN);
        const double g = mpfr_get_d(r, MPFR_RNDN);
        mpfr_clear(r);
        return root && sign < 0 ? -g : g;
    }
};

// The real rounded once in mode m (finite results only); an exact zero is +0.
double Round(const Real &v, int m) {
    double y = v.Guess();
    if (std::isinf(y)) { // overflow: infinite, or the largest double toward zero
        const bool big = m == 0 || m == (y > 0 ? 1 : 2);
        return big ? y : std::copysign(DBL_MAX, y);
    }
    while (v.Order(Q(y)) < 0)
        y = std::nextafter(y, -INFINITY);
    while (v.Order(Q(std::nextafter(y, INFINITY))) >= 0)
        y = std::nextafter(y, INFINITY);
    if (v.Order(Q(y)) == 0)
        return y == 0 ? 0.0 : y;
    const double up = std::nextafter(y, INFINITY);
    if (m == 1)
        return up;
    if (m == 2)
        return y;
    if (m == 3)
        return up <= 0 ? up : y;
    const int s = v.Order((Q(y) + Q(up)) / 2);
    if (s != 0)
        return s > 0 ? up : y;
    return (Bits(y) & 1) == 0 ? y : up;
}

mivolane_matrix Affine(double a, double b, double tx, double c, double d, double ty) {
    mivolane_matrix t;
    mivolane_set(&t, a, b, tx, c, d, ty, 0.0, 0.0, 1.0);
    return t;
}

std::string Show(const mivolane_matrix &t) {
    char s[200];
    std::snprintf(
        s, sizeof s, "{%a %a %a; %a %a %a}", t.m[0][0], t.m[0][1], t.m[0][2], t.m[1][0], t.m[1][1], t.m[1][2]);
    return s;
}

// Every part of t against the exact values, in mode m.
void ExpectParts(const mivolane_matrix &t, int m) {
    const double a = t.m[0][0], b = t.m[0][1], c = t.m[1][0], d = t.m[1][1];
    const Q qa(a), qb(b), qc(c), qd(d);
    const Q s0 = qa * qa + qc * qc, dot = qa * qb + qc * qd, det = qa * qd - qb * qc;
    Real sx{s0, true, 1}, k{0, false, 0}, sy{0, true, 0};
    std::fesetround(kFeModes[m]);
    double angle;
    if (sgn(s0) == 0) {
        sx = Real{0, false, 0};
        sy = Real{qb * qb + qd * qd, true, 1};
        angle = sgn(sy.q) == 0 ? 0.0 : mivolane_atan2_deg(-b, d);
    } else {
        k = Real{dot / s0, false, 0};
        sy = Real{det * det / s0, true, sgn(det)};
        angle = mivolane_atan2_deg(c, a);
    }
    mivolane_parts p;
    const int r = mivolane_decompose(&t, &p);
    std::fesetround(FE_TONEAREST);
    ASSERT_EQ(r, 1) << Show(t);
    const double want[6] = {t.m[0][2], t.m[1][2], angle, Round(sx, m), Round(sy, m), Round(k, m)};
    const double got[6] = {p.tx, p.ty, p.angle, p.sx, p.sy, p.k};
    const char *const names[6] = {"tx", "ty", "angle", "sx", "sy", "k"};
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(SameBits(got[i], want[i])) << names[i] << " of " << Show(t) << " in " << kModeNames[m] << ": "
                                               << std::hexfloat << got[i] << ", want " << want[i];
}

class Decompose : public ::testing::Test {
protected:
    void TearDown() override { std::fesetround(FE_TONEAREST); }
};

TEST_F(Decompose, EveryPartIsTheExactValueRoundedOnce) {
    std::mt19937_64 rng(30);
    std::uniform_real_distribution<double> u(-1, 1);
    std::uniform_int_distribution<int> e(-40, 40);
    for (int m = 0; m < 4; ++m) {
        for (int i = 0; i < 300; ++i) // random
            ExpectParts(Affine(u(rng), u(rng), u(rng), u(rng), u(rng), u(rng)), m);
        for (int deg = -180; deg <= 180; ++deg) { // rotations by every integer degree, scaled
            mivolane_matrix t;
            mivolane_identity(&t);
            mivolane_scale(&t, 3.0, 0.75);
            std::fesetround(kFeModes[m]);
            mivolane_rotate_deg(&t, deg);
            std::fesetround(FE_TONEAREST);
            ExpectParts(t, m);
        }
        for (int i = 0; i < 100; ++i) { // nearly singular: column 1 a rounded multiple of column 0
            const double a = u(rng), c = u(rng), h = u(rng);
            ExpectParts(Affine(a, a * h, 1, c, c * h + std::ldexp(u(rng), -60), -1), m);
        }
        for (int i = 0; i < 100; ++i) { // huge and tiny entries
            const int s = e(rng) * 12;
            ExpectParts(Affine(std::ldexp(u(rng), s),
                               std::ldexp(u(rng), -s),
                               0,
                               std::ldexp(u(rng), s),
                               std::ldexp(u(rng), s / 2),
                               0),
                        m);
        }
        // Scales, shears, reflections, a degenerate column, and the zero matrix.
        const mivolane_matrix named[] = {Affine(2, 0, 5, 0, 3, -7),
                                         Affine(1, 0.5, 0, 0, 1, 0),
                                         Affine(1, 0, 0, 0, -1, 0),
                                         Affine(-1, 0, 0, 0, 1, 0),
                                         Affine(0, 1, 0, 1, 0, 0),
                                         Affine(0, 2, 0, 0, 3, 0),
                                         Affine(-0.0, -2, 0, 0, 0, 0),
                                         Affine(0, 0, 1, 0, 0, 2),
                                         Affine(3, 4, 0, 4, -3, 0),
                                         Affine(1e-300, 1e300, 0, 1e-300, 1e-300, 0),
                                         Affine(0x1p-1074, 1, 0, 0x1p-1074, 1, 0),
                                         Affine(1e308, 0, 0, 0, 1e-308, 0)};
        for (const mivolane_matrix &t : named)
            ExpectParts(t, m);
    }
}

TEST_F(Decompose, RefusesWhatIsNotAffineAndFinite) {
    const double inf = std::numeric_limits<double>::infinity();
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), inf, -inf};
    mivolane_parts p = {1, 2, 3, 4, 5, 6};
    for (int i = 0; i < 9; ++i) {
        for (double v : bad) {
            mivolane_matrix t = Affine(1, 0, 0, 0, 1, 0);
            (&t.m[0][0])[i] = v;
            EXPECT_EQ(mivolane_decompose(&t, &p), 0) << i << " " << v;
        }
    }
    mivolane_matrix t = Affine(1, 0, 0, 0, 1, 0);
    t.m[2][2] = 2;
    EXPECT_EQ(mivolane_decompose(&t, &p), 0);
    t.m[2][2] = 1;
    t.m[2][0] = 0x1p-1074;
    EXPECT_EQ(mivolane_decompose(&t, &p), 0);
    EXPECT_EQ(p.tx, 1); // untouched
    EXPECT_EQ(p.k, 6);
    t.m[2][0] = -0.0;
    t.m[2][1] = -0.0;
    EXPECT_EQ(mivolane_decompose(&t, &p), 1);
}

TEST_F(Decompose, NamedParts) {
    struct Case {
        mivolane_matrix t;
        mivolane_parts want;
    } cases[] = {
        {Affine(1, 0, 0, 0, 1, 0), {0, 0, 0, 1, 1, 0}},
        {Affine(0, -2, 3, 2, 0, -4), {3, -4, 90, 2, 2, 0}},
        {Affine(-1, 0, 0, 0, -1, 0), {0, 0, 180, 1, 1, 0}},
        {Affine(-1, 0, 0, -0.0, -1, 0), {0, 0, -180, 1, 1, 0}},
        {Affine(1, 0, 0, 0, -1, 0), {0, 0, 0, 1, -1, 0}}, // a reflection: sy < 0
        {Affine(2, 6, 0, 0, 4, 0), {0, 0, 0, 2, 4, 3}}, // shear acts first: x += 3 y
        {Affine(3, -4, 0, 4, 3, 0), {0, 0, 0x1.a90a731a61dc4p+5, 5, 5, 0}},
        {Affine(0, 0, 0, 0, 0, 0), {0, 0, 0, 0, 0, 0}}, // degenerate: nothing to rotate
        {Affine(0, -3, 0, 0, 0, 0), {0, 0, 90, 0, 3, 0}}, // column 1 alone
    };
    for (const Case &c : cases) {
        mivolane_parts p;
        ASSERT_EQ(mivolane_decompose(&c.t, &p), 1);
        const double got[6] = {p.tx, p.ty, p.angle, p.sx, p.sy, p.k};
        const double want[6] = {c.want.tx, c.want.ty, c.want.angle, c.want.sx, c.want.sy, c.want.k};
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(SameBits(got[i], want[i])) << Show(c.t) << " part " << i << ": " << got[i];
    }
}

// Quarter turns, power-of-two scales of either sign, integer offsets, no
// shear: composing the decomposition gives every entry back exactly, in
// every mode. Zero entries come back zero with the signs of the steps: the
// parts hold none (a half turn's m01 is -0 whatever it was).
TEST_F(Decompose, ExactPartsComposeBackExactly) {
    const double scales[] = {1, 2, 0.5, 0x1p-30, 0x1p40, -1, -4};
    const double offsets[] = {0, 1, -3, 1e15};
    for (int m = 0; m < 4; ++m) {
        for (int q = -2; q <= 2; ++q)
            for (double sx : scales)
                for (double sy : scales)
                    for (double tx : offsets) {
                        if (sx < 0)
                            continue; // sx is a length
                        const mivolane_parts in = {tx, -tx - 1, 90.0 * q, sx, sy, 0};
                        std::fesetround(kFeModes[m]);
                        mivolane_matrix t, back;
                        mivolane_compose(&in, &t);
                        mivolane_parts p;
                        const int r = mivolane_decompose(&t, &p);
                        mivolane_compose(&p, &back);
                        std::fesetround(FE_TONEAREST);
                        ASSERT_EQ(r, 1);
                        for (int i = 0; i < 9; ++i) {
                            const double w = (&t.m[0][0])[i], g = (&back.m[0][0])[i];
                            ASSERT_TRUE(w == 0 ? g == 0 : SameBits(g, w))
                                << Show(t) << " came back " << Show(back) << " in " << kModeNames[m];
                        }
                    }
    }
}

// Elsewhere each entry of the linear part comes back within the stated 12
// ulps (24 directed) of its column's largest entry, and the offsets exactly.
TEST_F(Decompose, ComposeStaysWithinTheBound) {
    std::mt19937_64 rng(31);
    std::uniform_real_distribution<double> u(-1, 1);
    std::uniform_int_distribution<int> e(-20, 20);
    for (int m = 0; m < 4; ++m) {
        const double bound = m == 0 ? 12 : 24;
        for (int i = 0; i < 20000; ++i) {
            const int s = i % 2 == 0 ? 0 : e(rng); // rows and columns of unlike sizes
            const mivolane_matrix t =
                Affine(std::ldexp(u(rng), s), u(rng), u(rng), u(rng), std::ldexp(u(rng), -s), u(rng));
            mivolane_parts p;
            mivolane_matrix back;
            std::fesetround(kFeModes[m]);
            const int r = mivolane_decompose(&t, &p);
            mivolane_compose(&p, &back);
            std::fesetround(FE_TONEAREST);
            ASSERT_EQ(r, 1);
            for (int c = 0; c < 2; ++c) {
                const double big = std::fmax(std::fabs(t.m[0][c]), std::fabs(t.m[1][c]));
                const double ulp = std::ldexp(1.0, std::ilogb(big) - 52);
                for (int row = 0; row < 2; ++row)
                    ASSERT_LE(std::fabs(back.m[row][c] - t.m[row][c]) / ulp, bound)
                        << Show(t) << " came back " << Show(back) << " in " << kModeNames[m];
            }
            for (int row = 0; row < 2; ++row)
                ASSERT_TRUE(SameBits(back.m[row][2], t.m[row][2])) << Show(t) << " came back " << Show(back);
        }
    }
}

mivolane_matrix Rotation(double degrees) {
    mivolane_matrix t;
    mivolane_identity(&t);
    mivolane_rotate_deg(&t, degrees);
    return t;
}

void ExpectSameMatrix(const mivolane_matrix &got, const mivolane_matrix &want, const std::string &what) {
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(SameBits((&got.m[0][0])[i], (&want.m[0][0])[i]))
            << what << ": " << Show(got) << ", want " << Show(want) << " (entry " << i << ")";
}

// Each case in every mode, its expected matrix built in the same mode.
TEST_F(Decompose, InterpolationCases) {
    struct Case {
        const char *what;
        double a, b; // rotations by a and b degrees
        double t;
        int turns;
        double want; // the rotation expected
        bool every_mode; // or only in round-to-nearest, where |column| of a and b rounds to 1
    } cases[] = {
        {"a quarter of a quarter turn", 0, 90, 0.25, 0, 22.5, true},
        {"one whole turn, half way", 0, 0, 0.5, 1, 180, true},
        {"one whole turn clockwise", 0, 0, 0.25, -1, -90, true},
        {"a half turn goes counterclockwise", 0, 180, 0.5, 0, 90, true},
        {"from -180 too", 0, -180, 0.5, 0, 90, true},
        {"unless a turn says otherwise", 0, 180, 0.5, -1, -90, true},
        {"the shorter arc crosses 180", 135, -135, 0.5, 0, 180, false},
        {"and back", -135, 135, 0.25, 0, -157.5, false},
        {"extrapolated", 0, 90, 2, 0, 180, true},
    };
    for (int m = 0; m < 4; ++m) {
        for (const Case &c : cases) {
            if (m != 0 && !c.every_mode)
                continue;
            std::fesetround(kFeModes[m]);
            const mivolane_matrix a = Rotation(c.a), b = Rotation(c.b);
            mivolane_matrix want = Rotation(c.want);
            want.m[0][2] = want.m[1][2] = 0.0; // the blended offsets, not the rotated zeros
            mivolane_matrix out;
            const int r = mivolane_interpolate(&a, &b, c.t, c.turns, &out);
            std::fesetround(FE_TONEAREST);
            ASSERT_EQ(r, 1);
            ExpectSameMatrix(out, want, std::string(c.what) + " in " + kModeNames[m]);
        }
    }
}

TEST_F(Decompose, InterpolationBlendsTheOtherPartsLinearly) {
    const mivolane_matrix a = Affine(1, 0, 0, 0, 1, 0), b = Affine(3, 8, 2, 0, -5, 4);
    mivolane_matrix out;
    ASSERT_EQ(mivolane_interpolate(&a, &b, 0.5, 0, &out), 1);
    // b has sx 3, sy -5 and the shear 8/3: half way sx 2, sy -2, k 4/3.
    mivolane_parts p;
    ASSERT_EQ(mivolane_decompose(&out, &p), 1);
    EXPECT_TRUE(SameBits(p.tx, 1));
    EXPECT_TRUE(SameBits(p.ty, 2));
    EXPECT_TRUE(SameBits(p.sx, 2));
    EXPECT_TRUE(SameBits(p.sy, -2));
    EXPECT_TRUE(SameBits(p.angle, 0));
    EXPECT_TRUE(SameBits(p.k, 4.0 / 3));
}

TEST_F(Decompose, InterpolationEndsAreCopiesAndBadInputIsRefused) {
    // -0 entries, a shear, a reflection: t = 0 and 1 move the bits.
    const mivolane_matrix a = Affine(-0.0, 0.1, -0.0, 0.3, -0.0, 7), b = Affine(1e-310, -3, 1e300, 2, 0.7, -0.0);
    mivolane_matrix out;
    ASSERT_EQ(mivolane_interpolate(&a, &b, 0.0, 3, &out), 1);
    ExpectSameMatrix(out, a, "t = 0");
    ASSERT_EQ(mivolane_interpolate(&a, &b, 1.0, 3, &out), 1);
    ExpectSameMatrix(out, b, "t = 1");
    ASSERT_EQ(mivolane_interpolate(&a, &b, -0.0, 0, &out), 1);
    ExpectSameMatrix(out, a, "t = -0");
    mivolane_matrix in_place = a;
    ASSERT_EQ(mivolane_interpolate(&in_place, &b, 1.0, 0, &in_place), 1);
    ExpectSameMatrix(in_place, b, "in place");

    mivolane_matrix projective = Affine(1, 0, 0, 0, 1, 0);
    projective.m[2][1] = 0.5;
    const mivolane_matrix before = Affine(9, 9, 9, 9, 9, 9);
    out = before;
    EXPECT_EQ(mivolane_interpolate(&projective, &b, 0.5, 0, &out), 0);
    EXPECT_EQ(mivolane_interpolate(&a, &projective, 0.0, 0, &out), 0);
    EXPECT_EQ(mivolane_interpolate(&a, &b, NAN, 0, &out), 0);
    EXPECT_EQ(mivolane_interpolate(&a, &b, INFINITY, 0, &out), 0);
    ExpectSameMatrix(out, before, "refused");
}

// The singular values and the polar angle on matrices whose answers are
// known by hand, in round-to-nearest: (1 + sqrt 5) / 2 and its inverse for
// the shear, sqrt 5 for a rank-one matrix, overflow past the largest double.
TEST_F(Decompose, SingularValuesAndPolarAngleByHand) {
    const double big = DBL_MAX, inf = INFINITY;
    struct Case {
        mivolane_matrix t;
        double largest, smallest;
        int proper; // the polar angle is defined
        double polar;
    } cases[] = {
        {Affine(1, 0, 4, 0, 1, 5), 1, 1, 1, 0},
        {Affine(2, 0, 0, 0, 3, 0), 3, 2, 1, 0},
        {Affine(-2, 0, 0, 0, -3, 0), 3, 2, 1, 180},
        {Affine(0, -2, 0, 2, 0, 0), 2, 2, 1, 90},
        {Affine(3, 4, 0, -4, 3, 0), 5, 5, 1, mivolane_atan2_deg(-8, 6)},
        {Affine(1, 1, 0, 0, 1, 0), 0x1.9e3779b97f4a8p+0, 0x1.3c6ef372fe95p-1, 1, mivolane_atan2_deg(-1, 2)},
        {Affine(1, 2, 0, 0, 0, 0), 0x1.1e3779b97f4a8p+1, 0, 1, mivolane_atan2_deg(-2, 1)},
        {Affine(1, 0, 0, 0, -1, 0), 1, 1, 0, 0}, // a reflection: no polar rotation
        {Affine(0, 1, 0, 1, 0, 0), 1, 1, 0, 0},
        {Affine(0, 0, 0, 0, 0, 0), 0, 0, 1, 0},
        {Affine(big, -big, 0, big, big, 0), inf, inf, 1, 45}, // sums 2 big: past the doubles
        {Affine(big, 0, 0, 0, 0x1p-1074, 0), big, 0x1p-1074, 1, 0},
    };
    for (const Case &c : cases) {
        double largest = 7, smallest = 7, polar = 7;
        ASSERT_EQ(mivolane_singular_values(&c.t, &largest, &smallest), 1) << Show(c.t);
        EXPECT_TRUE(SameBits(largest, c.largest) && SameBits(smallest, c.smallest))
            << Show(c.t) << ": " << std::hexfloat << largest << " " << smallest;
        EXPECT_EQ(mivolane_polar_angle(&c.t, &polar), c.proper) << Show(c.t);
        EXPECT_TRUE(SameBits(polar, c.proper ? c.polar : 7)) << Show(c.t) << ": " << std::hexfloat << polar;
    }
    mivolane_matrix projective = Affine(1, 0, 0, 0, 1, 0);
    projective.m[2][0] = 0x1p-1074;
    mivolane_matrix nan = Affine(1, 0, NAN, 0, 1, 0);
    for (const mivolane_matrix &t : {projective, nan}) {
        double largest = 7, smallest = 7, polar = 7;
        EXPECT_EQ(mivolane_singular_values(&t, &largest, &smallest), 0);
        EXPECT_EQ(mivolane_polar_angle(&t, &polar), 0);
        EXPECT_TRUE(largest == 7 && smallest == 7 && polar == 7); // untouched
    }
}

// Rounded in the caller's mode, each against the model's exact values in
// every mode: the shear; sums that are not doubles (1 + 2^-60 and -1); sums
// 1 + 2^-60 and 1 + 2^-61, just below the diagonal, whose angle is 45 less a
// little; entries far apart in size.
TEST_F(Decompose, SingularValuesAndPolarAngleFollowTheMode) {
    const mivolane_matrix cases[] = {Affine(1, 1, 0, 0, 1, 0),
                                     Affine(1, 1, 0, 0, 0x1p-60, 0),
                                     Affine(1, -0x1p-61, 0, 1, 0x1p-60, 0),
                                     Affine(0x1p-1000, 3, 0, 1e300, 0x1p-1074, 0)};
    const mpfr_rnd_t rnd[4] = {MPFR_RNDN, MPFR_RNDU, MPFR_RNDD, MPFR_RNDZ};
    for (int m = 0; m < 4; ++m)
        for (const mivolane_matrix &t : cases) {
            double want[3] = {7, 7, 7}, got[3] = {7, 7, 7};
            mvmodel::SingularValues(&t.m[0][0], rnd[m], &want[0], &want[1]);
            mvmodel::PolarAngle(&t.m[0][0], rnd[m], &want[2]);
            std::fesetround(kFeModes[m]);
            mivolane_singular_values(&t, &got[0], &got[1]);
            mivolane_polar_angle(&t, &got[2]);
            std::fesetround(FE_TONEAREST);
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(SameBits(got[i], want[i])) << Show(t) << " value " << i << " in " << kModeNames[m] << ": "
                                                       << std::hexfloat << got[i] << ", want " << want[i];
        }
}

// The C++ header on CTransMatrix3, through its example.
TEST_F(Decompose, CxxHeaderCallsTheCFunctions) {
    const CTransMatrix3 t(0, -2, 3, 2, 0, -4, 0, 0, 1);
    mivolane::Parts p;
    ASSERT_TRUE(mivolane::Decompose(t, p));
    const double got[6] = {p.tx, p.ty, p.angle, p.sx, p.sy, p.k}, want[6] = {3, -4, 90, 2, 2, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(SameBits(got[i], want[i])) << i;
    CTransMatrix3 back, half;
    mivolane::Compose(p, back);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(back.m[r][c], t.m[r][c]);
    const CTransMatrix3 id;
    ASSERT_TRUE(mivolane::Interpolate(id, id, 0.5, 1, half));
    EXPECT_TRUE(SameBits(half.m[0][0], -1.0));
    double largest, smallest, polar;
    ASSERT_TRUE(mivolane::SingularValues(t, largest, smallest));
    EXPECT_TRUE(SameBits(largest, 2) && SameBits(smallest, 2));
    ASSERT_TRUE(mivolane::PolarAngle(t, polar));
    EXPECT_TRUE(SameBits(polar, 90));
    CTransMatrix3 projective(1, 0, 0, 0, 1, 0, 0, 1, 1);
    EXPECT_FALSE(mivolane::Decompose(projective, p));
    EXPECT_FALSE(mivolane::SingularValues(projective, largest, smallest));
    EXPECT_FALSE(mivolane::PolarAngle(CTransMatrix3(1, 0, 0, 0, -1, 0, 0, 0, 1), polar));
    EXPECT_FALSE(mivolane::Interpolate(id, projective, 0.5, 0, half));
}

} // namespace
