/* Correctly rounded mapping for CTransMatrix3 users: MivolaneC's
 * mivolane_transform_point_cr and its kin on the object itself (link
 * -lMivolaneC, or the CMake target Mivolane::MivolaneC). Each coordinate is
 * the exact value of its formula rounded once in the caller's rounding mode;
 * see mivolane.h for the rules. The calls convert the pointer (the object's
 * nine doubles are mivolane_matrix's layout) and copy nothing.
 *
 *   CTransMatrix3 t(3, 0, -3 + 0x1p-51, 0, 1, 0, 0, 0, 1);
 *   double X, Y, x, y;
 *   mivolane::TransformPointCR(t, 1 + 0x1p-52, 1, &X, &Y);  // X = 5 2^-52, exactly
 *   t.TransformPoint(1 + 0x1p-52, 1, &X, &Y);              // X = 6 2^-52
 *   mivolane::InversePointCR(t, X, Y, &x, &y);             // true
 *
 * Since MivolaneC 1.2. Plain C++98, like TransMatrix3.h.
 */
#ifndef MIVOLANE_CORRECTROUNDING_H
#define MIVOLANE_CORRECTROUNDING_H

#include <mivolane/TransMatrix3.h>
#include <mivolane/mivolane.h>

namespace mivolane {

/* The correctly rounded image of (x, y): mivolane_transform_point_cr. */
inline void TransformPointCR(const CTransMatrix3 &t, double x, double y, double *px, double *py) {
    mivolane_transform_point_cr(reinterpret_cast<const mivolane_matrix *>(&t), x, y, px, py);
}
/* n interleaved points (out may be xy), or planar ones: the single call's bits. */
inline void MapPointsCR(const CTransMatrix3 &t, const double *xy, double *out, size_t n) {
    mivolane_map_points_cr(reinterpret_cast<const mivolane_matrix *>(&t), xy, out, n);
}
inline void MapPointsXYCR(const CTransMatrix3 &t, const double *x, const double *y, double *ox, double *oy, size_t n) {
    mivolane_map_points_xy_cr(reinterpret_cast<const mivolane_matrix *>(&t), x, y, ox, oy, n);
}
/* The correctly rounded preimage, by solving; false (and NaN) where none exists. */
inline bool InversePointCR(const CTransMatrix3 &t, double X, double Y, double *px, double *py) {
    return mivolane_inverse_point_cr(reinterpret_cast<const mivolane_matrix *>(&t), X, Y, px, py) != 0;
}
/* n interleaved points; returns how many had no preimage. */
inline size_t InversePointsCR(const CTransMatrix3 &t, const double *xy, double *out, size_t n) {
    return mivolane_inverse_points_cr(reinterpret_cast<const mivolane_matrix *>(&t), xy, out, n);
}
/* -1, 0 or +1, the exact determinant's sign; MIVOLANE_DETERMINANT_UNORDERED
 * for a NaN or infinite entry. */
inline int DeterminantSign(const CTransMatrix3 &t) {
    return mivolane_determinant_sign(reinterpret_cast<const mivolane_matrix *>(&t));
}
/* The projective row is exactly (0, 0, 1). */
inline bool IsAffine(const CTransMatrix3 &t) {
    return mivolane_is_affine(reinterpret_cast<const mivolane_matrix *>(&t)) != 0;
}

} // namespace mivolane

#endif /* MIVOLANE_CORRECTROUNDING_H */
