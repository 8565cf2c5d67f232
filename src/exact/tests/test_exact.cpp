// The exact engine against MPFR in all four rounding modes: sums of products
// across the whole double range, cancellation, subnormal results, exact ties,
// quotients and square roots of ratios, and the accumulator.
#include "exact.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace mivolane_exact;

const int kL = LimbsFor(3);
typedef Num<kL> N3;
typedef Num<4 * kL> Wide;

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

bool SameBits(double a, double b) { return (a != a && b != b) || Bits(a) == Bits(b); }

const Mode kModes[] = {kNearest, kUpward, kDownward, kTowardZero};
const int kFeModes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
const mpfr_rnd_t kMpfrModes[] = {MPFR_RNDN, MPFR_RNDU, MPFR_RNDD, MPFR_RNDZ};
const char *const kModeNames[] = {"nearest", "upward", "downward", "toward zero"};

// An MPFR number wide enough that every sum of products of up to three
// doubles in these tests is exact, over the whole exponent range.
struct Big {
    mpfr_t v;
    explicit Big(mpfr_prec_t p = 20000) {
        mpfr_init2(v, p);
        mpfr_set_zero(v, 1);
    }
    ~Big() { mpfr_clear(v); }
    Big(const Big &) = delete;
    Big &operator=(const Big &) = delete;
};

class ExactTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        mpfr_set_emin(mpfr_get_emin_min());
        mpfr_set_emax(mpfr_get_emax_max());
    }
    std::mt19937_64 rng{20261226};

    // Any finite double: every biased exponent alike, subnormals included;
    // or one of moderate size.
    double AnyDouble() {
        uint64_t b = rng();
        uint64_t e = rng() % 2047;
        return FromBits((b & 0x800fffffffffffffu) | e << 52);
    }
    double Moderate(int spread = 30) {
        uint64_t b = rng();
        uint64_t e = 1023 - spread + rng() % (2 * spread + 1);
        return FromBits((b & 0x800fffffffffffffu) | e << 52);
    }
    // Short mantissas, so that sums land on ties and exact values often.
    double Short(int spread) {
        double m = double(int64_t(rng() % 64) - 32);
        int k = int(rng() % (2 * spread + 1)) - spread;
        return std::ldexp(m, k);
    }
};

// The sum of products of the rows of x (each row degree factors), exactly.
template <int L> void ExactSum(Num<L> &r, const std::vector<std::vector<double>> &terms) {
    r = Num<L>();
    for (const auto &t : terms) {
        Num<L> p(t[0]);
        for (size_t i = 1; i < t.size(); ++i)
            Mul(p, p, Num<L>(t[i]));
        Add(r, r, p);
    }
}

void MpfrSum(Big &r, const std::vector<std::vector<double>> &terms) {
    mpfr_set_zero(r.v, 1);
    Big p;
    for (const auto &t : terms) {
        mpfr_set_d(p.v, t[0], MPFR_RNDN);
        for (size_t i = 1; i < t.size(); ++i)
            mpfr_mul_d(p.v, p.v, t[i], MPFR_RNDN);
        ASSERT_EQ(mpfr_add(r.v, r.v, p.v, MPFR_RNDN), 0) << "the oracle is not exact";
    }
}

// x rounded once to a double, as MPFR has it; an exact zero as IEEE sums give.
double MpfrRound(const mpfr_t x, int m) {
    if (mpfr_zero_p(x))
        return kModes[m] == kDownward ? -0.0 : 0.0;
    return mpfr_get_d(x, kMpfrModes[m]);
}

// Rounds to odd on p bits: truncated, with the last bit set if inexact. Any
// rounding of that to 53 bits or fewer is the rounding of the exact value.
void MakeOdd(mpfr_t q, int ternary) {
    if (ternary == 0 || mpfr_min_prec(q) == mpfr_get_prec(q))
        return;
    if (mpfr_sgn(q) > 0)
        mpfr_nextabove(q);
    else
        mpfr_nextbelow(q);
}

std::string Describe(const std::vector<std::vector<double>> &terms) {
    std::string s;
    char buf[40];
    for (const auto &t : terms) {
        s += " +";
        for (double x : t) {
            std::snprintf(buf, sizeof buf, " %a", x);
            s += buf;
        }
    }
    return s;
}

