// The C interface against the members it wraps, and every batch kernel
// against TransformPoint, bit for bit.
#include <mivolane/Atan2.h>
#include <mivolane/RotateDeg.h>
#include <mivolane/TransMatrix3.h>
#include <mivolane/mivolane.h>

#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "case.h"
#include "cases/tables.h"
#include "cr_kernels.h"
#include "kernels.h"
#include "support/bits.h"
#include "support/calls_c.h"

// A C++ client may hand the one type for the other.
static_assert(sizeof(mivolane_matrix) == sizeof(CTransMatrix3), "same size");
static_assert(alignof(mivolane_matrix) == alignof(CTransMatrix3), "same alignment");
static_assert(offsetof(mivolane_matrix, m) == offsetof(CTransMatrix3, m), "m at the same place");
static_assert(std::is_standard_layout<mivolane_matrix>::value && std::is_trivially_copyable<mivolane_matrix>::value,
              "a plain C struct");

namespace {

using mvbits::Bits;
Bits B(double d) { return mvbits::BitsOf(d); }
double D(Bits b) { return mvbits::DoubleOf(b); }
bool Same(Bits got, Bits want) { return mvbits::SameResult(got, want); }
std::string Hex(Bits b) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%016llx", static_cast<unsigned long long>(b));
    return buf;
}

