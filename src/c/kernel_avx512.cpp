// AVX-512 kernel (eight points per operation) for x86-64 and 32-bit x86.
// This file alone is compiled with -mavx512f (and, where the compiler keeps
// AVX-512F without it, -mno-fma), after the user's flags; nothing in it runs
// before Avx512Supported() has said yes. Only AVX-512F instructions: the
// binary64 add, multiply, divide and compare, which round exactly as the
// scalar instructions do in the rounding mode of MXCSR (no embedded rounding,
// no fused multiply-add), and the shuffles, blends and stores that move bits.
// Clang cannot keep AVX-512F without FMA: no product may be fused into a sum
// here, the intrinsics' own bodies included, whatever the command line says.
#if defined(__clang__)
#  pragma clang fp contract(off)
#elif defined(__FMA__)
#  error "kernel_avx512.cpp must be compiled without FMA (-mno-fma)"
#endif

#include "kernels.h"

#if defined(MIVOLANE_C_X86)

#  include <immintrin.h>

namespace mivolane_c {

namespace {

struct M8 {
    __m512d e[9];
};

M8 Broadcast8(const double *m) {
    M8 k;
    for (int i = 0; i < 9; ++i)
        k.e[i] = _mm512_set1_pd(m[i]);
    return k;
}

template <bool kAffine> inline void Map8(const M8 &k, __m512d x, __m512d y, __m512d &X, __m512d &Y) {
    const __m512d nx = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(x, k.e[0]), _mm512_mul_pd(y, k.e[1])), k.e[2]);
    const __m512d ny = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(x, k.e[3]), _mm512_mul_pd(y, k.e[4])), k.e[5]);
    if (kAffine) {
        X = nx;
        Y = ny;
        return;
    }
    const __m512d one = _mm512_set1_pd(1.0);
    const __m512d w = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(x, k.e[6]), _mm512_mul_pd(y, k.e[7])), k.e[8]);
    // Only where w is ordered and not zero is 1 divided by it; the factor
    // stays 1 elsewhere.
    const __mmask8 divisor = _mm512_cmp_pd_mask(w, _mm512_setzero_pd(), _CMP_NEQ_OQ);
    const __m512d q = _mm512_mask_div_pd(one, divisor, one, w);
    X = _mm512_mul_pd(nx, q);
    Y = _mm512_mul_pd(ny, q);
}

// Unpacking within each 128-bit lane. GCC 12's own forms start from an
// undefined register its warnings then flag; the zero-masked forms with
// every lane kept are the same instructions.
inline __m512d Low(__m512d a, __m512d b) { return _mm512_maskz_unpacklo_pd(0xFF, a, b); }
inline __m512d High(__m512d a, __m512d b) { return _mm512_maskz_unpackhi_pd(0xFF, a, b); }

template <bool kStream> inline void Store8(double *p, __m512d v) {
    if (kStream)
        _mm512_stream_pd(p, v);
    else
        _mm512_storeu_pd(p, v);
}

// Streaming loops start on a 64-byte boundary of the output.
template <bool kAffine, bool kStream>
void Avx512InterleavedLoop(const double *m, const double *xy, double *out, size_t n) {
    const M8 k = Broadcast8(m);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        // a holds points 0-3 and b points 4-7, a point to each 128-bit lane;
        // unpacking within the lanes gives x0 x4 x1 x5 x2 x6 x3 x7 and the
        // y likewise, and packing the images the same way puts them back in
        // order.
        const __m512d a = _mm512_loadu_pd(xy + 2 * i), b = _mm512_loadu_pd(xy + 2 * i + 8);
        __m512d X, Y;
        Map8<kAffine>(k, Low(a, b), High(a, b), X, Y);
        Store8<kStream>(out + 2 * i, Low(X, Y));
        Store8<kStream>(out + 2 * i + 8, High(X, Y));
    }
    if (kStream)
        _mm_sfence();
    for (; i < n; ++i)
        MapPoint(m, xy[2 * i], xy[2 * i + 1], &out[2 * i], &out[2 * i + 1]);
}

template <bool kAffine, bool kStream>
void Avx512PlanarLoop(const double *m, const double *x, const double *y, double *ox, double *oy, size_t n) {
    const M8 k = Broadcast8(m);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        __m512d X, Y;
        Map8<kAffine>(k, _mm512_loadu_pd(x + i), _mm512_loadu_pd(y + i), X, Y);
        Store8<kStream>(ox + i, X);
        Store8<kStream>(oy + i, Y);
    }
    if (kStream)
        _mm_sfence();
    for (; i < n; ++i)
        MapPoint(m, x[i], y[i], &ox[i], &oy[i]);
}

// A 64-byte access that is not aligned touches two cache lines: both forms
// map their first few points one by one until the output (the x output,
// for the planar form) starts a line, where its alignment allows. Streaming
// stores need that alignment.
void Avx512Interleaved(const double *m, const double *xy, double *out, size_t n) {
    if (n == 0)
        return;
    size_t head = 0;
    while (head < n && head < 4 && Aligned(out, 16) && !Aligned(out + 2 * head, 64))
        ++head;
    for (size_t i = 0; i < head; ++i)
        MapPoint(m, xy[2 * i], xy[2 * i + 1], &out[2 * i], &out[2 * i + 1]);
    xy += 2 * head, out += 2 * head, n -= head;
    const bool stream = n >= kStreamBytes / 16 && Aligned(out, 64);
    if (Affine(m))
        (stream ? Avx512InterleavedLoop<true, true> : Avx512InterleavedLoop<true, false>)(m, xy, out, n);
    else
        (stream ? Avx512InterleavedLoop<false, true> : Avx512InterleavedLoop<false, false>)(m, xy, out, n);
}

void Avx512Planar(const double *m, const double *x, const double *y, double *ox, double *oy, size_t n) {
    if (n == 0)
        return;
    size_t head = 0;
    while (head < n && head < 8 && !Aligned(ox + head, 64))
        ++head;
    for (size_t i = 0; i < head; ++i)
        MapPoint(m, x[i], y[i], &ox[i], &oy[i]);
    x += head, y += head, ox += head, oy += head, n -= head;
    const bool stream = n >= kStreamBytes / 16 && Aligned(ox, 64) && Aligned(oy, 64);
    if (Affine(m))
        (stream ? Avx512PlanarLoop<true, true> : Avx512PlanarLoop<true, false>)(m, x, y, ox, oy, n);
    else
        (stream ? Avx512PlanarLoop<false, true> : Avx512PlanarLoop<false, false>)(m, x, y, ox, oy, n);
}

} // namespace

const Kernel kAvx512 = {"avx512", Avx512Supported, Avx512Interleaved, Avx512Planar};

} // namespace mivolane_c

#endif
