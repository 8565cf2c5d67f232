// The reference kernel: one point at a time, the formula as it stands.
#include "kernels.h"

namespace mivolane_c {

namespace {

bool Always() { return true; }

void Interleaved(const double *m, const double *xy, double *out, size_t n) {
    for (size_t i = 0; i < n; ++i)
        MapPoint(m, xy[2 * i], xy[2 * i + 1], &out[2 * i], &out[2 * i + 1]);
}

void Planar(const double *m, const double *x, const double *y, double *ox, double *oy, size_t n) {
    for (size_t i = 0; i < n; ++i)
        MapPoint(m, x[i], y[i], &ox[i], &oy[i]);
}

} // namespace

const Kernel kScalar = {"scalar", Always, Interleaved, Planar};

} // namespace mivolane_c
