#include "check.h"

#include <cfenv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include <mivolane/TransMatrix3.h>

#include "angles.h"
#include "fpenv.h"
#include "model.h"
#include "support/calls.h"

namespace mvdiff {

namespace {

using mvmodel::Real;

// ---------------------------------------------------------------------------
// Members, modes and what each member reads.

struct MemberInfo {
    const char *name;
    bool a, b; // which matrices the member reads (or overwrites)
    int args;
    int keptRows; // rows left as they were: 1, 2, 4 for rows 0, 1, 2
};

const MemberInfo kMembers[kMemberCount] = {
#define MIVOLANE_MEMBER_INFO(name, kind, readsReceiver, readsOther, scalarArgs, keptRows, ...)                         \
  {#name, readsReceiver, readsOther, scalarArgs, keptRows},
    MIVOLANE_MEMBERS(MIVOLANE_MEMBER_INFO)
#undef MIVOLANE_MEMBER_INFO
};

struct RoundingMode {
    int fe;
    mpfr_rnd_t mpfr;
    const char *name;
};

const RoundingMode kModes[kModeCount] = {{FE_TONEAREST, MPFR_RNDN, "to-nearest"},
                                         {FE_UPWARD, MPFR_RNDU, "upward"},
                                         {FE_DOWNWARD, MPFR_RNDD, "downward"},
                                         {FE_TOWARDZERO, MPFR_RNDZ, "toward-zero"}};

using mvbits::kExponentMask;
using mvbits::kSign;
using mvbits::SameResult;
const Bits kOne = 0x3ff0000000000000u;
const Bits kIdentityBits[9] = {kOne, 0, 0, 0, kOne, 0, 0, 0, kOne};

double D(Bits b) { return mvbits::DoubleOf(b); }
Bits B(double d) { return mvbits::BitsOf(d); }

void AppendHex(std::string &out, Bits b) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "0x%016" PRIx64, b);
    out += buf;
}

void AppendList(std::string &out, const char *label, const Bits *v, int n) {
    out += label;
    for (int i = 0; i < n; ++i) {
        out += i ? ", " : " ";
        AppendHex(out, v[i]);
    }
    out += "\n";
}

// ---------------------------------------------------------------------------
// What a call produced, and what the model says it must produce.

struct Outcome {
    Bits m[9] = {}; // the receiver (or constructed matrix) afterwards
    bool moved[9] = {}; // entries that must keep exact bits (NaN payloads too)
    int scalarCount = 0; // Determinant: 1; TransformPoint: 2
    Bits scalar[2] = {};
    bool hasTruth = false; // predicates
    int truth = 0;
};

#if defined(MIVOLANE_PLATFORM_SINCOS)
typedef double (*UnaryFn)(double);
UnaryFn volatile gSin = static_cast<UnaryFn>(std::sin);
UnaryFn volatile gCos = static_cast<UnaryFn>(std::cos);

// The platform's sine and cosine, evaluated in the mode the library runs in.
void SinCos(Bits angle, int mode, Bits &s, Bits &c) {
    std::fesetround(kModes[mode].fe);
    volatile double vs = gSin(D(angle));
    volatile double vc = gCos(D(angle));
    std::fesetround(FE_TONEAREST);
    s = B(vs);
    c = B(vc);
}
#else
// The library's sine and cosine are correctly rounded: MPFR's, in the mode.
void SinCos(Bits angle, int mode, Bits &s, Bits &c) {
    mvmodel::SetRounding(kModes[mode].mpfr);
    s = mvmodel::sin(Real(angle)).ToBits();
    c = mvmodel::cos(Real(angle)).ToBits();
}
#endif

struct Storage {
    alignas(CTransMatrix3) unsigned char bytes[sizeof(CTransMatrix3)];
    CTransMatrix3 *get() { return reinterpret_cast<CTransMatrix3 *>(bytes); }
    void Fill(const Bits v[9]) { std::memcpy(bytes, v, sizeof bytes); }
    void Read(Bits v[9]) const { std::memcpy(v, bytes, sizeof bytes); }
};

// Calls the library once, in the case's rounding mode; the control state
// must be the same after the call as before it.
Outcome RunLibrary(const Case &c, std::string &problems) {
    Outcome out;
    // A copy's target holds other bits beforehand, so that every entry must be written.
    Storage target, source;
    target.Fill(c.member <= kAssignment ? c.b : c.a);
    source.Fill(c.member == kMult ? c.b : c.a);
    double rows[3][3];
    std::memcpy(rows, c.a, sizeof rows);
    double s[6];
    std::memcpy(s, c.arg, sizeof s);
    double e[9];
    for (int k = 0; k < 9; ++k)
        e[k] = D(c.a[k]);
    // Assigning to itself: the source is the receiver.
    const bool self = c.member == kAssignment && (c.arg[0] & 1);
    mvmembers::Call<CTransMatrix3> call{self ? source.get() : target.get(), source.get(), e, rows, s};
    unsigned char *const at = target.bytes;

    std::fesetround(kModes[c.mode].fe);
    const FpControl before = ReadControl();
    call.Run(Member(c.member), [at](const auto &...v) { new (at) CTransMatrix3(v...); });
    const FpControl after = ReadControl();
    std::fesetround(FE_TONEAREST);

    if (!(before == after)) {
        char buf[200];
        std::snprintf(buf,
                      sizeof buf,
                      "  floating-point control changed by the call: rounding %d -> %d, mxcsr 0x%08x -> 0x%08x, "
                      "x87 cw 0x%04x -> 0x%04x, fpcr 0x%" PRIx64 " -> 0x%" PRIx64 "\n",
                      before.rounding,
                      after.rounding,
                      unsigned(before.mxcsr),
                      unsigned(after.mxcsr),
                      unsigned(before.x87cw),
                      unsigned(after.x87cw),
                      before.fpcr,
                      after.fpcr);
        problems += buf;
    }
    if (!call.returnedReceiver)
        problems += "  operator= did not return a reference to its receiver\n";
    if (self)
        source.Read(out.m);
    else
        target.Read(out.m);
    if (c.member == kMult) {
        Bits arg[9];
        source.Read(arg);
        if (std::memcmp(arg, c.b, sizeof arg) != 0)
            problems += "  Mult changed its argument\n";
    }
    if (c.member == kArrayConstructor && std::memcmp(rows, c.a, sizeof rows) != 0)
        problems += "  the array constructor changed its rows\n";
    out.truth = call.predicate;
    if (c.member == kDeterminant)
        out.scalar[0] = B(call.determinant);
    if (c.member == kTransformPoint) {
        out.scalar[0] = B(call.mappedX);
        out.scalar[1] = B(call.mappedY);
    }
    return out;
}

void SetComputed(Outcome &o, const mvmodel::Matrix &m) {
    mvmodel::ToBits(m, o.m);
    for (bool &moved : o.moved)
        moved = false;
}

void SetMoved(Outcome &o, const Bits v[9]) {
    std::memcpy(o.m, v, sizeof o.m);
    for (bool &moved : o.moved)
        moved = true;
}

// The reference: copies move bits, everything else goes through the model.
Outcome RunModel(const Case &c) {
    Outcome out;
    mvmodel::SetRounding(kModes[c.mode].mpfr);
    mvmodel::Matrix m = mvmodel::FromBits(c.a);
    mvmodel::Matrix b = mvmodel::FromBits(c.b);
    const Real s[6] = {Real(c.arg[0]), Real(c.arg[1]), Real(c.arg[2]), Real(c.arg[3]), Real(c.arg[4]), Real(c.arg[5])};
    const auto sincos = [&c](Real &sn, Real &cs) {
        Bits sinBits, cosBits;
        SinCos(c.arg[0], c.mode, sinBits, cosBits);
        sn = Real(sinBits);
        cs = Real(cosBits);
    };
    // The library's own in every build, platform sine and cosine or not.
    const auto sincosDegrees = [&s](Real &sn, Real &cs) {
        sn = mvmodel::sinDegrees(s[0]);
        cs = mvmodel::cosDegrees(s[0]);
    };
    const Bits *a = c.a, *one = kIdentityBits, *moved = nullptr;
    Real r[2];
    int n = 0, truth = -1;
    switch (Member(c.member)) {
        // The copies share a model: the bits moved.
        // NOLINTNEXTLINE(bugprone-branch-clone)
        MIVOLANE_MODEL_CALLS(MIVOLANE_MEMBER_CASE)
    }
    out.scalarCount = n;
    for (int k = 0; k < n; ++k)
        out.scalar[k] = r[k].ToBits();
    out.hasTruth = truth >= 0;
    out.truth = out.hasTruth ? truth : 0;
    if (moved) {
        SetMoved(out, moved);
        return out;
    }
    // The elementary members leave the rows they do not change as they were.
    SetComputed(out, m);
    for (int k = 0; k < 9; ++k)
        if (kMembers[c.member].keptRows & (1 << (k / 3))) {
            out.m[k] = c.a[k];
            out.moved[k] = true;
        }
    return out;
}

} // namespace

