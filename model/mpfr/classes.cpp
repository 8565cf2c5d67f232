// The classes' draws. The differential tests and the held-out generator
// call them in the same order, so a seed names the same inputs in both.
#include "classes.h"

#include "real.h"

#include <mivolane/mivolane.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace mvmodel {

// Indexed by MappingClass, so the names must keep the enum's order.
const char *const kMappingClassNames[kMappingClasses] = {
    "random", "affine", "cancel", "extreme", "subnormal", "w-zero", "w-near", "grid", "singular", "odd"};
// Indexed by the kind passed to MakeQuads, MakePairs and MakeRect; entries 1 to 4 match the cases
// in Coordinate, and entry 5 is kNear.
const char *const kFitClassNames[kFitClasses] = {"random", "grid", "huge", "tiny", "anywhere", "near"};
const char *const kPartsClassNames[kPartsClasses] = {
    "random", "rotation", "scale", "reflection", "singular", "extreme", "grid", "fraction"};
const char *const kAngleClassNames[kAngleClasses] = {"random", "bits", "rotations", "axes", "near", "extremes"};

namespace {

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

// d moved by up to `spread` units of its last place either way.
double Nudge(Rng &rng, double d, int spread) {
    // Adjacent doubles of one sign have consecutive bit patterns, so adding n to the bits moves n
    // places. A spread of 2 gives steps -2 to 2; a spread of 0 returns d but still consumes a
    // draw.
    return DoubleOf(BitsOf(d) + uint64_t(int64_t(rng() % uint64_t(2 * spread + 1)) - spread));
}
double Moderate(Rng &rng, int spread) {
    // The mask keeps the sign and the 52 mantissa bits, and e fills the exponent field. Magnitudes
    // run from 2^-spread to just under 2^(spread + 1): with spread 4, from 1/16 to below 32.
    uint64_t e = 1023 - spread + rng() % (2 * spread + 1);
    return DoubleOf((rng() & 0x800fffffffffffffu) | e << 52);
}
// Exponent fields 0 to 2046: zeros and subnormals can occur, while field 2047, infinities and
// NaNs, cannot.
double Anywhere(Rng &rng) { return DoubleOf((rng() & 0x800fffffffffffffu) | (rng() % 2047) << 52); }
double Small(Rng &rng) { return double(int(rng() % 17) - 8); }
// The remainder becomes signed before half is subtracted, so the result covers -half to half with
// both ends included.
double Integer(Rng &rng, int64_t half) { return double(int64_t(rng() % uint64_t(2 * half + 1)) - half); }
// A double with a random sign and mantissa and the exponent field ef.
double At(Rng &rng, int ef) { return DoubleOf((rng() & 0x800fffffffffffffu) | (uint64_t(ef) << 52)); }

const int kNear = 5;

double Coordinate(Rng &rng, int kind) {
    switch (kind) {
    case 1:
        return double(int(rng() % 33) - 16);
    case 2:
        return Moderate(rng, 4) * 0x1p900;
    case 3:
        return Moderate(rng, 4) * 0x1p-1000;
    case 4:
        // Fields 1 to 2045 only, so unlike Anywhere this gives neither zeros nor subnormals.
        return DoubleOf((rng() & 0x800fffffffffffffu) | (1 + rng() % 2045) << 52);
    default:
        return Moderate(rng, 6);
    }
}

// c moved onto the line through a and b, then a few ulps off it.
void NearlyCollinear(Rng &rng, const double *a, const double *b, double *c) {
    // t has either sign and a magnitude from 1/4 to below 8, so c may land between a and b or well
    // outside them. The old c is overwritten.
    double t = Moderate(rng, 2);
    c[0] = a[0] + t * (b[0] - a[0]);
    c[1] = a[1] + t * (b[1] - a[1]);
    // The unsigned sum wraps modulo 2^64, so rng() % 5 - 2 acts as a step from -2 to 2 in the last
    // place.
    c[1] = DoubleOf(BitsOf(c[1]) + rng() % 5 - 2);
}

} // namespace

