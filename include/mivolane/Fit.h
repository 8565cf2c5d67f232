/* Transforms from point pairs and rectangles, and the bounds of a mapped
 * rectangle, for CTransMatrix3 users: the C library's exact fits and
 * mivolane_map_rect as inline free functions (link -lMivolaneC, or the CMake
 * target Mivolane::MivolaneC). The object's layout of nine doubles is the
 * binary interface both libraries share, so each call converts the pointer
 * and copies nothing. Each fit returns false, leaving out as it was, where
 * no transform exists; the rules and the special cases: mivolane.h.
 *
 *   const double src[6] = {0, 0, 1, 0, 0, 1}, dst[6] = {2, 3, 4, 3, 2, 7};
 *   CTransMatrix3 t;
 *   mivolane::FitAffine(src, dst, t);   // t.m is exactly {{2, 0, 2}, {0, 4, 3}, {0, 0, 1}}
 *
 * Plain C++98, like TransMatrix3.h. Since MivolaneC 1.2.
 */
#ifndef MIVOLANE_FIT_H
#define MIVOLANE_FIT_H

#include <mivolane/TransMatrix3.h>
#include <mivolane/mivolane.h>

#include <stddef.h>

namespace mivolane {

/* Rectangle fits, as Skia's setRectToRect. */
enum RectFit {
    kFitFill = MIVOLANE_FIT_FILL,
    kFitStart = MIVOLANE_FIT_START,
    kFitCenter = MIVOLANE_FIT_CENTER,
    kFitEnd = MIVOLANE_FIT_END
};

namespace detail {
inline mivolane_matrix *Matrix(CTransMatrix3 &t) { return reinterpret_cast<mivolane_matrix *>(&t); }
inline const mivolane_matrix *Matrix(const CTransMatrix3 &t) { return reinterpret_cast<const mivolane_matrix *>(&t); }
} // namespace detail

/* Three points onto three points (x, y pairs); false where src is collinear. */
inline bool FitAffine(const double src[6], const double dst[6], CTransMatrix3 &out) {
    return mivolane_fit_affine(src, dst, detail::Matrix(out)) != 0;
}

/* Quad onto quad, m22 = 1; false where either is degenerate or m22 would be 0. */
inline bool FitProjective(const double src[8], const double dst[8], CTransMatrix3 &out) {
    return mivolane_fit_projective(src, dst, detail::Matrix(out)) != 0;
}

/* Rectangle (x0, y0, x1, y1) into rectangle; false where src is empty. */
inline bool FitRect(const double src[4], const double dst[4], RectFit fit, CTransMatrix3 &out) {
    return mivolane_fit_rect(src, dst, fit, detail::Matrix(out)) != 0;
}

/* Least squares over n pairs; *rms (rms may be NULL) an upper bound on the RMS of
 * the residuals of the returned coefficients. */
inline bool FitAffineLsq(size_t n, const double *src, const double *dst, CTransMatrix3 &out, double *rms) {
    return mivolane_fit_affine_lsq(n, src, dst, detail::Matrix(out), rms) != 0;
}
inline bool FitSimilarityLsq(size_t n, const double *src, const double *dst, CTransMatrix3 &out, double *rms) {
    return mivolane_fit_similarity_lsq(n, src, dst, detail::Matrix(out), rms) != 0;
}

/* The outward-rounded box (xmin, ymin, xmax, ymax) of the exact image of
 * rect: MIVOLANE_RECT_BOUNDED, _UNBOUNDED (infinite box) or _UNORDERED (NaN). */
inline int MapRect(const CTransMatrix3 &t, const double rect[4], double out[4]) {
    return mivolane_map_rect(detail::Matrix(t), rect, out);
}

} // namespace mivolane

#endif /* MIVOLANE_FIT_H */
