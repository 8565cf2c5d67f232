// The sine and cosine of degrees, called directly: the exact results and
// the signs of their zeros, which must be the same bits in every mode.
#include "sincos.h"
#include "sincos_cases.h"
#include "support/bits.h"

#include <cfenv>

#include <gtest/gtest.h>

namespace {

using mivolane_internal::sincos_deg;
using mvbits::Bits;
using mvbits::BitsOf;
using mvbits::DoubleOf;

using mvsincos::kModeNames;
using mvsincos::kModes;

const Bits kPlusZero = 0x0000000000000000u, kMinusZero = 0x8000000000000000u;
const Bits kOne = 0x3ff0000000000000u, kMinusOne = 0xbff0000000000000u;
const Bits kHalf = 0x3fe0000000000000u, kMinusHalf = 0xbfe0000000000000u;
const Bits kRounded = 1; // the other result is irrational: not checked here

struct Exact {
    double d;
    Bits sin, cos; // in every mode
};

// Multiples of 90 (sin(180 n) = +0 for n > 0, -0 for n < 0, cos(90 + 180 n)
// = +0), the sines +-1/2 at +-30 + 180 n and the cosines at +-60 + 180 n,
// near and far (2^40 360 + 90 and the huge ones are reduced exactly), and
// the zeros' own signs.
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
    {0x1.ep+966, kRounded, kMinusHalf}, // 2^12 = 1 (mod 45): 120 2^960 = 120 (mod 360)
    {0x1.ep+604, kRounded, kMinusHalf}, // 30 2^600 = 120 (mod 360)
    {-0x1.ep+1003, kRounded, kMinusHalf}, // -240 2^996 = -240 (mod 360)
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

// Rounded results each side of the paths' edges, in every mode (MPFR's
// sinu and cosu, unit 360, at 53 bits with subnormals).
// clang-format off
const mvsincos::Case kListed[] = {
    // 2^-1074: the sine rounds to 0 or to 2^-1074.
    {0x0000000000000001u, {0x0000000000000000u, 0x0000000000000001u, 0x0000000000000000u, 0x0000000000000000u}, {0x3ff0000000000000u, 0x3ff0000000000000u, 0x3fefffffffffffffu, 0x3fefffffffffffffu}},
    {0x8000000000000001u, {0x8000000000000000u, 0x8000000000000000u, 0x8000000000000001u, 0x8000000000000000u}, {0x3ff0000000000000u, 0x3ff0000000000000u, 0x3fefffffffffffffu, 0x3fefffffffffffffu}},
    // a subnormal sine.
    {0x0065e78005afdcd3u, {0x000c3bd1a0b1a03fu, 0x000c3bd1a0b1a040u, 0x000c3bd1a0b1a03fu, 0x000c3bd1a0b1a03fu}, {0x3ff0000000000000u, 0x3ff0000000000000u, 0x3fefffffffffffffu, 0x3fefffffffffffffu}},
    {0x800254dee27611beu, {0x80000a6ad7f820e7u, 0x80000a6ad7f820e7u, 0x80000a6ad7f820e8u, 0x80000a6ad7f820e7u}, {0x3ff0000000000000u, 0x3ff0000000000000u, 0x3fefffffffffffffu, 0x3fefffffffffffffu}},
    // 2^-100 and 2^-61, the tiny path.
    {0x39b0000000000000u, {0x3951df46a2529d39u, 0x3951df46a2529d3au, 0x3951df46a2529d39u, 0x3951df46a2529d39u}, {0x3ff0000000000000u, 0x3ff0000000000000u, 0x3fefffffffffffffu, 0x3fefffffffffffffu}},
    {0xbc20000000000000u, {0xbbc1df46a2529d39u, 0xbbc1df46a2529d39u, 0xbbc1df46a2529d3au, 0xbbc1df46a2529d39u}, {0x3ff0000000000000u, 0x3ff0000000000000u, 0x3fefffffffffffffu, 0x3fefffffffffffffu}},
    // 2^-60 and 2^-47, the small-argument path.
    {0x3c30000000000000u, {0x3bd1df46a2529d39u, 0x3bd1df46a2529d3au, 0x3bd1df46a2529d39u, 0x3bd1df46a2529d39u}, {0x3ff0000000000000u, 0x3ff0000000000000u, 0x3fefffffffffffffu, 0x3fefffffffffffffu}},
    {0x3d00000000000000u, {0x3ca1df46a2529d39u, 0x3ca1df46a2529d3au, 0x3ca1df46a2529d39u, 0x3ca1df46a2529d39u}, {0x3ff0000000000000u, 0x3ff0000000000000u, 0x3fefffffffffffffu, 0x3fefffffffffffffu}},
    // 30 and 45: sqrt(3)/2 and sqrt(2)/2.
    {0x403e000000000000u, {0x3fe0000000000000u, 0x3fe0000000000000u, 0x3fe0000000000000u, 0x3fe0000000000000u}, {0x3febb67ae8584caau, 0x3febb67ae8584cabu, 0x3febb67ae8584caau, 0x3febb67ae8584caau}},
    {0xc046800000000000u, {0xbfe6a09e667f3bcdu, 0xbfe6a09e667f3bccu, 0xbfe6a09e667f3bcdu, 0xbfe6a09e667f3bccu}, {0x3fe6a09e667f3bcdu, 0x3fe6a09e667f3bcdu, 0x3fe6a09e667f3bccu, 0x3fe6a09e667f3bccu}},
    // 90 + 2^-46 and 2^40 360 + 90 + 2^-4, just past a quarter turn.
    {0x4056800000000001u, {0x3ff0000000000000u, 0x3ff0000000000000u, 0x3fefffffffffffffu, 0x3fefffffffffffffu}, {0xbcb1df46a2529d39u, 0xbcb1df46a2529d39u, 0xbcb1df46a2529d3au, 0xbcb1df46a2529d39u}},
    {0x42f68000000005a1u, {0x3feffffec095e462u, 0x3feffffec095e463u, 0x3feffffec095e462u, 0x3feffffec095e462u}, {0xbf51df4666db9959u, 0xbf51df4666db9959u, 0xbf51df4666db995au, 0xbf51df4666db9959u}},
};
// clang-format on

TEST(SinCosDegrees, ListedValuesInEveryMode) { mvsincos::ExpectListed(sincos_deg, kListed); }

TEST(SinCosDegrees, InfinitiesAndNaNsGiveNaN) { mvsincos::ExpectNaNs(sincos_deg); }

} // namespace
