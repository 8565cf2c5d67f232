// The library's own sine and cosine: correctly rounded to binary64 in the
// caller's rounding mode, for every double. Internal: linked into the
// library, never exported. See ERROR-ANALYSIS.md beside this file.
#ifndef MIVOLANE_SINCOS_H
#define MIVOLANE_SINCOS_H

namespace mivolane_internal {

// *s = sin x and *c = cos x, each correctly rounded in the current mode.
void sincos(double x, double *s, double *c);

} // namespace mivolane_internal

#endif
