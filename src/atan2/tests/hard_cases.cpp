// atan2 and atan2_deg of every published hard-to-round pair (data/, its
// README names the source) and of this folder's own search, each with both
// signs of y and of x and in both orders, against MPFR, bit for bit, in the
// four rounding modes; the accurate path alone as well. MPFR rounds each
// angle once, to nearest, and its ternary value gives the other modes.
//   mivolane-atan2-hard-cases --expect N FILE...
// N: the distinct pairs the files must hold, so that a cut file fails.
// Exit status 0 when every result agrees, 1 on a difference, 2 for bad input.
#include "atan2.h"
#include "classes.h"
#include "paths.h"
#include "reference.h"

#include <cfenv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using atan2ref::Bits;

[[noreturn]] void Fail(const char *what, const char *where) {
    std::fprintf(stderr, "mivolane-atan2-hard-cases: %s: %s\n", what, where);
    std::exit(2);
}

// The differences for one pair and its mirror in the x axis (y and -y),
// each printed.
long Check(double y, double x) {
    long bad = 0;
    const bool finite = y - y == 0 && x - x == 0 && y != 0 && x != 0;
    for (int degrees = 0; degrees < 2; ++degrees) {
        // |y| = |x| in degrees is exact and never reaches the paths.
        const bool paths = finite && !(degrees && (atan2ref::BitsOf(y) << 1) == (atan2ref::BitsOf(x) << 1));
        Bits want[2][4];
        atan2ref::References(y, x, degrees != 0, want[0], want[1]);
        for (int mirror = 0; mirror < 2; ++mirror) {
            const double Y = mirror ? -y : y;
            for (int m = 0; m < 4; ++m) {
                std::fesetround(atan2ref::kModes[m].fenv);
                const double got = degrees ? mivolane_internal::atan2_deg(Y, x) : mivolane_internal::atan2(Y, x);
                const double accurate = paths ? mivolane_internal::atan2_accurate(Y, x, degrees != 0) : got;
                double first = got; // the double path where it decides
                if (paths)
                    mivolane_internal::atan2_double(Y, x, degrees != 0, &first);
                std::fesetround(FE_TONEAREST);
                const Bits w = want[mirror][m];
                if (!atan2ref::Same(atan2ref::BitsOf(got), w) || !atan2ref::Same(atan2ref::BitsOf(accurate), w) ||
                    !atan2ref::Same(atan2ref::BitsOf(first), w)) {
                    std::printf("%s(%a, %a), %s: 0x%016llx (accurate path 0x%016llx, double path 0x%016llx), "
                                "MPFR 0x%016llx\n",
                                degrees ? "atan2_deg" : "atan2",
                                Y,
                                x,
                                atan2ref::kModes[m].name,
                                static_cast<unsigned long long>(atan2ref::BitsOf(got)),
                                static_cast<unsigned long long>(atan2ref::BitsOf(accurate)),
                                static_cast<unsigned long long>(atan2ref::BitsOf(first)),
                                static_cast<unsigned long long>(w));
                    ++bad;
                }
            }
        }
    }
    return bad;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 4 || std::strcmp(argv[1], "--expect") != 0)
        Fail("usage", "mivolane-atan2-hard-cases --expect N FILE...");
    char *end = nullptr;
    const long expect = std::strtol(argv[2], &end, 10);
    if (*end != '\0' || expect <= 0)
        Fail("not a count", argv[2]);
    std::vector<std::pair<double, double>> pairs;
    std::string error;
    for (int i = 3; i < argc; ++i)
        if (!mvmodel::ReadAngles(argv[i], pairs, &error))
            Fail(error.c_str(), argv[i]);
    std::set<std::pair<Bits, Bits>> distinct;
    for (const auto &p : pairs)
        distinct.emplace(atan2ref::BitsOf(p.first), atan2ref::BitsOf(p.second));
    if (long(distinct.size()) != expect) {
        std::fprintf(stderr, "mivolane-atan2-hard-cases: %zu distinct pairs, expected %ld\n", distinct.size(), expect);
        return 2;
    }
    atan2ref::UseBinary64Range();
    long bad = 0;
    for (const auto &p : pairs)
        for (int v = 0; v < 4; ++v) { // both signs of x, both orders; Check takes both signs of y
            double y = p.first, x = (v & 1) ? -p.second : p.second;
            if (v & 2) {
                const double t = x;
                x = y;
                y = t;
            }
            bad += Check(y, x);
        }
    mpfr_free_cache();
    std::printf("%zu pairs, 8 variants each, 2 units, 4 modes: %ld differences\n", pairs.size(), bad);
    return bad ? 1 : 0;
}
