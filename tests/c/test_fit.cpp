// The fits and mivolane_map_rect against exact rationals (GMP), in all four
// rounding modes. The oracle solves each system by Gaussian elimination, not
// by the library's determinants, and rounds through MPFR.
#include "fits.h"
#include "mivolane/mivolane.h"
#include <mivolane/Fit.h>

#include <gmpxx.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Holds the exact value of a finite double without rounding. NaN and infinity have no rational
// value, so the tests that build a Q use finite numbers.
typedef mpq_class Q;

// Reads the representation with memcpy, which is defined behaviour where a pointer cast would
// break the aliasing rules.
uint64_t Bits(double x) {
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}
double FromBits(uint64_t b) {
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}
// Two NaNs count as equal whatever their sign or payload. Everything else is compared by
// representation, so +0 and -0 differ although == would accept them.
bool SameBits(double a, double b) { return (a != a && b != b) || Bits(a) == Bits(b); }

// These three tables are read with the same index m, so their order must agree: entry 1 is upward
// in the C environment, in MPFR and in the messages.
const int kFeModes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
const mpfr_rnd_t kMpfrModes[] = {MPFR_RNDN, MPFR_RNDU, MPFR_RNDD, MPFR_RNDZ};
const char *const kModeNames[] = {"nearest", "upward", "downward", "toward zero"};

// Turns one operand into a rational so that GMP does the arithmetic around it. Exact(0.1) +
// Exact(0.2) is the true sum of those two doubles, while 0.1 + 0.2 would be rounded before it
// reached GMP.
Q Exact(double x) {
    Q q(x);
    return q;
}

// Prints with %a, whose hexadecimal digits give each double exactly, so the input of a failing
// case can be pasted back bit for bit.
std::string Show(const double *v, int n) {
    std::string s;
    char buf[64];
    for (int i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%s%a", i ? " " : "", v[i]);
        s += buf;
    }
    return s;
}

// The function under test in mode m against the model's answer in that
// mode: the same entries bit for bit, or "no transform" with *out untouched.
// model(r, want) returns whether a transform exists.
template <class Call, class Model> void Expect(const Call &call, const Model &model, int m, const std::string &what) {
    // out and want start from the same marker, 12345. When no transform exists and the model
    // leaves its array alone, the entry loop at the end therefore checks that the call wrote
    // nothing either.
    mivolane_matrix out;
    for (int i = 0; i < 9; ++i)
        out.m[i / 3][i % 3] = 12345.0;
    double want[9];
    for (double &w : want)
        w = 12345.0;
    // Runs before the mode changes: MPFR gets its rounding as an argument, and the model's other
    // work stays in round-to-nearest. Only the call under test runs in mode m, and nearest is back
    // before any message is formatted.
    const bool exists = model(kMpfrModes[m], want);
    std::fesetround(kFeModes[m]);
    int r = call(&out);
    std::fesetround(FE_TONEAREST);
    // A failed ASSERT returns from this function only. A caller that goes on to use the result has
    // to ask HasFatalFailure itself.
    ASSERT_EQ(r, exists ? 1 : 0) << what << " in " << kModeNames[m];
    const double *e = &out.m[0][0];
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(SameBits(e[i], want[i])) << what << " in " << kModeNames[m] << ": entry " << i << " is " << e[i]
                                             << " (" << Show(&e[i], 1) << "), expected " << Show(&want[i], 1);
}

// The model's fit, as Expect takes it.
#define MODEL(call) [&](mpfr_rnd_t r, double *w) { return call; }

// A known answer in every mode, or none.
auto Known(const double *e) {
    // Captures the pointer, not the nine entries, so the array must outlive the returned function.
    // The mode is ignored because a result that is itself a double rounds to itself in all four.
    return [e](mpfr_rnd_t, double *w) {
        for (int i = 0; i < 9; ++i)
            w[i] = e[i];
        return true;
    };
}
auto None() {
    // Leaves the array alone, so the markers set by Expect remain the expected output.
    return [](mpfr_rnd_t, double *) { return false; };
}

// rms must be the smallest double whose square times n is at least the exact
// sum of squared residuals of the returned coefficients.
void ExpectRms(
    const mivolane_matrix &t, size_t n, const double *src, const double *dst, double rms, const std::string &what) {
    // RmsUp takes no rounding mode: the least upper bound is one number, and the library must
    // return it whichever mode the caller had set.
    const double want = mvmodel::RmsUp(&t.m[0][0], n, src, dst);
    EXPECT_TRUE(SameBits(rms, want)) << what << ": rms " << Show(&rms, 1) << ", the least bound " << Show(&want, 1);
}

