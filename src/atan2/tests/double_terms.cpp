// Prints the double path's terms on seeded pairs, one line each: the path
// (0 node, 1 small-argument), the unit (0 radians, 1 degrees), then base h,
// l, node h, l, d0, d1 (or 0, 0, 0, 2^-2k, q0, q1) and the code's h and t in
// hexadecimal; first a line of the constants kh kl kk k3 k5 k7 k9. Read by
// proofs/check_double.py, which evaluates the Gappa scripts' formula.
//   mivolane-atan2-double-terms COUNT
#include "paths.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

int main(int argc, char **argv) {
    const long count = argc == 2 ? std::strtol(argv[1], nullptr, 10) : 0;
    if (count <= 0) {
        std::fprintf(stderr, "usage: mivolane-atan2-double-terms COUNT\n");
        return 2;
    }
    double c[7];
    mivolane_internal::atan2_double_constants(c);
    std::printf("constants");
    for (double v : c)
        std::printf(" %a", v);
    std::printf("\n");
    std::mt19937_64 rng(20261226);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (long n = 0; n < count; ++n) {
        // Points in the square, and ratios below 2^-9 either way round.
        double y = unit(rng), x = unit(rng);
        if (n % 3 == 1)
            y = std::ldexp(y, -9 - int(rng() % 60));
        if (n % 3 == 2)
            x = std::ldexp(x, -9 - int(rng() % 60));
        if (y == 0 || x == 0)
            continue;
        for (int degrees = 0; degrees < 2; ++degrees) {
            double t[8] = {NAN, NAN, NAN, NAN, NAN, NAN, NAN, NAN};
            const int path = mivolane_internal::atan2_double_terms(y, x, degrees != 0, t);
            if (path < 0 || t[7] != t[7])
                continue;
            std::printf("%d %d", path, degrees);
            for (double v : t)
                std::printf(" %a", v);
            std::printf("\n");
        }
    }
    return 0;
}
