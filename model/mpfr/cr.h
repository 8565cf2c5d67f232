// The correctly rounded mapping, its inverse and the exact predicates, on
// MPFR at a precision that holds every sum of products of three doubles
// exactly, each result rounded once. What MivolaneC's mivolane_*_cr,
// mivolane_determinant_sign and mivolane_is_affine must give.
#ifndef MIVOLANE_MODEL_CR_H
#define MIVOLANE_MODEL_CR_H

#include <mpfr.h>

namespace mvmodel {

// e is the nine entries row by row. The image of (x, y) rounded in mode r:
// the numerators over the exact w, or the numerators undivided where w is
// exactly zero; an exact zero is +0, or -0 in MPFR_RNDD. A NaN or infinite
// entry or coordinate gives TransformPoint's formula, rounded in mode r.
void TransformPointCR(const double *e, double x, double y, mpfr_rnd_t r, double *X, double *Y);

// The preimage of (X, Y) through adj(e), rounded in mode r; false where e
// is singular, adj(e)'s third component is exactly zero, or an entry or
// coordinate is NaN or infinite (x, y untouched).
bool InversePointCR(const double *e, double X, double Y, mpfr_rnd_t r, double *x, double *y);

// The sign of the exact determinant: -1, 0 or +1; 2 (unordered) where an
// entry is NaN or infinite.
int DeterminantSign(const double *e);

// The projective row is exactly (0, 0, 1), either zero sign.
bool IsAffine(const double *e);

} // namespace mvmodel

#endif
