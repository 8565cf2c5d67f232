/*
 * Maps interleaved points through a row-major matrix, reading both coordinates before writing
 * either, so out may be xy.
 */
#include "plain_loop.h"

namespace bench {

void PlainAffine(const double *m, const double *xy, double *out, std::size_t n) {
    // Locals spare reloading m after each store, since out might alias it.
    const double m00 = m[0], m01 = m[1], m02 = m[2], m10 = m[3], m11 = m[4], m12 = m[5];
    for (std::size_t i = 0; i < n; ++i) {
        const double x = xy[2 * i], y = xy[2 * i + 1];
        out[2 * i] = (x * m00 + y * m01) + m02;
        out[2 * i + 1] = (x * m10 + y * m11) + m12;
    }
}

void PlainProjective(const double *m, const double *xy, double *out, std::size_t n) {
    const double m00 = m[0], m01 = m[1], m02 = m[2], m10 = m[3], m11 = m[4], m12 = m[5];
    const double m20 = m[6], m21 = m[7], m22 = m[8];
    for (std::size_t i = 0; i < n; ++i) {
        const double x = xy[2 * i], y = xy[2 * i + 1];
        const double w = (x * m20 + y * m21) + m22;
        // Only NaN differs from itself. With q = 1 the numerators pass through undivided; an
        // infinite w gives q = 0.
        const double q = (w == 0 || w != w) ? 1 : 1 / w;
        out[2 * i] = ((x * m00 + y * m01) + m02) * q;
        out[2 * i + 1] = ((x * m10 + y * m11) + m12) * q;
    }
}

} // namespace bench