class Fit : public ::testing::Test {
protected:
    // The exponent range is MPFR state, not part of each number. It is opened to its limits once,
    // before the first test, so that products of huge or tiny coordinates keep their exponents.
    static void SetUpTestSuite() {
        mpfr_set_emin(mpfr_get_emin_min());
        mpfr_set_emax(mpfr_get_emax_max());
    }
    // Needed when an ASSERT fails between the two fesetround calls of a test: the early return
    // would otherwise leave a directed mode set for the next test.
    void TearDown() override { std::fesetround(FE_TONEAREST); }
    // The seed is fixed and GoogleTest builds a new fixture for each test, so a test draws the
    // same numbers whether it runs alone or after others.
    std::mt19937_64 rng{29};

    double Moderate(int spread) {
        // Draws the biased exponent from 1023 - spread to 1023 + spread; the mask below keeps a
        // random sign and 52 random fraction bits. Moderate(6) thus has a magnitude from 1/64 to
        // just under 128, and is not zero, subnormal or infinite.
        uint64_t e = 1023 - spread + rng() % (2 * spread + 1);
        return FromBits((rng() & 0x800fffffffffffffu) | e << 52);
    }
    // Anywhere in the double range short of overflow in one coordinate.
    double Wide() { return FromBits((rng() & 0x800fffffffffffffu) | (1 + rng() % 2045) << 52); }
    // Whole numbers from -16 to 16. The cast to int comes before the subtraction, which would wrap
    // in unsigned arithmetic. With 33 values per axis, repeated points and exactly collinear
    // triples do turn up.
    double Small() { return double(int(rng() % 33) - 16); }
    // Points of one class: 0 random, 1 grid, 2 huge, 3 tiny, 4 anywhere.
    double Coordinate(int kind) {
        // The scale factors are powers of two and keep every result normal, so they cost no bits.
        // Huge values lie near 2^900 and tiny ones near 2^-1000: a product of two overflows or
        // underflows a double, so plain double determinants would fail here.
        switch (kind) {
        case 0:
            return Moderate(6);
        case 1:
            return Small();
        case 2:
            return Moderate(4) * 0x1p900;
        case 3:
            return Moderate(4) * 0x1p-1000;
        default:
            return Wide();
        }
    }
    // c nudged off the line through a and b by a few ulps.
    void NearlyCollinear(const double *a, const double *b, double *c) {
        // The factor has either sign and a magnitude from 1/4 to just under 8, so c can fall
        // between a and b or outside them.
        double t = Moderate(2);
        c[0] = a[0] + t * (b[0] - a[0]);
        c[1] = a[1] + t * (b[1] - a[1]);
        // Moves c[1] by -2 to +2 representable steps. At 0 the point is off the line only by the
        // rounding of the two lines above, which leaves a determinant that is tiny or exactly
        // zero.
        c[1] = FromBits(Bits(c[1]) + rng() % 5 - 2);
    }
};

// Some loops run past this count to add special classes. They take kind % kKinds for the
// coordinates, so class 5 starts from random ones, and they must not index kKindNames with the raw
// kind.
const int kKinds = 5;
const char *const kKindNames[] = {"random", "grid", "huge", "tiny", "anywhere"};

TEST_F(Fit, AffineMatchesTheExactSolution) {
    for (int kind = 0; kind < kKinds + 1; ++kind)
        for (int i = 0; i < 400; ++i) {
            double src[6], dst[6];
            for (int k = 0; k < 6; ++k) {
                src[k] = Coordinate(kind % kKinds);
                dst[k] = Coordinate(kind % kKinds);
            }
            if (kind == kKinds)
                NearlyCollinear(src, src + 2, src + 4);

            std::string what = std::string(kind == kKinds ? "nearly collinear" : kKindNames[kind]) + " src " +
                               Show(src, 6) + " dst " + Show(dst, 6);
            // The same points go through all four modes, and the model is evaluated again for
            // each, since the correctly rounded entries can differ between them.
            for (int m = 0; m < 4; ++m)
                Expect([&](mivolane_matrix *o) { return mivolane_fit_affine(src, dst, o); },
                       MODEL(mvmodel::FitAffine(src, dst, r, w)),
                       m,
                       what);
        }
}

