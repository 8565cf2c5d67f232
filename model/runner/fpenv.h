// The caller's floating-point control state, as the hardware holds it: the
// library must leave every control bit exactly as it found it.
#ifndef MIVOLANE_MODEL_FPENV_H
#define MIVOLANE_MODEL_FPENV_H

#include <cfenv>
#include <cstdint>

namespace mvdiff {

struct FpControl {
    int rounding = 0; // fegetround()
    std::uint32_t mxcsr = 0; // x86: MXCSR without its six status flags
    std::uint16_t x87cw = 0; // x86: the x87 control word
    std::uint64_t fpcr = 0; // AArch64: FPCR
};

inline FpControl ReadControl() {
    FpControl c;
    c.rounding = std::fegetround();
#if defined(__x86_64__) || defined(__i386__)
    std::uint32_t csr;
    __asm__ __volatile__("stmxcsr %0" : "=m"(csr));
    c.mxcsr = csr & ~std::uint32_t(0x3f);
    std::uint16_t cw;
    __asm__ __volatile__("fnstcw %0" : "=m"(cw));
    c.x87cw = cw;
#elif defined(__aarch64__)
    std::uint64_t fpcr;
    __asm__ __volatile__("mrs %0, fpcr" : "=r"(fpcr));
    c.fpcr = fpcr;
#endif
    return c;
}

inline bool operator==(const FpControl &a, const FpControl &b) {
    return a.rounding == b.rounding && a.mxcsr == b.mxcsr && a.x87cw == b.x87cw && a.fpcr == b.fpcr;
}

} // namespace mvdiff

#endif
