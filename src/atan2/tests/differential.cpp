// MivolaneC's mivolane_atan2 and mivolane_atan2_deg, as a client calls them,
// against the MPFR model (mvmodel::atan2, atan2Degrees), bit for bit, in the
// four rounding modes, on the model's seeded classes of points
// (model/mpfr/classes.h: random, bits, rotations, axes, near, extremes).
//   mivolane-atan2-differential [--cases N]   (N points per class; 20000)
// Exit status 0 when every result agrees, 1 on a difference, 2 for bad input.
#include "classes.h"
#include "real.h"

#include <mivolane/mivolane.h>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

typedef mvmodel::Bits Bits;

// Each row names one rounding direction twice, for the C++ environment and for MPFR; the two must
// agree, or the model would round differently from the library under test.
const struct {
    int fenv;
    mpfr_rnd_t mpfr;
    const char *name;
} kModes[4] = {{FE_TONEAREST, MPFR_RNDN, "to nearest"},
               {FE_UPWARD, MPFR_RNDU, "upward"},
               {FE_DOWNWARD, MPFR_RNDD, "downward"},
               {FE_TOWARDZERO, MPFR_RNDZ, "toward zero"}};

// Copies the representation, so the sign of a zero and a NaN's payload survive.
Bits BitsOf(double d) {
    Bits b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// Equality is on bits, so +0 and -0 differ. The exception is NaN: with the sign masked off, any
// pattern above infinity's is a NaN, so 0x7ff8000000000000 matches 0xfff8000000000001.
bool Same(Bits got, Bits want) {
    const Bits mag = ~(Bits(1) << 63), inf = Bits(0x7ff) << 52;
    return got == want || ((got & mag) > inf && (want & mag) > inf);
}

struct Pair {
    double y, x;
};

} // namespace

int main(int argc, char **argv) {
    int n = 20000;
    if (argc == 3 && std::strcmp(argv[1], "--cases") == 0) {
        char *end = nullptr;
        n = int(std::strtol(argv[2], &end, 10));
        // "12x" leaves end at the x and is refused; an empty argument parses as 0 and fails the
        // second test.
        if (*end != '\0' || n <= 0) {
            std::fprintf(stderr, "mivolane-atan2-differential: not a count: %s\n", argv[2]);
            return 2;
        }
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: mivolane-atan2-differential [--cases N]\n");
        return 2;
    }
    mvmodel::UseBinary64Range();
    const char *const *names = mvmodel::kAngleClassNames;
    // The fixed seed starts every run from the same generator state, which carries on from class
    // to class.
    mvmodel::Rng rng(20261226);
    long bad = 0;
    for (int c = 0; c < mvmodel::kAngleClasses; ++c) {
        long classBad = 0;
        for (long i = 0; i < n; ++i) {
            Pair p;
            mvmodel::MakeAngle(rng, c, i, p.y, p.x);
            const mvmodel::Real y(BitsOf(p.y)), x(BitsOf(p.x));
            for (const auto &m : kModes) {
                mvmodel::SetRounding(m.mpfr);
                // The model runs before fesetround, while the environment still rounds to nearest;
                // only the two library calls see m.fenv.
                const Bits wantRad = mvmodel::atan2(y, x).ToBits(), wantDeg = mvmodel::atan2Degrees(y, x).ToBits();
                std::fesetround(m.fenv);
                const double rad = mivolane_atan2(p.y, p.x), deg = mivolane_atan2_deg(p.y, p.x);
                // Restored at once, so that printing and the next model evaluation don't inherit
                // the tested mode.
                std::fesetround(FE_TONEAREST);
                // A point counts once per mode, even when both units differ, so a class reports at
                // most 4n.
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
    // Returning the count itself could hide failures: where exit statuses keep 8 bits, 256
    // differences would read as 0.
    return bad ? 1 : 0;
}
