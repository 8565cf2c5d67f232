// Test-only entry points to atan2's paths, so that each can be checked on
// its own against MPFR; the library calls none of them.
#ifndef MIVOLANE_ATAN2_PATHS_H
#define MIVOLANE_ATAN2_PATHS_H

namespace mivolane_internal {

// The double path alone (binary64 in the current mode), for finite nonzero
// y and x (in degrees not |y| = |x|): false, leaving *out alone, where Ziv's
// rounding test hands over.
bool atan2_double(double y, double x, bool degrees, double *out);

// The double path's terms, for the test that holds its Gappa scripts to the
// code: base h, l; node h, l; d0, d1 (the node path, 0) or 0, 0, 0, 2^-2k,
// q0, q1 (the small-argument path, 1); then h and t. -1 where the path sums
// nothing (degrees, an offset and k > 62), or where it hands over before
// its sum (terms then unset).
int atan2_double_terms(double y, double x, bool degrees, double terms[8]);

// The constants those terms use: 180/pi's parts kh, kl and nearest double
// kk; the series' k3, k5, k7, k9.
void atan2_double_constants(double c[7]);

// The fast path alone (128 bits), for finite nonzero y and x: false,
// leaving *out alone, where Ziv's rounding test hands over.
bool atan2_fast(double y, double x, bool degrees, double *out);

// The accurate path alone (320 bits), for finite nonzero y and x.
double atan2_accurate(double y, double x, bool degrees);

} // namespace mivolane_internal

#endif
