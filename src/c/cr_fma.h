// The correctly rounded single call's fast path with Dekker's product
// formed by FMA, for x86 processors that have it: chosen at load, since the
// library is built for SSE2. The product's error is exact either way, so
// every value and every decision of the rounding test is the same as
// cr_fast.h's.
#ifndef MIVOLANE_C_CR_FMA_H
#define MIVOLANE_C_CR_FMA_H

// x86 builds carry the FMA file, where the build defines MIVOLANE_C_CR_FMA
// (src/c/CMakeLists.txt); elsewhere cr_fast.h forms the product with the FMA
// instruction itself where the target's baseline has one.

namespace mivolane_c {

#if defined(MIVOLANE_C_CR_FMA)
// Whether the single call uses the FMA file: FMA supported and the batch
// kernel chosen one with it (MIVOLANE_KERNEL=sse2 or scalar turns it off).
// Written once, by Choose() (kernels.h), while the library is loaded.
extern bool gCrFma;
inline bool CrFma() { return gCrFma; }

// cr_fast.h's FastMapTamePointIn and FastInverseTamePoint, with FMA.
void FmaMapTamePoint(
    bool nearest, const double *m, bool affine, double x, double y, double *X, double *Y, bool *okX, bool *okY);
bool FmaInverseTamePoint(bool nearest, const double *m, double X, double Y, double *px, double *py);
#endif

} // namespace mivolane_c

#endif