void CheckRounding(const std::vector<std::vector<double>> &terms) {
    N3 r;
    ExactSum(r, terms);
    ASSERT_FALSE(r.over);
    Big o;
    MpfrSum(o, terms);
    ASSERT_EQ(Sign(r), mpfr_sgn(o.v) > 0 ? 1 : (mpfr_sgn(o.v) < 0 ? -1 : 0)) << Describe(terms);
    for (int m = 0; m < 4; ++m) {
        double want = MpfrRound(o.v, m), got = Round(r, kModes[m]);
        ASSERT_TRUE(SameBits(got, want)) << kModeNames[m] << ":" << Describe(terms) << "\n got " << got << " ("
                                         << std::hexfloat << got << "), want " << want << std::defaultfloat;
    }
}

TEST_F(ExactTest, CurrentModeIsTheEnvironments) {
    for (int m = 0; m < 4; ++m) {
        ASSERT_EQ(std::fesetround(kFeModes[m]), 0);
        EXPECT_EQ(CurrentMode(), kModes[m]) << kModeNames[m];
    }
    std::fesetround(FE_TONEAREST);
}

TEST_F(ExactTest, SumsOfProductsOverTheWholeRange) {
    for (int i = 0; i < 20000; ++i) {
        int degree = 1 + int(rng() % 3), count = 1 + int(rng() % 6);
        std::vector<std::vector<double>> terms(count, std::vector<double>(degree));
        for (auto &t : terms)
            for (double &x : t)
                x = i % 3 == 0 ? AnyDouble() : (i % 3 == 1 ? Moderate() : Moderate(400));
        CheckRounding(terms);
    }
}

// The last term cancels the others but for its own rounding error and a few
// units more: the exact sum is many orders below each term.
TEST_F(ExactTest, CatastrophicCancellation) {
    for (int i = 0; i < 20000; ++i) {
        int degree = 1 + int(rng() % 3);
        std::vector<std::vector<double>> terms(2 + rng() % 3, std::vector<double>(degree));
        for (auto &t : terms)
            for (double &x : t)
                x = Moderate(i % 2 ? 30 : 300);
        terms.back().assign(degree, 1.0);
        std::vector<std::vector<double>> head(terms.begin(), terms.end() - 1);
        Big o;
        MpfrSum(o, head);
        double last = -mpfr_get_d(o.v, MPFR_RNDN);
        uint64_t b = Bits(last) + (rng() % 5) - 2;
        terms.back()[0] = FromBits(b);
        if (!(terms.back()[0] - terms.back()[0] == 0))
            continue;
        CheckRounding(terms);
    }
}

// Sums whose exact value is a double, a tie of two doubles, or lies in the
// subnormal range; the table keeps the ones worth naming.
TEST_F(ExactTest, TiesExactValuesAndSubnormals) {
    const std::vector<std::vector<std::vector<double>>> table = {
        {{1.0}, {0x1p-53}}, // a tie, even below
        {{1.0 + 0x1p-52}, {0x1p-53}}, // a tie, even above
        {{-1.0}, {-0x1p-53}}, // negative tie
        {{0x1p-1074}, {0x1p-1074, 0.5}}, // a tie on the subnormal grid
        {{0x1p-1074, 0.5}}, // half the least subnormal
        {{0x1p-1074, 0.5}, {0x1p-1074, 0.25}}, // three quarters of it
        {{0x1p-1022}, {-0x1p-1074}}, // the largest subnormal, exactly
        {{0x1.fffffffffffffp1023}, {0x1p970}}, // the overflow threshold's tie
        {{0x1.fffffffffffffp1023}, {0x1p969}}, // just below it
        {{0x1p1023, 4.0}}, // an exact product past the range
        {{0x1p-600, 0x1p-600}, {-0x1p-600, 0x1p-600}}, // an exact zero from tiny products
        {{0x1p1000, 0x1p1000}, {-0x1p1000, 0x1p1000}, {3.0}}, // huge products cancel
        {{0x1p-1074, 0x1p-1074, 0x1p-1074}}, // far below the least subnormal
        {{1e300, 1e300, 1e300}, {-1e300, 1e300, 1e300}, {0x1p-1074}},
    };
    for (const auto &terms : table)
        CheckRounding(terms);
    for (int i = 0; i < 20000; ++i) {
        std::vector<std::vector<double>> terms(2 + rng() % 3, std::vector<double>(1 + rng() % 3));
        int at = i % 2 ? 0 : -1060;
        for (auto &t : terms)
            for (double &x : t)
                x = Short(20);
        terms[0].push_back(std::ldexp(1.0, at + int(rng() % 40) - 20));
        terms[1].push_back(std::ldexp(1.0, at - 60 + int(rng() % 20)));
        CheckRounding(terms);
    }
}