// The nine entries and the point are drawn first for every kind, and the switch then overwrites
// what the class needs. Adding, removing or reordering a draw changes all later inputs of the same
// seed.
void MakeMapping(Rng &rng, int kind, double *e, double &x, double &y) {
    for (int i = 0; i < 9; ++i)
        e[i] = Moderate(rng, 8);
    x = Moderate(rng, 8);
    y = Moderate(rng, 8);
    switch (kind) {
    case kAffine:
        e[6] = e[7] = 0.0, e[8] = 1.0;
        break;
    case kCancel:
        // The third entry is minus the rounded sum of the row's other two terms, so each numerator
        // is left with little more than rounding error and the nudge.
        for (double *row : {e, e + 3})
            row[2] = Nudge(rng, -(row[0] * x + row[1] * y), 2);
        break;
    case kExtreme:
        for (int i = 0; i < 9; ++i)
            e[i] = Anywhere(rng);
        x = Anywhere(rng);
        y = Anywhere(rng);
        break;
    case kSubnormal:
        // The numerators stay below about 2^-980 and e[8] is at least 2^52, far above the other
        // terms of w, which sum to less than 2^19. The quotients therefore fall below 2^-1022, the
        // smallest normal double.
        for (int i = 0; i < 6; ++i)
            e[i] = Moderate(rng, 8) * 0x1p-1000;
        e[8] = Moderate(rng, 8) * 0x1p60;
        break;
    case kWZero: // small integers and a power of two: w cancels exactly
        x = Small(rng), y = Small(rng);
        e[6] = Small(rng), e[7] = Small(rng) * 0x1p-60;
        e[8] = -(e[6] * x + e[7] * y);
        break;
    case kWNear:
        e[8] = Nudge(rng, -(e[6] * x + e[7] * y), 1);
        break;
    case kGrid:
        // Numerators stay within 1000 * 100000 * 2 + 1000, far below 2^53, and w is a power of two
        // from 2^-10 to 2^10, so both the sums and the division are exact.
        for (int i = 0; i < 6; ++i)
            e[i] = Integer(rng, 1000);
        e[6] = e[7] = 0.0;
        e[8] = std::ldexp(1.0, int(rng() % 21) - 10);
        x = Integer(rng, 100000);
        y = Integer(rng, 100000);
        break;
    case kSingular: // row 2 the sum of rows 0 and 1: exact on small integers
        for (int i = 0; i < 6; ++i)
            e[i] = rng() % 2 ? Small(rng) : Moderate(rng, 4);
        for (int i = 0; i < 3; ++i)
            e[6 + i] = e[i] + e[3 + i];
        if (rng() % 2)
            e[8] = Nudge(rng, e[8], 1);
        break;
    case kOdd: {
        const double inf = std::numeric_limits<double>::infinity();
        const double odd[3] = {inf, -inf, std::numeric_limits<double>::quiet_NaN()};
        // Exactly one value is replaced: k from 0 to 8 picks a matrix entry, 9 picks x and 10
        // picks y.
        const unsigned k = unsigned(rng() % 11);
        (k < 9 ? e[k] : k == 9 ? x : y) = odd[rng() % 3];
        break;
    }
    default:
        break;
    }
}

void MakeQuads(Rng &rng, int kind, double *src, double *dst) {
    const int draw = kind == kNear ? 0 : kind;
    for (int i = 0; i < 8; ++i)
        src[i] = Coordinate(rng, draw);
    for (int i = 0; i < 8; ++i)
        dst[i] = Coordinate(rng, draw);
    // The source gets its third point near the line through its first two, the target its fourth
    // near the line through its second and third, so different corners degenerate in the two
    // quads.
    if (kind == kNear) {
        NearlyCollinear(rng, src, src + 2, src + 4);
        NearlyCollinear(rng, dst + 2, dst + 4, dst + 6);
    }
}

