// The library's own sine and cosine: correctly rounded to binary64 in the
// caller's rounding mode, for every double. Internal: linked into the
// library, never exported. See ERROR-ANALYSIS.md beside this file.
#ifndef MIVOLANE_SINCOS_H
#define MIVOLANE_SINCOS_H

namespace mivolane_internal {

// 64-bit limbs; no <cstdint>, which the freestanding DLL build lacks.
typedef unsigned long long u64;
static_assert(sizeof(u64) == 8, "64-bit limbs");

// *s = sin x and *c = cos x, each correctly rounded in the current mode.
void sincos(double x, double *s, double *c);

// The double stage alone, with the small arguments' path below 2^-6: returns
// false (and leaves *s, *c alone) where it cannot decide; sincos then tries
// the first stage's integer evaluation.
bool sincos_quick(double x, double *s, double *c);

// The first stage's integer evaluation alone, with the small arguments'
// path: returns false (and leaves *s, *c alone) where its rounding test
// cannot decide; sincos then tries the fast path.
bool sincos_first(double x, double *s, double *c);

// The fast path alone: returns false (and leaves *s, *c alone) where its
// rounding test cannot decide; the accurate path then decides. For the
// benchmark's hit rate and the tests.
bool sincos_fast(double x, double *s, double *c);

// The accurate path alone (what sincos falls back to).
void sincos_accurate(double x, double *s, double *c);

// *s = sin(pi d/180) and *c = cos(pi d/180), d in degrees taken exactly,
// each correctly rounded in the current mode. Exact results, the same bits in
// every mode: sin d = +-0 and cos d = +-1 at multiples of 180, sin d = +-1
// and cos d = +0 at odd multiples of 90, sin d = +-1/2 at +-30 + 180 n and
// cos d = +-1/2 at +-60 + 180 n (by Niven's theorem the only rational
// values). A zero sine takes d's sign: sin(+-0) = +-0, sin(180 n) = +0 for
// n > 0 and -0 for n < 0; a zero cosine is always +0. NaN and +-infinity
// give NaN for both.
void sincos_deg(double d, double *s, double *c);

// The 64 x 64 -> 128-bit product: the form this build uses, and the form on
// 32-bit halves that targets without a 128-bit type use (tested together).
void mul64(u64 a, u64 b, u64 *hi, u64 *lo);
void mul64_halves(u64 a, u64 b, u64 *hi, u64 *lo);

} // namespace mivolane_internal

#endif