TEST_F(Fit, ProjectiveMatchesTheExactSolution) {
    for (int kind = 0; kind < kKinds + 1; ++kind)
        for (int i = 0; i < 150; ++i) {
            double src[8], dst[8];
            for (int k = 0; k < 8; ++k) {
                src[k] = Coordinate(kind % kKinds);
                dst[k] = Coordinate(kind % kKinds);
            }
            // Bends the last three destination corners almost into a line and leaves the first
            // where it was, which brings the projective system close to singular.
            if (kind == kKinds)
                NearlyCollinear(dst + 2, dst + 4, dst + 6);

            std::string what = std::string(kind == kKinds ? "nearly degenerate" : kKindNames[kind]) + " src " +
                               Show(src, 8) + " dst " + Show(dst, 8);
            for (int m = 0; m < 4; ++m)
                Expect([&](mivolane_matrix *o) { return mivolane_fit_projective(src, dst, o); },
                       MODEL(mvmodel::FitProjective(src, dst, r, w)),
                       m,
                       what);
        }
}

// Degenerate quads and the map with m22 = 0 are refused, leaving *out as it
// was; so are NaN and infinite coordinates.
TEST_F(Fit, NoTransformLeavesTheOutputUntouched) {
    const double inf = HUGE_VAL, nan = std::nan("");
    // Points are stored as x, y pairs. The collinear rows have three of their four corners on y =
    // x, which is already enough to rule out a projective map.
    struct {
        const char *name;
        double src[8], dst[8];
    } quads[] = {
        {"collinear src", {0, 0, 1, 1, 2, 2, 0, 1}, {0, 0, 1, 0, 1, 1, 0, 1}},
        {"collinear dst", {0, 0, 1, 0, 1, 1, 0, 1}, {0, 0, 1, 1, 2, 2, 0, 1}},
        {"repeated corner", {0, 0, 0, 0, 1, 1, 0, 1}, {0, 0, 1, 0, 1, 1, 0, 1}},
        {"NaN", {0, 0, 1, 0, 1, 1, 0, nan}, {0, 0, 1, 0, 1, 1, 0, 1}},
        {"infinite", {0, 0, 1, 0, 1, 1, 0, 1}, {0, 0, inf, 0, 1, 1, 0, 1}},
    };
    for (const auto &q : quads)
        for (int m = 0; m < 4; ++m)
            Expect([&](mivolane_matrix *o) { return mivolane_fit_projective(q.src, q.dst, o); }, None(), m, q.name);
    // M = [1 0 1; 0 1 0; 1 1 0] (m22 = 0, not singular) at points where
    // w = x + y is a power of two, so that the images are exact.
    const double src[8] = {1, 0, 0, 1, 1, 1, 3, 5};
    double dst[8];
    // The four points have w = 1, 1, 2 and 8, giving the images (2, 0), (1, 1), (1, 0.5) and (0.5,
    // 0.625), none of them rounded.
    for (size_t i = 0; i < 4; ++i) {
        double x = src[2 * i], y = src[2 * i + 1], w = x + y;
        dst[2 * i] = (x + 1) / w;
        dst[2 * i + 1] = y / w;
    }
    double c[9];
    // Guards the fixture: had any image been rounded, the points would describe a neighbouring map
    // with a nonzero m22, and a refusal below would prove nothing.
    ASSERT_FALSE(mvmodel::FitProjective(src, dst, MPFR_RNDN, c)) << "the fixture lost m22 = 0";
    for (int m = 0; m < 4; ++m)
        Expect([&](mivolane_matrix *o) { return mivolane_fit_projective(src, dst, o); }, None(), m, "m22 = 0");
    const double tri[6] = {0, 0, 1, 1, 2, 2}, ok[6] = {0, 0, 1, 0, 0, 1}, bad[6] = {0, 0, 1, nan, 0, 1};
    for (int m = 0; m < 4; ++m) {
        Expect([&](mivolane_matrix *o) { return mivolane_fit_affine(tri, ok, o); }, None(), m, "collinear");
        Expect([&](mivolane_matrix *o) { return mivolane_fit_affine(ok, bad, o); }, None(), m, "NaN");
    }
}

