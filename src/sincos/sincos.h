// The library's own sine and cosine: correctly rounded to binary64 in the
// caller's rounding mode, for every double. Internal: linked into the
// library, never exported. See ERROR-ANALYSIS.md beside this file.
#ifndef MIVOLANE_SINCOS_H
#define MIVOLANE_SINCOS_H

namespace mivolane_internal {

// *s = sin x and *c = cos x, each correctly rounded in the current mode.
void sincos(double x, double *s, double *c);

// The same as one pair, lane 0 sin x and lane 1 cos x, returned in a
// register where the calling convention allows (xmm0 on x86-64, q0 on
// AArch64), so that a caller such as Rotate does not wait for the results
// to pass through memory. Not on WebAssembly: there a vector is returned
// one way with SIMD128 and another without, and the SIMD128 module links the
// sine and cosine built without it.
#if (defined(__GNUC__) || defined(__clang__)) && !defined(__wasm__)
typedef double SinCos __attribute__((vector_size(16)));
#else
struct SinCos {
    double v[2];
    double operator[](int i) const { return v[i]; }
};
#endif
SinCos sincos_pair(double x);

// *s = sin(pi d/180) and *c = cos(pi d/180), d in degrees taken exactly,
// each correctly rounded in the current mode. Exact results, the same bits in
// every mode: sin d = +-0 and cos d = +-1 at multiples of 180, sin d = +-1
// and cos d = +0 at odd multiples of 90, sin d = +-1/2 at +-30 + 180 n and
// cos d = +-1/2 at +-60 + 180 n (by Niven's theorem the only rational
// values). A zero sine takes d's sign: sin(+-0) = +-0, sin(180 n) = +0 for
// n > 0 and -0 for n < 0; a zero cosine is always +0. NaN and +-infinity
// give NaN for both.
void sincos_deg(double d, double *s, double *c);

// The same as one pair, as sincos_pair.
SinCos sincos_deg_pair(double d);

} // namespace mivolane_internal

#endif
