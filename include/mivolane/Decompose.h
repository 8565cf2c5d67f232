/* Taking a transform apart, building it again, and blending two, for
 * CTransMatrix3 users: the C library's mivolane_decompose, mivolane_compose,
 * mivolane_interpolate, mivolane_singular_values and mivolane_polar_angle
 * as inline free functions (link -lMivolaneC, or
 * the CMake target Mivolane::MivolaneC). The object's layout of nine doubles
 * is the binary interface both libraries share, so each call converts the
 * pointer and copies nothing. The form, the rounding and the refusals:
 * mivolane.h.
 *
 *   CTransMatrix3 t(0, -2, 3, 2, 0, -4, 0, 0, 1);
 *   mivolane::Parts p;
 *   mivolane::Decompose(t, p);   // p: tx 3, ty -4, angle 90, sx 2, sy 2, k 0
 *
 * Plain C++98, like TransMatrix3.h. Since MivolaneC 1.2.
 */
#ifndef MIVOLANE_DECOMPOSE_H
#define MIVOLANE_DECOMPOSE_H

#include <mivolane/TransMatrix3.h>
#include <mivolane/mivolane.h>

namespace mivolane {

typedef mivolane_parts Parts;

namespace detail {
inline mivolane_matrix *DecomposeMatrix(CTransMatrix3 &t) { return reinterpret_cast<mivolane_matrix *>(&t); }
inline const mivolane_matrix *DecomposeMatrix(const CTransMatrix3 &t) {
    return reinterpret_cast<const mivolane_matrix *>(&t);
}
} // namespace detail

/* False, leaving parts as they were, for a projective or non-finite t. */
inline bool Decompose(const CTransMatrix3 &t, Parts &parts) {
    return mivolane_decompose(detail::DecomposeMatrix(t), &parts) != 0;
}

inline void Compose(const Parts &parts, CTransMatrix3 &t) { mivolane_compose(&parts, detail::DecomposeMatrix(t)); }

/* False, leaving out as it was, where a or b cannot be decomposed or t is not finite. */
inline bool Interpolate(const CTransMatrix3 &a, const CTransMatrix3 &b, double t, int turns, CTransMatrix3 &out) {
    return mivolane_interpolate(
               detail::DecomposeMatrix(a), detail::DecomposeMatrix(b), t, turns, detail::DecomposeMatrix(out)) != 0;
}

/* False, leaving both as they were, for a projective or non-finite t. */
inline bool SingularValues(const CTransMatrix3 &t, double &largest, double &smallest) {
    return mivolane_singular_values(detail::DecomposeMatrix(t), &largest, &smallest) != 0;
}

/* False, leaving degrees as it was, for a reflection (det < 0) or a
 * projective or non-finite t. */
inline bool PolarAngle(const CTransMatrix3 &t, double &degrees) {
    return mivolane_polar_angle(detail::DecomposeMatrix(t), &degrees) != 0;
}

} // namespace mivolane

#endif /* MIVOLANE_DECOMPOSE_H */