// A small integer matrix (m22 = 1) and points whose images are exact doubles
// (w a power of two at each): fitting the images gives the matrix back.
TEST_F(Fit, RoundTripsGiveTheMatrixBack) {
    // Many draws are thrown away, so the loop counts the cases it keeps. The cap on trials ends it
    // if too few qualify, and the check after the loop then reports the shortfall.
    int found = 0;
    for (int trial = 0; found < 200 && trial < 200000; ++trial) {
        double e[9];
        for (int i = 0; i < 8; ++i)
            e[i] = double(int(rng() % 9) - 4);
        e[8] = 1.0;
        // Alternates on the cases kept, not on the trials, so a rejected draw is replaced by one
        // of the same kind and the 200 cases split into 100 affine and 100 projective.
        bool affine = found % 2 == 0;
        if (affine)
            e[6] = e[7] = 0.0;
        mivolane_matrix t;
        mivolane_set(&t, e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]);
        double src[8], dst[8];
        size_t got = 0;
        for (int tries = 0; got < 4 && tries < 200; ++tries) {
            double x = Small(), y = Small(), w = e[6] * x + e[7] * y + 1.0;
            int k;
            // frexp gives a fraction in [0.5, 1), which is exactly 0.5 only for a power of two: w
            // = 6 gives 0.75 and is skipped, w = -8 gives 0.5 and is kept. Dividing the small
            // integers below by such a w is exact.
            if (w == 0.0 || std::frexp(std::fabs(w), &k) != 0.5)
                continue;
            src[2 * got] = x;
            src[2 * got + 1] = y;
            dst[2 * got] = (e[0] * x + e[1] * y + e[2]) / w;
            dst[2 * got + 1] = (e[3] * x + e[4] * y + e[5]) / w;
            ++got;
        }
        if (got < 4)
            continue;
        double c[9];
        // The drawn points may repeat or be collinear and then fix no matrix. The affine fit reads
        // only the first three of the four points.
        if (!(affine ? mvmodel::FitAffine(src, dst, MPFR_RNDN, c) : mvmodel::FitProjective(src, dst, MPFR_RNDN, c)))
            continue;
        ++found;
        std::string what = std::string(affine ? "affine" : "projective") + " M " + Show(e, 9) + " src " + Show(src, 8);
        // One expected matrix serves all modes, as the exact solution consists of doubles. Its
        // zeros are +0, so the fit has to return +0 when rounding downward too.
        for (int m = 0; m < 4; ++m) {
            if (affine)
                Expect([&](mivolane_matrix *o) { return mivolane_fit_affine(src, dst, o); }, Known(e), m, what);
            else
                Expect([&](mivolane_matrix *o) { return mivolane_fit_projective(src, dst, o); }, Known(e), m, what);
        }
    }
    EXPECT_EQ(found, 200);
}

TEST_F(Fit, RectMatchesSkiasFormulasExactly) {
    for (int kind = 0; kind < kKinds; ++kind)
        for (int i = 0; i < 300; ++i) {
            // Stored as x0, y0, x1, y1: the swaps below order entries 0 and 2, then 1 and 3.
            double s[4], d[4];
            for (int k = 0; k < 4; ++k) {
                s[k] = Coordinate(kind);
                d[k] = Coordinate(kind);
            }
            if (i % 3 != 0) { // mostly well-ordered rectangles
                if (s[0] > s[2])
                    std::swap(s[0], s[2]);
                if (s[1] > s[3])
                    std::swap(s[1], s[3]);
                if (d[0] > d[2])
                    std::swap(d[0], d[2]);
                if (d[1] > d[3])
                    std::swap(d[1], d[3]);
            }
            // Comes after the ordering, so the destination has zero width whether or not its
            // corners were swapped.
            if (i % 7 == 0)
                d[2] = d[0]; // an empty destination
            for (int fit = 0; fit < 4; ++fit) {

                std::string what = std::string(kKindNames[kind]) + " fit " + std::to_string(fit) + " src " +
                                   Show(s, 4) + " dst " + Show(d, 4);
                for (int m = 0; m < 4; ++m)
                    Expect([&](mivolane_matrix *o) { return mivolane_fit_rect(s, d, fit, o); },
                           MODEL(mvmodel::FitRect(s, d, fit, r, w)),
                           m,
                           what);
            }
        }
    // The loop above covers fit values 0 to 3. The next one, 4, must be refused with the output
    // left alone.
    const double s[4] = {0, 0, 2, 1}, d[4] = {0, 0, 4, 4};
    Expect([&](mivolane_matrix *o) { return mivolane_fit_rect(s, d, 4, o); }, None(), 0, "unknown fit");
}

