// One differential case: a member of CTransMatrix3, its receiver and
// arguments as bit patterns, and a rounding direction; the library's side of
// it, which needs no MPFR. The model's side is in ../mpfr/check.h.
#ifndef MIVOLANE_MODEL_CASE_H
#define MIVOLANE_MODEL_CASE_H

#include <cstdint>
#include <string>

#include "support/bits.h"
#include "support/members.h"

namespace mvdiff {

using mvbits::Bits;

using mvmembers::kMemberCount;
using mvmembers::Member;
#define MIVOLANE_MEMBER_NAME(name, ...) using mvmembers::k##name;
MIVOLANE_MEMBERS(MIVOLANE_MEMBER_NAME)
#undef MIVOLANE_MEMBER_NAME

// What a member reads, as the member table lists it.
struct MemberInfo {
    const char *name;
    bool a, b; // which matrices the member reads (or overwrites)
    int args;
    int keptRows; // rows left as they were: 1, 2, 4 for rows 0, 1, 2
};
const MemberInfo &Info(int member);

const char *MemberName(int member);
int MemberFromName(const std::string &name); // -1 if unknown

// 0 to 3: to nearest, upward, downward, toward zero.
const int kModeCount = 4;
const char *ModeName(int mode);
int ModeFromName(const std::string &name); // -1 if unknown
int ModeEnv(int mode); // FE_TONEAREST ...

struct Case {
    int member = kIdentity;
    int mode = 0;
    Bits a[9] = {}; // the receiver, or the source of a copy
    Bits b[9] = {}; // Mult's argument; the old contents of a copy's target
    Bits arg[6] = {}; // scalar arguments in order
};

// Appends the case, every input as a hexadecimal bit pattern.
void Describe(const Case &c, std::string &out);

// What a call produced, or what it must produce.
struct Outcome {
    Bits m[9] = {}; // the receiver (or constructed matrix) afterwards
    bool moved[9] = {}; // entries that must keep exact bits (NaN payloads too)
    int scalarCount = 0; // Determinant: 1; TransformPoint: 2
    Bits scalar[2] = {};
    bool hasTruth = false; // predicates
    int truth = 0;
};

// Calls the library once, in the case's rounding mode; appends to problems
// what the call did besides its results (a changed control state, ...).
Outcome RunLibrary(const Case &c, std::string &problems);

// Returns true when got holds want's results: exact bits where want moves
// them, any NaN for a computed NaN; otherwise appends what differed.
bool Compare(const Case &c, const Outcome &got, const Outcome &want, std::string &problems);

// The case number index of the stream (seed, member): reproducible on every
// platform (integer arithmetic only).
Case Generate(std::uint64_t seed, int member, std::uint64_t index);

} // namespace mvdiff

#endif