const int kModes[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
const char *const kModeNames[4] = {"to-nearest", "upward", "downward", "toward-zero"};

mivolane_matrix FromTable(const mvcases::Matrix &a) {
    mivolane_matrix t;
    mivolane_set(&t, a.e[0], a.e[1], a.e[2], a.e[3], a.e[4], a.e[5], a.e[6], a.e[7], a.e[8]);
    return t;
}

std::string Entries(const void *m) {
    Bits v[9];
    std::memcpy(v, m, sizeof v);
    std::string s;
    for (Bits b : v)
        s += Hex(b) + " ";
    return s;
}

// ---------------------------------------------------------------------------
// The shared tables, through the C functions.

// A step is its member's counterpart from the member table.
void ApplyC(mivolane_matrix &t, const mvcases::Step &s) {
    if (s.op == mvcases::kEnd)
        return;
    double rows[3][3];
    std::memcpy(rows, s.a, sizeof rows);
    mivolane_matrix b;
    std::memcpy(b.m, s.a, sizeof b.m);
    mvmembers::Call<mivolane_matrix> call{&t, &b, s.a, rows, s.a};
    call.RunC(mvcases::InfoOf(s.op).member);
}

TEST(CTables, CopiesMoveEveryBit) {
    for (const mvcases::Matrix &src : mvcases::kCopySources) {
        double rows[3][3];
        std::memcpy(rows, src.e, sizeof rows);
        mivolane_matrix nine = FromTable(src), fromRows, copied;
        mivolane_set_rows(&fromRows, rows);
        mivolane_copy(&copied, &nine);
        mivolane_copy(&copied, &copied);
        for (const mivolane_matrix *t : {&nine, &fromRows, &copied})
            EXPECT_EQ(0, std::memcmp(t->m, src.e, sizeof src.e)) << Entries(t->m) << "\nwant " << Entries(src.e);
        EXPECT_EQ(0, std::memcmp(rows, src.e, sizeof rows)) << "set_rows wrote its rows";
    }
    for (const mvcases::Matrix &victim : mvcases::kIdentityVictims) {
        mivolane_matrix t = FromTable(victim);
        mivolane_identity(&t);
        EXPECT_EQ(0, std::memcmp(t.m, mvcases::kIdentityMatrix.e, sizeof t.m)) << Entries(t.m);
    }
}

TEST(CTables, Points) {
    for (const mvcases::PointCase &c : mvcases::kPointCases) {
        const mivolane_matrix t = FromTable(c.m);
        double X = 1, Y = 1, xy[2] = {c.x, c.y};
        mivolane_transform_point(&t, c.x, c.y, &X, &Y);
        mivolane_map_points(&t, xy, xy, 1);
        for (Bits got : {B(X), B(xy[0])})
            EXPECT_TRUE(Same(got, B(c.X))) << c.name << ": x " << Hex(got) << ", want " << Hex(B(c.X));
        for (Bits got : {B(Y), B(xy[1])})
            EXPECT_TRUE(Same(got, B(c.Y))) << c.name << ": y " << Hex(got) << ", want " << Hex(B(c.Y));
    }
}

TEST(CTables, Composition) {
    for (const mvcases::MatrixCase &c : mvcases::kMatrixCases) {
        mivolane_matrix t = FromTable(c.start);
        for (const mvcases::Step &s : c.steps)
            ApplyC(t, s);
        for (int k = 0; k < 9; ++k)
            EXPECT_TRUE(Same(B(t.m[k / 3][k % 3]), B(c.expected.e[k]))) << c.name << ": entry " << k;
        for (int p = 0; p < c.probeCount; ++p) {
            const mvcases::Probe &pr = c.probes[p];
            double X = 0, Y = 0;
            mivolane_transform_point(&t, pr.x, pr.y, &X, &Y);
            EXPECT_TRUE(Same(B(X), B(pr.X)) && Same(B(Y), B(pr.Y))) << c.name << ": probe " << p;
        }
    }
}

TEST(CTables, DeterminantAndPredicates) {
    for (const mvcases::DeterminantCase &c : mvcases::kDeterminantCases) {
        const mivolane_matrix t = FromTable(c.m);
        EXPECT_TRUE(Same(B(mivolane_determinant(&t)), B(c.det))) << c.name;
        EXPECT_EQ(0, std::memcmp(t.m, c.m.e, sizeof t.m)) << c.name << ": receiver changed";
    }
    for (const mvcases::PredicateCase &c : mvcases::kPredicateCases) {
        const mivolane_matrix t = FromTable(c.m);
        EXPECT_EQ(c.diagonal, mivolane_is_diagonal(&t)) << c.name;
        EXPECT_EQ(c.identity, mivolane_is_identity(&t)) << c.name;
        EXPECT_EQ(c.sample, mivolane_is_unit_linear(&t)) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Random and hard cases of the reference-model suite: each C function and the
// member it wraps, on equal storage, must leave equal bits. They run the same
// code, so even NaN payloads agree; only a returned determinant, which
// 32-bit x86 passes through the x87 stack, compares as a computed value.

struct Outcome {
    Bits m[9];
    Bits r[3]; // Determinant's result; TransformPoint's x and y
    int truth;
};

// The inputs as the call tables name them: a copy's target holds the case's
// other matrix, so that every entry must be written.
template <class Matrix> struct Inputs {
    Matrix t, o;
    double e[9], s[6], rows[3][3];
    explicit Inputs(const mvdiff::Case &c) {
        std::memcpy(static_cast<void *>(&t), c.member <= mvdiff::kAssignment ? c.b : c.a, sizeof t);
        std::memcpy(static_cast<void *>(&o), c.member == mvdiff::kMult ? c.b : c.a, sizeof o);
        for (int k = 0; k < 9; ++k)
            e[k] = D(c.a[k]);
        std::memcpy(s, c.arg, sizeof s);
        std::memcpy(rows, c.a, sizeof rows);
    }
    mvmembers::Call<Matrix> Call() { return {&t, &o, e, rows, s}; }
};

std::string Results(const Outcome &o) {
    return Hex(o.r[0]) + " " + Hex(o.r[1]) + " " + Hex(o.r[2]) + " " + std::to_string(o.truth);
}

template <class Matrix> Outcome Result(const mvmembers::Call<Matrix> &call) {
    Outcome o = {};
    std::memcpy(o.m, call.receiver->m, sizeof o.m);
    o.r[0] = B(call.determinant);
    o.r[1] = B(call.mappedX);
    o.r[2] = B(call.mappedY);
    o.truth = call.predicate;
    return o;
}

Outcome ViaMember(const mvdiff::Case &c) {
    alignas(CTransMatrix3) unsigned char store[sizeof(CTransMatrix3)];
    Inputs<CTransMatrix3> in(c);
    std::memcpy(store, static_cast<const void *>(&in.t), sizeof store);
    mvmembers::Call<CTransMatrix3> call = in.Call();
    call.receiver = reinterpret_cast<CTransMatrix3 *>(store);
    std::fesetround(kModes[c.mode]);
    call.Run(mvmembers::Member(c.member), [&store](const auto &...v) { new (store) CTransMatrix3(v...); });
    std::fesetround(FE_TONEAREST);
    return Result(call);
}

Outcome ViaC(const mvdiff::Case &c) {
    Inputs<mivolane_matrix> in(c);
    mvmembers::Call<mivolane_matrix> call = in.Call();
    std::fesetround(kModes[c.mode]);
    call.RunC(mvmembers::Member(c.member));
    std::fesetround(FE_TONEAREST);
    return Result(call);
}

TEST(CFunctions, GiveTheBitsOfTheirMembers) {
    const int kCases = 3000;
    for (int member = 0; member < mvdiff::kMemberCount; ++member) {
        int failures = 0;
        for (int i = 0; i < kCases && failures < 5; ++i) {
            const mvdiff::Case c = mvdiff::Generate(12, member, std::uint64_t(i));
            const Outcome want = ViaMember(c), got = ViaC(c);
            const bool same = std::memcmp(want.m, got.m, sizeof want.m) == 0 && Same(got.r[0], want.r[0]) &&
                              got.r[1] == want.r[1] && got.r[2] == want.r[2] && got.truth == want.truth;
            if (!same) {
                ++failures;
                std::string d;
                mvdiff::Describe(c, d);
                ADD_FAILURE() << mvdiff::MemberName(member) << " case " << i << "\n"
                              << d << "  C:      " << Entries(got.m) << Results(got)
                              << "\n  member: " << Entries(want.m) << Results(want);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The rotation in degrees, which has no member of its own: the model holds it
// to MPFR (differential-rotate-deg); here, the exact angles and its
// composition, in every mode.

// The angles whose sine or cosine is rational, hence exact: d, sin, cos; NaN
// marks the irrational one, which the differential test checks.
struct ExactDegrees {
    double d, s, c;
};
const ExactDegrees kExactDegrees[] = {
    {0.0, 0.0, 1.0},
    {-0.0, -0.0, 1.0},
    {90, 1, 0},
    {-90, -1, 0},
    {180, 0.0, -1},
    {-180, -0.0, -1},
    {270, -1, 0},
    {-270, 1, 0},
    {360, 0.0, 1},
    {-360, -0.0, 1},
    {450, 1, 0},
    {-720, -0.0, 1},
    {30, 0.5, NAN},
    {150, 0.5, NAN},
    {210, -0.5, NAN},
    {330, -0.5, NAN},
    {-30, -0.5, NAN},
    {60, NAN, 0.5},
    {120, NAN, -0.5},
    {240, NAN, -0.5},
    {300, NAN, 0.5},
    {-60, NAN, 0.5},
    {390, 0.5, NAN},
    {0x1p40 * 360 + 90, 1, 0},
    {0x1p60 * 45, 0.0, 1}, // 2^57 turns
    {-0x1p60 * 45, -0.0, 1},
    {0x1p1000 * 45, 0.0, 1}, // 2^997 turns
    {180 * (0x1p47 - 1), 0.0, -1}, // an odd number of half turns, near the largest
    {-180 * (0x1p47 - 1), -0.0, -1},
};

// The entries Rotate's step gives the identity from s and c, in the current mode.
void RotatedIdentity(double s, double c, double out[9]) {
    volatile double vs = s, vc = c, one = 1.0, zero = 0.0;
    out[0] = vc * one - vs * zero;
    out[1] = vc * zero - vs * one;
    out[2] = vc * zero - vs * zero;
    out[3] = vc * zero + vs * one;
    out[4] = vc * one + vs * zero;
    out[5] = vc * zero + vs * zero;
    out[6] = 0.0;
    out[7] = 0.0;
    out[8] = 1.0;
}

// The C functions and their C++ forms are atan2's own (whose paths its
// folder's tests check against MPFR): a few angles whose bits are known in
// every mode.
TEST(Atan2, KnownAnglesInEveryMode) {
    const struct {
        double y, x;
        bool degrees;
        Bits want[4]; // to nearest, upward, downward, toward zero
    } cases[] = {
        {1.0, 1.0, false, {0x3fe921fb54442d18u, 0x3fe921fb54442d19u, 0x3fe921fb54442d18u, 0x3fe921fb54442d18u}},
        {0.0, -1.0, false, {0x400921fb54442d18u, 0x400921fb54442d19u, 0x400921fb54442d18u, 0x400921fb54442d18u}},
        {-1.0, 0.0, false, {0xbff921fb54442d18u, 0xbff921fb54442d18u, 0xbff921fb54442d19u, 0xbff921fb54442d18u}},
        {-0.0, 0.0, false, {0x8000000000000000u, 0x8000000000000000u, 0x8000000000000000u, 0x8000000000000000u}},
        {1.0, -1.0, true, {0x4060e00000000000u, 0x4060e00000000000u, 0x4060e00000000000u, 0x4060e00000000000u}},
        {-0.0, -0.0, true, {0xc066800000000000u, 0xc066800000000000u, 0xc066800000000000u, 0xc066800000000000u}},
        {-HUGE_VAL,
         HUGE_VAL,
         true,
         {0xc046800000000000u, 0xc046800000000000u, 0xc046800000000000u, 0xc046800000000000u}},
    };
    for (const auto &c : cases)
        for (int mode = 0; mode < 4; ++mode) {
            std::fesetround(kModes[mode]);
            const double got = c.degrees ? mivolane_atan2_deg(c.y, c.x) : mivolane_atan2(c.y, c.x);
            const double cpp =
                c.degrees ? mivolane::Atan2Deg(c.y, c.x) : mivolane::Atan2(c.y, c.x); // <mivolane/Atan2.h>
            std::fesetround(FE_TONEAREST);
            EXPECT_EQ(Hex(c.want[mode]), Hex(B(got)))
                << (c.degrees ? "atan2_deg(" : "atan2(") << c.y << ", " << c.x << "), " << kModeNames[mode];
            EXPECT_EQ(Hex(c.want[mode]), Hex(B(cpp)))
                << (c.degrees ? "Atan2Deg(" : "Atan2(") << c.y << ", " << c.x << "), " << kModeNames[mode];
        }
}

TEST(RotateDeg, ExactAnglesGiveExactEntries) {
    for (const ExactDegrees &e : kExactDegrees)
        for (int mode = 0; mode < 4; ++mode) {
            mivolane_matrix t;
            mivolane_identity(&t);
            std::fesetround(kModes[mode]);
            mivolane_rotate_deg(&t, e.d);
            // An irrational one is the library's, read back (c 1 - s 0 = c and
            // c 0 + s 1 = s when nonzero); the exact ones are the table's.
            const double s = std::isnan(e.s) ? t.m[1][0] : e.s, c = std::isnan(e.c) ? t.m[0][0] : e.c;
            double want[9];
            RotatedIdentity(s, c, want);
            std::fesetround(FE_TONEAREST);
            const std::string where = std::to_string(e.d) + " degrees, " + kModeNames[mode];
            for (int k = 0; k < 9; ++k)
                EXPECT_EQ(Hex(B(want[k])), Hex(B(t.m[k / 3][k % 3]))) << where << ": entry " << k;
        }
}

TEST(RotateDeg, NaNAndInfinitiesGiveNaN) {
    for (double d : {double(NAN), -double(NAN), double(INFINITY), -double(INFINITY)}) {
        mivolane_matrix t;
        mivolane_identity(&t);
        mivolane_rotate_deg(&t, d);
        for (int k = 0; k < 6; ++k)
            EXPECT_TRUE(t.m[k / 3][k % 3] != t.m[k / 3][k % 3]) << d << ": entry " << k;
        EXPECT_EQ(0, std::memcmp(t.m[2], mvcases::kIdentityMatrix.e + 6, sizeof t.m[2])) << d << ": row 2";
    }
}

// Where the two angles have the same sine and cosine (0 and 0 radians,
// both signs), the degree rotation gives Rotate's bits on any matrix: the
// same step, in the same order. The C++ header reaches the same function.
TEST(RotateDeg, ComposesAsRotate) {
    for (std::uint64_t i = 0; i < 2000; ++i) {
        const mvdiff::Case c = mvdiff::Generate(21, mvdiff::kRotate, i);
        const double angle = (i & 1) ? -0.0 : 0.0;
        CTransMatrix3 radians, degrees, viaHeader;
        std::memcpy(static_cast<void *>(&radians), c.a, sizeof radians);
        degrees = radians;
        viaHeader = radians;
        std::fesetround(kModes[c.mode]);
        radians.Rotate(angle);
        mivolane_rotate_deg(reinterpret_cast<mivolane_matrix *>(&degrees), angle);
        mivolane::RotateDeg(viaHeader, angle);
        std::fesetround(FE_TONEAREST);
        for (int k = 0; k < 9; ++k) {
            const Bits want = mvbits::BitsAt(&radians.m[k / 3][k % 3]);
            ASSERT_TRUE(Same(mvbits::BitsAt(&degrees.m[k / 3][k % 3]), want)) << "case " << i << ", entry " << k;
            ASSERT_TRUE(Same(mvbits::BitsAt(&viaHeader.m[k / 3][k % 3]), want)) << "case " << i << ", entry " << k;
        }
    }
}

// ---------------------------------------------------------------------------
// Every kernel this build carries and this machine runs, called directly,
// against TransformPoint.

struct Batch {
    std::string name;
    CTransMatrix3 t;
    std::vector<double> xy; // interleaved points
};

// Matrices of the shared point table and of the reference-model suite's
// TransformPoint stream (its hard values, shapes and exact zero divisors).
// Each gets its own point first, then the points of the other cases, and
// for rows (1, +-0, m22) the exactly zero divisor x = -m22.
std::vector<Batch> Batches(size_t points) {
    std::vector<mvdiff::Case> cases;
    for (std::uint64_t i = 0; i < 96; ++i)
        cases.push_back(mvdiff::Generate(7, mvdiff::kTransformPoint, i));
    std::vector<double> pool;
    for (const mvcases::PointCase &p : mvcases::kPointCases) {
        pool.push_back(p.x);
        pool.push_back(p.y);
    }
    for (size_t i = 0; pool.size() < 2 * points; ++i) {
        const mvdiff::Case c = mvdiff::Generate(8, mvdiff::kTransformPoint, i);
        pool.push_back(D(c.arg[0]));
        pool.push_back(D(c.arg[1]));
    }
    std::vector<Batch> out;
    for (const mvcases::PointCase &p : mvcases::kPointCases) {
        const double *e = p.m.e;
        out.push_back({p.name, CTransMatrix3(e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]), pool});
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        Batch b{"model case " + std::to_string(i), CTransMatrix3(), pool};
        std::memcpy(static_cast<void *>(&b.t), cases[i].a, sizeof b.t);
        b.xy[0] = D(cases[i].arg[0]);
        b.xy[1] = D(cases[i].arg[1]);
        b.xy[2] = -b.t.m[2][2];
        out.push_back(b);
    }
    return out;
}

// Where the arrays start, in doubles past a 64-byte boundary: 0 is aligned
// for every vector width, 2 to 16 bytes only, 1 to 8 bytes only. The planar
// y arrays have their own offset.
struct Layout {
    size_t offset, offsetY;
    bool inPlace;
};

struct Buffer {
    std::vector<double> storage;
    double *p;
    Buffer(size_t n, size_t offset, double fill) : storage(n + 16, fill) {
        const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(storage.data());
        p = storage.data() + ((64 - a % 64) % 64) / sizeof(double) + offset;
    }
};

// Runs one kernel on the first n points of b, both forms, and compares every
// output double with TransformPoint's; returns false after reporting.
bool CheckKernel(const mivolane_c::Kernel &k, const Batch &b, size_t n, const Layout &l, int mode) {
    const double *e = &b.t.m[0][0];
    std::vector<double> want(2 * n);
    Buffer in(2 * n + 1, l.offset, 0), out(2 * n + 1, l.offset, -1.0);
    Buffer x(n + 1, l.offset, 0), y(n + 1, l.offsetY, 0), ox(n + 1, l.offset, -1.0), oy(n + 1, l.offsetY, -1.0);
    std::memcpy(in.p, b.xy.data(), 2 * n * sizeof(double));
    for (size_t i = 0; i < n; ++i) {
        x.p[i] = b.xy[2 * i];
        y.p[i] = b.xy[2 * i + 1];
    }
    std::fesetround(kModes[mode]);
    for (size_t i = 0; i < n; ++i)
        b.t.TransformPoint(b.xy[2 * i], b.xy[2 * i + 1], &want[2 * i], &want[2 * i + 1]);
    double *interleaved = l.inPlace ? in.p : out.p;
    double *px = l.inPlace ? x.p : ox.p;
    double *py = l.inPlace ? y.p : oy.p;
    k.interleaved(e, in.p, interleaved, n);
    k.planar(e, x.p, y.p, px, py, n);
    std::fesetround(FE_TONEAREST);
    for (size_t i = 0; i < 2 * n; ++i) {
        const Bits got[2] = {B(interleaved[i]), B(i % 2 ? py[i / 2] : px[i / 2])};
        for (int form = 0; form < 2; ++form)
            if (!Same(got[form], B(want[i]))) {
                ADD_FAILURE() << k.name << (form ? " planar" : " interleaved") << ", " << b.name << ", n " << n
                              << ", offsets " << l.offset << "/" << l.offsetY << (l.inPlace ? ", in place" : "") << ", "
                              << kModeNames[mode] << ": point " << i / 2 << (i % 2 ? " y " : " x ") << Hex(got[form])
                              << ", TransformPoint " << Hex(B(want[i])) << "\n  matrix " << Entries(e) << "\n  point "
                              << Hex(B(b.xy[i & ~size_t(1)])) << " " << Hex(B(b.xy[i | 1]));
                return false;
            }
    }
    // Nothing written past the n points.
    const bool tidy = l.inPlace || (out.p[2 * n] == -1.0 && ox.p[n] == -1.0 && oy.p[n] == -1.0);
    EXPECT_TRUE(tidy) << k.name << " wrote past n = " << n;
    return tidy;
}

std::vector<const mivolane_c::Kernel *> RunnableKernels() {
    size_t count = 0;
    const mivolane_c::Kernel *const *all = mivolane_c::Kernels(&count);
    std::vector<const mivolane_c::Kernel *> out;
    for (size_t i = 0; i < count; ++i)
        if (all[i]->supported())
            out.push_back(all[i]);
    return out;
}

const Layout kLayouts[] = {{0, 0, false}, {1, 2, false}, {0, 0, true}, {1, 1, true}};

// Each kernel this build carries is a case of its own, by name: one this
// processor or its operating system cannot run is reported as skipped.
class Kernels : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        size_t count = 0;
        const mivolane_c::Kernel *const *all = mivolane_c::Kernels(&count);
        for (size_t i = 0; i < count; ++i)
            if (GetParam() == all[i]->name)
                kernel = all[i];
        ASSERT_NE(kernel, nullptr);
        if (!kernel->supported())
            GTEST_SKIP() << "kernel " << GetParam() << ": not supported by this processor and system";
    }
    const mivolane_c::Kernel &K() const { return *kernel; }
    const mivolane_c::Kernel *kernel = nullptr;
};

std::vector<std::string> BuiltKernels() {
    size_t count = 0;
    const mivolane_c::Kernel *const *all = mivolane_c::Kernels(&count);
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i)
        names.emplace_back(all[i]->name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Built,
                         Kernels,
                         ::testing::ValuesIn(BuiltKernels()),
                         [](const ::testing::TestParamInfo<std::string> &p) { return p.param; });

TEST_P(Kernels, EveryTailLength) {
    const std::vector<Batch> batches = Batches(300);
    for (size_t bi = 0; bi < batches.size(); bi += 11) // the point table's and a few model matrices
        for (int mode = 0; mode < 4; ++mode)
            for (const Layout &l : kLayouts)
                for (size_t n = 0; n <= 300; ++n)
                    if (!CheckKernel(K(), batches[bi], n, l, mode))
                        return;
}

TEST_P(Kernels, EveryHardMatrix) {
    const std::vector<Batch> batches = Batches(301);
    for (const Batch &b : batches)
        for (int mode = 0; mode < 4; ++mode)
            for (const Layout &l : kLayouts)
                if (!CheckKernel(K(), b, 301, l, mode))
                    return;
}

// n = 0 reads no pointer, not even the matrix's: null everywhere must not
// fault (the vector kernels once read the matrix first).
TEST_P(Kernels, NoPointsTouchNothing) {
    K().interleaved(nullptr, nullptr, nullptr, 0);
    K().planar(nullptr, nullptr, nullptr, nullptr, nullptr, 0);
}

// Past the streaming threshold (8 MiB of output): output aligned to 64, to
// 32, to 16 and to 8 bytes, and planar outputs aligned differently. A
// projective matrix and the identity (the affine path).
TEST_P(Kernels, LargeBatches) {
    const size_t n = (size_t(8) << 20) / 16 + 37;
    const std::vector<Batch> batches = Batches(301);
    const Layout layouts[] = {{0, 0, false}, {2, 2, false}, {1, 1, false}, {0, 2, false}, {2, 2, true}, {4, 4, false}};
    for (const Batch *small : {batches.data(), batches.data() + 1}) {
        Batch b = *small;
        b.xy.resize(2 * n);
        for (size_t i = 602; i < 2 * n; ++i)
            b.xy[i] = b.xy[i % 602];
        for (int l = 0; l < 6; ++l) // each layout in another rounding mode
            if (!CheckKernel(K(), b, n, layouts[l], l % 4))
                return;
    }
}

// ---------------------------------------------------------------------------
// The library's own choice, made at load: MIVOLANE_KERNEL forces one (CTest
// runs this once per kernel); without it, the widest this machine runs.

TEST(Load, ChosenKernel) {
    const std::vector<const mivolane_c::Kernel *> runnable = RunnableKernels();
    const char *forced = std::getenv("MIVOLANE_KERNEL");
    // A name this build does not know is ignored: the widest kernel serves.
    std::string want = runnable.back()->name;
    size_t count = 0;
    const mivolane_c::Kernel *const *all = mivolane_c::Kernels(&count);
    for (size_t i = 0; forced && i < count; ++i)
        if (std::strcmp(all[i]->name, forced) == 0) {
            if (!all[i]->supported())
                GTEST_SKIP() << "kernel " << forced << " is not supported here";
            want = forced;
        }
    ASSERT_STREQ(want.c_str(), mivolane_kernel());
    // The correctly rounded batch follows the choice (this binary's own copy
    // of it): the kernel of its name where it runs here, else the widest
    // narrower one that does.
    std::string wantCr = "scalar";
    size_t crCount = 0;
    const mivolane_c::CrKernel *const *cr = mivolane_c::CrKernels(&crCount);
    for (size_t i = 0; i < crCount; ++i) {
        if (cr[i]->supported())
            wantCr = cr[i]->name;
        if (want == cr[i]->name)
            break;
    }
    EXPECT_STREQ(wantCr.c_str(), mivolane_c::CrActive()->name) << "with " << want;
    mivolane_map_points(nullptr, nullptr, nullptr, 0);
    mivolane_map_points_xy(nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    // And the library's entry points give TransformPoint's bits through it.
    const std::vector<Batch> batches = Batches(1000);
    for (size_t bi = 0; bi < batches.size(); bi += 5) {
        const Batch &b = batches[bi];
        const mivolane_matrix *t = reinterpret_cast<const mivolane_matrix *>(&b.t);
        for (int mode = 0; mode < 4; ++mode) {
            std::vector<double> xy = b.xy, x(1000), y(1000), want2(2000);
            for (size_t i = 0; i < 1000; ++i) {
                x[i] = xy[2 * i];
                y[i] = xy[2 * i + 1];
            }
            std::fesetround(kModes[mode]);
            for (size_t i = 0; i < 1000; ++i)
                b.t.TransformPoint(xy[2 * i], xy[2 * i + 1], &want2[2 * i], &want2[2 * i + 1]);
            mivolane_map_points(t, xy.data(), xy.data(), 1000);
            mivolane_map_points_xy(t, x.data(), y.data(), x.data(), y.data(), 1000);
            std::fesetround(FE_TONEAREST);
            for (size_t i = 0; i < 2000; ++i) {
                ASSERT_TRUE(Same(B(xy[i]), B(want2[i]))) << b.name << " " << kModeNames[mode] << " " << i;
                ASSERT_TRUE(Same(B(i % 2 ? y[i / 2] : x[i / 2]), B(want2[i]))) << b.name << " planar " << i;
            }
        }
    }
}

} // namespace
