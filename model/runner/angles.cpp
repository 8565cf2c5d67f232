#include "angles.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace mvdiff {

namespace {

typedef std::uint64_t Bits;

const Bits kSign = Bits(1) << 63;
const Bits kFraction = (Bits(1) << 52) - 1;

Bits Finite(unsigned biased, Bits fraction) { return (Bits(biased) << 52) | (fraction & kFraction); }

// pi/4 to 256 bits (truncated), the most significant word first.
const Bits kQuarterPi[4] = {0xc90fdaa22168c234u, 0xc4c6628b80dc1cd1u, 0x29024e088a67cc74u, 0x020bbea63b139b22u};

// The 128-bit product a b as two words.
void Multiply(Bits a, Bits b, Bits &high, Bits &low) {
    const Bits a1 = a >> 32, a0 = a & 0xffffffffu, b1 = b >> 32, b0 = b & 0xffffffffu;
    const Bits p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const Bits middle = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    low = (middle << 32) | (p00 & 0xffffffffu);
    high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
}

// The double nearest k pi/4 (k >= 1, below 2^64): k times pi/4's 256 bits,
// rounded to nearest, ties to even. The truncated tail of pi/4 could only
// matter within 2^-190 of a tie, which no multiple of pi comes near.
Bits NearestMultiple(Bits k) {
    Bits p[5] = {}; // k pi/4 times 2^256, most significant word first
    Bits carry = 0;
    for (int i = 3; i >= 0; --i) {
        Bits high, low;
        Multiply(k, kQuarterPi[i], high, low);
        p[i + 1] = low + carry;
        carry = high + (p[i + 1] < low);
    }
    p[0] = carry;
    // Shift the leading one to bit 63 of q[0]: k >= 1 puts it in p[0] or at the top of p[1].
    const int s = p[0] ? __builtin_clzll(p[0]) : 64;
    Bits q[5];
    for (int i = 0; i < 5; ++i) {
        const Bits here = s == 64 ? (i + 1 < 5 ? p[i + 1] : 0) : p[i] << s;
        const Bits next = s == 0 || s == 64 || i + 1 >= 5 ? 0 : p[i + 1] >> (64 - s);
        q[i] = here | next;
    }
    const Bits biased = Bits(1086 - s); // the value lies in [2^(63-s), 2^(64-s))
    const Bits significand = q[0] >> 11;
    const bool half = (q[0] >> 10) & 1;
    const bool rest = (q[0] & 0x3ff) || q[1] || q[2] || q[3] || q[4];
    const Bits x = ((biased - 1) << 52) + significand;
    return half && (rest || (significand & 1)) ? x + 1 : x;
}

// The doubles nearest a multiple of pi/2 that are known to come closest to
// it (the last is the closest of all doubles, |x - k pi/2| ~ 2^-60.9).
const Bits kCloseToMultiples[] = {
    0x7506ac5b262ca1ffu, // 6381956970095103 2^797
    0x3ff921fb54442d18u,
    0x400921fb54442d18u,
    0x4012d97c7f3321d2u,
    0x401921fb54442d18u,
};

Bits BitsOfDouble(double d) {
    Bits b;
    __builtin_memcpy(&b, &d, sizeof b);
    return b;
}

// The d-th double from the positive double b (d in [-4, 4]), both signs.
void AddNeighbours(std::vector<Bits> &out, Bits b) {
    for (int d = -4; d <= 4; ++d)
        for (Bits sign : {Bits(0), kSign})
            out.push_back(sign | (b + Bits(std::int64_t(d))));
}

// Hex floats, one a line; '#' starts a comment. A missing file lists none.
void AddHardCases(std::vector<Bits> &out) {
#if defined(MIVOLANE_DEGREES_HARD_CASES)
    std::FILE *f = std::fopen(MIVOLANE_DEGREES_HARD_CASES, "r");
    if (!f)
        return;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        char *end = line;
        const double d = std::strtod(line, &end);
        if (end != line)
            out.push_back(BitsOfDouble(d));
    }
    std::fclose(f);
#else
    (void)out;
#endif
}

