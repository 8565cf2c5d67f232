// Test-only entry points to atan2's paths, so that each can be checked on
// its own against MPFR; the library calls none of them.
#ifndef MIVOLANE_ATAN2_PATHS_H
#define MIVOLANE_ATAN2_PATHS_H

namespace mivolane_internal {

// The double path alone (binary64 in the current mode), for finite nonzero
// y and x (in degrees not |y| = |x|): false, leaving *out alone, where Ziv's
// rounding test hands over.
bool atan2_double(double y, double x, bool degrees, double *out);

// The fast path alone (128 bits), for finite nonzero y and x: false,
// leaving *out alone, where Ziv's rounding test hands over.
bool atan2_fast(double y, double x, bool degrees, double *out);

// The accurate path alone (320 bits), for finite nonzero y and x.
double atan2_accurate(double y, double x, bool degrees);

} // namespace mivolane_internal

#endif