void ModelMatrix(const Case &c, Bits m[9]) {
    const Outcome o = RunModel(c);
    std::memcpy(m, o.m, sizeof o.m);
}

const char *MemberName(int member) { return member >= 0 && member < kMemberCount ? kMembers[member].name : "?"; }

int MemberFromName(const std::string &name) {
    for (int i = 0; i < kMemberCount; ++i)
        if (name == kMembers[i].name)
            return i;
    return -1;
}

const char *ModeName(int mode) { return mode >= 0 && mode < kModeCount ? kModes[mode].name : "?"; }

void Describe(const Case &c, std::string &out) {
    out += "  member ";
    out += MemberName(c.member);
    out += ", rounding ";
    out += ModeName(c.mode);
    out += "\n";
    const MemberInfo &in = kMembers[c.member];
    if (in.a)
        AppendList(out, c.member == kMult || c.member > kAssignment ? "  receiver" : "  source  ", c.a, 9);
    if (in.b)
        AppendList(out, c.member == kMult ? "  argument" : "  target  ", c.b, 9);
    if (in.args)
        AppendList(out, "  args    ", c.arg, in.args);
}

bool Check(const Case &c, std::string &report) {
    std::string problems;
    const Outcome got = RunLibrary(c, problems);
    const Outcome want = RunModel(c);
    for (int k = 0; k < 9; ++k) {
        const bool same = want.moved[k] ? got.m[k] == want.m[k] : SameResult(got.m[k], want.m[k]);
        if (!same) {
            char buf[120];
            std::snprintf(buf,
                          sizeof buf,
                          "  m[%d][%d]%s: got 0x%016" PRIx64 " want 0x%016" PRIx64 "\n",
                          k / 3,
                          k % 3,
                          want.moved[k] ? " (exact bits)" : "",
                          got.m[k],
                          want.m[k]);
            problems += buf;
        }
    }
    for (int i = 0; i < want.scalarCount; ++i)
        if (!SameResult(got.scalar[i], want.scalar[i])) {
            char buf[120];
            std::snprintf(buf,
                          sizeof buf,
                          "  %s: got 0x%016" PRIx64 " want 0x%016" PRIx64 "\n",
                          c.member == kDeterminant ? "determinant"
                          : i == 0                 ? "mapped x"
                                                   : "mapped y",
                          got.scalar[i],
                          want.scalar[i]);
            problems += buf;
        }
    if (want.hasTruth && got.truth != want.truth) {
        char buf[80];
        std::snprintf(buf, sizeof buf, "  result: got %d want %d\n", got.truth, want.truth);
        problems += buf;
    }
    if (problems.empty())
        return true;
    Describe(c, report);
    report += problems;
    return false;
}

