// Doubles as their bit patterns, which is how every result is compared:
// signs of zero and NaN payloads included. No runtime headers, so the
// freestanding clients (the Windows DLL tests) use it too.
#ifndef MIVOLANE_SUPPORT_BITS_H
#define MIVOLANE_SUPPORT_BITS_H

namespace mvbits {

typedef __UINT64_TYPE__ Bits; // std::uint64_t, without <cstdint>

const Bits kSign = Bits(1) << 63;
const Bits kExponentMask = 0x7ff0000000000000u;

inline Bits BitsOf(double d) {
    Bits b;
    __builtin_memcpy(&b, &d, sizeof b);
    return b;
}

inline double DoubleOf(Bits b) {
    double d;
    __builtin_memcpy(&d, &b, sizeof d);
    return d;
}

// Read from memory: on 32-bit x86 a double returned by a call that is not
// inlined passes through the x87 stack, which quiets a signalling NaN.
inline Bits BitsAt(const double *p) {
    Bits b;
    __builtin_memcpy(&b, p, sizeof b);
    return b;
}

inline bool IsNaNBits(Bits b) { return (b & kExponentMask) == kExponentMask && (b & ~(kSign | kExponentMask)) != 0; }

// Computed results: bit for bit, except that any NaN matches any NaN (a
// computed NaN's sign and payload are not part of the results).
inline bool SameResult(Bits got, Bits want) { return IsNaNBits(got) ? IsNaNBits(want) : got == want; }

} // namespace mvbits

#endif
