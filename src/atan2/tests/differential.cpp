// MivolaneC's mivolane_atan2 and mivolane_atan2_deg, as a client calls them,
// against the MPFR model (mvmodel::atan2, atan2Degrees), bit for bit, in the
// four rounding modes, on seeded classes of points:
//   random     both coordinates uniform in [-1, 1]
//   bits       any finite doubles, uniform bits (mostly huge exponent gaps)
//   rotations  the rotations by every integer degree from -360 to 360: the
//              point (cos d, sin d) of the model, scaled by powers of two
//   axes       scales and reflections: points on the axes and the diagonals,
//              zeros of both signs, infinities
//   near       nearly degenerate: |y| and |x| a few ulps apart, or y/x within
//              a few ulps of a power of two
//   extremes   huge and tiny coordinates, subnormals, underflowing angles
//   mivolane-atan2-differential [--cases N]   (N points per class; 20000)
// Exit status 0 when every result agrees, 1 on a difference, 2 for bad input.
#include "real.h"

#include <mivolane/mivolane.h>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

typedef mvmodel::Bits Bits;

const struct {
    int fenv;
    mpfr_rnd_t mpfr;
    const char *name;
} kModes[4] = {{FE_TONEAREST, MPFR_RNDN, "to nearest"},
               {FE_UPWARD, MPFR_RNDU, "upward"},
               {FE_DOWNWARD, MPFR_RNDD, "downward"},
               {FE_TOWARDZERO, MPFR_RNDZ, "toward zero"}};

Bits BitsOf(double d) {
    Bits b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

double DoubleOf(Bits b) {
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

bool Same(Bits got, Bits want) {
    const Bits mag = ~(Bits(1) << 63), inf = Bits(0x7ff) << 52;
    return got == want || ((got & mag) > inf && (want & mag) > inf);
}

struct Pair {
    double y, x;
};

// A double with a random sign and mantissa and the exponent field ef.
double At(std::mt19937_64 &rng, int ef) { return DoubleOf((rng() & 0x800fffffffffffffu) | (Bits(ef) << 52)); }

std::vector<Pair> Class(int which, int n, std::mt19937_64 &rng) {
    std::vector<Pair> out;
    std::uniform_real_distribution<double> unit(-1, 1);
    const double special[] = {0.0, -0.0, HUGE_VAL, -HUGE_VAL, 1.0, -1.0, 0x1p-1074, -0x1.fffffffffffffp+1023};
    while (int(out.size()) < n) {
        double y = 0, x = 0;
        switch (which) {
        case 0:
            y = unit(rng);
            x = unit(rng);
            break;
        case 1:
            do {
                y = DoubleOf(rng());
                x = DoubleOf(rng());
            } while (!std::isfinite(y) || !std::isfinite(x));
            break;
        case 2: {
            // (cos d, sin d) of the model, rounded to nearest, times 2^k.
            const int d = int(out.size() % 721) - 360;
            mvmodel::SetRounding(MPFR_RNDN);
            const mvmodel::Real deg(BitsOf(double(d)));
            const int k = int(rng() % 2001) - 1000;
            y = std::ldexp(DoubleOf(mvmodel::sinDegrees(deg).ToBits()), k);
            x = std::ldexp(DoubleOf(mvmodel::cosDegrees(deg).ToBits()), k);
            break;
        }
        case 3: {
            const double a = special[rng() % 8], b = At(rng, int(1 + rng() % 2046));
            switch (rng() % 4) {
            case 0:
                y = a;
                x = b;
                break;
            case 1:
                y = b;
                x = a;
                break;
            case 2:
                y = b;
                x = (rng() & 1) ? b : -b;
                break;
            default:
                y = a;
                x = special[rng() % 8];
                break;
            }
            break;
        }
        case 4:
            x = At(rng, int(1 + rng() % 2046));
            if (rng() & 1) {
                y = DoubleOf(BitsOf(x) + (rng() % 17) - 8);
            } else {
                const int k = int(rng() % 120) - 60;
                y = DoubleOf(BitsOf(std::ldexp(x, k)) + (rng() % 9) - 4);
            }
            if (rng() & 1)
                y = -y;
            break;
        default:
            y = At(rng, int(rng() % 60) + ((rng() & 1) ? 0 : 1987));
            x = At(rng, int(rng() % 60) + ((rng() & 1) ? 0 : 1987));
            break;
        }
        if (rng() & 1) {
            const double t = x;
            x = y;
            y = t;
        }
        out.push_back({y, x});
    }
    return out;
}

} // namespace

int main(int argc, char **argv) {
    int n = 20000;
    if (argc == 3 && std::strcmp(argv[1], "--cases") == 0) {
        char *end = nullptr;
        n = int(std::strtol(argv[2], &end, 10));
        if (*end != '\0' || n <= 0) {
            std::fprintf(stderr, "mivolane-atan2-differential: not a count: %s\n", argv[2]);
            return 2;
        }
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: mivolane-atan2-differential [--cases N]\n");
        return 2;
    }
    mvmodel::UseBinary64Range();
    const char *names[] = {"random", "bits", "rotations", "axes", "near", "extremes"};
    std::mt19937_64 rng(20261226);
    long bad = 0;
    for (int c = 0; c < 6; ++c) {
        const std::vector<Pair> pairs = Class(c, n, rng);
        long classBad = 0;
        for (const Pair &p : pairs) {
            const mvmodel::Real y(BitsOf(p.y)), x(BitsOf(p.x));
            for (const auto &m : kModes) {
                mvmodel::SetRounding(m.mpfr);
                const Bits wantRad = mvmodel::atan2(y, x).ToBits(), wantDeg = mvmodel::atan2Degrees(y, x).ToBits();
                std::fesetround(m.fenv);
                const double rad = mivolane_atan2(p.y, p.x), deg = mivolane_atan2_deg(p.y, p.x);
                std::fesetround(FE_TONEAREST);
                if (!Same(BitsOf(rad), wantRad) || !Same(BitsOf(deg), wantDeg)) {
                    if (classBad < 10)
                        std::printf("%s: atan2(%a, %a) %s: 0x%016llx (model 0x%016llx), degrees 0x%016llx (model "
                                    "0x%016llx)\n",
                                    names[c],
                                    p.y,
                                    p.x,
                                    m.name,
                                    (unsigned long long)BitsOf(rad),
                                    (unsigned long long)wantRad,
                                    (unsigned long long)BitsOf(deg),
                                    (unsigned long long)wantDeg);
                    ++classBad;
                }
            }
        }
        std::printf("%-10s %d points, 4 modes, 2 units: %ld differences\n", names[c], n, classBad);
        bad += classBad;
    }
    mpfr_free_cache();
    return bad ? 1 : 0;
}
