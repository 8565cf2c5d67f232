// The reference kernel: one point at a time, the formula as it stands. The
// matrix is read once into locals (a store through an output could otherwise
// alias it, and each point would read it again), and an affine matrix skips
// the divisor, as the vector kernels do (kernels.h, Affine()).
#include "kernels.h"

namespace mivolane_c {

namespace {

bool Always() { return true; }

struct Entries {
    double m00, m01, m02, m10, m11, m12, m20, m21, m22;
};

Entries Read(const double *m) { return {m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]}; }

template <bool kAffine> inline void Map1(const Entries &k, double x, double y, double &X, double &Y) {
    const double nx = (x * k.m00 + y * k.m01) + k.m02;
    const double ny = (x * k.m10 + y * k.m11) + k.m12;
    if (kAffine) {
        X = nx;
        Y = ny;
        return;
    }
    const double w = (x * k.m20 + y * k.m21) + k.m22;
    const double q = mivolane_internal::NoDivisor(w) ? 1.0 : 1.0 / w;
    X = nx * q;
    Y = ny * q;
}

// In place (out == xy) reads each point before writing its image.
template <bool kAffine> void InterleavedLoop(const double *m, const double *xy, double *out, size_t n) {
    const Entries k = Read(m);
    for (size_t i = 0; i < n; ++i) {
        double X, Y;
        Map1<kAffine>(k, xy[2 * i], xy[2 * i + 1], X, Y);
        out[2 * i] = X;
        out[2 * i + 1] = Y;
    }
}

template <bool kAffine>
void PlanarLoop(const double *m, const double *x, const double *y, double *ox, double *oy, size_t n) {
    const Entries k = Read(m);
    for (size_t i = 0; i < n; ++i) {
        double X, Y;
        Map1<kAffine>(k, x[i], y[i], X, Y);
        ox[i] = X;
        oy[i] = Y;
    }
}

void Interleaved(const double *m, const double *xy, double *out, size_t n) {
    if (n == 0)
        return;
    (Affine(m) ? InterleavedLoop<true> : InterleavedLoop<false>)(m, xy, out, n);
}

void Planar(const double *m, const double *x, const double *y, double *ox, double *oy, size_t n) {
    if (n == 0)
        return;
    (Affine(m) ? PlanarLoop<true> : PlanarLoop<false>)(m, x, y, ox, oy, n);
}

} // namespace

const Kernel kScalar = {"scalar", Always, Interleaved, Planar};

} // namespace mivolane_c
