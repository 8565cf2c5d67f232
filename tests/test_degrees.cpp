// The sine and cosine of degrees, called directly: the exact results and
// the signs of their zeros, which must be the same bits in every mode.
#include "sincos.h"
#include "support/bits.h"

#include <cfenv>

#include <gtest/gtest.h>

namespace {

using mivolane_internal::sincos_deg;
using mvbits::Bits;
using mvbits::BitsOf;
using mvbits::DoubleOf;

const int kModes[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
const char *const kModeNames[4] = {"to nearest", "upward", "downward", "toward zero"};

const Bits kPlusZero = 0x0000000000000000u, kMinusZero = 0x8000000000000000u;
const Bits kOne = 0x3ff0000000000000u, kMinusOne = 0xbff0000000000000u;
const Bits kHalf = 0x3fe0000000000000u, kMinusHalf = 0xbfe0000000000000u;
const Bits kRounded = 1; // the other result is irrational: not checked here

struct Exact {
    double d;
    Bits sin, cos; // in every mode
};

// Multiples of 90 (sin(180 n) = +0 for n > 0, -0 for n < 0, cos(90 + 180 n)
// = +0), the sines +-1/2 at +-30 + 180 n, far and near (2^40 360 + 90 is
// reduced exactly), and the zeros' own signs.
const Exact kExact[] = {
    {0.0, kPlusZero, kOne},
    {-0.0, kMinusZero, kOne},
    {90, kOne, kPlusZero},
    {-90, kMinusOne, kPlusZero},
    {180, kPlusZero, kMinusOne},
    {-180, kMinusZero, kMinusOne},
    {270, kMinusOne, kPlusZero},
    {-270, kOne, kPlusZero},
    {360, kPlusZero, kOne},
    {-360, kMinusZero, kOne},
    {450, kOne, kPlusZero},
    {-450, kMinusOne, kPlusZero},
    {540, kPlusZero, kMinusOne},
    {-1080, kMinusZero, kOne},
    {0x1p40 * 360 + 90, kOne, kPlusZero},
    {-(0x1p40 * 360 + 90), kMinusOne, kPlusZero},
    {0x1p40 * 360 + 180, kPlusZero, kMinusOne},
    {0x1p40 * 360 + 30, kHalf, kRounded},
    {0x1p1001 * 45, kPlusZero, kOne}, // 180 2^999
    {-0x1p1001 * 45, kMinusZero, kOne},
    {0x1p1023 * 1.40625, kPlusZero, kOne}, // 45 2^1018 = 360 2^1015
    {30, kHalf, kRounded},
    {-30, kMinusHalf, kRounded},
    {150, kHalf, kRounded},
    {210, kMinusHalf, kRounded},
    {330, kMinusHalf, kRounded},
    {-330, kHalf, kRounded},
    {390, kHalf, kRounded},
    {60, kRounded, kHalf},
    {-60, kRounded, kHalf},
    {120, kRounded, kMinusHalf},
    {240, kRounded, kMinusHalf},
    {300, kRounded, kHalf},
    {-300, kRounded, kHalf},
    {420, kRounded, kHalf},
};

TEST(SinCosDegrees, ExactResultsInEveryMode) {
    for (const Exact &e : kExact) {
        for (int m = 0; m < 4; ++m) {
            double s = 0, c = 0;
            std::fesetround(kModes[m]);
            sincos_deg(e.d, &s, &c);
            std::fesetround(FE_TONEAREST);
            if (e.sin != kRounded) {
                EXPECT_EQ(BitsOf(s), e.sin) << "sin of " << e.d << ", " << kModeNames[m];
            }
            if (e.cos != kRounded) {
                EXPECT_EQ(BitsOf(c), e.cos) << "cos of " << e.d << ", " << kModeNames[m];
            }
        }
    }
}

TEST(SinCosDegrees, InfinitiesAndNaNsGiveNaN) {
    for (Bits x : {Bits(0x7ff0000000000000u),
                   Bits(0xfff0000000000000u),
                   Bits(0x7ff8000000000000u),
                   Bits(0x7ff0000000000001u),
                   Bits(0xffffffffffffffffu)}) {
        for (int m = 0; m < 4; ++m) {
            double s = 0, c = 0;
            std::fesetround(kModes[m]);
            sincos_deg(DoubleOf(x), &s, &c);
            std::fesetround(FE_TONEAREST);
            EXPECT_TRUE(s != s && c != c) << std::hex << "0x" << x << ", " << kModeNames[m];
        }
    }
}

} // namespace
