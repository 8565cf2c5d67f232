// The one compiler helper the freestanding wasm32 modules need beyond the
// block copies of src/windows/crt.cpp: the 128-bit product that the sine and
// cosine's integer reduction asks for (wasm32 has no 64 x 64 -> 128 multiply).
#include <stdint.h>

__extension__ typedef unsigned __int128 u128;

namespace {

// The full product of two 64-bit words, from four 32-bit partial products.
u128 Product64(uint64_t a, uint64_t b) {
    const uint64_t mask = 0xffffffffu;
    const uint64_t p00 = (a & mask) * (b & mask), p01 = (a & mask) * (b >> 32);
    const uint64_t p10 = (a >> 32) * (b & mask), p11 = (a >> 32) * (b >> 32);
    const uint64_t middle = (p00 >> 32) + (p01 & mask) + (p10 & mask);
    const uint64_t low = (p00 & mask) | (middle << 32);
    const uint64_t high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
    return (u128(high) << 64) | low;
}

} // namespace

// a * b modulo 2^128: the low words' full product, plus the cross products
// in the high word.
extern "C" u128 __multi3(u128 a, u128 b) {
    const uint64_t al = uint64_t(a), ah = uint64_t(a >> 64), bl = uint64_t(b), bh = uint64_t(b >> 64);
    return Product64(al, bl) + (u128(al * bh + ah * bl) << 64);
}