// Worked cases: centre puts the narrow source in the middle of the square.
TEST_F(Fit, RectFitModes) {
    // The source is 2 by 1 and the destination 4 by 4, so filling scales by 2 and 4. The other
    // modes scale both axes by 2; the image is then 2 high, and the spare 2 puts the y offset at
    // 10, 11 or 12.
    const double s[4] = {0, 0, 2, 1}, d[4] = {10, 10, 14, 14};
    struct {
        int fit;
        double e[6];
    } cases[] = {
        {MIVOLANE_FIT_FILL, {2, 0, 10, 0, 4, 10}},
        {MIVOLANE_FIT_START, {2, 0, 10, 0, 2, 10}},
        {MIVOLANE_FIT_CENTER, {2, 0, 10, 0, 2, 11}},
        {MIVOLANE_FIT_END, {2, 0, 10, 0, 2, 12}},
    };
    for (const auto &c : cases) {
        mivolane_matrix t;
        ASSERT_EQ(mivolane_fit_rect(s, d, c.fit, &t), 1);
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(SameBits(t.m[i / 3][i % 3], c.e[i])) << "fit " << c.fit << " entry " << i;
    }
}

TEST_F(Fit, LeastSquaresMatchTheExactSolution) {
    // Two pairs give four equations: enough for the four unknowns of a similarity, too few for the
    // six of an affine map, so size 2 also exercises the affine refusal.
    const size_t sizes[] = {2, 3, 4, 10, 100, 1000};
    for (int kind = 0; kind < kKinds + 2; ++kind)
        for (size_t n : sizes)
            for (int i = 0; i < (n > 100 ? 2 : 20); ++i) {
                std::vector<double> src(2 * n), dst(2 * n);
                for (size_t k = 0; k < 2 * n; ++k) {
                    src[k] = Coordinate(kind % kKinds);
                    dst[k] = Coordinate(kind % kKinds);
                }
                if (kind == kKinds) // nearly collinear: all on a line but one ulp
                    for (size_t k = 2; k < n; ++k) {
                        // Extends the first two points by equal steps, each coordinate rounded.
                        // Only the last point is then nudged, by 0 to 2 representable steps.
                        src[2 * k] = src[0] + double(k) * (src[2] - src[0]);
                        src[2 * k + 1] = src[1] + double(k) * (src[3] - src[1]);
                        if (k == n - 1)
                            src[2 * k + 1] = FromBits(Bits(src[2 * k + 1]) + rng() % 3);
                    }
                // Odd i puts the points (0, 1), (1, 3) up to (4, 9) on y = 2x + 1, where a
                // similarity can still be fitted but an affine map cannot. Even i puts them all at
                // (0, 1), which defeats both.
                if (kind == kKinds + 1) // exactly collinear, or all one point
                    for (size_t k = 0; k < n; ++k) {
                        src[2 * k] = double(k % 5) * (i % 2);
                        src[2 * k + 1] = 2.0 * double(k % 5) * (i % 2) + 1.0;
                    }
                std::string what = "class " + std::to_string(kind) + " n " + std::to_string(n) + " first " +
                                   Show(src.data(), 4) + " -> " + Show(dst.data(), 4);
                for (int sim = 0; sim < 2; ++sim) {
                    double c[9];
                    // Asked once, in nearest, and used for all modes below: whether the system is
                    // singular is a property of the exact sums, not of the rounding.
                    const bool exists = sim ? mvmodel::FitSimilarityLsq(n, src.data(), dst.data(), MPFR_RNDN, c)
                                            : mvmodel::FitAffineLsq(n, src.data(), dst.data(), MPFR_RNDN, c);
                    const auto model = [&](mpfr_rnd_t r, double *w) {
                        return sim ? mvmodel::FitSimilarityLsq(n, src.data(), dst.data(), r, w)
                                   : mvmodel::FitAffineLsq(n, src.data(), dst.data(), r, w);
                    };
                    for (int m = 0; m < 4; ++m) {
                        // A root mean square cannot be negative, so -1 still standing afterwards
                        // shows that a refused fit did not write it.
                        double rms = -1.0;
                        mivolane_matrix got;
                        Expect(
                            [&](mivolane_matrix *o) {
                                int r = sim ? mivolane_fit_similarity_lsq(n, src.data(), dst.data(), o, &rms)
                                            : mivolane_fit_affine_lsq(n, src.data(), dst.data(), o, &rms);
                                // Expect keeps its matrix to itself, so the coefficients are
                                // copied out here for the residual check.
                                got = *o;
                                return r;
                            },
                            model,
                            m,
                            (sim ? "similarity " : "affine ") + what);
                        // Without this, a failed comparison inside Expect would be followed by a
                        // residual check on coefficients already known to be wrong, and by the
                        // remaining cases.
                        if (HasFatalFailure())
                            return;
                        if (!exists) {
                            EXPECT_EQ(rms, -1.0) << what;
                        } else {
                            ExpectRms(got, n, src.data(), dst.data(), rms, what);
                        }
                    }
                }
            }
}

