// AVX2 kernel (four points per operation) for x86-64 and 32-bit x86. This
// file alone is compiled with -mavx2 -mno-fma (after the user's flags): no
// product is fused into a sum, and nothing in it runs before Avx2Supported()
// has said yes. The binary64 add, multiply, divide and compare round exactly
// as the scalar instructions do, in the rounding mode of MXCSR.
#include "kernels.h"

#if defined(MIVOLANE_C_X86)

#  include <immintrin.h>

#  if defined(__FMA__)
#    error "kernel_avx2.cpp must be compiled without FMA (-mno-fma)"
#  endif

namespace mivolane_c {

namespace {

struct M4 {
    __m256d e[9];
};

M4 Broadcast4(const double *m) {
    M4 k;
    for (int i = 0; i < 9; ++i)
        k.e[i] = _mm256_set1_pd(m[i]);
    return k;
}

template <bool kAffine> inline void Map4(const M4 &k, __m256d x, __m256d y, __m256d &X, __m256d &Y) {
    const __m256d nx = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(x, k.e[0]), _mm256_mul_pd(y, k.e[1])), k.e[2]);
    const __m256d ny = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(x, k.e[3]), _mm256_mul_pd(y, k.e[4])), k.e[5]);
    if (kAffine) {
        X = nx;
        Y = ny;
        return;
    }
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d w = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(x, k.e[6]), _mm256_mul_pd(y, k.e[7])), k.e[8]);
    // Equal to zero or unordered: the divisor becomes 1.
    const __m256d none = _mm256_cmp_pd(w, _mm256_setzero_pd(), _CMP_EQ_UQ);
    const __m256d q = _mm256_div_pd(one, _mm256_blendv_pd(w, one, none));
    X = _mm256_mul_pd(nx, q);
    Y = _mm256_mul_pd(ny, q);
}

template <bool kStream> inline void Store4(double *p, __m256d v) {
    if (kStream)
        _mm256_stream_pd(p, v);
    else
        _mm256_storeu_pd(p, v);
}

// Streaming loops start on a 32-byte boundary of the output: the caller maps
// the point that moves them there first.
template <bool kAffine, bool kStream>
void Avx2InterleavedLoop(const double *m, const double *xy, double *out, size_t n) {
    const M4 k = Broadcast4(m);
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        // a = x0 y0 x1 y1, b = x2 y2 x3 y3; unpacking within each 128-bit
        // half gives x0 x2 x1 x3 and y0 y2 y1 y3, and packing the images
        // the same way puts them back in order.
        const __m256d a = _mm256_loadu_pd(xy + 2 * i), b = _mm256_loadu_pd(xy + 2 * i + 4);
        __m256d X, Y;
        Map4<kAffine>(k, _mm256_unpacklo_pd(a, b), _mm256_unpackhi_pd(a, b), X, Y);
        Store4<kStream>(out + 2 * i, _mm256_unpacklo_pd(X, Y));
        Store4<kStream>(out + 2 * i + 4, _mm256_unpackhi_pd(X, Y));
    }
    if (kStream)
        _mm_sfence();
    for (; i < n; ++i)
        MapPoint(m, xy[2 * i], xy[2 * i + 1], &out[2 * i], &out[2 * i + 1]);
}

template <bool kAffine, bool kStream>
void Avx2PlanarLoop(const double *m, const double *x, const double *y, double *ox, double *oy, size_t n) {
    const M4 k = Broadcast4(m);
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        __m256d X, Y;
        Map4<kAffine>(k, _mm256_loadu_pd(x + i), _mm256_loadu_pd(y + i), X, Y);
        Store4<kStream>(ox + i, X);
        Store4<kStream>(oy + i, Y);
    }
    if (kStream)
        _mm_sfence();
    for (; i < n; ++i)
        MapPoint(m, x[i], y[i], &ox[i], &oy[i]);
}

void Avx2Interleaved(const double *m, const double *xy, double *out, size_t n) {
    if (n == 0)
        return;
    bool stream = n >= kStreamBytes / 16 && Aligned(out, 16);
    if (stream && !Aligned(out, 32)) {
        MapPoint(m, xy[0], xy[1], &out[0], &out[1]);
        xy += 2;
        out += 2;
        --n;
    }
    if (Affine(m))
        (stream ? Avx2InterleavedLoop<true, true> : Avx2InterleavedLoop<true, false>)(m, xy, out, n);
    else
        (stream ? Avx2InterleavedLoop<false, true> : Avx2InterleavedLoop<false, false>)(m, xy, out, n);
}

void Avx2Planar(const double *m, const double *x, const double *y, double *ox, double *oy, size_t n) {
    if (n == 0)
        return;
    // Both outputs reach a 32-byte boundary after the same number of points.
    size_t head = 0;
    bool stream = n >= kStreamBytes / 16;
    while (stream && head < 4 && !Aligned(ox + head, 32))
        ++head;
    stream = stream && Aligned(ox + head, 32) && Aligned(oy + head, 32);
    if (!stream)
        head = 0;
    for (size_t i = 0; i < head; ++i)
        MapPoint(m, x[i], y[i], &ox[i], &oy[i]);
    x += head, y += head, ox += head, oy += head, n -= head;
    if (Affine(m))
        (stream ? Avx2PlanarLoop<true, true> : Avx2PlanarLoop<true, false>)(m, x, y, ox, oy, n);
    else
        (stream ? Avx2PlanarLoop<false, true> : Avx2PlanarLoop<false, false>)(m, x, y, ox, oy, n);
}

} // namespace

const Kernel kAvx2 = {"avx2", Avx2Supported, Avx2Interleaved, Avx2Planar};

} // namespace mivolane_c

#endif
