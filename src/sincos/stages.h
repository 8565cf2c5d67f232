// Test-only entry points to the sine and cosine's paths, so that each can be
// checked against the exact path; the library calls none of them.
#ifndef MIVOLANE_SINCOS_STAGES_H
#define MIVOLANE_SINCOS_STAGES_H

namespace mivolane_internal {

// Every path but the exact one (special values, tiny and small arguments,
// the double path): false, leaving *s and *c alone, where a rounding test
// hands over to the exact path.
bool sincos_before_exact(double x, double *s, double *c);

// The exact path alone, for finite |x| >= 2^-27.
void sincos_exact(double x, double *s, double *c);

} // namespace mivolane_internal

#endif