// Points on an exact similarity and an exact affine map: the fits find them
// with rms exactly 0, and rms NULL is allowed.
TEST_F(Fit, LeastSquaresOfExactImages) {
    // The coordinates are whole numbers up to 16 and the coefficients whole or one half, so the
    // images are exact doubles and the true residuals are zero.
    std::vector<double> src, sim, aff;
    for (int i = 0; i < 50; ++i) {
        double x = Small(), y = Small();
        src.push_back(x);
        src.push_back(y);
        sim.push_back(3 * x - 4 * y + 7);
        sim.push_back(4 * x + 3 * y - 2);
        aff.push_back(2 * x + 5 * y - 1);
        aff.push_back(-x + 0.5 * y + 3);
    }
    const double wantSim[6] = {3, -4, 7, 4, 3, -2}, wantAff[6] = {2, 5, -1, -1, 0.5, 3};
    for (int m = 0; m < 4; ++m) {
        std::fesetround(kFeModes[m]);
        mivolane_matrix a, b;
        double rms = -1.0;
        ASSERT_EQ(mivolane_fit_similarity_lsq(50, src.data(), sim.data(), &a, &rms), 1);
        EXPECT_TRUE(SameBits(rms, 0.0)) << kModeNames[m];
        ASSERT_EQ(mivolane_fit_affine_lsq(50, src.data(), aff.data(), &b, nullptr), 1);
        std::fesetround(FE_TONEAREST);
        for (int i = 0; i < 6; ++i) {
            EXPECT_TRUE(SameBits(a.m[i / 3][i % 3], wantSim[i])) << kModeNames[m] << " entry " << i;
            EXPECT_TRUE(SameBits(b.m[i / 3][i % 3], wantAff[i])) << kModeNames[m] << " entry " << i;
        }
    }
}

TEST_F(Fit, MapRectIsTheOutwardBoxOfTheExactImage) {
    for (int kind = 0; kind < kKinds + 1; ++kind)
        for (int i = 0; i < 500; ++i) {
            double e[9], r[4];
            for (int k = 0; k < 9; ++k)
                e[k] = Coordinate(kind % kKinds);
            for (int k = 0; k < 4; ++k)
                r[k] = Coordinate(kind % kKinds);
            if (i % 2)
                e[6] = e[7] = 0.0, e[8] = 1.0;
            // For even i, w is zero, up to rounding, at the corner (r[0], r[1]) or halfway along
            // the edge y = r[1]. For odd i, e[6] and e[7] are already zero, so e[8] becomes zero
            // and w vanishes everywhere.
            if (kind == kKinds) { // w = 0 through a corner or across the rectangle
                double x = r[0], y = r[1 + 2 * (i % 2)];
                e[8] = -(e[6] * x + e[7] * y);
                if (i % 4 >= 2)
                    e[8] = -e[6] * (r[0] + r[2]) / 2 - e[7] * r[1];
            }
            mivolane_matrix t;
            mivolane_set(&t, e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]);
            double want[4];
            // Computed once, outside the loop over modes: bounds rounded outward do not depend on
            // the caller's mode, so the library must return the same four doubles in each.
            int wr = mvmodel::MapRect(e, r, want);
            for (int m = 0; m < 4; ++m) {
                double out[4];
                std::fesetround(kFeModes[m]);
                int got = mivolane_map_rect(&t, r, out);
                std::fesetround(FE_TONEAREST);
                ASSERT_EQ(got, wr) << "M " << Show(e, 9) << " rect " << Show(r, 4);
                for (int k = 0; k < 4; ++k)
                    ASSERT_TRUE(SameBits(out[k], want[k]))
                        << kModeNames[m] << " bound " << k << ": " << Show(&out[k], 1) << ", expected "
                        << Show(&want[k], 1) << "; M " << Show(e, 9) << " rect " << Show(r, 4);
            }
        }
}

