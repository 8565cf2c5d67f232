// The batch kernels behind mivolane_map_points and mivolane_map_points_xy.
// Every kernel gives, for every point, exactly the bits of
// CTransMatrix3::TransformPoint: the same operations in the same order, each
// rounded to binary64 in the caller's rounding mode, no fused multiply-add.
// They differ only in how many points one instruction carries.
#ifndef MIVOLANE_C_KERNELS_H
#define MIVOLANE_C_KERNELS_H

#include <stddef.h>
#include <stdint.h>

#include "../divisor.h"

namespace mivolane_c {

// m is the matrix's nine entries in storage order. With n = 0 a kernel reads
// no pointer, m included: callers may pass null pointers then.
typedef void (*InterleavedFn)(const double *m, const double *xy, double *out, size_t n);
typedef void (*PlanarFn)(const double *m, const double *x, const double *y, double *ox, double *oy, size_t n);

struct Kernel {
    const char *name;
    bool (*supported)(); // can this processor and operating system run it?
    InterleavedFn interleaved;
    PlanarFn planar;
};

// The kernels this build carries, the reference loop first and the widest
// last; Choose() takes the last one supported.
const Kernel *const *Kernels(size_t *count);

// Sets the kernel in use, once, while the library is loaded. `forced` names
// one to use instead of the widest (ignored when unknown or unsupported).
void Choose(const char *forced);

// The kernel in use: the library's only state, written by Choose() alone.
const Kernel *Active();

extern const Kernel kScalar;
#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#  define MIVOLANE_C_X86 1
extern const Kernel kSse2;
extern const Kernel kAvx2;
extern const Kernel kAvx512;
// Whether the processor has AVX2 (AVX-512F) and the operating system saves
// its state; compiled without AVX, so that they run on every x86 processor.
bool Avx2Supported();
bool Avx512Supported();
#elif defined(__aarch64__) || defined(_M_ARM64)
#  define MIVOLANE_C_NEON 1
extern const Kernel kNeon;
#elif defined(__wasm_simd128__)
#  define MIVOLANE_C_WASM_SIMD 1
extern const Kernel kWasmSimd;
#endif

// The helpers below have internal linkage (static): each kernel's file
// compiles them for its own instruction set, and no copy built for a wider
// one may stand in for another file's.

// One point, as TransformPoint maps it: w = (x m20 + y m21) + m22, the
// factor q = 1 / w (exactly 1 where w is zero of either sign or NaN), then
// each numerator times q. The vector kernels map their first and last few
// points with it.
static inline void MapPoint(const double *m, double x, double y, double *px, double *py) {
    const double w = (x * m[6] + y * m[7]) + m[8];
    const double q = mivolane_internal::NoDivisor(w) ? 1.0 : 1.0 / w;
    *px = ((x * m[0] + y * m[1]) + m[2]) * q;
    *py = ((x * m[3] + y * m[4]) + m[5]) * q;
}

// A projective row (0, 0, 1), zeros of either sign, gives q = 1 for every
// point: w is (+-0 + +-0) + 1 = 1 exactly in every rounding mode when x and
// y are finite, and NaN when one is not. A numerator times 1 is itself, so
// the vector kernels may then skip w, q and the product and give the same
// bits.
static inline bool Affine(const double *m) { return m[6] == 0.0 && m[7] == 0.0 && m[8] == 1.0; }

// Output of at least this many bytes goes past the caches: streaming stores
// then save reading each output line before it is written. They store the
// same bits.
const size_t kStreamBytes = size_t(8) << 20;

static inline bool Aligned(const void *p, uintptr_t to) { return (reinterpret_cast<uintptr_t>(p) & (to - 1)) == 0; }

} // namespace mivolane_c

#endif