TEST_F(ExactTest, Quotients) {
    Big a, b, q(300);
    for (int i = 0; i < 20000; ++i) {
        std::vector<std::vector<double>> top(1 + rng() % 3, std::vector<double>(1 + rng() % 2));
        std::vector<std::vector<double>> bottom(1 + rng() % 3, std::vector<double>(1 + rng() % 2));
        for (auto *side : {&top, &bottom})
            for (auto &t : *side)
                for (double &x : t)
                    x = i % 4 == 0 ? AnyDouble() : (i % 4 == 1 ? Moderate() : Short(i % 4 == 2 ? 10 : 500));
        N3 n, d;
        ExactSum(n, top);
        ExactSum(d, bottom);
        if (i % 5 == 0)
            Mul(n, d, Num<4>(bottom[0][0] + 0.5)); // an exact quotient, or a tie
        MpfrSum(a, top);
        MpfrSum(b, bottom);
        if (i % 5 == 0)
            mpfr_mul_d(a.v, b.v, bottom[0][0] + 0.5, MPFR_RNDN);
        if (Sign(d) == 0)
            continue;
        MakeOdd(q.v, mpfr_div(q.v, a.v, b.v, MPFR_RNDZ));
        for (int m = 0; m < 4; ++m) {
            double want = MpfrRound(q.v, m), got = Quotient<2 * kL>(n, d, kModes[m]);
            ASSERT_TRUE(SameBits(got, want)) << kModeNames[m] << ":" << Describe(top) << "\n over" << Describe(bottom)
                                             << "\n got " << std::hexfloat << got << ", want " << want;
        }
    }
}

// The oracle for a root: bounds from both directed roundings; where they round
// apart, the grid point or midpoint between them decided exactly.
double MpfrSqrtRatio(const mpfr_t a, const mpfr_t b, int m) {
    if (mpfr_zero_p(a))
        return kModes[m] == kDownward ? -0.0 : 0.0;
    Big lo(400), hi(400);
    mpfr_div(lo.v, a, b, MPFR_RNDD);
    mpfr_sqrt(lo.v, lo.v, MPFR_RNDD);
    mpfr_div(hi.v, a, b, MPFR_RNDU);
    mpfr_sqrt(hi.v, hi.v, MPFR_RNDU);
    double x = mpfr_get_d(lo.v, kMpfrModes[m]), y = mpfr_get_d(hi.v, kMpfrModes[m]);
    if (Bits(x) == Bits(y))
        return x;
    // The breakpoint c between x and y: the midpoint in nearest, else y's
    // lower neighbour... the one grid point in (lo, hi] rounding apart.
    Big c(200), sq;
    if (kModes[m] == kNearest) {
        mpfr_set_d(c.v, x, MPFR_RNDN);
        mpfr_add_d(c.v, c.v, y, MPFR_RNDN);
        mpfr_div_2ui(c.v, c.v, 1, MPFR_RNDN);
    } else {
        mpfr_set_d(c.v, kModes[m] == kUpward ? x : y, MPFR_RNDN);
    }
    mpfr_sqr(sq.v, c.v, MPFR_RNDN);
    mpfr_mul(sq.v, sq.v, b, MPFR_RNDN);
    int cmp = mpfr_cmp(sq.v, a);
    if (cmp < 0)
        return y;
    if (cmp > 0)
        return x;
    return mpfr_get_d(c.v, kMpfrModes[m]);
}

