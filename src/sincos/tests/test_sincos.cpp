// The library's own sine and cosine, called directly (through Rotate on the
// identity the sign of a zero sine would be lost). Expected bits are MPFR's
// (mpfr_sin, mpfr_cos at 53 bits with subnormals) in each mode.
#include "kernel.h"
#include "paths.h"
#include "sincos.h"
#include "sincos_cases.h"
#include "support/bits.h"

#include <cfenv>
#include <cmath>
#include <random>

#include <gtest/gtest.h>

namespace {

using mivolane_internal::sincos;
using mvbits::Bits;
using mvbits::BitsOf;
using mvbits::DoubleOf;

using mvsincos::Case;
using mvsincos::kModeNames;
using mvsincos::kModes;

// clang-format off
const Case kCases[] = {
    // sin(+-2^-1074): +0 downward and toward zero, -0 upward for the negative.
    {0x0000000000000001u, {0x0000000000000001u, 0x0000000000000001u, 0x0000000000000000u, 0x0000000000000000u}, {0x3ff0000000000000u, 0x3ff0000000000000u, 0x3fefffffffffffffu, 0x3fefffffffffffffu}},
    {0x8000000000000001u, {0x8000000000000001u, 0x8000000000000000u, 0x8000000000000001u, 0x8000000000000000u}, {0x3ff0000000000000u, 0x3ff0000000000000u, 0x3fefffffffffffffu, 0x3fefffffffffffffu}},
    // sin(2^-600) = 2^-600 - 2^-653 toward zero; cos = 1 - 2^-53 downward, toward zero.
    {0x1a70000000000000u, {0x1a70000000000000u, 0x1a70000000000000u, 0x1a6fffffffffffffu, 0x1a6fffffffffffffu}, {0x3ff0000000000000u, 0x3ff0000000000000u, 0x3fefffffffffffffu, 0x3fefffffffffffffu}},
    {0x9a70000000000000u, {0x9a70000000000000u, 0x9a6fffffffffffffu, 0x9a70000000000000u, 0x9a6fffffffffffffu}, {0x3ff0000000000000u, 0x3ff0000000000000u, 0x3fefffffffffffffu, 0x3fefffffffffffffu}},
    // The bottom normal binades, where no double is below half the spacing.
    {0x0010000000000000u, {0x0010000000000000u, 0x0010000000000000u, 0x000fffffffffffffu, 0x000fffffffffffffu}, {0x3ff0000000000000u, 0x3ff0000000000000u, 0x3fefffffffffffffu, 0x3fefffffffffffffu}},
    {0x8010000000000000u, {0x8010000000000000u, 0x800fffffffffffffu, 0x8010000000000000u, 0x800fffffffffffffu}, {0x3ff0000000000000u, 0x3ff0000000000000u, 0x3fefffffffffffffu, 0x3fefffffffffffffu}},
    {0x0010000000000001u, {0x0010000000000001u, 0x0010000000000001u, 0x0010000000000000u, 0x0010000000000000u}, {0x3ff0000000000000u, 0x3ff0000000000000u, 0x3fefffffffffffffu, 0x3fefffffffffffffu}},
    {0x002fffffffffffffu, {0x002fffffffffffffu, 0x002fffffffffffffu, 0x002ffffffffffffeu, 0x002ffffffffffffeu}, {0x3ff0000000000000u, 0x3ff0000000000000u, 0x3fefffffffffffffu, 0x3fefffffffffffffu}},
    {0x0030000000000000u, {0x0030000000000000u, 0x0030000000000000u, 0x002fffffffffffffu, 0x002fffffffffffffu}, {0x3ff0000000000000u, 0x3ff0000000000000u, 0x3fefffffffffffffu, 0x3fefffffffffffffu}},
    {0x0178000000000000u, {0x0178000000000000u, 0x0178000000000000u, 0x0177ffffffffffffu, 0x0177ffffffffffffu}, {0x3ff0000000000000u, 0x3ff0000000000000u, 0x3fefffffffffffffu, 0x3fefffffffffffffu}},
    // Either side of the tiny-argument bound 2^-27.
    {0x3e3fffffffffffffu, {0x3e3fffffffffffffu, 0x3e3fffffffffffffu, 0x3e3ffffffffffffeu, 0x3e3ffffffffffffeu}, {0x3ff0000000000000u, 0x3ff0000000000000u, 0x3fefffffffffffffu, 0x3fefffffffffffffu}},
    {0xbe40000000000000u, {0xbe40000000000000u, 0xbe3fffffffffffffu, 0xbe40000000000000u, 0xbe3fffffffffffffu}, {0x3ff0000000000000u, 0x3ff0000000000000u, 0x3fefffffffffffffu, 0x3fefffffffffffffu}},
    {0x3e30000000000000u, {0x3e30000000000000u, 0x3e30000000000000u, 0x3e2fffffffffffffu, 0x3e2fffffffffffffu}, {0x3ff0000000000000u, 0x3ff0000000000000u, 0x3fefffffffffffffu, 0x3fefffffffffffffu}},
    // The doubles nearest pi/2 (sine 1 - 2^-53 downward), pi and pi/4.
    {0x3ff921fb54442d18u, {0x3ff0000000000000u, 0x3ff0000000000000u, 0x3fefffffffffffffu, 0x3fefffffffffffffu}, {0x3c91a62633145c07u, 0x3c91a62633145c07u, 0x3c91a62633145c06u, 0x3c91a62633145c06u}},
    {0x400921fb54442d18u, {0x3ca1a62633145c07u, 0x3ca1a62633145c07u, 0x3ca1a62633145c06u, 0x3ca1a62633145c06u}, {0xbff0000000000000u, 0xbfefffffffffffffu, 0xbff0000000000000u, 0xbfefffffffffffffu}},
    {0x3fe921fb54442d18u, {0x3fe6a09e667f3bccu, 0x3fe6a09e667f3bcdu, 0x3fe6a09e667f3bccu, 0x3fe6a09e667f3bccu}, {0x3fe6a09e667f3bcdu, 0x3fe6a09e667f3bcdu, 0x3fe6a09e667f3bccu, 0x3fe6a09e667f3bccu}},
    // The double above pi/4, either sign (the first the fast path reduces).
    {0x3fe921fb54442d19u, {0x3fe6a09e667f3bcdu, 0x3fe6a09e667f3bceu, 0x3fe6a09e667f3bcdu, 0x3fe6a09e667f3bcdu}, {0x3fe6a09e667f3bccu, 0x3fe6a09e667f3bcdu, 0x3fe6a09e667f3bccu, 0x3fe6a09e667f3bccu}},
    {0xbfe921fb54442d19u, {0xbfe6a09e667f3bcdu, 0xbfe6a09e667f3bcdu, 0xbfe6a09e667f3bceu, 0xbfe6a09e667f3bcdu}, {0x3fe6a09e667f3bccu, 0x3fe6a09e667f3bcdu, 0x3fe6a09e667f3bccu, 0x3fe6a09e667f3bccu}},
    // Either side of 2^-6, where the small arguments' path ends.
    {0x3f8fffffffffffffu, {0x3f8fffaaaaeeeed4u, 0x3f8fffaaaaeeeed4u, 0x3f8fffaaaaeeeed3u, 0x3f8fffaaaaeeeed3u}, {0x3fefff000155549fu, 0x3fefff00015554a0u, 0x3fefff000155549fu, 0x3fefff000155549fu}},
    {0x3f90000000000000u, {0x3f8fffaaaaeeeed5u, 0x3f8fffaaaaeeeed5u, 0x3f8fffaaaaeeeed4u, 0x3f8fffaaaaeeeed4u}, {0x3fefff000155549fu, 0x3fefff00015554a0u, 0x3fefff000155549fu, 0x3fefff000155549fu}},
    {0xbf90000000000000u, {0xbf8fffaaaaeeeed5u, 0xbf8fffaaaaeeeed4u, 0xbf8fffaaaaeeeed5u, 0xbf8fffaaaaeeeed4u}, {0x3fefff000155549fu, 0x3fefff00015554a0u, 0x3fefff000155549fu, 0x3fefff000155549fu}},
    // +-6381956970095103 2^797, the double nearest a multiple of pi/2: cos ~ -4.687e-19.
    {0x7506ac5b262ca1ffu, {0x3ff0000000000000u, 0x3ff0000000000000u, 0x3fefffffffffffffu, 0x3fefffffffffffffu}, {0xbc214ae72e6ba22fu, 0xbc214ae72e6ba22eu, 0xbc214ae72e6ba22fu, 0xbc214ae72e6ba22eu}},
    {0xf506ac5b262ca1ffu, {0xbff0000000000000u, 0xbfefffffffffffffu, 0xbff0000000000000u, 0xbfefffffffffffffu}, {0xbc214ae72e6ba22fu, 0xbc214ae72e6ba22eu, 0xbc214ae72e6ba22fu, 0xbc214ae72e6ba22eu}},
    // The largest double, and 22, 355, 1e22, 1.875 - 2^-52.
    {0x7fefffffffffffffu, {0x3f7452fc98b34e97u, 0x3f7452fc98b34e97u, 0x3f7452fc98b34e96u, 0x3f7452fc98b34e96u}, {0xbfefffe62ecfab75u, 0xbfefffe62ecfab75u, 0xbfefffe62ecfab76u, 0xbfefffe62ecfab75u}},
    {0x4036000000000000u, {0xbf8220a29f6eb9f4u, 0xbf8220a29f6eb9f3u, 0xbf8220a29f6eb9f4u, 0xbf8220a29f6eb9f3u}, {0xbfefffadd8d4acdau, 0xbfefffadd8d4acdau, 0xbfefffadd8d4acdbu, 0xbfefffadd8d4acdau}},
    {0x4076300000000000u, {0xbeff9bd0307d1de3u, 0xbeff9bd0307d1de2u, 0xbeff9bd0307d1de3u, 0xbeff9bd0307d1de2u}, {0xbfefffffffc18e4cu, 0xbfefffffffc18e4bu, 0xbfefffffffc18e4cu, 0xbfefffffffc18e4bu}},
    {0x4480f0cf064dd592u, {0xbfeb453ab76bf397u, 0xbfeb453ab76bf397u, 0xbfeb453ab76bf398u, 0xbfeb453ab76bf397u}, {0x3fe0be2cef01c8f4u, 0x3fe0be2cef01c8f4u, 0x3fe0be2cef01c8f3u, 0x3fe0be2cef01c8f3u}},
    {0x3ffdffffffffffffu, {0x3fee87dee7b2f394u, 0x3fee87dee7b2f394u, 0x3fee87dee7b2f393u, 0x3fee87dee7b2f393u}, {0xbfd32b8e9548fcddu, 0xbfd32b8e9548fcdcu, 0xbfd32b8e9548fcddu, 0xbfd32b8e9548fcdcu}},
    // sin(+-0) = +-0, cos(+-0) = 1 in every mode.
    {0x0000000000000000u, {0x0000000000000000u, 0x0000000000000000u, 0x0000000000000000u, 0x0000000000000000u}, {0x3ff0000000000000u, 0x3ff0000000000000u, 0x3ff0000000000000u, 0x3ff0000000000000u}},
    {0x8000000000000000u, {0x8000000000000000u, 0x8000000000000000u, 0x8000000000000000u, 0x8000000000000000u}, {0x3ff0000000000000u, 0x3ff0000000000000u, 0x3ff0000000000000u, 0x3ff0000000000000u}},
};
// clang-format on

bool IsNaN(double d) { return d != d; }

TEST(SinCos, ListedValuesInEveryMode) { mvsincos::ExpectListed(sincos, kCases); }

TEST(SinCos, InfinitiesAndNaNsGiveNaN) { mvsincos::ExpectNaNs(sincos); }

TEST(SinCos, LeavesTheRoundingModeAsItFoundIt) {
    for (int m = 0; m < 4; ++m) {
        std::fesetround(kModes[m]);
        double s, c;
        sincos(1e300, &s, &c);
        sincos(0.5, &s, &c);
        const int after = std::fegetround();
        std::fesetround(FE_TONEAREST);
        EXPECT_EQ(after, kModes[m]) << kModeNames[m];
    }
}

// Where a rounding test before the 320-bit width decides, it decides as
// that width does: a bound that is too small shows here first. A third of
// the angles lie within a few ulps of the fast path's node edges k pi/2 +
// j pi/1024 (the ends of d's range, |f| near 0 and 1/2).
TEST(SinCos, EarlierPathsAgreeWithThe320BitOne) {
    const struct {
        const char *name;
        bool (*path)(double, double *, double *);
    } kPaths[] = {{"before the accurate path", mivolane_internal::sincos_before_accurate},
                  {"accurate path on 128 bits", mivolane_internal::sincos_accurate128}};
    for (const auto &path : kPaths) {
        std::mt19937_64 rng(20261222);
        int tried = 0, decided = 0;
        for (int i = 0; i < 40000; ++i) {
            Bits b = rng();
            if (i % 3 == 1) // exponents from 2^-27 to 2^80, where most angles are
                b = (b & 0x800fffffffffffffu) | (Bits(996 + rng() % 108) << 52);
            if (i % 3 == 2) {
                const double edge = double(rng() % (1u << 20)) * (3.141592653589793 / 1024);
                b = BitsOf(edge) + rng() % 9 - 4;
            }
            const double x = DoubleOf(b);
            if (IsNaN(x) || IsNaN(x - x) || std::fabs(x) < 0x1p-27) // beyond the accurate path's range
                continue;
            tried += 4;
            for (int m = 0; m < 4; ++m) {
                double fs = 0, fc = 0, es = 0, ec = 0;
                std::fesetround(kModes[m]);
                const bool early = path.path(x, &fs, &fc);
                mivolane_internal::sincos_accurate320(x, &es, &ec);
                std::fesetround(FE_TONEAREST);
                if (!early)
                    continue;
                ++decided;
                ASSERT_EQ(BitsOf(fs), BitsOf(es))
                    << std::hex << path.name << ": sin of 0x" << b << ", " << kModeNames[m];
                ASSERT_EQ(BitsOf(fc), BitsOf(ec))
                    << std::hex << path.name << ": cos of 0x" << b << ", " << kModeNames[m];
            }
        }
        EXPECT_GT(decided, tried - tried / 160) << path.name << " decided " << decided << " of " << tried;
    }
}

// The 128-bit product this build uses and the one on 32-bit halves.
TEST(SinCos, ProductFormsAgree) {
    std::mt19937_64 rng(7);
    const Bits edge[] = {
        0, 1, 0xffffffffu, 0x100000000u, 0xffffffffffffffffu, 0x8000000000000000u, 0xa2f9836e4e441529u};
    for (int i = 0; i < 20000; ++i) {
        const Bits a = i < 49 ? edge[i % 7] : rng(), b = i < 49 ? edge[i / 7] : rng();
        mivolane_internal::u64 h1, l1, h2, l2;
        mivolane_internal::Mul64(a, b, h1, l1);
        mivolane_internal::Mul64Halves(a, b, h2, l2);
        ASSERT_EQ(h1, h2) << std::hex << a << " * " << b;
        ASSERT_EQ(l1, l2) << std::hex << a << " * " << b;
        // Low halves check themselves: the low limb is the wrapped product.
        ASSERT_EQ(l1, a * b);
    }
    mivolane_internal::u64 h, l;
    mivolane_internal::Mul64(0xffffffffffffffffu, 0xffffffffffffffffu, h, l);
    EXPECT_EQ(h, 0xfffffffffffffffeu);
    EXPECT_EQ(l, 1u);
}

} // namespace
