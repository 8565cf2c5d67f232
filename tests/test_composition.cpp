// Composition beyond the tables: the platform's sine and cosine, the entries
// each elementary member must leave alone, and Affine against the elementary
// members.
#include <cmath>
#include <cstring>

#include "report.h"

namespace {

using mvcases::Entry;

// Separate calls through volatile pointers: the compiler cannot merge them
// into sincos, so these are the plain functions' results.
double (*volatile plainSin)(double) = std::sin;
double (*volatile plainCos)(double) = std::cos;

TEST(Rotate, UsesTheSeparateSineAndCosine) {
    const double angles[] = {0.3, -0.3, 1.0, 2.5, -3.0, 1e-8, 100.0, 1e22, -0.0, 0x1.921fb54442d18p+0};
    for (double theta : angles) {
        CTransMatrix3 t;
        t.Rotate(theta);
        const double s = plainSin(theta), c = plainCos(theta);
        // E . I entry by entry; every product here is exact, only zero signs vary.
        const double want[9] = {
            c * 1 - s * 0, c * 0 - s * 1, c * 0 - s * 0, c * 0 + s * 1, c * 1 + s * 0, c * 0 + s * 0, 0, 0, 1};
        for (int k = 0; k < 9; ++k)
            EXPECT_SAME_RESULT(Entry(t, k), want[k]) << "theta " << theta << ", entry " << k;
    }
}

TEST(Rotate, TurnsFromXTowardY) {
    CTransMatrix3 t;
    t.Rotate(0.3);
    EXPECT_LT(t.m[0][1], 0);
    EXPECT_GT(t.m[1][0], 0);
    CTransMatrix3 u;
    u.Rotate(-0.3);
    EXPECT_GT(u.m[0][1], 0);
    EXPECT_LT(u.m[1][0], 0);
    double x, y;
    t.TransformPoint(1, 0, &x, &y);
    EXPECT_SAME_BITS(x, plainCos(0.3));
    EXPECT_SAME_BITS(y, plainSin(0.3));
}

// Entries a member must not write keep their exact bits, signalling NaNs too.
TEST(ElementaryMembers, TouchOnlyTheRowsTheirMatrixChanges) {
    const mvcases::Matrix &sp = mvcases::kCopySources[0];
    struct Member {
        const char *name;
        void (*call)(CTransMatrix3 &);
        bool keepsRow0, keepsRow1;
    };
    const Member members[] = {
        {"Translate", [](CTransMatrix3 &t) { t.Translate(2, 3); }, false, false},
        {"Scale", [](CTransMatrix3 &t) { t.Scale(2, 3); }, false, false},
        {"Rotate", [](CTransMatrix3 &t) { t.Rotate(0.5); }, false, false},
        {"XShear", [](CTransMatrix3 &t) { t.XShear(2); }, false, true},
        {"YShear", [](CTransMatrix3 &t) { t.YShear(2); }, true, false},
    };
    for (const Member &member : members) {
        CTransMatrix3 t = mvcases::Make(sp);
        member.call(t);
        for (int k = 0; k < 9; ++k) {
            const bool kept = k >= 6 || (k < 3 && member.keepsRow0) || (k >= 3 && k < 6 && member.keepsRow1);
            if (kept) {
                EXPECT_SAME_BITS(Entry(t, k), sp.e[k]) << member.name << ", entry " << k;
            }
        }
    }
}

TEST(Mult, LeavesItsArgument) {
    const mvcases::Matrix &sp = mvcases::kCopySources[0];
    const CTransMatrix3 b = mvcases::Make(sp);
    CTransMatrix3 t(1, 2, 3, 4, 5, 6, 7, 8, 9);
    t.Mult(b);
    for (int k = 0; k < 9; ++k)
        EXPECT_SAME_BITS(Entry(b, k), sp.e[k]);
}

// On finite matrices Affine equals the elementary members in value (only the
// sign of a zero may differ, as it recomputes the projective row).
TEST(Affine, MatchesTheElementaryMembersInValue) {
    const CTransMatrix3 starts[] = {
        CTransMatrix3(1.5, -2, 0.25, 3, 7, -1, 0.5, 0.125, 2),
        CTransMatrix3(0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9),
        CTransMatrix3(),
    };
    const double theta = 0.7, s = plainSin(theta), c = plainCos(theta);
    struct Pair {
        const char *name;
        void (*elementary)(CTransMatrix3 &);
        double a, b, c, d, e, f;
    };
    const Pair pairs[] = {
        {"Translate", [](CTransMatrix3 &t) { t.Translate(3.25, -1.5); }, 1, 0, 0, 1, 3.25, -1.5},
        {"Scale", [](CTransMatrix3 &t) { t.Scale(0.3, -7); }, 0.3, 0, 0, -7, 0, 0},
        {"XShear", [](CTransMatrix3 &t) { t.XShear(0.6); }, 1, 0, 0.6, 1, 0, 0},
        {"YShear", [](CTransMatrix3 &t) { t.YShear(-0.6); }, 1, -0.6, 0, 1, 0, 0},
        {"Rotate", [](CTransMatrix3 &t) { t.Rotate(0.7); }, c, s, -s, c, 0, 0},
    };
    for (const CTransMatrix3 &start : starts)
        for (const Pair &p : pairs) {
            CTransMatrix3 viaElementary(start), viaAffine(start);
            p.elementary(viaElementary);
            viaAffine.Affine(p.a, p.b, p.c, p.d, p.e, p.f);
            for (int k = 0; k < 9; ++k)
                EXPECT_EQ(Entry(viaAffine, k), Entry(viaElementary, k)) << p.name << ", entry " << k;
        }
}

} // namespace
