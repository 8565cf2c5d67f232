// MivolaneC.dll's mivolane_atan2 and mivolane_atan2_deg on the angles whose
// correctly rounded bits src/atan2/tests/fixed_cases.h writes out (checked
// against MPFR by the native suite), in all four rounding modes: the same
// bits as the Linux library's.
#include "client.h"
#include "fixed_cases.h"

#include <mivolane/mivolane.h>

namespace {

// MXCSR rounding control, bits 13-14, in the MXCSR's order.
void SetRounding(unsigned mode) {
    unsigned csr;
    __asm__ volatile("stmxcsr %0" : "=m"(csr));
    csr = (csr & ~0x6000u) | (mode << 13);
    __asm__ volatile("ldmxcsr %0" : : "m"(csr));
}

double FromBits(unsigned long long b) {
    double d;
    __builtin_memcpy(&d, &b, sizeof d);
    return d;
}

} // namespace

void TestMain() {
    for (const atan2cases::Case &c : atan2cases::kCases)
        for (unsigned mode = 0; mode < 4; ++mode) {
            SetRounding(mode);
            const double r = mivolane_atan2(c.y, c.x), d = mivolane_atan2_deg(c.y, c.x);
            SetRounding(0);
            if (!client::SameBits(r, FromBits(c.radians[mode])) || !client::SameBits(d, FromBits(c.degrees[mode]))) {
                client::Fail(c.what);
                client::Print("  mode ");
                client::PrintInt(long(mode));
                client::Print(": radians ");
                client::PrintBits(r);
                client::Print(", degrees ");
                client::PrintBits(d);
                client::Print("\n");
            }
        }
    client::Print("atan2 cases checked\n");
}
