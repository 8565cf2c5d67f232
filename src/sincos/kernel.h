// The sine and cosine's evaluations from a reduced argument, for the sources
// in this directory that reduce an angle of their own. Internal, never exported.
//
//   Turn                  an angle's fraction of a turn past whole turns, on 2^-128
//   EvaluateFast(t, negative, &s, &c), EvaluateFastPair(t, negative)
//                         the fast path and its rounding test: sin, cos of 2 pi t
//                         (the sine negated if negative); false, leaving *s and *c
//                         alone, where the test hands over to the accurate path
//   Limbs<L>, Fixed       a fraction in [0, 1) on L 64-bit limbs, top limb first;
//                         Fixed: on kLimbs = 5, the accurate path's full width
//   EvaluateAccurate(n, fraction, negative, &s, &c)
//                         the accurate path (on 128 bits, then where its rounding test
//                         cannot decide on 320): sin, cos of (n + fraction) pi/2, n the
//                         quadrant, the sine negated if negative
//   Mul64(a, b, hi, lo)   the 64 x 64 -> 128-bit product; Mul64Halves its 32-bit form
//   FromBits, Clz         a double from its bits; the leading zeros of a nonzero limb
//   MIVOLANE_INLINE, MIVOLANE_NOINLINE
//                         inlined into the caller's frame; kept out of line
//
// Both round correctly in the caller's mode if the exact sine and cosine are
// no breakpoints (neither 0, +-1/2 nor +-1) and the argument is as close as
// stated beside each declaration. ERROR-ANALYSIS.md has the bounds.
#ifndef MIVOLANE_SINCOS_KERNEL_H
#define MIVOLANE_SINCOS_KERNEL_H

#include "sincos.h"

#include <cstring>

#if defined(_MSC_VER) && !defined(__clang__) && defined(_M_X64)
#  include <intrin.h>
#endif

// Hot pieces are inlined into their caller's frame: their cost is mostly
// call and spill overhead otherwise.
#if defined(__GNUC__) || defined(__clang__)
#  define MIVOLANE_INLINE inline __attribute__((always_inline))
#elif defined(_MSC_VER)
#  define MIVOLANE_INLINE __forceinline
#else
#  define MIVOLANE_INLINE inline
#endif

// Rare paths stay out of line, so that the common ones keep their registers.
#if defined(__GNUC__) || defined(__clang__)
#  define MIVOLANE_NOINLINE __attribute__((noinline))
#elif defined(_MSC_VER)
#  define MIVOLANE_NOINLINE __declspec(noinline)
#else
#  define MIVOLANE_NOINLINE
#endif

namespace mivolane_internal {

// 64-bit limbs; no <cstdint>, which the freestanding DLL build lacks.
typedef unsigned long long u64;
static_assert(sizeof(u64) == 8, "64-bit limbs");

inline void Mul64Halves(u64 a, u64 b, u64 &hi, u64 &lo) {
    const u64 a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
    const u64 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const u64 mid = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    lo = (mid << 32) | (p00 & 0xffffffffu);
    hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
}

inline void Mul64(u64 a, u64 b, u64 &hi, u64 &lo) {
#if defined(__SIZEOF_INT128__)
    __extension__ typedef unsigned __int128 u128;
    const u128 p = u128(a) * b;
    hi = u64(p >> 64);
    lo = u64(p);
#elif defined(_MSC_VER) && !defined(__clang__) && defined(_M_X64)
    lo = _umul128(a, b, &hi);
#else
    Mul64Halves(a, b, hi, lo);
#endif
}

inline double FromBits(u64 b) {
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

inline int Clz(u64 v) { // v != 0
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_clzll(v);
#else
    int n = 0;
    while (!(v >> 63)) {
        v <<= 1;
        ++n;
    }
    return n;
#endif
}

// hi 2^-64 + lo 2^-128; the top two bits of hi are the quadrant.
struct Turn {
    u64 hi, lo;
};

// t at most 2^-75 below the exact fraction of a turn, never above it.
bool EvaluateFast(Turn t, bool negative, double *s, double *c);

// The same as one pair (sincos.h), NaN in both lanes where the test hands
// over, for callers that keep the results in a register.
SinCos EvaluateFastPair(Turn t, bool negative);

// hi 2^64 + lo: the small-argument path's 128-bit argument.
struct Small128 {
    u64 hi, lo;
};

// The small-argument path and its rounding test for 0 < x < 2^-6, from X =
// x 2^(74 - e) on 128 bits (X.hi in [2^62, 2^63)), at most 2 units below
// x's, and u = floor(x^2 2^74) computed from X.hi alone; tinyCos where x <
// 2^-27. false, leaving *s and *c alone, where the test hands over.
bool EvaluateSmall(Small128 X, u64 u, int e, bool negative, bool tinyCos, double *s, double *c);

// value = sum w[i] 2^(-64 (i + 1))
template <int L> struct Limbs { u64 w[L]; };

const int kLimbs = 5;
typedef Limbs<kLimbs> Fixed;

// fraction: of a quarter turn past quadrant n (0 to 3), within 1.002 units
// of its last limb of the exact one.
void EvaluateAccurate(unsigned n, const Fixed &fraction, bool negative, double *s, double *c);

} // namespace mivolane_internal

#endif
