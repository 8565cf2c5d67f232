// atan2 and atan2_deg against MPFR, bit for bit, in the four rounding modes:
// the special cases, the exact degrees, and each path (fast, accurate, the
// whole function) on seeded classes of arguments that reach every branch.
#include "atan2.h"
#include "fixed_cases.h"
#include "paths.h"
#include "reference.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace {

using atan2ref::Bits;
using atan2ref::BitsOf;
using atan2ref::DoubleOf;
using atan2ref::kModes;

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kMin = std::numeric_limits<double>::denorm_min();
const double kMax = std::numeric_limits<double>::max();

std::string Describe(double y, double x, bool degrees, const atan2ref::Mode &m, Bits got, Bits want) {
    char buf[200];
    std::snprintf(buf,
                  sizeof buf,
                  "%s(%a, %a) %s: 0x%016llx, MPFR 0x%016llx",
                  degrees ? "atan2_deg" : "atan2",
                  y,
                  x,
                  m.name,
                  static_cast<unsigned long long>(got),
                  static_cast<unsigned long long>(want));
    return buf;
}

double Call(double y, double x, bool degrees) {
    return degrees ? mivolane_internal::atan2_deg(y, x) : mivolane_internal::atan2(y, x);
}

// The whole function in every mode and both units; with paths, also the
// double and the fast path where each decides and the accurate path alone (finite nonzero
// arguments; in degrees not |y| = |x|, which never reaches them).
void ExpectAgrees(double y, double x, bool paths) {
    for (int degrees = 0; degrees < 2; ++degrees)
        for (const auto &m : kModes) {
            const Bits want = atan2ref::Reference(y, x, degrees != 0, m.mpfr);
            std::fesetround(m.fenv);
            const Bits got = BitsOf(Call(y, x, degrees != 0));
            double fast = 0;
            const bool decided = paths && mivolane_internal::atan2_fast(y, x, degrees != 0, &fast);
            double first = 0;
            const bool firstDecided = paths && mivolane_internal::atan2_double(y, x, degrees != 0, &first);
            const Bits accurate = paths ? BitsOf(mivolane_internal::atan2_accurate(y, x, degrees != 0)) : want;
            std::fesetround(FE_TONEAREST);
            ASSERT_TRUE(atan2ref::Same(got, want)) << Describe(y, x, degrees != 0, m, got, want);
            ASSERT_EQ(accurate, want) << "accurate path: " << Describe(y, x, degrees != 0, m, accurate, want);
            if (decided) {
                ASSERT_EQ(BitsOf(fast), want) << "fast path: " << Describe(y, x, degrees != 0, m, BitsOf(fast), want);
            }
            if (firstDecided) {
                ASSERT_EQ(BitsOf(first), want)
                    << "double path: " << Describe(y, x, degrees != 0, m, BitsOf(first), want);
            }
        }
}

class Atan2 : public ::testing::Test {
protected:
    void SetUp() override { atan2ref::UseBinary64Range(); }
};

// Zeros, infinities and NaN, each sign: IEEE 754-2019's table, which MPFR
// follows for atan2 and atan2u.
TEST_F(Atan2, SpecialCasesAsMpfr) {
    const double values[] = {0.0, -0.0, kInf, -kInf, kNaN, 1.0, -1.0, kMin, -kMax, 0x1.8p-1022};
    for (double y : values)
        for (double x : values) {
            const bool special = y == 0 || x == 0 || y - y != 0 || x - x != 0;
            if (special)
                ExpectAgrees(y, x, false);
        }
}

// The table itself, so that it stands without MPFR's reading of it: the
// degrees, which are exact in every mode, with their signs of zero.
TEST_F(Atan2, SpecialDegreesExactInEveryMode) {
    const struct {
        double y, x, degrees;
    } cases[] = {
        {0.0, 0.0, 0.0},  {-0.0, 0.0, -0.0},   {0.0, -0.0, 180},   {-0.0, -0.0, -180},
        {0.0, 5.0, 0.0},  {-0.0, 5.0, -0.0},   {0.0, -kMin, 180},  {-0.0, -kMax, -180},
        {3.0, 0.0, 90},   {-3.0, -0.0, -90},   {kInf, 2.0, 90},    {-kInf, -kMax, -90},
        {kInf, kInf, 45}, {-kInf, kInf, -45},  {kInf, -kInf, 135}, {-kInf, -kInf, -135},
        {2.0, kInf, 0.0}, {-kMax, kInf, -0.0}, {kMin, -kInf, 180}, {-2.0, -kInf, -180},
        {kMin, kMin, 45}, {-kMax, kMax, -45},  {1.0, -1.0, 135},   {-0x1.8p-1060, -0x1.8p-1060, -135},
    };
    for (const auto &c : cases)
        for (const auto &m : kModes) {
            std::fesetround(m.fenv);
            const Bits got = BitsOf(mivolane_internal::atan2_deg(c.y, c.x));
            std::fesetround(FE_TONEAREST);
            EXPECT_EQ(got, BitsOf(c.degrees)) << "atan2_deg(" << c.y << ", " << c.x << ") " << m.name;
        }
    EXPECT_NE(mivolane_internal::atan2(kNaN, 1.0), mivolane_internal::atan2(kNaN, 1.0));
    EXPECT_NE(mivolane_internal::atan2_deg(0.0, kNaN), mivolane_internal::atan2_deg(0.0, kNaN));
}