// ---------------------------------------------------------------------------
// Case generation, biased toward the operands that break arithmetic.

namespace {

class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() { // splitmix64
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15u);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    }
    unsigned Below(unsigned n) { return unsigned(Next() % n); }
    bool Coin() { return Next() & 1; }

private:
    std::uint64_t state_;
};

Bits WithSign(Rng &r, Bits magnitude) { return r.Coin() ? magnitude | kSign : magnitude; }

// A few units in the last place up or down, staying finite and of one sign.
Bits Nudge(Rng &r, Bits v) {
    if ((v & kExponentMask) == kExponentMask)
        return v;
    const int d = int(r.Below(7)) - 3;
    Bits magnitude = v & ~kSign;
    if (d < 0 && magnitude < Bits(-d))
        magnitude = 0;
    else
        magnitude += Bits(std::int64_t(d));
    if (magnitude >= kExponentMask)
        magnitude = kExponentMask - 1;
    return (v & kSign) | magnitude;
}

Bits WithExponent(Rng &r, unsigned biased) {
    return WithSign(r, (Bits(biased) << 52) | (r.Next() & ((Bits(1) << 52) - 1)));
}

const Bits kSimple[] = {0x3fe0000000000000u /* 0.5 */,
                        0x4000000000000000u /* 2 */,
                        0x4008000000000000u /* 3 */,
                        0x3fb999999999999au /* 0.1 */,
                        0x3fd0000000000000u /* 0.25 */,
                        0x4024000000000000u /* 10 */,
                        0x4048800000000000u /* 49 */,
                        0x3fd5555555555555u /* 1/3 */,
                        0x401c000000000000u /* 7 */,
                        0x3ff8000000000000u /* 1.5 */,
                        kOne};

