// The library's side of a differential case, without the reference model
// (and so without MPFR): the call in the case's rounding mode, and the
// comparison of its results with the expected ones. The known-answer vectors
// are checked with it where there is no MPFR.
#include <cfenv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>

#include <mivolane/TransMatrix3.h>

#include "case.h"
#include "fpenv.h"
#include "support/calls.h"

namespace mvdiff {

namespace {

// Runs one differential case through the library and judges what comes back. RunLibrary lays the
// case's bit patterns into raw matrix storage, makes the call between two readings of the
// floating-point control state and returns the resulting bits as an Outcome; Compare then sets
// that against an expected Outcome. Both append their findings to a string the caller owns, and
// neither clears it. The tables of members and rounding modes are indexed by the integers a case
// carries, and they also supply the names that Describe prints and the lookups by name search.
constexpr MemberInfo InfoOf(const mvmembers::Row &row) {
    return {row.name,
            (row.reads & mvmembers::kReceiver) != 0,
            (row.reads & mvmembers::kOther) != 0,
            row.scalarArgs,
            row.keptRows};
}

// Entries are laid down in the order of MIVOLANE_MEMBERS, while each is read from kRows at
// k##name. Indexing this table by a member's constant is right only while the two orders agree.
const MemberInfo kMembers[kMemberCount] = {
#define MIVOLANE_MEMBER_INFO(name, ...) InfoOf(mvmembers::kRows[k##name]),
    MIVOLANE_MEMBERS(MIVOLANE_MEMBER_INFO)
#undef MIVOLANE_MEMBER_INFO
};

struct RoundingMode {
    int fe;
    const char *name;
};

// A case's mode is an index into this table, so reordering it changes what a stored case means.
// Generate takes index % kModeCount: case index 6 gives mode 2, which is downward.
const RoundingMode kModes[kModeCount] = {
    {FE_TONEAREST, "to-nearest"}, {FE_UPWARD, "upward"}, {FE_DOWNWARD, "downward"}, {FE_TOWARDZERO, "toward-zero"}};

using mvbits::SameResult;

double D(Bits b) { return mvbits::DoubleOf(b); }
Bits B(double d) { return mvbits::BitsOf(d); }

// Fixed width and zero padding keep signed zeros and NaN payloads distinguishable, which decimal
// output would not: 1.0 prints as 0x3ff0000000000000.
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

// Holds a matrix as raw bytes, so that entries go in and out as bit patterns without a constructor
// or a floating-point conversion touching them. Fill and Read copy sizeof bytes from or to nine
// Bits, which requires the class to consist of exactly its nine doubles.
struct Storage {
    alignas(CTransMatrix3) unsigned char bytes[sizeof(CTransMatrix3)];
    CTransMatrix3 *get() { return reinterpret_cast<CTransMatrix3 *>(bytes); }
    void Fill(const Bits v[9]) { std::memcpy(bytes, v, sizeof bytes); }
    void Read(Bits v[9]) const { std::memcpy(v, bytes, sizeof bytes); }
};

} // namespace

// Indexes without a range check, unlike MemberName, so the -1 that MemberFromName gives for an
// unknown name must be turned away first.
const MemberInfo &Info(int member) { return kMembers[member]; }

int ModeEnv(int mode) { return kModes[mode].fe; }

// Calls the library once, in the case's rounding mode; the control state
// must be the same after the call as before it.
Outcome RunLibrary(const Case &c, std::string &problems) {
    Outcome out;
    // A copy's target holds other bits beforehand, so that every entry must be written.
    Storage target, source;
    // The numbering of the members matters here: those up to kAssignment write a whole new value
    // and start over c.b, while later ones work in place on c.a. A new member has to be numbered
    // on the right side of kAssignment.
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
    // The lowest bit of the first argument's pattern chooses self-assignment, where one object
    // serves as receiver and source. The result must then be read from source, because target was
    // never part of the call.
    mvmembers::Call<CTransMatrix3> call{self ? source.get() : target.get(), source.get(), e, rows, s};
    unsigned char *const at = target.bytes;

    // Operands are prepared before the mode changes and reports are written after it is back to
    // nearest, so that the call alone runs in the case's rounding. The second reading has to come
    // before that reset, or it would record the reset instead of what the call left behind.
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
    // The comparison is by memory, so even a flipped sign of zero or an altered NaN payload in the
    // argument counts as a change.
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

int ModeFromName(const std::string &name) {
    for (int i = 0; i < kModeCount; ++i)
        if (name == kModes[i].name)
            return i;
    return -1;
}

// Success means that this call appended nothing, judged by the string's length. Problems that
// RunLibrary put there earlier do not make it false, so a caller has to look at the string for
// those as well.
bool Compare(const Case &c, const Outcome &got, const Outcome &want, std::string &problems) {
    const std::size_t before = problems.size();
    for (int k = 0; k < 9; ++k) {
        // An entry marked as moved was merely copied and must keep its exact bits; a computed one
        // is judged by SameResult. Index k counts along the rows, so k = 5 is reported as m[1][2].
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
    return problems.size() == before;
}

} // namespace mvdiff