// Seeded classes, each reaching one part of the code: the whole function,
// the fast path where it decides, and the accurate path alone.
TEST_F(Atan2, PathsAgreeWithMpfr) {
    std::mt19937_64 rng(20261226);
    const auto bits = [&] { return DoubleOf(rng()); };
    // A double with a random mantissa and sign and the exponent field ef.
    const auto at = [&](int ef) { return DoubleOf((rng() & 0x800fffffffffffffu) | (Bits(ef) << 52)); };
    const auto finite = [](double v) { return v - v == 0 && v != 0; };
    for (int k = 0; k < 6000; ++k) {
        double y = 0, x = 0;
        switch (k % 6) {
        case 0: // any finite pair: mostly huge exponent gaps (offsets, tiny ratios)
            y = bits();
            x = bits();
            break;
        case 1: // ratios in [2^-10, 1], the nodes and the remainder's series
            x = at(1023);
            y = at(1023 - int(rng() % 11));
            break;
        case 2: // the small-argument path: ratios below 2^-9, down to 2^-200
            x = at(1023 + int(rng() % 40));
            y = at(1023 - 9 - int(rng() % 160));
            break;
        case 3: // subnormal and underflowing results
            x = at(1023 + 600 + int(rng() % 400));
            y = at(1 + int(rng() % 500));
            break;
        case 4: { // |y| and |x| a few ulps apart: 45 and 135 degrees, not exactly
            x = at(int(1 + rng() % 2045));
            y = DoubleOf(BitsOf(x) + (rng() % 9) - 4);
            break;
        }
        case 5: // the ratio a double: y/x a power of two apart, far below 1
            x = DoubleOf((rng() & (Bits(1) << 63)) | (Bits(1023 + rng() % 300) << 52));
            y = at(1023 - 100 - int(rng() % 600));
            break;
        }
        if (rng() & 1) {
            const double t = x;
            x = y;
            y = t;
        }
        if (!finite(y) || !finite(x) || (BitsOf(y) << 1) == (BitsOf(x) << 1))
            continue;
        ExpectAgrees(y, x, true);
    }
}

// A quotient that is itself a double, far below 1: atan z lies just below
// z, which the accurate path alone cannot tell from z; each mode then rounds
// to z or to its neighbour below.
TEST_F(Atan2, RatioABreakpoint) {
    const struct {
        double y, x;
    } cases[] = {{0x1p-600, 1.0},
                 {0x1.8p-300, 0x1p+400},
                 {-0x1.fffffffffffffp-200, 1.0},
                 {kMin, 1.0},
                 {kMin, 0x1p-1},
                 {0x1p-1000, 0x1p+100},
                 {0x1.0000000000001p-400, 0x1p+300},
                 {3 * kMin, 0x1p+1}};
    for (const auto &c : cases) {
        ExpectAgrees(c.y, c.x, true);
        ExpectAgrees(-c.y, c.x, true);
    }
}

// The table the builds without MPFR check (the Windows DLL): each pattern
// MPFR's, and the native function's.
TEST_F(Atan2, FixedCasesAreMpfrs) {
    const int mxcsrToModes[4] = {0, 2, 1, 3}; // nearest, down, up, toward zero -> kModes
    for (const atan2cases::Case &c : atan2cases::kCases)
        for (int k = 0; k < 4; ++k) {
            const atan2ref::Mode &m = kModes[mxcsrToModes[k]];
            for (int degrees = 0; degrees < 2; ++degrees) {
                const Bits want = degrees ? c.degrees[k] : c.radians[k];
                EXPECT_EQ(atan2ref::Reference(c.y, c.x, degrees != 0, m.mpfr), want) << c.what << ", " << m.name;
                std::fesetround(m.fenv);
                const Bits got = BitsOf(Call(c.y, c.x, degrees != 0));
                std::fesetround(FE_TONEAREST);
                EXPECT_EQ(got, want) << c.what << ", " << m.name << (degrees ? ", degrees" : ", radians");
            }
        }
}

} // namespace