Bits HardValue(Rng &r) {
    switch (r.Below(16)) {
    case 0:
        return WithSign(r, 0);
    case 1: // subnormals: a few ulps above zero, just below 2^-1022, anywhere
        switch (r.Below(3)) {
        case 0:
            return WithSign(r, 1 + r.Below(16));
        case 1:
            return WithSign(r, 0x000fffffffffffffu - r.Below(16));
        default:
            return WithSign(r, 1 + (r.Next() & 0x000fffffffffffffu) % 0x000fffffffffffffu);
        }
    case 2:
        return Nudge(r, WithSign(r, 0x0010000000000000u)); // smallest normal
    case 3:
        return WithSign(r, 0x7fefffffffffffffu - r.Below(8)); // largest finite
    case 4:
        return WithSign(r, kExponentMask); // infinities
    case 5: { // NaNs, quiet with a payload or signalling
        const Bits payload = r.Next() & 0x0007ffffffffffffu;
        return WithSign(r, r.Coin() ? (0x7ff8000000000000u | payload) : (kExponentMask | (payload ? payload : 1)));
    }
    case 6:
        return Nudge(r, WithSign(r, kOne));
    case 7:
        return Nudge(r, WithSign(r, 0x3eb0c6f7a0b5ed8du)); // 1e-6
    case 8:
        return Nudge(r, WithSign(r, r.Coin() ? 0x3ff000010c6f7a0bu : 0x3feffffde7210be9u)); // 1 +- 1e-6
    case 9:
        return WithSign(r, kSimple[r.Below(sizeof kSimple / sizeof kSimple[0])]);
    case 10:
        return WithExponent(r, 1 + r.Below(2046)); // any normal magnitude
    case 11: // squares overflow or underflow
        return WithExponent(r, r.Coin() ? 1534 + r.Below(4) : 484 + r.Below(6));
    case 12:
        return r.Next(); // any pattern
    default:
        return WithExponent(r, 1015 + r.Below(17)); // ordinary magnitudes
    }
}

// Operands that repeat, negate or nearly repeat earlier ones make sums cancel.
Bits Pick(Rng &r, const Bits *recent, int count) {
    if (count > 0 && r.Below(4) == 0) {
        Bits v = recent[r.Below(unsigned(count))];
        if (r.Coin())
            v ^= kSign;
        if (r.Coin())
            v = Nudge(r, v);
        return v;
    }
    return HardValue(r);
}