// 10^5 random points inside: each exact image lies in the box.
TEST_F(Fit, MapRectContainsTheImagesOfInnerPoints) {
    // Over the rectangle below, w runs from about 0.89 at (-3, 4) to about 1.09 at (7, -1). It
    // keeps its sign, so the image is bounded.
    const double e[9] = {1.1, 0.3, -2.0, -0.7, 0.9, 5.0, 0.01, -0.02, 1.0};
    const double r[4] = {-3.0, -1.0, 7.0, 4.0};
    mivolane_matrix t;
    mivolane_set(&t, e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]);
    double out[4];
    ASSERT_EQ(mivolane_map_rect(&t, r, out), MIVOLANE_RECT_BOUNDED);
    std::uniform_real_distribution<double> ux(r[0], r[2]), uy(r[1], r[3]);
    for (int i = 0; i < 100000; ++i) {
        // The first point is the corner itself, which random draws would hardly hit; the rest are
        // spread over the rectangle.
        double x = i == 0 ? r[0] : ux(rng), y = i == 0 ? r[1] : uy(rng);
        // Each product starts from a rational, so neither the sums nor the quotients round, and
        // the comparison with the box needs no tolerance.
        Q w = Exact(e[6]) * x + Exact(e[7]) * y + Exact(e[8]);
        Q X = (Exact(e[0]) * x + Exact(e[1]) * y + Exact(e[2])) / w;
        Q Y = (Exact(e[3]) * x + Exact(e[4]) * y + Exact(e[5])) / w;
        ASSERT_TRUE(Exact(out[0]) <= X && X <= Exact(out[2]) && Exact(out[1]) <= Y && Y <= Exact(out[3]))
            << "point " << x << ", " << y;
    }
}

// The documented answers: corners in either order, segments, NaN, infinite.
TEST_F(Fit, MapRectSpecialRectangles) {
    const double inf = HUGE_VAL, nan = std::nan("");
    mivolane_matrix t;
    // Maps x to 2x + 1 and y to 3y, so the unit square becomes 1 to 3 by 0 to 3 and the point (1,
    // 1) becomes (3, 3).
    mivolane_set(&t, 2, 0, 1, 0, 3, 0, 0, 0, 1);
    struct {
        const char *name;
        double r[4];
        int result;
        double out[4];
    } cases[] = {
        {"ordered", {0, 0, 1, 1}, MIVOLANE_RECT_BOUNDED, {1, 0, 3, 3}},
        {"reversed corners", {1, 1, 0, 0}, MIVOLANE_RECT_BOUNDED, {1, 0, 3, 3}},
        {"segment", {0, 1, 1, 1}, MIVOLANE_RECT_BOUNDED, {1, 3, 3, 3}},
        {"point", {1, 1, 1, 1}, MIVOLANE_RECT_BOUNDED, {3, 3, 3, 3}},
        {"infinite", {0, 0, inf, 1}, MIVOLANE_RECT_UNBOUNDED, {-inf, -inf, inf, inf}},
        {"NaN", {0, nan, 1, 1}, MIVOLANE_RECT_UNORDERED, {nan, nan, nan, nan}},
    };
    for (const auto &c : cases) {
        // No expected bound is 7, so one that the call failed to write would show up.
        double out[4] = {7, 7, 7, 7};
        EXPECT_EQ(mivolane_map_rect(&t, c.r, out), c.result) << c.name;
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(SameBits(out[k], c.out[k])) << c.name << " bound " << k << " " << out[k];
    }
    // Behind the eye: w = x - 0.5 changes sign inside [0, 1].
    mivolane_set(&t, 1, 0, 0, 0, 1, 0, 1, 0, -0.5);
    double out[4];
    const double r[4] = {0, 0, 1, 1};
    EXPECT_EQ(mivolane_map_rect(&t, r, out), MIVOLANE_RECT_UNBOUNDED);
    EXPECT_EQ(out[0], -inf);
    EXPECT_EQ(out[3], inf);
}

// The four corners mapped in floating point give a box that misses the exact
// image: here the corner (1, 1) maps to 0.1 + 0.2 rounded to nearest, above
// the exact 0.1 + 0.2; map_rect's lower bound holds.
TEST_F(Fit, MapRectHoldsWhereRoundedCornersMiss) {
    mivolane_matrix t;
    mivolane_set(&t, 0.1, 0.2, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0);
    const double r[4] = {1, 1, 2, 2};
    double out[4];
    ASSERT_EQ(mivolane_map_rect(&t, r, out), MIVOLANE_RECT_BOUNDED);
    double corner = 0.1 * 1 + 0.2 * 1;
    // The exact sum of the two stored doubles, which is not 3/10, since neither 0.1 nor 0.2 is
    // representable.
    Q exact = Exact(0.1) + Exact(0.2);
    ASSERT_TRUE(Exact(corner) > exact) << "the fixture no longer shows the miss";
    EXPECT_TRUE(Exact(out[0]) <= exact);
    // The bound is near 0.3, so stepping towards 1 gives the next double up. That one must already
    // exceed the exact value, which rules out a box that is merely loose.
    EXPECT_TRUE(Exact(std::nextafter(out[0], 1.0)) > exact) << "not the greatest lower bound";
}

