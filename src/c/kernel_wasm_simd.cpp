// WebAssembly SIMD128 kernel: two points per f64x2 operation. It uses only
// the lane-wise binary64 add, multiply, divide and compare, which round as
// the scalar instructions do; SIMD128 has no fused multiply-add (relaxed
// SIMD, which has one, is not enabled).
#include "kernels.h"

#if defined(MIVOLANE_C_WASM_SIMD)

#  include <wasm_simd128.h>

namespace mivolane_c {

namespace {

struct M2 {
    v128_t e[9];
};

M2 Broadcast2(const double *m) {
    M2 k;
    for (int i = 0; i < 9; ++i)
        k.e[i] = wasm_f64x2_splat(m[i]);
    return k;
}

// x and y hold two points; X and Y receive their images.
template <bool kAffine> inline void Map2(const M2 &k, v128_t x, v128_t y, v128_t &X, v128_t &Y) {
    const v128_t nx = wasm_f64x2_add(wasm_f64x2_add(wasm_f64x2_mul(x, k.e[0]), wasm_f64x2_mul(y, k.e[1])), k.e[2]);
    const v128_t ny = wasm_f64x2_add(wasm_f64x2_add(wasm_f64x2_mul(x, k.e[3]), wasm_f64x2_mul(y, k.e[4])), k.e[5]);
    if (kAffine) {
        X = nx;
        Y = ny;
        return;
    }
    const v128_t one = wasm_f64x2_splat(1.0);
    const v128_t w = wasm_f64x2_add(wasm_f64x2_add(wasm_f64x2_mul(x, k.e[6]), wasm_f64x2_mul(y, k.e[7])), k.e[8]);
    // Where w is zero or NaN the divisor becomes 1, so q = 1 / 1 = 1 exactly.
    const v128_t none = wasm_v128_or(wasm_f64x2_eq(w, wasm_f64x2_splat(0.0)), wasm_f64x2_ne(w, w));
    const v128_t q = wasm_f64x2_div(one, wasm_v128_bitselect(one, w, none));
    X = wasm_f64x2_mul(nx, q);
    Y = wasm_f64x2_mul(ny, q);
}

template <bool kAffine> void InterleavedLoop(const double *m, const double *xy, double *out, size_t n) {
    const M2 k = Broadcast2(m);
    size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        const v128_t a = wasm_v128_load(xy + 2 * i), b = wasm_v128_load(xy + 2 * i + 2);
        v128_t X, Y;
        Map2<kAffine>(k, wasm_i64x2_shuffle(a, b, 0, 2), wasm_i64x2_shuffle(a, b, 1, 3), X, Y);
        wasm_v128_store(out + 2 * i, wasm_i64x2_shuffle(X, Y, 0, 2));
        wasm_v128_store(out + 2 * i + 2, wasm_i64x2_shuffle(X, Y, 1, 3));
    }
    for (; i < n; ++i)
        MapPoint(m, xy[2 * i], xy[2 * i + 1], &out[2 * i], &out[2 * i + 1]);
}

template <bool kAffine>
void PlanarLoop(const double *m, const double *x, const double *y, double *ox, double *oy, size_t n) {
    const M2 k = Broadcast2(m);
    size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        v128_t X, Y;
        Map2<kAffine>(k, wasm_v128_load(x + i), wasm_v128_load(y + i), X, Y);
        wasm_v128_store(ox + i, X);
        wasm_v128_store(oy + i, Y);
    }
    for (; i < n; ++i)
        MapPoint(m, x[i], y[i], &ox[i], &oy[i]);
}

void SimdInterleaved(const double *m, const double *xy, double *out, size_t n) {
    (Affine(m) ? InterleavedLoop<true> : InterleavedLoop<false>)(m, xy, out, n);
}

void SimdPlanar(const double *m, const double *x, const double *y, double *ox, double *oy, size_t n) {
    (Affine(m) ? PlanarLoop<true> : PlanarLoop<false>)(m, x, y, ox, oy, n);
}

// The engine compiled this module, so it runs SIMD128.
bool SimdSupported() { return true; }

} // namespace

const Kernel kWasmSimd = {"simd128", SimdSupported, SimdInterleaved, SimdPlanar};

} // namespace mivolane_c

#endif
