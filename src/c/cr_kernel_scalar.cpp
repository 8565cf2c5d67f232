// The correctly rounded batch one point at a time: every point through the
// scalar path. The only kernel where no vector one runs.
#include "cr_kernels.h"

namespace mivolane_c {

namespace {

bool Always() { return true; }

void Interleaved(const double * /* m */, const double *xy, double *out, size_t n, CrPointFn finish, const void *ctx) {
    for (size_t i = 0; i < n; ++i)
        finish(ctx, xy[2 * i], xy[2 * i + 1], &out[2 * i], &out[2 * i + 1]);
}

void Planar(const double * /* m */,
            const double *x,
            const double *y,
            double *ox,
            double *oy,
            size_t n,
            CrPointFn finish,
            const void *ctx) {
    for (size_t i = 0; i < n; ++i)
        finish(ctx, x[i], y[i], &ox[i], &oy[i]);
}

} // namespace

const CrKernel kCrScalar = {"scalar", Always, Interleaved, Planar};

} // namespace mivolane_c