// 10^6 pairs: each grid point twice, onto its exact image plus and minus
// (0.75, 1), so the exact fit is the map itself and every residual 1.25.
TEST_F(Fit, LeastSquaresOfAMillionPairs) {
    const size_t n = 1000000;
    std::vector<double> src(2 * n), dst(2 * n);
    for (size_t i = 0; i < n; ++i) {
        // Consecutive indices share a point: i = 0 and 1 give column 0, row 0, and i = 2000 starts
        // row 1. The 500000 points fill 1000 columns and 500 rows.
        size_t point = i / 2, column = point % 1000, row = point / 1000;
        // The sign s flips within each pair, so the two offsets cancel and cannot pull the fit.
        // Each residual has length sqrt(0.5625 + 1) = 1.25, itself a double, so rounding the rms
        // up must not move it.
        double x = double(column) - 500.0, y = double(row) - 250.0, s = i % 2 ? -1.0 : 1.0;
        src[2 * i] = x;
        src[2 * i + 1] = y;
        dst[2 * i] = 3 * x - 4 * y + 7 + 0.75 * s;
        dst[2 * i + 1] = 4 * x + 3 * y - 2 + s;
    }
    const double want[9] = {3, -4, 7, 4, 3, -2, 0, 0, 1};
    for (int m = 0; m < 4; ++m)
        for (int sim = 0; sim < 2; ++sim) {
            mivolane_matrix t;
            double rms = -1.0;
            std::fesetround(kFeModes[m]);
            int r = sim ? mivolane_fit_similarity_lsq(n, src.data(), dst.data(), &t, &rms)
                        : mivolane_fit_affine_lsq(n, src.data(), dst.data(), &t, &rms);
            std::fesetround(FE_TONEAREST);
            ASSERT_EQ(r, 1);
            for (int i = 0; i < 9; ++i)
                EXPECT_TRUE(SameBits(t.m[i / 3][i % 3], want[i])) << kModeNames[m] << " sim " << sim << " entry " << i;
            EXPECT_TRUE(SameBits(rms, 1.25)) << kModeNames[m] << " sim " << sim << ": rms " << rms;
        }
}

// The C++ forms act on CTransMatrix3 itself, and leave it alone on failure.
TEST_F(Fit, CppFormsOnTheObject) {
    // The three pairs give x' = 2x + 2 and y' = 4y + 3. The points in line are collinear, so using
    // them as the source has to fail.
    const double src[6] = {0, 0, 1, 0, 0, 1}, dst[6] = {2, 3, 4, 3, 2, 7}, line[6] = {0, 0, 1, 1, 2, 2};
    CTransMatrix3 t;
    ASSERT_TRUE(mivolane::FitAffine(src, dst, t));
    const double want[9] = {2, 0, 2, 0, 4, 3, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(SameBits(t.m[i / 3][i % 3], want[i])) << "entry " << i;
    EXPECT_FALSE(mivolane::FitAffine(line, dst, t));
    // Samples one entry of the earlier fit, and the MapRect call below relies on the rest having
    // survived too: it sends the unit square to 2 to 4 by 3 to 7.
    EXPECT_TRUE(SameBits(t.m[1][1], 4.0));
    const double r[4] = {0, 0, 1, 1};
    double box[4];
    EXPECT_EQ(mivolane::MapRect(t, r, box), MIVOLANE_RECT_BOUNDED);
    EXPECT_TRUE(SameBits(box[0], 2.0) && SameBits(box[1], 3.0) && SameBits(box[2], 4.0) && SameBits(box[3], 7.0));
    const double s4[4] = {0, 0, 2, 1}, d4[4] = {10, 10, 14, 14};
    ASSERT_TRUE(mivolane::FitRect(s4, d4, mivolane::kFitCenter, t));
    // The 2 by 1 source is scaled by 2 to a height of 2 in a space of 4, so half the spare room
    // moves the offset from 10 to 11.
    EXPECT_TRUE(SameBits(t.m[1][2], 11.0));
}

} // namespace
