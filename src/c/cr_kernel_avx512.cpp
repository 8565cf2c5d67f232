// The correctly rounded batch on AVX-512F with FMA (eight points per
// operation), for x86-64 and 32-bit x86. This file alone is compiled with
// -mavx512f -mfma, after the user's flags; nothing in it runs before
// Avx512Supported() and FmaSupported() have said yes. No embedded rounding:
// every operation rounds in the mode of MXCSR. FMA forms Dekker's product
// only, as an explicit intrinsic: no other product is fused into a sum.
#if defined(__clang__)
#  pragma clang fp contract(off)
#endif

#include "cr_vector.h"

#if defined(MIVOLANE_C_CR_X86)

#  include <immintrin.h>

namespace mivolane_c {

namespace {

struct Avx512 {
    typedef __m512d D;
    typedef __mmask8 M;
    static const int kLanes = 8;
    static const size_t kAlign = 64;
    static D Set(double v) { return _mm512_set1_pd(v); }
    static D Zero() { return _mm512_setzero_pd(); }
    static D Load(const double *p) { return _mm512_load_pd(p); }
    static D LoadU(const double *p) { return _mm512_loadu_pd(p); }
    static void Store(double *p, D v) { _mm512_store_pd(p, v); }
    static D Add(D a, D b) { return _mm512_add_pd(a, b); }
    static D Sub(D a, D b) { return _mm512_sub_pd(a, b); }
    static D Mul(D a, D b) { return _mm512_mul_pd(a, b); }
    static D Div(D a, D b) { return _mm512_div_pd(a, b); }
    // The sign bit cleared, with AVX-512F's integer and alone.
    static D Abs(D a) {
        return _mm512_castsi512_pd(_mm512_and_epi64(_mm512_castpd_si512(a), _mm512_set1_epi64(0x7fffffffffffffffLL)));
    }
    static M Eq(D a, D b) { return _mm512_cmp_pd_mask(a, b, _CMP_EQ_OQ); }
    static M Lt(D a, D b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
    static M Le(D a, D b) { return _mm512_cmp_pd_mask(a, b, _CMP_LE_OQ); }
    static M Ge(D a, D b) { return _mm512_cmp_pd_mask(a, b, _CMP_GE_OQ); }
    static M And(M a, M b) { return M(a & b); }
    static M Or(M a, M b) { return M(a | b); }
    static unsigned Bits(M m) { return m; }
    static D Select(M m, D a, D b) { return _mm512_mask_blend_pd(m, b, a); }
    // p + e = a b: e is the product's exact error, as Dekker's gives it, in
    // every rounding mode (it is a double, so fma rounds it to itself).
    static void TwoProduct(D a, D b, D &p, D &e) {
        p = _mm512_mul_pd(a, b);
        e = _mm512_fmsub_pd(a, b, p);
    }
    static void TwoProductAnyMode(D a, D b, D &p, D &e) { TwoProduct(a, b, p, e); }
    // Unpacking within each 128-bit lane (kernel_avx512.cpp): points 0-3 in
    // a and 4-7 in b give x0 x4 x1 x5 x2 x6 x3 x7, and packing the images
    // the same way puts them back in order. GCC 12's own unpack forms start
    // from an undefined register its warnings flag; the zero-masked forms
    // with every lane kept are the same instructions.
    static void Deinterleave(const double *xy, D &x, D &y) {
        const D a = _mm512_loadu_pd(xy), b = _mm512_loadu_pd(xy + 8);
        x = _mm512_maskz_unpacklo_pd(0xFF, a, b);
        y = _mm512_maskz_unpackhi_pd(0xFF, a, b);
    }
    template <bool kStream> static void Put(double *p, D v) {
        if (kStream)
            _mm512_stream_pd(p, v);
        else
            _mm512_storeu_pd(p, v);
    }
    template <bool kStream> static void Interleave(double *out, D X, D Y) {
        Put<kStream>(out, _mm512_maskz_unpacklo_pd(0xFF, X, Y));
        Put<kStream>(out + 8, _mm512_maskz_unpackhi_pd(0xFF, X, Y));
    }
    static void Fence() { _mm_sfence(); }
};

typedef CrVector<Avx512> Kernel8;

bool Avx512FmaSupported() { return Avx512Supported() && FmaSupported(); }

} // namespace

const CrKernel kCrAvx512 = {"avx512", Avx512FmaSupported, Kernel8::Interleaved, Kernel8::Planar};

} // namespace mivolane_c

#endif