void MakePairs(Rng &rng, int kind, std::vector<double> &src, std::vector<double> &dst) {
    const int draw = kind == kNear ? 0 : kind;
    // At least 3 and at most 40 pairs, each taking two consecutive entries of src and dst.
    const std::size_t n = 3 + std::size_t(rng() % 38);
    src.resize(2 * n);
    dst.resize(2 * n);
    for (std::size_t i = 0; i < 2 * n; ++i) {
        src[i] = Coordinate(rng, draw);
        dst[i] = Coordinate(rng, draw);
    }
    // Only the source points are bent towards the line through the first two; the targets stay
    // general.
    if (kind == kNear)
        for (std::size_t i = 2; i < n; ++i)
            NearlyCollinear(rng, src.data(), src.data() + 2, src.data() + 2 * i);
}

void MakeRect(Rng &rng, int kind, long c, double *e, double *rect) {
    const int draw = kind == kNear ? 0 : kind;
    for (int i = 0; i < 9; ++i)
        e[i] = Coordinate(rng, draw);
    for (int i = 0; i < 4; ++i)
        rect[i] = Coordinate(rng, draw);
    if (c % 2)
        e[6] = e[7] = 0.0, e[8] = 1.0;
    // For even c, a remainder of 0 puts the zero of w at the corner (rect[0], rect[1]), and 2 puts
    // it midway between rect[0] and rect[2] at height rect[1]. With e[6] = 1, e[7] = 0 and x from
    // 0 to 4, the latter gives e[8] = -2, so w = 0 at x = 2.
    if (kind == kNear) // w = 0 through a corner, or across the rectangle
        e[8] = c % 4 < 2 ? -(e[6] * rect[0] + e[7] * rect[1]) : -e[6] * (rect[0] + rect[2]) / 2 - e[7] * rect[1];
}

void MakeParts(Rng &rng, int kind, long c, double *e) {
    for (int k = 0; k < 6; ++k)
        e[k] = Moderate(rng, 8);
    e[6] = e[7] = 0.0;
    e[8] = 1.0;
    switch (kind) {
    case kPartsRotation: {
        mivolane_matrix t;
        mivolane_identity(&t);
        // The first 361 values of c run through the degrees unscaled, the next 361 repeat them
        // with a scale, and so on: c = 0 is -180 degrees, c = 180 is 0.
        if (c / 361 % 2)
            mivolane_scale(&t, std::ldexp(1.0, int(rng() % 41) - 20), std::ldexp(1.0, int(rng() % 41) - 20));
        mivolane_rotate_deg(&t, double(c % 361 - 180));
        // Only the 2 x 2 part is taken from t; e[2] and e[5] keep their random draws.
        e[0] = t.m[0][0], e[1] = t.m[0][1], e[3] = t.m[1][0], e[4] = t.m[1][1];
        break;
    }
    case kPartsScale: {
        const double s[4] = {
            Moderate(rng, 4), Moderate(rng, 4), rng() % 2 ? Moderate(rng, 4) : 0.0, rng() % 2 ? Moderate(rng, 4) : 0.0};
        e[0] = s[0], e[4] = s[1], e[1] = 0, e[3] = 0;
        if (rng() % 2) // x += h y, then y += g x, on the scale
            e[1] = s[2] * s[1], e[3] = s[3] * s[0];
        break;
    }
    case kPartsReflection:
        // Negating column 1 flips the determinant's sign: rows (2, 1) and (1, 3) have 5, and
        // become (2, -1) and (1, -3) with -5.
        if (e[0] * e[4] - e[1] * e[3] > 0)
            e[1] = -e[1], e[4] = -e[4];
        break;
    case kPartsSingular: {
        const double h = Moderate(rng, 4);
        e[1] = e[0] * h;
        // One draw in three adds an offset below 2^-55, which rounding absorbs once e[3] * h
        // reaches 1; the others move the product by at most two units.
        e[4] = rng() % 3 == 0 ? e[3] * h + std::ldexp(Moderate(rng, 4), -60) : Nudge(rng, e[3] * h, int(rng() % 3));
        break;
    }
    case kPartsExtreme:
        for (int k = 0; k < 6; ++k)
            e[k] = Anywhere(rng);
        break;
    case kPartsGrid:
        for (int k = 0; k < 6; ++k)
            e[k] = double(int(rng() % 21) - 10);
        break;
    case kPartsFraction: {
        // The diagonal sum is about q * x and the difference e[3] - e[1] about p * x, so their
        // ratio is near p/q. The tiny e[4] and e[1] lie below the last place of the large entries,
        // which keeps the exact sums from being doubles.
        const double x = Moderate(rng, 4), p = double(1 + rng() % 9), q = double(1 + rng() % 9);
        e[0] = Nudge(rng, q * x, int(rng() % 3));
        e[4] = std::ldexp(Moderate(rng, 2), -60 - int(rng() % 40));
        e[3] = Nudge(rng, p * x, int(rng() % 3));
        e[1] = -std::ldexp(Moderate(rng, 2), -60 - int(rng() % 40));
        break;
    }
    default:
        break;
    }
}

