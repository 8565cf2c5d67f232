// MivolaneC's decomposition, singular values and polar angle, as a client
// calls them, against the model (mvmodel, model/mpfr/parts.h: exact
// rationals and MPFR's atan2u), bit for bit, in the four rounding modes, on
// seeded classes of affine matrices:
//   random      entries of moderate size
//   rotation    the degree rotation by every integer degree in [-180, 180]
//               (case i is i mod 361 - 180), scaled by a power of two or not
//   scale       scales and shears of either sign, and their products
//   reflection  a random matrix with a negative determinant
//   singular    column 1 a rounded multiple of column 0, exactly or a few
//               units off, or nearly so with a tiny offset
//   extreme     entries with exponents over the whole range
//   grid        small integers: exact sums and products
//   fraction    polar sums m00 + m11 and m10 - m01 that are not doubles,
//               their ratio a few units from p/q for p, q in 1 .. 9 (the
//               diagonal too)
// then every published atan2 hard case (y, x) of src/atan2/data as the
// columns (x, y) and (0, 0), and as the similarity [[x, -y], [y, x]].
//   mivolane-parts-differential [--cases N] [--seed S] [--hard-cases DIR]
//                               [--hard-stride K]
// (N inputs per class, 2000; every K-th hard case, 1). Exit status 0 when every result agrees, 1 on a
// difference, 2 for bad input.
#include "parts.h"

#include <mivolane/mivolane.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

const int kFe[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
const mpfr_rnd_t kRnd[4] = {MPFR_RNDN, MPFR_RNDU, MPFR_RNDD, MPFR_RNDZ};
const char *const kModeName[4] = {"to nearest", "upward", "downward", "toward zero"};
const char *const kClassName[] = {
    "random", "rotation", "scale", "reflection", "singular", "extreme", "grid", "fraction", "hard"};
enum { kRandom, kRotation, kScale, kReflection, kSingular, kExtreme, kGrid, kFraction, kHard, kClasses = kHard };

uint64_t BitsOf(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}
double DoubleOf(uint64_t b) {
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}
bool Same(double a, double b) { return (a != a && b != b) || BitsOf(a) == BitsOf(b); }

std::mt19937_64 rng;

double Moderate(int spread) {
    uint64_t e = 1023 - spread + rng() % (2 * spread + 1);
    return DoubleOf((rng() & 0x800fffffffffffffu) | e << 52);
}
double Anywhere() { return DoubleOf((rng() & 0x800fffffffffffffu) | (rng() % 2047) << 52); }
double Nudge(double d, int spread) {
    return DoubleOf(BitsOf(d) + uint64_t(int64_t(rng() % uint64_t(2 * spread + 1)) - spread));
}

// The linear part a, b; c, d and the offsets of case i of the class.
void Make(int kind, long i, double *e) {
    for (int k = 0; k < 6; ++k)
        e[k] = Moderate(8);
    e[6] = e[7] = 0.0;
    e[8] = 1.0;
    switch (kind) {
    case kRotation: {
        mivolane_matrix t;
        mivolane_identity(&t);
        if (i / 361 % 2)
            mivolane_scale(&t, std::ldexp(1.0, int(rng() % 41) - 20), std::ldexp(1.0, int(rng() % 41) - 20));
        mivolane_rotate_deg(&t, double(i % 361 - 180));
        e[0] = t.m[0][0], e[1] = t.m[0][1], e[3] = t.m[1][0], e[4] = t.m[1][1];
        break;
    }
    case kScale: {
        const double s[4] = {Moderate(4), Moderate(4), rng() % 2 ? Moderate(4) : 0.0, rng() % 2 ? Moderate(4) : 0.0};
        e[0] = s[0], e[4] = s[1], e[1] = 0, e[3] = 0;
        if (rng() % 2) // x += h y, then y += g x, on the scale
            e[1] = s[2] * s[1], e[3] = s[3] * s[0];
        break;
    }
    case kReflection:
        if (e[0] * e[4] - e[1] * e[3] > 0)
            e[1] = -e[1], e[4] = -e[4];
        break;
    case kSingular: {
        const double h = Moderate(4);
        e[1] = e[0] * h;
        e[4] = rng() % 3 == 0 ? e[3] * h + std::ldexp(Moderate(4), -60) : Nudge(e[3] * h, int(rng() % 3));
        break;
    }
    case kExtreme:
        for (int k = 0; k < 6; ++k)
            e[k] = Anywhere();
        break;
    case kGrid:
        for (int k = 0; k < 6; ++k)
            e[k] = double(int(rng() % 21) - 10);
        break;
    case kFraction: {
        const double x = Moderate(4), p = double(1 + rng() % 9), q = double(1 + rng() % 9);
        e[0] = Nudge(q * x, int(rng() % 3));
        e[4] = std::ldexp(Moderate(2), -60 - int(rng() % 40));
        e[3] = Nudge(p * x, int(rng() % 3));
        e[1] = -std::ldexp(Moderate(2), -60 - int(rng() % 40));
        break;
    }
    default:
        break;
    }
}

long differences = 0, compared = 0;

std::string Show(const double *v, int n) {
    std::string s;
    char buf[40];
    for (int i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%s%a", i ? " " : "", v[i]);
        s += buf;
    }
    return s;
}

void Report(const char *function, int kind, int mode, const std::string &detail) {
    if (++differences <= 10)
        std::printf("%s, %s, %s: %s\n", function, kClassName[kind], kModeName[mode], detail.c_str());
}

// Every function on the entries e in every mode.
void Check(int kind, const double *e) {
    mivolane_matrix t;
    mivolane_set(&t, e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]);
    const std::string in = "M " + Show(e, 6);
    for (int m = 0; m < 4; ++m) {
        ++compared;
        double want[6] = {7, 7, 7, 7, 7, 7}, sv[2] = {7, 7}, polar = 7;
        const bool has = mvmodel::Decompose(e, kRnd[m], want);
        mvmodel::SingularValues(e, kRnd[m], &sv[0], &sv[1]);
        const bool proper = mvmodel::PolarAngle(e, kRnd[m], &polar);
        mivolane_parts p = {7, 7, 7, 7, 7, 7};
        double gsv[2] = {7, 7}, gpolar = 7;
        std::fesetround(kFe[m]);
        const int r = mivolane_decompose(&t, &p);
        const int rs = mivolane_singular_values(&t, &gsv[0], &gsv[1]);
        const int rp = mivolane_polar_angle(&t, &gpolar);
        std::fesetround(FE_TONEAREST);
        const double got[6] = {p.tx, p.ty, p.angle, p.sx, p.sy, p.k};
        bool same = r == int(has);
        for (int k = 0; k < 6; ++k)
            same = same && Same(got[k], want[k]);
        if (!same)
            Report("decompose", kind, m, in + ": got " + Show(got, 6) + ", model " + Show(want, 6));
        if (rs != int(has) || !Same(gsv[0], sv[0]) || !Same(gsv[1], sv[1]))
            Report("singular_values", kind, m, in + ": got " + Show(gsv, 2) + ", model " + Show(sv, 2));
        if (rp != int(proper) || !Same(gpolar, polar))
            Report("polar_angle",
                   kind,
                   m,
                   in + ": got " + std::to_string(rp) + " " + Show(&gpolar, 1) + ", model " +
                       std::to_string(int(proper)) + " " + Show(&polar, 1));
    }
}

