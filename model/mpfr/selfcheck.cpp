// The model is checked before it is trusted: against the IEEE rules that a
// fused or double-rounding host would break, and against the hand-worked
// case tables shared with the native suite.
#include <cfenv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cases/tables.h"
#include "check.h"
#include "model.h"

namespace mvdiff {

namespace {

using mvmodel::Real;

// Checks compare bit patterns, not doubles, so +0 and -0 stay distinct where == would call them
// equal.
Bits B(double d) { return mvbits::BitsOf(d); }
bool Same(Bits got, Bits want) { return mvbits::SameResult(got, want); }

// Indexed by the mode number that ModeName takes: 0 nearest, 1 upward, 2 downward, 3 toward zero.
// Reordering this array would mislabel the reports.
const mpfr_rnd_t kModes[4] = {MPFR_RNDN, MPFR_RNDU, MPFR_RNDD, MPFR_RNDZ};

// Collects mismatches and carries on, so one run reports them all. ok starts true and can only
// turn false; matching results add no text. The report is held by reference and must outlive the
// checker.
struct Checker {
    std::string &report;
    bool ok = true;
    void Expect(const char *what, int mode, Bits got, Bits want) {
        if (Same(got, want))
            return;
        ok = false;
        char buf[200];
        std::snprintf(buf,
                      sizeof buf,
                      "  model self-check: %s (%s): got 0x%016" PRIx64 " want 0x%016" PRIx64 "\n",
                      what,
                      ModeName(mode),
                      got,
                      want);
        report += buf;
    }
};

Real R(Bits b) { return Real(b); }

// Or-ing a pattern with kNegZero makes it negative: kInf | kNegZero is minus infinity.
const Bits kMinSub = 1, kMax = 0x7fefffffffffffffu, kInf = 0x7ff0000000000000u, kNegZero = Bits(1) << 63;
const Bits kHalf = 0x3fe0000000000000u, kTwo = 0x4000000000000000u, kOne = 0x3ff0000000000000u;

// Relies on UseBinary64Range having been called on this thread: the underflow and overflow
// expectations hold only with that exponent range.
void CheckRules(Checker &check) {
    // Covers each branch of the conversion both ways. For example 0x8000000000000003 is -3 x
    // 2^-1074: MPFR holds exponent -1072, so ToBits shifts 3 x 2^51 right by 51 and gets 3 back.
    const Bits conversions[] = {0,
                                kNegZero,
                                kMinSub,
                                0x000fffffffffffffu,
                                0x0010000000000000u,
                                kMax,
                                kInf,
                                kInf | kNegZero,
                                0x8000000000000003u,
                                0x3ff0000000000001u,
                                0xc2b0000000000001u};
    for (Bits b : conversions)
        check.Expect("exact conversion", 0, R(b).ToBits(), b);
    for (int mode = 0; mode < 4; ++mode) {
        mvmodel::SetRounding(kModes[mode]);
        const bool down = kModes[mode] == MPFR_RNDD;
        const Bits x = 0x3ff8000000000000u; // 1.5
        // An exact zero sum of opposite signs is +0, except when rounding downward, where it is
        // -0.
        check.Expect("x - x", mode, sub(R(x), R(x)).ToBits(), down ? kNegZero : 0);
        check.Expect("+0 + -0", mode, add(R(0), R(kNegZero)).ToBits(), down ? kNegZero : 0);
        check.Expect("-0 + -0", mode, add(R(kNegZero), R(kNegZero)).ToBits(), kNegZero);
        check.Expect("-0 * 3", mode, mul(R(kNegZero), R(0x4008000000000000u)).ToBits(), kNegZero);
        // ToBits gives this one pattern for every NaN.
        check.Expect("0 * inf", mode, mul(R(0), R(kInf)).ToBits(), 0x7ff8000000000000u);
        check.Expect("1 / -0", mode, div(R(kOne), R(kNegZero)).ToBits(), kInf | kNegZero);
        // Gradual underflow, rounded once: 2^-1075 and 1.5 x 2^-1074.
        const bool up = kModes[mode] == MPFR_RNDU;
        // 2^-1075 lies halfway between 0 and 2^-1074, so nearest picks the even 0 and only upward
        // gives 1.
        check.Expect("2^-1074 / 2", mode, mul(R(kMinSub), R(kHalf)).ToBits(), up ? kMinSub : 0);
        // One and a half units: nearest ties to the even 2, as does upward; downward and toward
        // zero give 1.
        check.Expect("3 x 2^-1074 / 2", mode, mul(R(3), R(kHalf)).ToBits(), kModes[mode] == MPFR_RNDN || up ? 2 : 1);
        check.Expect("-2^-1074 / 2",
                     mode,
                     mul(R(kMinSub | kNegZero), R(kHalf)).ToBits(),
                     down ? (kMinSub | kNegZero) : kNegZero);
        // (2^-1022 - 2^-1074) + 2^-1074 is exact; 2^-1022 x (1 - 2^-53) is a tie.
        check.Expect("subnormal sum", mode, add(R(0x000fffffffffffffu), R(kMinSub)).ToBits(), 0x0010000000000000u);
        // The product has 53 significant bits, so mpfr_mul is exact and the subnormal step in
        // Finish does all the rounding. The tie goes to the even pattern, the smallest normal.
        check.Expect("rounding to the smallest normal",
                     mode,
                     mul(R(0x0010000000000000u), R(0x3fefffffffffffffu)).ToBits(),
                     kModes[mode] == MPFR_RNDN || up ? 0x0010000000000000u : 0x000fffffffffffffu);
        // Overflow: to infinity, or to the largest finite value.
        check.Expect("max x 2", mode, mul(R(kMax), R(kTwo)).ToBits(), kModes[mode] == MPFR_RNDN || up ? kInf : kMax);
        check.Expect("-max x 2",
                     mode,
                     mul(R(kMax | kNegZero), R(kTwo)).ToBits(),
                     kModes[mode] == MPFR_RNDN || down ? (kInf | kNegZero) : (kMax | kNegZero));
    }
    // The loop ends in toward-zero, while the expected values below are for nearest.
    mvmodel::SetRounding(MPFR_RNDN);
    const Bits q = div(R(kOne), R(0x4048800000000000u)).ToBits(); // 1 / 49
    check.Expect("1 / 49", 0, q, 0x3f94e5e0a72f0539u);
    // The rounded quotient is slightly below 1/49, so the product lands on the double just under
    // 1. Extra bits kept in the quotient would give 1 instead.
    check.Expect("49 x (1 / 49)", 0, mul(R(0x4048800000000000u), R(q)).ToBits(), 0x3fefffffffffffffu);
}

Real RD(double d) { return Real(B(d)); }

mvmodel::Matrix FromTable(const mvcases::Matrix &t) {
    Bits bits[9];
    std::memcpy(bits, t.e, sizeof bits);
    return mvmodel::FromBits(bits);
}

// A step through the differential test's own model dispatch: the member of
// the step on the matrix so far, in round-to-nearest.
void ApplyStep(mvmodel::Matrix &m, const mvcases::Step &s) {
    // An end step changes nothing, so callers can walk all of c.steps without stopping at it.
    if (s.op == mvcases::kEnd)
        return;
    Case c;
    c.member = mvcases::InfoOf(s.op).member;
    mvmodel::ToBits(m, c.a);
    // The step's values fill both the matrix argument and the scalars, the first six serving as
    // scalars; the member decides which it reads.
    std::memcpy(c.b, s.a, sizeof c.b);
    std::memcpy(c.arg, s.a, sizeof c.arg);
    Bits after[9];
    ModelMatrix(c, after);
    m = mvmodel::FromBits(after);
}

void CheckTables(Checker &check) {
    mvmodel::SetRounding(MPFR_RNDN);
    for (const mvcases::DeterminantCase &c : mvcases::kDeterminantCases)
        check.Expect(c.name, 0, mvmodel::Determinant(FromTable(c.m)).ToBits(), B(c.det));
    for (const mvcases::PointCase &c : mvcases::kPointCases) {
        Real X, Y;
        mvmodel::TransformPoint(FromTable(c.m), RD(c.x), RD(c.y), X, Y);
        check.Expect(c.name, 0, X.ToBits(), B(c.X));
        check.Expect(c.name, 0, Y.ToBits(), B(c.Y));
    }
    for (const mvcases::PredicateCase &c : mvcases::kPredicateCases) {
        const mvmodel::Matrix m = FromTable(c.m);
        check.Expect(c.name, 0, mvmodel::IsDiagnoal(m), Bits(c.diagonal));
        check.Expect(c.name, 0, mvmodel::IsIdentity(m), Bits(c.identity));
        check.Expect(c.name, 0, mvmodel::IsSample(m), Bits(c.sample));
    }
    for (const mvcases::MatrixCase &c : mvcases::kMatrixCases) {
        mvmodel::Matrix m = FromTable(c.start);
        for (const mvcases::Step &s : c.steps)
            ApplyStep(m, s);
        Bits got[9];
        mvmodel::ToBits(m, got);
        // All nine entries share the case's name, so one wrong matrix can add up to nine report
        // lines.
        for (int k = 0; k < 9; ++k)
            check.Expect(c.name, 0, got[k], B(c.expected.e[k]));
        // Probes go through the final matrix, after every step.
        for (int p = 0; p < c.probeCount; ++p) {
            Real X, Y;
            mvmodel::TransformPoint(m, RD(c.probes[p].x), RD(c.probes[p].y), X, Y);
            check.Expect(c.name, 0, X.ToBits(), B(c.probes[p].X));
            check.Expect(c.name, 0, Y.ToBits(), B(c.probes[p].Y));
        }
    }
}

} // namespace

// Appends to report without clearing it, and runs the tables even if the rules failed. The thread
// is left rounding to nearest, whatever direction it had before.
bool SelfCheck(std::string &report) {
    Checker check{report};
    CheckRules(check);
    CheckTables(check);
    mvmodel::SetRounding(MPFR_RNDN);
    return check.ok;
}

} // namespace mvdiff
