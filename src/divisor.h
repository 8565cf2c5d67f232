// The divisor that is never divided by, one rule for the members and for
// MivolaneC's kernels: zero of either sign, or NaN (the factor is then 1).
#ifndef MIVOLANE_DIVISOR_H
#define MIVOLANE_DIVISOR_H

#include <cmath>

namespace mivolane_internal {

// Neither below nor above zero is exactly that, and it is one quiet compare.
inline bool NoDivisor(double d) { return !std::islessgreater(d, 0.0); }

} // namespace mivolane_internal

#endif