// The pairs "y x" of every file in dir (hexadecimal floats; lines starting
// with # are comments).
std::vector<std::pair<double, double>> HardCases(const std::string &dir) {
    std::vector<std::pair<double, double>> pairs;
    for (const char *name :
         {"coremath_atan2_worst.txt", "coremath_atan2_nonregression.txt", "coremath_atan2_special.txt"}) {
        std::ifstream f(dir + "/" + name);
        if (!f) {
            std::fprintf(stderr, "mivolane-parts-differential: cannot read %s/%s\n", dir.c_str(), name);
            std::exit(2);
        }
        std::string line;
        while (std::getline(f, line)) {
            if (line.empty() || line[0] == '#')
                continue;
            std::istringstream s(line);
            std::string y, x;
            s >> y >> x;
            const double dy = std::strtod(y.c_str(), nullptr), dx = std::strtod(x.c_str(), nullptr);
            if (std::isfinite(dy) && std::isfinite(dx))
                pairs.emplace_back(dy, dx);
        }
    }
    return pairs;
}

} // namespace

int main(int argc, char **argv) {
    long cases = 2000;
    unsigned long long seed = 0x7061727473;
    std::string hard;
    unsigned long long stride = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        char *end = nullptr;
        if (a == "--hard-cases" && i + 1 < argc) {
            hard = argv[++i];
        } else if ((a == "--cases" || a == "--seed" || a == "--hard-stride") && i + 1 < argc) {
            const unsigned long long v = std::strtoull(argv[++i], &end, 0);
            if (*end != '\0' || (a != "--seed" && v == 0)) {
                std::fprintf(stderr, "mivolane-parts-differential: bad %s '%s'\n", a.c_str(), argv[i]);
                return 2;
            }
            if (a == "--cases")
                cases = long(v);
            else if (a == "--seed")
                seed = v;
            else
                stride = v;
        } else {
            std::fprintf(stderr,
                         "usage: mivolane-parts-differential [--cases N] [--seed S] [--hard-cases DIR] "
                         "[--hard-stride K]\n");
            return a == "--help" ? 0 : 2;
        }
    }
    rng.seed(seed);
    for (int kind = 0; kind < kClasses; ++kind)
        for (long c = 0; c < (kind == kRotation && cases < 722 ? 722 : cases); ++c) {
            double e[9];
            Make(kind, c, e);
            Check(kind, e);
        }
    long pairs = 0;
    const std::vector<std::pair<double, double>> hardCases =
        hard.empty() ? std::vector<std::pair<double, double>>() : HardCases(hard);
    for (std::size_t k = 0; k < hardCases.size(); k += stride) {
        const double y = hardCases[k].first, x = hardCases[k].second;
        const double column[9] = {x, 0, 0, y, 0, 0, 0, 0, 1}, similar[9] = {x, -y, 0, y, x, 0, 0, 0, 1};
        Check(kHard, column);
        Check(kHard, similar);
        ++pairs;
    }
    std::printf("%ld inputs per class, %d classes, %ld hard pairs, 4 modes: %ld of %ld compared differ\n",
                cases,
                kClasses,
                pairs,
                differences,
                compared);
    return differences == 0 && (hard.empty() || pairs > 0) ? 0 : 1;
}