void MakeAngle(Rng &rng, int kind, long c, double &y, double &x) {
    std::uniform_real_distribution<double> unit(-1, 1);
    const double special[] = {0.0, -0.0, HUGE_VAL, -HUGE_VAL, 1.0, -1.0, 0x1p-1074, -0x1.fffffffffffffp+1023};
    switch (kind) {
    case 0:
        y = unit(rng);
        x = unit(rng);
        break;
    case 1:
        // Both coordinates are redrawn if either is infinite or NaN, so the number of draws
        // consumed varies.
        do {
            y = DoubleOf(rng());
            x = DoubleOf(rng());
        } while (!std::isfinite(y) || !std::isfinite(x));
        break;
    case 2: {
        // (cos d, sin d) of the model, rounded to nearest, times 2^k.
        const int d = int(c % 721) - 360;
        // The rounding mode outlives this call, so the caller's is saved here and put back below.
        const mpfr_rnd_t was = Rounding();
        SetRounding(MPFR_RNDN);
        const Real deg(BitsOf(double(d)));
        // One k for both coordinates keeps the angle. The smallest nonzero sine or cosine, that of
        // 1 degree, is above 2^-6, so even 2^-1000 leaves it normal and the scaling exact.
        const int k = int(rng() % 2001) - 1000;
        y = std::ldexp(DoubleOf(sinDegrees(deg).ToBits()), k);
        x = std::ldexp(DoubleOf(cosDegrees(deg).ToBits()), k);
        SetRounding(was);
        break;
    }
    case 3: {
        // The switch pairs a special value with a normal b in either order, puts b on a diagonal,
        // or pairs two special values, such as zeros of both signs or two infinities.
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
        // Either y is within 8 units of x, for a ratio near 1, or within 4 units of x * 2^k with k
        // from -60 to 59.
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
        // Exponent fields come from 0 to 59 or from 1987 to 2046, so subnormals and the largest
        // finite doubles both occur, but no infinities.
        y = At(rng, int(rng() % 60) + ((rng() & 1) ? 0 : 1987));
        x = At(rng, int(rng() % 60) + ((rng() & 1) ? 0 : 1987));
        break;
    }
    // Half the points are mirrored in the diagonal, so a class that favours small y/x also yields
    // the large ratios. The draw is consumed for each kind.
    if (rng() & 1) {
        const double t = x;
        x = y;
        y = t;
    }
}

// Pairs read before a bad line stay in out, and error must point to a string, since failures write
// through it.
bool ReadAngles(const char *path, std::vector<std::pair<double, double>> &out, std::string *error) {
    std::FILE *f = std::fopen(path, "r");
    if (!f) {
        *error = "cannot read";
        return false;
    }
    char line[256];
    bool ok = true;
    while (ok && std::fgets(line, sizeof line, f)) {
        if (line[0] == '#' || line[0] == '\n')
            continue;
        char *end = nullptr, *end2 = nullptr;
        const double y = std::strtod(line, &end); // exact: 53 bits at most
        const double x = std::strtod(end, &end2);
        // Rejects a missing first or second number, text after the second (a trailing space
        // included) and NaNs; infinities pass. The '\0' case admits a last line without a newline.
        ok = !(end == line || end2 == end || (*end2 != '\n' && *end2 != '\0') || y != y || x != x);
        if (ok)
            out.emplace_back(y, x);
        else
            *error = "not a pair of hexadecimal doubles: " + std::string(line, std::strcspn(line, "\n"));
    }
    std::fclose(f);
    return ok;
}

} // namespace mvmodel
