// MivolaneC's correctly rounded mapping, inverse and exact predicates, as a
// client calls them, against the model (mvmodel, model/mpfr/cr.h), bit for
// bit, in the four rounding modes, on seeded classes of inputs:
//   random     projective matrices and points of moderate size
//   affine     the same with the projective row (0, 0, 1)
//   cancel     rows nearly orthogonal to the point: the numerators cancel
//   extreme    uniform exponents over the whole range: products overflow
//              and underflow double
//   subnormal  tiny numerators over a large w
//   w-zero     w exactly 0, the numerators left undivided
//   w-near     w a unit or so from cancelling
//   grid       integer entries and points, power-of-two w: exact images,
//              which must come out exact and map back to the point
//   singular   a row the sum of the others, exactly or but for one unit
//   odd        one entry or coordinate NaN or infinite
// The inverse runs on the point and on the library's image of it.
//   mivolane-cr-differential [--cases N] [--seed S] [--write FILE]
// (N inputs per class; 2000). --write compares nothing: it writes the cases
// with the model's answers for mivolane-cr-held-out, on a target without MPFR.
// Exit status 0 when every result agrees, 1 on a difference, 2 for bad input
// or a file that cannot be written.
#include "cr.h"

#include <mivolane/mivolane.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

const int kFe[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
const mpfr_rnd_t kRnd[4] = {MPFR_RNDN, MPFR_RNDU, MPFR_RNDD, MPFR_RNDZ};
const char *const kModeName[4] = {"to nearest", "upward", "downward", "toward zero"};
const char *const kClassName[] = {
    "random", "affine", "cancel", "extreme", "subnormal", "w-zero", "w-near", "grid", "singular", "odd"};
const int kClasses = 10;
enum { kRandom, kAffine, kCancel, kExtreme, kSubnormal, kWZero, kWNear, kGrid, kSingular, kOdd };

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

// d moved by up to `spread` units of its last place either way.
double Nudge(double d, int spread) {
    return DoubleOf(BitsOf(d) + uint64_t(int64_t(rng() % uint64_t(2 * spread + 1)) - spread));
}

double Moderate(int spread) {
    uint64_t e = 1023 - spread + rng() % (2 * spread + 1);
    return DoubleOf((rng() & 0x800fffffffffffffu) | e << 52);
}
double Anywhere() { return DoubleOf((rng() & 0x800fffffffffffffu) | (rng() % 2047) << 52); }
double Small() { return double(int(rng() % 17) - 8); }
double Integer(int64_t half) { return double(int64_t(rng() % uint64_t(2 * half + 1)) - half); }

// Entries e (row by row) and a point of the class.
void Make(int kind, double *e, double &x, double &y) {
    for (int i = 0; i < 9; ++i)
        e[i] = Moderate(8);
    x = Moderate(8);
    y = Moderate(8);
    switch (kind) {
    case kAffine:
        e[6] = e[7] = 0.0, e[8] = 1.0;
        break;
    case kCancel:
        for (double *row : {e, e + 3})
            row[2] = Nudge(-(row[0] * x + row[1] * y), 2);
        break;
    case kExtreme:
        for (int i = 0; i < 9; ++i)
            e[i] = Anywhere();
        x = Anywhere();
        y = Anywhere();
        break;
    case kSubnormal:
        for (int i = 0; i < 6; ++i)
            e[i] = Moderate(8) * 0x1p-1000;
        e[8] = Moderate(8) * 0x1p60;
        break;
    case kWZero: // small integers and a power of two: w cancels exactly
        x = Small(), y = Small();
        e[6] = Small(), e[7] = Small() * 0x1p-60;
        e[8] = -(e[6] * x + e[7] * y);
        break;
    case kWNear:
        e[8] = Nudge(-(e[6] * x + e[7] * y), 1);
        break;
    case kGrid:
        for (int i = 0; i < 6; ++i)
            e[i] = Integer(1000);
        e[6] = e[7] = 0.0;
        e[8] = std::ldexp(1.0, int(rng() % 21) - 10);
        x = Integer(100000);
        y = Integer(100000);
        break;
    case kSingular: // row 2 the sum of rows 0 and 1: exact on small integers
        for (int i = 0; i < 6; ++i)
            e[i] = rng() % 2 ? Small() : Moderate(4);
        for (int i = 0; i < 3; ++i)
            e[6 + i] = e[i] + e[3 + i];
        if (rng() % 2)
            e[8] = Nudge(e[8], 1);
        break;
    case kOdd: {
        const double inf = std::numeric_limits<double>::infinity();
        const double odd[3] = {inf, -inf, std::numeric_limits<double>::quiet_NaN()};
        const unsigned k = unsigned(rng() % 11);
        (k < 9 ? e[k] : k == 9 ? x : y) = odd[rng() % 3];
        break;
    }
    default:
        break;
    }
}

long differences = 0;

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

// Bit patterns, 16 hex digits each: the line format of mivolane-cr-held-out.
void Put(std::FILE *f, const double *v, int n) {
    for (int i = 0; i < n; ++i)
        std::fprintf(f, " %016llx", static_cast<unsigned long long>(BitsOf(v[i])));
}

// Per input: "T mode e x y X Y" and "I mode e X Y r x y" in each mode (the
// inverse of the point and of its image; x y zero where r is 0), then
// "D e sign" and "A e affine".
bool Write(long cases, std::FILE *f) {
    for (int kind = 0; kind < kClasses; ++kind) {
        for (long c = 0; c < cases; ++c) {
            double e[9], p[2];
            Make(kind, e, p[0], p[1]);
            for (int m = 0; m < 4; ++m) {
                double image[2];
                mvmodel::TransformPointCR(e, p[0], p[1], kRnd[m], &image[0], &image[1]);
                std::fprintf(f, "T %d", m);
                Put(f, e, 9);
                Put(f, p, 2);
                Put(f, image, 2);
                std::fputc('\n', f);
                for (const double *q : {static_cast<const double *>(p), static_cast<const double *>(image)}) {
                    double pre[2] = {0.0, 0.0};
                    const bool exists = mvmodel::InversePointCR(e, q[0], q[1], kRnd[m], &pre[0], &pre[1]);
                    std::fprintf(f, "I %d", m);
                    Put(f, e, 9);
                    Put(f, q, 2);
                    std::fprintf(f, " %d", exists ? 1 : 0);
                    Put(f, pre, 2);
                    std::fputc('\n', f);
                }
            }
            std::fprintf(f, "D");
            Put(f, e, 9);
            std::fprintf(f, " %d\nA", mvmodel::DeterminantSign(e));
            Put(f, e, 9);
            std::fprintf(f, " %d\n", mvmodel::IsAffine(e) ? 1 : 0);
        }
    }
    return std::fflush(f) == 0 && !std::ferror(f);
}

void Run(long cases) {
    for (int kind = 0; kind < kClasses; ++kind) {
        for (long c = 0; c < cases; ++c) {
            double e[9], x, y;
            Make(kind, e, x, y);
            mivolane_matrix t;
            mivolane_set(&t, e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]);
            const std::string in = "M " + Show(e, 9) + " point " + Show(&x, 1) + " " + Show(&y, 1);
            for (int m = 0; m < 4; ++m) {
                double want[2], got[2], xy[2] = {x, y}, batch[2];
                mvmodel::TransformPointCR(e, x, y, kRnd[m], &want[0], &want[1]);
                std::fesetround(kFe[m]);
                mivolane_transform_point_cr(&t, x, y, &got[0], &got[1]);
                mivolane_map_points_cr(&t, xy, batch, 1);
                std::fesetround(FE_TONEAREST);
                if (!Same(got[0], want[0]) || !Same(got[1], want[1]) || !Same(batch[0], got[0]) ||
                    !Same(batch[1], got[1]))
                    Report("transform_point_cr",
                           kind,
                           m,
                           in + ": got " + Show(got, 2) + " batch " + Show(batch, 2) + ", model " + Show(want, 2));
                if (kind == kGrid && m == 0 && !Same(want[0], (e[0] * x + e[1] * y + e[2]) / e[8]))
                    Report("model", kind, m, in + ": the exact image is not " + Show(want, 1));
                // The inverse, of the point itself and of its image.
                const double from[2][2] = {{x, y}, {got[0], got[1]}};
                for (int k = 0; k < 2; ++k) {
                    const double *p = from[k];
                    double back[2] = {7.0, 7.0}, pre[2] = {7.0, 7.0};
                    const bool exists = mvmodel::InversePointCR(e, p[0], p[1], kRnd[m], &pre[0], &pre[1]);
                    std::fesetround(kFe[m]);
                    const int r = mivolane_inverse_point_cr(&t, p[0], p[1], &back[0], &back[1]);
                    std::fesetround(FE_TONEAREST);
                    const bool same = exists ? r == 1 && Same(back[0], pre[0]) && Same(back[1], pre[1])
                                             : r == 0 && std::isnan(back[0]) && std::isnan(back[1]);
                    if (!same)
                        Report("inverse_point_cr",
                               kind,
                               m,
                               "M " + Show(e, 9) + " point " + Show(p, 2) + ": got " + std::to_string(r) + " " +
                                   Show(back, 2) + ", model " + (exists ? Show(pre, 2) : std::string("none")));
                    if (kind == kGrid && k == 1 && m == 0 && (!exists || pre[0] != x || pre[1] != y))
                        Report("model", kind, m, in + ": the preimage of the exact image is not the point");
                }
            }
            const int sign = mvmodel::DeterminantSign(e), gs = mivolane_determinant_sign(&t);
            if (gs != sign)
                Report("determinant_sign",
                       kind,
                       0,
                       in + ": got " + std::to_string(gs) + ", model " + std::to_string(sign));
            const int affine = mvmodel::IsAffine(e) ? 1 : 0, ga = mivolane_is_affine(&t);
            if (ga != affine)
                Report("is_affine", kind, 0, in + ": got " + std::to_string(ga) + ", model " + std::to_string(affine));
        }
    }
}

} // namespace

