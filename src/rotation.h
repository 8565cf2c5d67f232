// The rotation step M <- R . M that Rotate (radians) and the C library's
// mivolane_rotate_deg (degrees) share, given the sine s and the cosine c of
// the angle: rows 0 and 1 change, row 2 stays. Internal, never exported.
#ifndef MIVOLANE_ROTATION_H
#define MIVOLANE_ROTATION_H

namespace mivolane_internal {

inline void RotateRows(double (&m)[3][3], double s, double c) {
    // Unrolled, so that the entries stay in registers and neighbouring
    // columns pair in one SSE2 operation (each lane rounds as the scalar one).
#if defined(__GNUC__)
#  pragma GCC unroll 3
#endif
    for (int k = 0; k < 3; ++k) {
        const double x = m[0][k], y = m[1][k];
        m[0][k] = c * x - s * y;
        m[1][k] = c * y + s * x;
    }
}

} // namespace mivolane_internal

#endif