std::vector<Bits> MakeListedDegrees() {
    std::vector<Bits> out;
    for (int d = -1080; d <= 1080; ++d)
        out.push_back(BitsOfDouble(d));
    for (int k = 0; k < 360 * 64; ++k)
        out.push_back(BitsOfDouble(k / 64.0)); // exact
    for (int m = 15; m <= 1080; m += 15)
        AddNeighbours(out, BitsOfDouble(m));
    // One turn of multiples of 15 at 2^40 360, and odd multiples of 15 at
    // magnitudes where every double is an integer.
    for (int j = 0; j < 24; ++j)
        AddNeighbours(out, BitsOfDouble(0x1p40 * 360 + 15 * j));
    for (int e : {53, 100, 500, 1000})
        for (int j = 0; j < 6; ++j)
            AddNeighbours(out, BitsOfDouble(std::ldexp(15.0 * (2 * j + 1), e)));
    AddHardCases(out);
    return out;
}

const std::vector<Bits> &ListedDegrees() {
    static const std::vector<Bits> listed = MakeListedDegrees();
    return listed;
}

} // namespace

std::uint64_t ListedDegreeCount() { return ListedDegrees().size(); }

Bits Degrees(std::uint64_t k, Bits w0, Bits w1, Bits w2) {
    const std::vector<Bits> &listed = ListedDegrees();
    if (k < listed.size())
        return listed[k];
    const Bits sign = (w2 & 1) ? kSign : 0;
    switch (w0 % 10) {
    case 0:
        return sign | Finite(1 + unsigned(w2 >> 1) % 1000, w1); // tiny: below 2^-23
    case 1:
        return sign | (w1 & kFraction & (~Bits(0) >> (w2 >> 1) % 64)); // subnormal, all sizes
    case 2:
        return sign | Finite(1075 + unsigned(w2 >> 1) % 972, w1); // huge: 2^52 and up, all integers
    case 3:
        return sign | Finite(1032 + unsigned(w2 >> 1) % 43, w1); // 512 up to 2^52
    case 4:
    case 5: {
        // 15 k exactly (k below 2^49), moved by up to four units in the last place
        const Bits base = BitsOfDouble(15.0 * double(w1 >> (15 + (w2 >> 1) % 49)));
        const int d = int((w2 >> 8) % 9) - 4;
        return base == 0 ? sign | Bits(d < 0 ? -d : d) : sign | (base + Bits(std::int64_t(d)));
    }
    case 6:
    case 7:
        return sign | Finite(1013 + unsigned(w2 >> 1) % 19, w1); // 2^-10 up to 512
    case 8: {
        const Bits specials[] = {0, kSign, 0x7ff0000000000000u, 0xfff0000000000000u, 0x7ff8000000000000u};
        return specials[w1 % 5];
    }
    default:
        return w1; // any bit pattern
    }
}

Bits Angle(const Bits w[4]) {
    const Bits sign = (w[3] & 1) ? kSign : 0;
    const Bits f = w[1];
    switch (w[0] % 16) {
    case 0:
        return sign; // +-0
    case 1:
        return sign | (f & kFraction & (~Bits(0) >> (w[2] % 64))); // subnormal, all sizes
    case 2:
        return sign | Finite(1 + unsigned(w[2] % 995), (w[2] & 2) ? 0 : f); // tiny, powers of two too
    case 3:
        return sign | Finite(990 + unsigned(w[2] % 12), f); // about the tiny bound 2^-27
    case 4:
    case 5:
        return sign | Finite(1000 + unsigned(w[2] % 26), f); // 2^-23 .. 2^3 (the reduction's edges)
    case 6:
    case 7:
        return sign | Finite(1023 + unsigned(w[2] % 7), f); // |x| in [1, 128)
    case 8:
        return sign | Finite(1030 + unsigned(w[2] % 1017), f); // huge, up to the largest
    case 9:
        return sign | (0x7fefffffffffffffu - (f % 1024)); // the largest doubles
    case 10:
    case 11:
    case 12: {
        // Nearest k pi/2, or (k odd) k pi/4 for the octant boundaries, k of
        // any size, moved by up to three units in the last place.
        const Bits k = f >> (1 + w[2] % 63);
        const Bits x = NearestMultiple(w[0] % 16 == 12 ? 2 * k + 1 : 2 * (k | 1));
        return sign | Bits(x + Bits(int(w[3] >> 1 & 7) - 3));
    }
    case 13: {
        const unsigned n = sizeof kCloseToMultiples / sizeof kCloseToMultiples[0];
        const int d = int(w[3] >> 1 & 3) - 1;
        return sign | Bits(kCloseToMultiples[w[2] % n] + Bits(d));
    }
    case 14:
        return (w[2] & 1) ? (sign | 0x7ff0000000000000u) : 0x7ff8000000000000u;
    default:
        return f; // any bit pattern
    }
}

} // namespace mvdiff
