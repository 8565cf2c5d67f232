// The sine and cosine tests' shared pieces: the four rounding modes, a
// table row of expected bits in each, and the checks that run a function of
// the sincos form over such a table, or over infinities and NaNs.
#ifndef MIVOLANE_TESTS_SINCOS_CASES_H
#define MIVOLANE_TESTS_SINCOS_CASES_H

#include "support/bits.h"

#include <cfenv>

#include <gtest/gtest.h>

namespace mvsincos {

using mvbits::Bits;

const int kModes[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
const char *const kModeNames[4] = {"to nearest", "upward", "downward", "toward zero"};

struct Case {
    Bits x;
    Bits sin[4], cos[4]; // to nearest, upward, downward, toward zero
};

typedef void (*SinCos)(double, double *, double *);

template <int N> void ExpectListed(SinCos f, const Case (&cases)[N]) {
    for (const Case &c : cases) {
        for (int m = 0; m < 4; ++m) {
            double s = 0, co = 0;
            std::fesetround(kModes[m]);
            f(mvbits::DoubleOf(c.x), &s, &co);
            std::fesetround(FE_TONEAREST);
            EXPECT_EQ(mvbits::BitsOf(s), c.sin[m]) << std::hex << "sin of 0x" << c.x << ", " << kModeNames[m];
            EXPECT_EQ(mvbits::BitsOf(co), c.cos[m]) << std::hex << "cos of 0x" << c.x << ", " << kModeNames[m];
        }
    }
}

inline void ExpectNaNs(SinCos f) {
    for (Bits x : {Bits(0x7ff0000000000000u),
                   Bits(0xfff0000000000000u),
                   Bits(0x7ff8000000000000u),
                   Bits(0x7ff0000000000001u),
                   Bits(0xffffffffffffffffu)}) {
        for (int m = 0; m < 4; ++m) {
            double s = 0, c = 0;
            std::fesetround(kModes[m]);
            f(mvbits::DoubleOf(x), &s, &c);
            std::fesetround(FE_TONEAREST);
            EXPECT_TRUE(s != s && c != c) << std::hex << "0x" << x << ", " << kModeNames[m];
        }
    }
}

} // namespace mvsincos

#endif
