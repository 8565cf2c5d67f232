#include "angles.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "real.h"

namespace mvdiff {

namespace {

typedef std::uint64_t Bits;

const Bits kSign = Bits(1) << 63;
const Bits kFraction = (Bits(1) << 52) - 1;

Bits Finite(unsigned biased, Bits fraction) { return (Bits(biased) << 52) | (fraction & kFraction); }

// The double nearest k pi/4 (k >= 1, below 2^64).
Bits NearestMultiple(Bits k) {
    mpfr_t t;
    mpfr_init2(t, 256);
    mpfr_const_pi(t, MPFR_RNDN);
    mpfr_t kk;
    mpfr_init2(kk, 64);
    mpfr_set_uj(kk, k, MPFR_RNDN);
    mpfr_mul(t, t, kk, MPFR_RNDN);
    mpfr_div_2ui(t, t, 2, MPFR_RNDN);
    mvmodel::Real r;
    mpfr_set(r.get(), t, MPFR_RNDN);
    mpfr_clears(t, kk, static_cast<mpfr_ptr>(nullptr));
    return r.ToBits();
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
