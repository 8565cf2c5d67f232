// The decomposition, the singular values and the polar angle in exact
// rationals (GMP) and MPFR, each part rounded once to a double. What
// MivolaneC's mivolane_decompose, mivolane_singular_values and
// mivolane_polar_angle must give.
#ifndef MIVOLANE_MODEL_PARTS_H
#define MIVOLANE_MODEL_PARTS_H

#include <mpfr.h>

namespace mvmodel {

// e is the nine entries row by row. Each returns false where the library
// refuses (the last row not exactly (0, 0, 1), or a NaN or infinite entry in
// rows 0 and 1; for the polar angle also a negative determinant), leaving
// its outputs untouched; otherwise writes the parts rounded in mode r.

// tx, ty, angle (degrees), sx, sy, k in mivolane_parts' order.
bool Decompose(const double *e, mpfr_rnd_t r, double parts[6]);
bool SingularValues(const double *e, mpfr_rnd_t r, double *largest, double *smallest);
bool PolarAngle(const double *e, mpfr_rnd_t r, double *angle);

} // namespace mvmodel

#endif
