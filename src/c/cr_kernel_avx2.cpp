// The correctly rounded batch on AVX2 with FMA (four points per operation),
// for x86-64 and 32-bit x86. This file alone is compiled with -mavx2 -mfma,
// after the user's flags; nothing in it runs before Avx2Supported() and
// FmaSupported() have said yes. FMA forms Dekker's product only, as an
// explicit intrinsic: no other product is fused into a sum.
#if defined(__clang__)
#  pragma clang fp contract(off)
#endif

#include "cr_vector.h"

#if defined(MIVOLANE_C_CR_X86)

#  include <immintrin.h>

namespace mivolane_c {

namespace {

struct Avx2 {
    typedef __m256d D;
    typedef __m256d M;
    static const int kLanes = 4;
    static const size_t kAlign = 32;
    static D Set(double v) { return _mm256_set1_pd(v); }
    static D Zero() { return _mm256_setzero_pd(); }
    static D Load(const double *p) { return _mm256_load_pd(p); }
    static D LoadU(const double *p) { return _mm256_loadu_pd(p); }
    static void Store(double *p, D v) { _mm256_store_pd(p, v); }
    static D Add(D a, D b) { return _mm256_add_pd(a, b); }
    static D Sub(D a, D b) { return _mm256_sub_pd(a, b); }
    static D Mul(D a, D b) { return _mm256_mul_pd(a, b); }
    static D Div(D a, D b) { return _mm256_div_pd(a, b); }
    static D Abs(D a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
    static M Eq(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_EQ_OQ); }
    static M Lt(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
    static M Le(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_LE_OQ); }
    static M Ge(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
    static M And(M a, M b) { return _mm256_and_pd(a, b); }
    static M Or(M a, M b) { return _mm256_or_pd(a, b); }
    static unsigned Bits(M m) { return unsigned(_mm256_movemask_pd(m)); }
    static D Select(M m, D a, D b) { return _mm256_blendv_pd(b, a, m); }
    // p + e = a b: e is the product's exact error, as Dekker's gives it, in
    // every rounding mode (it is a double, so fma rounds it to itself).
    static void TwoProduct(D a, D b, D &p, D &e) {
        p = _mm256_mul_pd(a, b);
        e = _mm256_fmsub_pd(a, b, p);
    }
    static void TwoProductAnyMode(D a, D b, D &p, D &e) { TwoProduct(a, b, p, e); }
    // Points 0 1 in a, 2 3 in b: unpacking within the 128-bit lanes gives
    // x0 x2 x1 x3 (and the y likewise), and packing the images the same way
    // puts them back in order.
    static void Deinterleave(const double *xy, D &x, D &y) {
        const D a = _mm256_loadu_pd(xy), b = _mm256_loadu_pd(xy + 4);
        x = _mm256_unpacklo_pd(a, b);
        y = _mm256_unpackhi_pd(a, b);
    }
    template <bool kStream> static void Put(double *p, D v) {
        if (kStream)
            _mm256_stream_pd(p, v);
        else
            _mm256_storeu_pd(p, v);
    }
    template <bool kStream> static void Interleave(double *out, D X, D Y) {
        Put<kStream>(out, _mm256_unpacklo_pd(X, Y));
        Put<kStream>(out + 4, _mm256_unpackhi_pd(X, Y));
    }
    static void Fence() { _mm_sfence(); }
};

typedef CrVector<Avx2> Kernel4;

bool Avx2FmaSupported() { return Avx2Supported() && FmaSupported(); }

} // namespace

const CrKernel kCrAvx2 = {"avx2", Avx2FmaSupported, Kernel4::Interleaved, Kernel4::Planar};

} // namespace mivolane_c

#endif
