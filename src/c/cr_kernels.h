// The batch kernels behind mivolane_map_points_cr and mivolane_map_points_xy_cr.
// Each runs the scalar fast path of cr_fast.h on whole vectors, the same
// operations in the same order, and hands every point whose rounding test a
// lane fails (or whose coordinates are not tame) to `finish`, the scalar
// path, which decides it exactly. So a kernel gives the single call's bits.
// A kernel may form Dekker's product with FMA: the product's error is exact
// either way, so every value, and every decision of the test, is the same.
#ifndef MIVOLANE_C_CR_KERNELS_H
#define MIVOLANE_C_CR_KERNELS_H

#include <stddef.h>

namespace mivolane_c {

// The scalar path for one point: the fast path where it decides, the exact
// engine elsewhere.
typedef void (*CrPointFn)(const void *ctx, double x, double y, double *px, double *py);

// Any matrix m and rounding mode: the vectors serve a matrix the fast path
// may serve (cr_fast.h, TameMatrix) with the arithmetic of the caller's mode,
// and the rest goes point by point through `finish`. The arrays as for mivolane_map_points and
// mivolane_map_points_xy, in place too; with n = 0 nothing is read.
typedef void (*CrInterleavedFn)(
    const double *m, const double *xy, double *out, size_t n, CrPointFn finish, const void *ctx);
typedef void (*CrPlanarFn)(const double *m,
                           const double *x,
                           const double *y,
                           double *ox,
                           double *oy,
                           size_t n,
                           CrPointFn finish,
                           const void *ctx);

struct CrKernel {
    const char *name; // the name of the exact-rule kernel it goes with
    bool (*supported)();
    CrInterleavedFn interleaved;
    CrPlanarFn planar;
};

// The kernels this build carries, the scalar loop first and the widest last.
const CrKernel *const *CrKernels(size_t *count);

// The kernel in use, chosen with the exact-rule kernel (Choose(), kernels.h):
// the one of its name, or the widest narrower one this machine supports.
const CrKernel *CrActive();

extern const CrKernel kCrScalar;
#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#  define MIVOLANE_C_CR_X86 1
// SSE2 with Dekker's product; AVX2 and AVX-512F with FMA.
extern const CrKernel kCrSse2;
extern const CrKernel kCrAvx2;
extern const CrKernel kCrAvx512;
// Whether the processor has FMA (CPUID leaf 1, ECX bit 12) beside AVX2, whose
// state the system saves; compiled without AVX.
bool FmaSupported();
#endif

} // namespace mivolane_c

#endif
