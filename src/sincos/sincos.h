// The library's own sine and cosine: correctly rounded to binary64 in the
// caller's rounding mode, for every double. Internal: linked into the
// library, never exported. See ERROR-ANALYSIS.md beside this file.
#ifndef MIVOLANE_SINCOS_H
#define MIVOLANE_SINCOS_H

#include <cstdint>

namespace mivolane_internal {

// *s = sin x and *c = cos x, each correctly rounded in the current mode.
void sincos(double x, double *s, double *c);

// The fast path alone: returns false (and leaves *s, *c alone) where its
// rounding test cannot decide; the accurate path then decides. For the
// benchmark's hit rate and the tests.
bool sincos_fast(double x, double *s, double *c);

// The accurate path alone (what sincos falls back to).
void sincos_accurate(double x, double *s, double *c);

// The 64 x 64 -> 128-bit product: the form this build uses, and the form on
// 32-bit halves that targets without a 128-bit type use (tested together).
void mul64(std::uint64_t a, std::uint64_t b, std::uint64_t *hi, std::uint64_t *lo);
void mul64_halves(std::uint64_t a, std::uint64_t b, std::uint64_t *hi, std::uint64_t *lo);

} // namespace mivolane_internal

#endif
