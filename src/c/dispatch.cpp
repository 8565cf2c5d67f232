// The choice of the batch kernel: made once, while the library is loaded,
// and the library's only state. Platform specifics stay in this file.
#include "cr_fma.h"
#include "cr_kernels.h"
#include "kernels.h"

#if !defined(_WIN32) && !defined(__wasm__)
#  include <stdlib.h>
#endif

namespace mivolane_c {

namespace {

const Kernel *const kKernels[] = {
    &kScalar,
#if defined(MIVOLANE_C_X86)
    &kSse2,
    &kAvx2,
    &kAvx512,
#elif defined(MIVOLANE_C_NEON)
    &kNeon,
#elif defined(MIVOLANE_C_WASM_SIMD)
    &kWasmSimd,
#endif
};

const CrKernel *const kCrKernels[] = {
    &kCrScalar,
#if defined(MIVOLANE_C_CR_X86)
    &kCrSse2,
    &kCrAvx2,
    &kCrAvx512,
#endif
};

const Kernel *gActive = nullptr;
const CrKernel *gCrActive = nullptr;

bool SameName(const char *a, const char *b) {
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

} // namespace

#if defined(MIVOLANE_C_CR_FMA)
bool gCrFma = false;
#endif

const Kernel *const *Kernels(size_t *count) {
    *count = sizeof kKernels / sizeof kKernels[0];
    return kKernels;
}

void Choose(const char *forced) {
    const Kernel *chosen = &kScalar;
    for (const Kernel *k : kKernels)
        if (k->supported())
            chosen = k;
    if (forced)
        for (const Kernel *k : kKernels)
            if (SameName(k->name, forced) && k->supported())
                chosen = k;
#if defined(MIVOLANE_C_CR_FMA)
    gCrFma = chosen != &kScalar && chosen != &kSse2 && FmaSupported();
#endif
    // The correctly rounded batch follows: the kernel of the same name, or
    // the widest narrower one this machine supports (avx2 and avx512 need
    // FMA as well).
    const CrKernel *cr = &kCrScalar;
    for (const CrKernel *k : kCrKernels) {
        if (k->supported())
            cr = k;
        if (SameName(k->name, chosen->name))
            break;
    }
    gCrActive = cr;
    gActive = chosen;
}

const CrKernel *const *CrKernels(size_t *count) {
    *count = sizeof kCrKernels / sizeof kCrKernels[0];
    return kCrKernels;
}

// Should a call come before the choice (code that runs in the loader ahead
// of this library's constructor or entry), the reference loop serves it,
// without becoming the choice.
const Kernel *Active() { return gActive ? gActive : &kScalar; }
const CrKernel *CrActive() { return gCrActive ? gCrActive : &kCrScalar; }

} // namespace mivolane_c

#if defined(__wasm__)
// A WebAssembly module has no loader to run constructors: its JavaScript
// loader calls this once, before any other export. The module file decides
// the kernel (one is built with SIMD128, one without), so nothing is forced.
extern "C" __attribute__((export_name("mivolane_wasm_start"))) void MivolaneWasmStart() { mivolane_c::Choose(nullptr); }
#elif !defined(_WIN32) && defined(__GNUC__)
// Run by the dynamic loader before any client code can call the library, so
// that the kernel is never written while it is read. MIVOLANE_KERNEL forces
// a kernel, for tests and for comparing them.
__attribute__((constructor)) static void MivolaneCLoad() { mivolane_c::Choose(getenv("MIVOLANE_KERNEL")); }
#endif