int main(int argc, char **argv) {
    long cases = 2000;
    unsigned long long seed = 0x6372;
    const char *write = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        char *end = nullptr;
        if (a == "--write" && i + 1 < argc) {
            write = argv[++i];
        } else if ((a == "--cases" || a == "--seed") && i + 1 < argc) {
            const unsigned long long v = std::strtoull(argv[++i], &end, 0);
            if (*end != '\0' || (a == "--cases" && v == 0)) {
                std::fprintf(stderr, "mivolane-cr-differential: bad %s '%s'\n", a.c_str(), argv[i]);
                return 2;
            }
            if (a == "--cases")
                cases = long(v);
            else
                seed = v;
        } else {
            std::fprintf(stderr, "usage: mivolane-cr-differential [--cases N] [--seed S] [--write FILE]\n");
            return a == "--help" ? 0 : 2;
        }
    }
    rng.seed(seed);
    if (write) {
        std::FILE *f = std::fopen(write, "w");
        const bool written = f && Write(cases, f);
        if (!f || std::fclose(f) != 0 || !written) {
            std::fprintf(stderr, "mivolane-cr-differential: cannot write '%s'\n", write);
            std::remove(write);
            return 2;
        }
        return 0;
    }
    Run(cases);
    std::printf("%ld inputs per class, %d classes, 4 modes: %ld differences\n", cases, kClasses, differences);
    return differences == 0 ? 0 : 1;
}
