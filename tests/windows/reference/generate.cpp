// Writes the random cases of the Windows comparison: for every member and
// every rounding direction, kCases records of inputs with the results of the
// Linux library, in the layout of compare.h. The inputs are drawn from a
// fixed-seed generator (the same file on every run) and mix plain values,
// values at the edges of the predicates' tolerance, wide exponents,
// subnormals, signed zeros, infinities and NaNs (signalling ones included).
#include "compare.h"

#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

const int kCases = 256;

// splitmix64: a small, well-mixed, reproducible stream.
std::uint64_t gState = 0x4d69766f6c616e65u;
std::uint64_t Next() {
    std::uint64_t z = (gState += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

double FromBits(std::uint64_t u) {
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

// One input value; drawn in round-to-nearest, before the mode is set.
double Value() {
    const std::uint64_t r = Next();
    const std::uint64_t sign = (r & 1) << 63;
    switch ((r >> 1) % 16) {
    case 0: { // 0, +-1 or +-2 moved by up to about four times the tolerance
        const double base[] = {0.0, 1.0, -1.0, 2.0};
        return base[(r >> 8) & 3] + (static_cast<double>(static_cast<std::int64_t>(r >> 12) % 8000001) - 4e6) * 1e-12;
    }
    case 1: { // exactly on either side of the tolerance
        const double edges[] = {1e-6, -1e-6, 1.0 + 1e-6, 1.0 - 1e-6, -1.0 + 1e-6, 0x1.0c6f7a0b5ed8ep-20};
        return edges[(r >> 8) % 6];
    }
    case 2: { // specials
        const std::uint64_t specials[] = {0,
                                          0x8000000000000000u,
                                          0x7ff0000000000000u,
                                          0xfff0000000000000u,
                                          0x7ff8000000000000u,
                                          0xfff8000000000001u,
                                          0x7ff0000000000001u,
                                          0x7ff4000000012345u,
                                          0x0000000000000001u,
                                          0x000fffffffffffffu,
                                          0x0010000000000000u,
                                          0x7fefffffffffffffu};
        return FromBits(specials[(r >> 8) % 12]);
    }
    case 3: // any finite or infinite bit pattern with a wide exponent
        return FromBits(sign | ((r >> 12) & 0x7fffffffffffffffu));
    case 4: // near the overflow and the underflow threshold
        return FromBits(sign | (((r >> 8) & 1 ? 0x7f0u : 0x008u) + ((r >> 9) & 15)) << 52 | (r >> 13) >> 12);
    case 5: // small integers
        return static_cast<double>(static_cast<std::int64_t>((r >> 8) % 9) - 4);
    default: // moderate magnitudes, 2^-8 to 2^8, full significand
        return FromBits(sign | (0x3f7u + ((r >> 8) % 17)) << 52 | (r >> 12));
    }
}

void Fill(double *v, int n) {
    for (int k = 0; k < n; ++k)
        v[k] = Value();
}

// A matrix: mostly random entries, sometimes one of the shapes the
// predicates look for (a diagonal, the identity, entries of 0 and +-1) with
// a few entries disturbed, and an affine bottom row (0, 0, 1) half the time.
void FillMatrix(double *m) {
    Fill(m, 9);
    const std::uint64_t r = Next();
    if (r & 1) {
        const double shape[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (int k = 0; k < 9; ++k)
            if ((r >> (4 + k)) & 1)
                m[k] = (r & 2) && k % 4 == 0 ? m[k] : shape[k] + ((r >> 20) & 1 ? 0.0 : 1e-7 * ((r >> 21) & 15));
    }
    if (r & 4) {
        m[6] = 0;
        m[7] = 0;
        m[8] = 1;
    }
}

const int kModes[compare::kRoundings] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    std::FILE *out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    for (unsigned member = 0; member < compare::kMemberCount; ++member)
        for (unsigned rounding = 0; rounding < compare::kRoundings; ++rounding)
            for (int k = 0; k < kCases; ++k) {
                compare::Record r;
                std::memset(&r, 0, sizeof r);
                r.member = member;
                r.rounding = rounding;
                FillMatrix(r.receiver);
                FillMatrix(r.other);
                Fill(r.args, 9);
                std::fesetround(kModes[rounding]);
                compare::Run(r);
                std::fesetround(FE_TONEAREST);
                if (std::fwrite(&r, sizeof r, 1, out) != 1) {
                    std::perror(argv[1]);
                    return 1;
                }
            }
    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
