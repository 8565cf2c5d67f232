// The correctly rounded batch on SSE2 (two points per operation), for x86-64
// and 32-bit x86, where SSE2 is the baseline: Dekker's product with
// Veltkamp's split in round-to-nearest and the split on the bits in the
// directed modes, as cr_fast.h has them; no FMA. Also
// the test for FMA, compiled without AVX so that it runs everywhere.
#include "cr_vector.h"

#if defined(MIVOLANE_C_CR_X86)

#  include <emmintrin.h>
#  if defined(__GNUC__) || defined(__clang__)
#    include <cpuid.h>
#  endif

namespace mivolane_c {

namespace {

struct Sse2 {
    typedef __m128d D;
    typedef __m128d M;
    static const int kLanes = 2;
    static const size_t kAlign = 16;
    static D Set(double v) { return _mm_set1_pd(v); }
    static D Zero() { return _mm_setzero_pd(); }
    static D Load(const double *p) { return _mm_load_pd(p); }
    static D LoadU(const double *p) { return _mm_loadu_pd(p); }
    static void Store(double *p, D v) { _mm_store_pd(p, v); }
    static D Add(D a, D b) { return _mm_add_pd(a, b); }
    static D Sub(D a, D b) { return _mm_sub_pd(a, b); }
    static D Mul(D a, D b) { return _mm_mul_pd(a, b); }
    static D Div(D a, D b) { return _mm_div_pd(a, b); }
    static D Abs(D a) { return _mm_andnot_pd(_mm_set1_pd(-0.0), a); }
    static M Eq(D a, D b) { return _mm_cmpeq_pd(a, b); }
    static M Lt(D a, D b) { return _mm_cmplt_pd(a, b); }
    static M Le(D a, D b) { return _mm_cmple_pd(a, b); }
    static M Ge(D a, D b) { return _mm_cmpge_pd(a, b); }
    static M And(M a, M b) { return _mm_and_pd(a, b); }
    static M Or(M a, M b) { return _mm_or_pd(a, b); }
    static unsigned Bits(M m) { return unsigned(_mm_movemask_pd(m)); }
    static D Select(M m, D a, D b) { return _mm_or_pd(_mm_and_pd(m, a), _mm_andnot_pd(m, b)); }
    // cr_fast.h's Split and TwoProduct.
    static void Split(D a, D &h, D &l) {
        const D c = _mm_mul_pd(_mm_set1_pd(134217729.0), a);
        h = _mm_sub_pd(c, _mm_sub_pd(c, a));
        l = _mm_sub_pd(a, h);
    }
    // Dekker's sum of the partial products, for either split.
    static D DekkerError(D p, D ah, D al, D bh, D bl) {
        const D t = _mm_add_pd(_mm_add_pd(_mm_sub_pd(_mm_mul_pd(ah, bh), p), _mm_mul_pd(ah, bl)), _mm_mul_pd(al, bh));
        return _mm_add_pd(t, _mm_mul_pd(al, bl));
    }
    static void TwoProduct(D a, D b, D &p, D &e) {
        D ah, al, bh, bl;
        p = _mm_mul_pd(a, b);
        Split(a, ah, al);
        Split(b, bh, bl);
        e = DekkerError(p, ah, al, bh, bl);
    }
    // cr_fast.h's SplitBits and TwoProductBits, exact in every mode.
    static void SplitBits(D a, D &h, D &l) {
        const __m128i b = _mm_add_epi64(_mm_castpd_si128(a), _mm_set1_epi64x(int64_t(1) << 26));
        h = _mm_castsi128_pd(_mm_and_si128(b, _mm_set1_epi64x(~((int64_t(1) << 27) - 1))));
        l = _mm_sub_pd(a, h);
    }
    static void TwoProductAnyMode(D a, D b, D &p, D &e) {
        D ah, al, bh, bl;
        p = _mm_mul_pd(a, b);
        SplitBits(a, ah, al);
        SplitBits(b, bh, bl);
        e = DekkerError(p, ah, al, bh, bl);
    }
    static void Deinterleave(const double *xy, D &x, D &y) {
        const D a = _mm_loadu_pd(xy), b = _mm_loadu_pd(xy + 2);
        x = _mm_unpacklo_pd(a, b);
        y = _mm_unpackhi_pd(a, b);
    }
    template <bool kStream> static void Put(double *p, D v) {
        if (kStream)
            _mm_stream_pd(p, v);
        else
            _mm_storeu_pd(p, v);
    }
    template <bool kStream> static void Interleave(double *out, D X, D Y) {
        Put<kStream>(out, _mm_unpacklo_pd(X, Y));
        Put<kStream>(out + 2, _mm_unpackhi_pd(X, Y));
    }
    static void Fence() { _mm_sfence(); }
};

typedef CrVector<Sse2> Kernel2;

bool Sse2Supported() { return true; }

} // namespace

bool FmaSupported() {
#  if defined(__GNUC__) || defined(__clang__)
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
    return (c & (1u << 12)) != 0 && Avx2Supported();
#  else
    return false;
#  endif
}

const CrKernel kCrSse2 = {"sse2", Sse2Supported, Kernel2::Interleaved, Kernel2::Planar};

} // namespace mivolane_c

#endif
