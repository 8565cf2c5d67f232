// SSE2 (two points per operation) and AVX2 (four) kernels for x86-64 and
// 32-bit x86. Both use only the binary64 add, multiply, divide and compare of
// the vector units, which round exactly as the scalar SSE2 instructions do,
// in the rounding mode of MXCSR; AVX2 is compiled without FMA, so no product
// is fused into a sum.
#include "kernels.h"

#if defined(MIVOLANE_C_X86)

#  include <immintrin.h>
#  if defined(_MSC_VER) && !defined(__AVX__)
// clang in Microsoft mode declares the AVX intrinsics only when the whole
// file is compiled for AVX; the functions below enable it themselves.
#    include <avxintrin.h>
#  endif
#  if defined(__GNUC__) || defined(__clang__)
#    include <cpuid.h>
#  endif

#  include <stdint.h>

#  define MIVOLANE_C_AVX2 __attribute__((target("avx2,no-fma")))

namespace mivolane_c {

namespace {

// Output of at least this many bytes goes past the caches: streaming stores
// then save reading each output line before it is written. They store the
// same bits.
const size_t kStreamBytes = size_t(8) << 20;

bool Aligned(const void *p, uintptr_t to) { return (reinterpret_cast<uintptr_t>(p) & (to - 1)) == 0; }

// --- SSE2 --------------------------------------------------------------------

struct M2 {
    __m128d e[9];
};

M2 Broadcast2(const double *m) {
    M2 k;
    for (int i = 0; i < 9; ++i)
        k.e[i] = _mm_set1_pd(m[i]);
    return k;
}

// x and y hold two points; X and Y receive their images.
template <bool kAffine> inline void Map2(const M2 &k, __m128d x, __m128d y, __m128d &X, __m128d &Y) {
    const __m128d nx = _mm_add_pd(_mm_add_pd(_mm_mul_pd(x, k.e[0]), _mm_mul_pd(y, k.e[1])), k.e[2]);
    const __m128d ny = _mm_add_pd(_mm_add_pd(_mm_mul_pd(x, k.e[3]), _mm_mul_pd(y, k.e[4])), k.e[5]);
    if (kAffine) {
        X = nx;
        Y = ny;
        return;
    }
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d w = _mm_add_pd(_mm_add_pd(_mm_mul_pd(x, k.e[6]), _mm_mul_pd(y, k.e[7])), k.e[8]);
    // Where w is zero or NaN the divisor becomes 1, so q = 1 / 1 = 1 exactly.
    const __m128d none = _mm_or_pd(_mm_cmpeq_pd(w, _mm_setzero_pd()), _mm_cmpunord_pd(w, w));
    const __m128d q = _mm_div_pd(one, _mm_or_pd(_mm_and_pd(none, one), _mm_andnot_pd(none, w)));
    X = _mm_mul_pd(nx, q);
    Y = _mm_mul_pd(ny, q);
}

template <bool kStream> inline void Store2(double *p, __m128d v) {
    if (kStream)
        _mm_stream_pd(p, v);
    else
        _mm_storeu_pd(p, v);
}

template <bool kAffine, bool kStream>
void Sse2InterleavedLoop(const double *m, const double *xy, double *out, size_t n) {
    const M2 k = Broadcast2(m);
    size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        const __m128d a = _mm_loadu_pd(xy + 2 * i), b = _mm_loadu_pd(xy + 2 * i + 2);
        __m128d X, Y;
        Map2<kAffine>(k, _mm_unpacklo_pd(a, b), _mm_unpackhi_pd(a, b), X, Y);
        Store2<kStream>(out + 2 * i, _mm_unpacklo_pd(X, Y));
        Store2<kStream>(out + 2 * i + 2, _mm_unpackhi_pd(X, Y));
    }
    if (kStream)
        _mm_sfence();
    for (; i < n; ++i)
        MapPoint(m, xy[2 * i], xy[2 * i + 1], &out[2 * i], &out[2 * i + 1]);
}

template <bool kAffine, bool kStream>
void Sse2PlanarLoop(const double *m, const double *x, const double *y, double *ox, double *oy, size_t n) {
    const M2 k = Broadcast2(m);
    size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        __m128d X, Y;
        Map2<kAffine>(k, _mm_loadu_pd(x + i), _mm_loadu_pd(y + i), X, Y);
        Store2<kStream>(ox + i, X);
        Store2<kStream>(oy + i, Y);
    }
    if (kStream)
        _mm_sfence();
    for (; i < n; ++i)
        MapPoint(m, x[i], y[i], &ox[i], &oy[i]);
}