TEST_F(ExactTest, SquareRootsOfRatios) {
    Big a, b;
    for (int i = 0; i < 6000; ++i) {
        std::vector<std::vector<double>> top(1 + rng() % 3, std::vector<double>(2));
        std::vector<std::vector<double>> bottom(1 + rng() % 2, std::vector<double>(2));
        for (auto *side : {&top, &bottom})
            for (auto &t : *side) {
                t[0] = i % 3 == 0 ? AnyDouble() : (i % 3 == 1 ? Moderate() : Short(40));
                t[1] = t[0]; // sums of squares
            }
        if (i % 4 == 0)
            bottom.assign(1, {1.0});
        N3 n, d;
        ExactSum(n, top);
        ExactSum(d, bottom);
        MpfrSum(a, top);
        MpfrSum(b, bottom);
        if (i % 7 == 0) {
            // An exact root, on the grid or a tie: n = r^2 d.
            double r = Short(30) + std::ldexp(1.0, -30);
            Num<4> rr(r);
            Mul(n, d, rr);
            Mul(n, n, rr);
            mpfr_mul_d(a.v, b.v, r, MPFR_RNDN);
            mpfr_mul_d(a.v, a.v, r, MPFR_RNDN);
        }
        if (Sign(d) == 0)
            continue;
        for (int m = 0; m < 4; ++m) {
            double want = MpfrSqrtRatio(a.v, b.v, m), got = SqrtRatio<4 * kL>(n, d, kModes[m]);
            ASSERT_TRUE(SameBits(got, want)) << kModeNames[m] << ":" << Describe(top) << "\n over" << Describe(bottom)
                                             << "\n got " << std::hexfloat << got << ", want " << want;
        }
    }
}

TEST_F(ExactTest, SignsAndComparisons) {
    const double cases[][3] = {{1.0, 1.0, 0},
                               {0x1p-1074, 0.0, 1},
                               {-0x1p-1074, 0.0, -1},
                               {0x1p1023, 0x1.fffffffffffffp1023, -1},
                               {-3.0, -2.0, -1},
                               {0.0, -0.0, 0}};
    for (const auto &c : cases) {
        EXPECT_EQ(Compare(N3(c[0]), N3(c[1])), int(c[2])) << c[0] << " vs " << c[1];
        N3 diff;
        Sub(diff, N3(c[0]), N3(c[1]));
        EXPECT_EQ(Sign(diff), int(c[2])) << c[0] << " - " << c[1];
    }
    N3 z(-0.0);
    EXPECT_EQ(Sign(z), 0);
}

// Long sums, as least-squares fits take them, agree with the same sums on
// numbers, term by term; the accumulator's reading is exact.
TEST_F(ExactTest, AccumulatorHoldsLongSums) {
    for (int round = 0; round < 20; ++round) {
        Accumulator acc;
        Num<Accumulator::kLimbs + 4> sum;
        for (int i = 0; i < 3000; ++i) {
            double x = round % 2 ? AnyDouble() : Moderate(500), y = round % 2 ? AnyDouble() : Moderate(500);
            if (i % 2)
                acc.AddProduct(x, y);
            else
                acc.SubProduct(x, y);
            Num<8> p;
            Mul(p, Num<4>(x), Num<4>(y));
            if (i % 2)
                Add(sum, sum, p);
            else
                Sub(sum, sum, p);
            ASSERT_FALSE(sum.over);
        }
        Num<Accumulator::kLimbs> got;
        acc.Get(got);
        ASSERT_EQ(Compare(got, sum), 0) << "round " << round;
    }
    // The largest products cancel to leave the least one.
    Accumulator acc;
    acc.AddProduct(0x1.fffffffffffffp1023, 0x1.fffffffffffffp1023);
    acc.AddProduct(0x1.fffffffffffffp1023, 0x1.fffffffffffffp1023);
    acc.SubProduct(0x1.fffffffffffffp1023, 0x1.fffffffffffffp1023);
    acc.SubProduct(0x1.fffffffffffffp1023, 0x1.fffffffffffffp1023);
    acc.AddProduct(0x1p-1074, 0x1p-1074);
    Num<Accumulator::kLimbs> got;
    acc.Get(got);
    Num<8> tiny;
    Mul(tiny, Num<4>(0x1p-1074), Num<4>(0x1p-1074));
    EXPECT_EQ(Compare(got, tiny), 0);
}

// A number that outgrows its buffer says so, and rounds to NaN rather than to
// a wrong value.
TEST_F(ExactTest, OverflowingTheBufferIsMarked) {
    Num<4> a(0x1p1000), b(0x1p-1000), s;
    Add(s, a, b);
    EXPECT_TRUE(s.over);
    double r = Round(s, kNearest);
    EXPECT_TRUE(r != r);
    Num<4> t;
    Add(t, s, a);
    EXPECT_TRUE(t.over);
    Num<4> inf(std::numeric_limits<double>::infinity());
    EXPECT_TRUE(inf.over);
}

} // namespace
