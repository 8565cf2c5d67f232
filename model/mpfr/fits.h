// The fits and the bounds of a mapped rectangle in exact rationals (GMP):
// each system solved by elimination, each coefficient rounded once through
// MPFR. What MivolaneC's mivolane_fit_* and mivolane_map_rect must give.
#ifndef MIVOLANE_MODEL_FITS_H
#define MIVOLANE_MODEL_FITS_H

#include <mpfr.h>

#include <cstddef>

namespace mvmodel {

// Each writes the nine entries rounded in mode r and returns true, or returns
// false where no transform exists (out untouched). Points are x, y pairs.
bool FitAffine(const double *src, const double *dst, mpfr_rnd_t r, double *out);
bool FitProjective(const double *src, const double *dst, mpfr_rnd_t r, double *out);
bool FitRect(const double *src, const double *dst, int fit, mpfr_rnd_t r, double *out);
bool FitAffineLsq(std::size_t n, const double *src, const double *dst, mpfr_rnd_t r, double *out);
bool FitSimilarityLsq(std::size_t n, const double *src, const double *dst, mpfr_rnd_t r, double *out);

// The least double whose square times n is at least sum |M p - q|^2 over the
// pairs, for the six entries e of M's first two rows.
double RmsUp(const double *e, std::size_t n, const double *src, const double *dst);

// The box (xmin, ymin, xmax, ymax) of the exact image of rect under the nine
// entries m, rounded outward, and MIVOLANE_RECT_BOUNDED, _UNBOUNDED or
// _UNORDERED.
int MapRect(const double *m, const double *rect, double *out);

} // namespace mvmodel

#endif
