// SSE2 kernel (two points per operation) for x86-64 and 32-bit x86, where
// SSE2 is the baseline, and the test for AVX2. It uses only the binary64 add,
// multiply, divide and compare of the vector unit, which round exactly as the
// scalar instructions do, in the rounding mode of MXCSR.
#include "kernels.h"

#if defined(MIVOLANE_C_X86)

#  include <emmintrin.h>
#  if defined(__GNUC__) || defined(__clang__)
#    include <cpuid.h>
#  endif

namespace mivolane_c {

namespace {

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
    if (n == 0)
        return;
    const bool stream = n >= kStreamBytes / 16 && Aligned(out, 16);
    if (Affine(m))
        (stream ? Sse2InterleavedLoop<true, true> : Sse2InterleavedLoop<true, false>)(m, xy, out, n);
    else
        (stream ? Sse2InterleavedLoop<false, true> : Sse2InterleavedLoop<false, false>)(m, xy, out, n);
}

void Sse2Planar(const double *m, const double *x, const double *y, double *ox, double *oy, size_t n) {
    if (n == 0)
        return;
    const bool stream = n >= kStreamBytes / 16 && Aligned(ox, 16) && Aligned(oy, 16);
    if (Affine(m))
        (stream ? Sse2PlanarLoop<true, true> : Sse2PlanarLoop<true, false>)(m, x, y, ox, oy, n);
    else
        (stream ? Sse2PlanarLoop<false, true> : Sse2PlanarLoop<false, false>)(m, x, y, ox, oy, n);
}

// The library is built for SSE2 on every x86 target.
bool Sse2Supported() { return true; }

} // namespace

namespace {

// The state the operating system saves on a context switch, which it
// promises by setting OSXSAVE: the bits of XCR0 that `want` names must all
// be set (SSE 1, AVX 2, AVX-512's opmask 5, upper ZMM halves 6, ZMM16-31 7).
bool Saved(unsigned want) {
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
    return (lo & want) == want;
#  else
    (void)want;
    return false;
#  endif
}

// Bit `bit` of EBX in CPUID leaf 7, subleaf 0: the extended features.
bool Leaf7(unsigned bit) {
#  if defined(__GNUC__) || defined(__clang__)
    unsigned a, b, c, d;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return false;
    return (b & (1u << bit)) != 0;
#  else
    (void)bit;
    return false;
#  endif
}

} // namespace

// AVX2 needs the processor's support (CPUID leaf 7, EBX bit 5) and the
// operating system's: it must save the 256-bit registers.
bool Avx2Supported() { return Saved(0x06u) && Leaf7(5); }

// AVX-512F (leaf 7, EBX bit 16) needs the opmask and all 512-bit registers
// saved as well.
bool Avx512Supported() { return Saved(0xE6u) && Leaf7(16); }

const Kernel kSse2 = {"sse2", Sse2Supported, Sse2Interleaved, Sse2Planar};

} // namespace mivolane_c

#endif
