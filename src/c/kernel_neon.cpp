// NEON kernel for AArch64: two points per operation. Advanced SIMD rounds
// binary64 exactly as the scalar unit does, in the rounding mode of FPCR;
// products and sums are separate instructions (the target is built with
// -ffp-contract=off, so none is fused).
#include "kernels.h"

#if defined(MIVOLANE_C_NEON)

#  include <arm_neon.h>

namespace mivolane_c {

namespace {

struct M2 {
    float64x2_t e[9];
};

M2 Broadcast2(const double *m) {
    M2 k;
    for (int i = 0; i < 9; ++i)
        k.e[i] = vdupq_n_f64(m[i]);
    return k;
}

template <bool kAffine> inline void Map2(const M2 &k, float64x2_t x, float64x2_t y, float64x2_t &X, float64x2_t &Y) {
    const float64x2_t nx = vaddq_f64(vaddq_f64(vmulq_f64(x, k.e[0]), vmulq_f64(y, k.e[1])), k.e[2]);
    const float64x2_t ny = vaddq_f64(vaddq_f64(vmulq_f64(x, k.e[3]), vmulq_f64(y, k.e[4])), k.e[5]);
    if (kAffine) {
        X = nx;
        Y = ny;
        return;
    }
    const float64x2_t one = vdupq_n_f64(1.0);
    const float64x2_t w = vaddq_f64(vaddq_f64(vmulq_f64(x, k.e[6]), vmulq_f64(y, k.e[7])), k.e[8]);
    // |w| > 0 fails exactly for zeros and NaN, whose divisor becomes 1.
    const uint64x2_t divides = vcagtq_f64(w, vdupq_n_f64(0.0));
    const float64x2_t q = vdivq_f64(one, vbslq_f64(divides, w, one));
    X = vmulq_f64(nx, q);
    Y = vmulq_f64(ny, q);
}

template <bool kAffine> void InterleavedLoop(const double *m, const double *xy, double *out, size_t n) {
    const M2 k = Broadcast2(m);
    size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        const float64x2x2_t p = vld2q_f64(xy + 2 * i); // x0 x1 and y0 y1
        float64x2x2_t r;
        Map2<kAffine>(k, p.val[0], p.val[1], r.val[0], r.val[1]);
        vst2q_f64(out + 2 * i, r);
    }
    for (; i < n; ++i)
        MapPoint(m, xy[2 * i], xy[2 * i + 1], &out[2 * i], &out[2 * i + 1]);
}

template <bool kAffine>
void PlanarLoop(const double *m, const double *x, const double *y, double *ox, double *oy, size_t n) {
    const M2 k = Broadcast2(m);
    size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        float64x2_t X, Y;
        Map2<kAffine>(k, vld1q_f64(x + i), vld1q_f64(y + i), X, Y);
        vst1q_f64(ox + i, X);
        vst1q_f64(oy + i, Y);
    }
    for (; i < n; ++i)
        MapPoint(m, x[i], y[i], &ox[i], &oy[i]);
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

// Advanced SIMD is part of every AArch64 processor.
bool Always() { return true; }

} // namespace

const Kernel kNeon = {"neon", Always, Interleaved, Planar};

} // namespace mivolane_c

#endif