void PickMatrix(Rng &r, Bits m[9], const Bits *recent, int count) {
    Bits pool[18];
    int n = 0;
    for (int i = 0; i < count && n < 9; ++i)
        pool[n++] = recent[i];
    const unsigned shape = r.Below(8);
    if (shape == 0) { // the identity with a few entries changed
        std::memcpy(m, kIdentityBits, sizeof kIdentityBits);
        for (unsigned i = 0, changes = 1 + r.Below(3); i < changes; ++i)
            m[r.Below(9)] = Pick(r, pool, n);
        return;
    }
    for (int k = 0; k < 9; ++k) {
        m[k] = Pick(r, pool, n);
        pool[n++] = m[k];
    }
    if (shape == 1) { // affine: projective row (0, 0, 1), zeros of either sign
        m[6] = WithSign(r, 0);
        m[7] = WithSign(r, 0);
        m[8] = kOne;
    } else if (shape == 2) { // diagonal
        for (int k = 0; k < 9; ++k)
            if (k % 4 != 0)
                m[k] = WithSign(r, 0);
    } else if (shape == 3) { // two equal or opposite rows: singular
        const unsigned from = r.Below(3), to = (from + 1 + r.Below(2)) % 3;
        const Bits flip = r.Coin() ? kSign : 0;
        for (int c = 0; c < 3; ++c)
            m[to * 3 + c] = m[from * 3 + c] ^ flip;
    }
}

Bits PickAngle(Rng &r) {
    const Bits words[4] = {r.Next(), r.Next(), r.Next(), r.Next()};
    return Angle(words);
}

// Entries at the edges of the predicates' tolerance: 1e-6 and 1 +- 1e-6,
// their neighbours, either sign, and the values that must always pass or fail.
Bits ToleranceValue(Rng &r) {
    switch (r.Below(6)) {
    case 0:
        return Nudge(r, WithSign(r, 0x3eb0c6f7a0b5ed8du));
    case 1:
        return Nudge(r, WithSign(r, 0x3ff000010c6f7a0bu));
    case 2:
        return Nudge(r, WithSign(r, 0x3feffffde7210be9u));
    case 3:
        return Nudge(r, WithSign(r, r.Coin() ? kOne : 0));
    default:
        return HardValue(r);
    }
}

} // namespace

Case Generate(std::uint64_t seed, int member, std::uint64_t index) {
    Rng r(seed ^ (std::uint64_t(member + 1) * 0xd1b54a32d192ed03u) ^ (index * 0x9e3779b97f4a7c15u));
    r.Next();
    Case c;
    c.member = member;
    c.mode = int(index % kModeCount);
    PickMatrix(r, c.a, nullptr, 0);
    PickMatrix(r, c.b, c.a, 9);
    for (Bits &v : c.arg)
        v = Pick(r, c.a, 9);
    if (member == kRotate)
        c.arg[0] = PickAngle(r);
    if (member == kRotateDeg) // each listed angle in the four modes, then drawn ones
        c.arg[0] = Degrees(index / kModeCount, r.Next(), r.Next(), r.Next());
    if ((member == kIsDiagnoal || member == kIsIdentity || member == kIsSample) && r.Coin()) {
        // the identity, or a quarter turn or a reflection, near its edges
        std::memcpy(c.a, kIdentityBits, sizeof kIdentityBits);
        if (r.Coin()) {
            c.a[0] = WithSign(r, r.Coin() ? kOne : 0);
            c.a[1] = WithSign(r, r.Coin() ? kOne : 0);
            c.a[3] = WithSign(r, r.Coin() ? kOne : 0);
            c.a[4] = WithSign(r, r.Coin() ? kOne : 0);
        }
        for (unsigned i = 0, changes = 1 + r.Below(4); i < changes; ++i)
            c.a[r.Below(9)] = ToleranceValue(r);
    }
    if (member == kTransformPoint && r.Below(6) == 0) {
        // w = (x . 1 + y . 0) + m22 with x = -m22: an exact zero divisor
        c.a[6] = kOne;
        c.a[7] = WithSign(r, 0);
        c.arg[0] = c.a[8] ^ kSign;
        c.arg[1] = WithExponent(r, 1015 + r.Below(17));
    }
    return c;
}

} // namespace mvdiff