void Sse2Interleaved(const double *m, const double *xy, double *out, size_t n) {
    const bool stream = n >= kStreamBytes / 16 && Aligned(out, 16);
    if (Affine(m))
        (stream ? Sse2InterleavedLoop<true, true> : Sse2InterleavedLoop<true, false>)(m, xy, out, n);
    else
        (stream ? Sse2InterleavedLoop<false, true> : Sse2InterleavedLoop<false, false>)(m, xy, out, n);
}

void Sse2Planar(const double *m, const double *x, const double *y, double *ox, double *oy, size_t n) {
    const bool stream = n >= kStreamBytes / 16 && Aligned(ox, 16) && Aligned(oy, 16);
    if (Affine(m))
        (stream ? Sse2PlanarLoop<true, true> : Sse2PlanarLoop<true, false>)(m, x, y, ox, oy, n);
    else
        (stream ? Sse2PlanarLoop<false, true> : Sse2PlanarLoop<false, false>)(m, x, y, ox, oy, n);
}

// The library is built for SSE2 on every x86 target.
bool Sse2Supported() { return true; }

// --- AVX2 --------------------------------------------------------------------

struct M4 {
    __m256d e[9];
};

MIVOLANE_C_AVX2 M4 Broadcast4(const double *m) {
    M4 k;
    for (int i = 0; i < 9; ++i)
        k.e[i] = _mm256_set1_pd(m[i]);
    return k;
}

template <bool kAffine> MIVOLANE_C_AVX2 inline void Map4(const M4 &k, __m256d x, __m256d y, __m256d &X, __m256d &Y) {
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

template <bool kStream> MIVOLANE_C_AVX2 inline void Store4(double *p, __m256d v) {
    if (kStream)
        _mm256_stream_pd(p, v);
    else
        _mm256_storeu_pd(p, v);
}

// Streaming loops start on a 32-byte boundary of the output: the caller maps
// the point that moves them there first.
template <bool kAffine, bool kStream>
MIVOLANE_C_AVX2 void Avx2InterleavedLoop(const double *m, const double *xy, double *out, size_t n) {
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
MIVOLANE_C_AVX2 void
Avx2PlanarLoop(const double *m, const double *x, const double *y, double *ox, double *oy, size_t n) {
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

MIVOLANE_C_AVX2 void Avx2Interleaved(const double *m, const double *xy, double *out, size_t n) {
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

MIVOLANE_C_AVX2 void Avx2Planar(const double *m, const double *x, const double *y, double *ox, double *oy, size_t n) {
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

// AVX2 needs the processor's support (CPUID leaf 7) and the operating
// system's: it must save the 256-bit registers on a context switch, which
// it says by setting OSXSAVE and the SSE and AVX bits of XCR0.
bool Avx2Supported() {
#  if defined(__GNUC__) || defined(__clang__)
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
    const unsigned osxsave = 1u << 27, avx = 1u << 28;
    if ((c & (osxsave | avx)) != (osxsave | avx))
        return false;
    unsigned lo, hi;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    (void)hi;
    if ((lo & 6u) != 6u)
        return false;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return false;
    return (b & (1u << 5)) != 0;
#  else
    return false;
#  endif
}

} // namespace

const Kernel kSse2 = {"sse2", Sse2Supported, Sse2Interleaved, Sse2Planar};
const Kernel kAvx2 = {"avx2", Avx2Supported, Avx2Interleaved, Avx2Planar};

} // namespace mivolane_c

#endif
