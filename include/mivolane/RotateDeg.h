/* Rotation in degrees for CTransMatrix3 users: the C library's
 * mivolane_rotate_deg on the object itself. libMivolane's export list is
 * frozen, so the function lives in MivolaneC (link -lMivolaneC, or the CMake
 * target Mivolane::MivolaneC); the object's layout of nine doubles, row by
 * row, is the binary interface both libraries share, so the call converts
 * the pointer and copies nothing.
 *
 *   CTransMatrix3 t;
 *   mivolane::RotateDeg(t, 90);   // t.m is exactly {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}
 *
 * Plain C++98, like TransMatrix3.h.
 */
#ifndef MIVOLANE_ROTATEDEG_H
#define MIVOLANE_ROTATEDEG_H

#include <mivolane/TransMatrix3.h>
#include <mivolane/mivolane.h>

namespace mivolane {

/* t.Rotate(pi degrees / 180), but with the exact angle: see mivolane.h. */
inline void RotateDeg(CTransMatrix3 &t, double degrees) {
    mivolane_rotate_deg(reinterpret_cast<mivolane_matrix *>(&t), degrees);
}

} // namespace mivolane

#endif /* MIVOLANE_ROTATEDEG_H */
