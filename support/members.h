// The members of CTransMatrix3 as the tests and the benchmarks know them.
// kRows holds the facts about each member, one row a member, in named fields;
// the X-macros below it hold only what must become code (calls and
// declarations), one entry a member, keyed by its name. Both list the members
// in one order, the enum Member's (checked below); a new member may go
// anywhere in it, with the next free number.
//
// The call columns are statements over the names of Call (support/calls.h):
//   libraryCall     the call on the library, over
//                     receiver  Matrix *    other  const Matrix * (the argument, a copy's source)
//                     values    const double *, the nine-value constructor's entries
//                     rows      double (*)[3], the array constructor's
//                     args      const double *, the scalar arguments
//                     construct(...)  builds a matrix over *receiver
//                   and sets the results mappedX, mappedY, determinant, predicate
//                   (doubles and an int) and returnedReceiver (operator= returned *receiver)
//   cCall           its counterpart in the C library, over the same names with
//                   mivolane_matrix pointers (a constructor's sets *receiver)
// and the benchmark's (bench/), over
//   matrix  T &, CTransMatrix3 or the call floor   source  T, a copy's source
//   values  Rows, the nine entries                 factors T[2], Mult's arguments
//   step    0 or 1: a step, or the one that undoes it (values stay in range)
//   kTx, kTy, kSx, kSy, kAngle, kShear ([2]), kAffine ([2][6]) the arguments
//   x, y, px, py  a point and where it goes;  Keep(v) keeps a result
#ifndef MIVOLANE_SUPPORT_MEMBERS_H
#define MIVOLANE_SUPPORT_MEMBERS_H

// Every member with its calls: X(name, libraryCall, cCall). MultSelf is Mult
// with the receiver as its own argument.
// clang-format off
#define MIVOLANE_MEMBERS(X)                                                                                            \
  X(CopyConstructor, construct(*other), mivolane_copy(receiver, other))                                                \
  X(NineValueConstructor,                                                                                              \
    construct(values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7], values[8]),      \
    mivolane_set(receiver, values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7],     \
                 values[8]))                                                                                           \
  X(ArrayConstructor, construct(rows), mivolane_set_rows(receiver, rows))                                              \
  X(DefaultConstructor, construct(), mivolane_identity(receiver))                                                      \
  X(Assignment, returnedReceiver = &(*receiver = *other) == receiver, mivolane_copy(receiver, other))                  \
  X(Identity, receiver->Identity(), mivolane_identity(receiver))                                                       \
  X(Translate, receiver->Translate(args[0], args[1]), mivolane_translate(receiver, args[0], args[1]))                  \
  X(Scale, receiver->Scale(args[0], args[1]), mivolane_scale(receiver, args[0], args[1]))                              \
  X(Rotate, receiver->Rotate(args[0]), mivolane_rotate(receiver, args[0]))                                             \
  X(XShear, receiver->XShear(args[0]), mivolane_xshear(receiver, args[0]))                                             \
  X(YShear, receiver->YShear(args[0]), mivolane_yshear(receiver, args[0]))                                             \
  X(Affine, receiver->Affine(args[0], args[1], args[2], args[3], args[4], args[5]),                                    \
    mivolane_affine(receiver, args[0], args[1], args[2], args[3], args[4], args[5]))                                   \
  X(Mult, receiver->Mult(*other), mivolane_mult(receiver, other))                                                      \
  X(MultSelf, receiver->Mult(*receiver), mivolane_mult(receiver, receiver))                                            \
  X(Determinant, determinant = receiver->Determinant(), determinant = mivolane_determinant(receiver))                  \
  X(Invert, receiver->Invert(), mivolane_invert(receiver))                                                             \
  X(TransformPoint, receiver->TransformPoint(args[0], args[1], &mappedX, &mappedY),                                    \
    mivolane_transform_point(receiver, args[0], args[1], &mappedX, &mappedY))                                          \
  X(IsDiagnoal, predicate = receiver->IsDiagnoal(), predicate = mivolane_is_diagonal(receiver))                        \
  X(IsIdentity, predicate = receiver->IsIdentity(), predicate = mivolane_is_identity(receiver))                        \
  X(IsSample, predicate = receiver->IsSample(), predicate = mivolane_is_unit_linear(receiver))                         \
  X(RotateDeg, RotateDegOn(receiver, args[0]), mivolane_rotate_deg(receiver, args[0]))

// The declarations of the members of kind kFunction: X(name, result,
// parameters, qualifier); Self is the declaring class.
#define MIVOLANE_SIGNATURES(X)                                                                                         \
  X(Identity, void, (), )                                                                                              \
  X(Translate, void, (double, double), )                                                                               \
  X(Scale, void, (double, double), )                                                                                   \
  X(Rotate, void, (double), )                                                                                          \
  X(XShear, void, (double), )                                                                                          \
  X(YShear, void, (double), )                                                                                          \
  X(Affine, void, (double, double, double, double, double, double), )                                                  \
  X(Mult, void, (Self const &), )                                                                                      \
  X(Determinant, double, (), )                                                                                         \
  X(Invert, void, (), )                                                                                                \
  X(TransformPoint, void, (double, double, double *, double *), const)                                                 \
  X(IsDiagnoal, int, (), )                                                                                             \
  X(IsIdentity, int, (), )                                                                                             \
  X(IsSample, int, (), )

// The benchmark's call of each member with a benchmark: X(name, benchCall).
#define MIVOLANE_BENCH_CALLS(X)                                                                                        \
  X(CopyConstructor, new (&matrix) T(source))                                                                          \
  X(NineValueConstructor,                                                                                              \
    new (&matrix) T(values.m[0][0], values.m[0][1], values.m[0][2], values.m[1][0], values.m[1][1], values.m[1][2],    \
                    values.m[2][0], values.m[2][1], values.m[2][2]))                                                   \
  X(ArrayConstructor, new (&matrix) T(const_cast<double(*)[3]>(values.m)))                                             \
  X(DefaultConstructor, new (&matrix) T())                                                                             \
  X(Assignment, matrix = source)                                                                                       \
  X(Identity, matrix.Identity())                                                                                       \
  X(Translate, matrix.Translate(kTx[step], kTy[step]))                                                                 \
  X(Scale, matrix.Scale(kSx[step], kSy[step]))                                                                         \
  X(Rotate, matrix.Rotate(kAngle[step]))                                                                               \
  X(XShear, matrix.XShear(kShear[step]))                                                                               \
  X(YShear, matrix.YShear(kShear[step]))                                                                               \
  X(Affine, const double *e = kAffine[step]; matrix.Affine(e[0], e[1], e[2], e[3], e[4], e[5]))                        \
  X(Mult, matrix.Mult(factors[step]))                                                                                  \
  X(Determinant, Keep(matrix.Determinant()))                                                                           \
  X(Invert, matrix.Invert())                                                                                           \
  X(TransformPoint, matrix.TransformPoint(x, y, px, py))                                                               \
  X(IsDiagnoal, Keep(matrix.IsDiagnoal()))                                                                             \
  X(IsIdentity, Keep(matrix.IsIdentity()))                                                                             \
  X(IsSample, Keep(matrix.IsSample()))
// clang-format on

// The parameters of a function whose body is a benchmark call.
#define MIVOLANE_BENCH_PARAMETERS                                                                                      \
  [[maybe_unused]] int step, [[maybe_unused]] double x, [[maybe_unused]] double y, [[maybe_unused]] double *px,        \
      [[maybe_unused]] double *py

namespace mvmembers {

enum Member {
#define MIVOLANE_MEMBER_ENUM(name, ...) k##name,
    MIVOLANE_MEMBERS(MIVOLANE_MEMBER_ENUM)
#undef MIVOLANE_MEMBER_ENUM
};

// One byte a member.
struct MemberSlots {
#define MIVOLANE_MEMBER_SLOT(name, ...) char name;
    MIVOLANE_MEMBERS(MIVOLANE_MEMBER_SLOT)
#undef MIVOLANE_MEMBER_SLOT
};
const int kMemberCount = sizeof(MemberSlots);

enum Kind {
    kSpecial, // a constructor or operator=
    kFunction, // a member function, declared from MIVOLANE_SIGNATURES
    kVariant, // another call of a member above: no symbol or benchmark of its own
    kCLibrary, // MivolaneC's alone, not in libMivolane: C++ reaches it through
               // a header of the C library, <mivolane/RotateDeg.h>
};

// The matrices a member reads: its receiver (a copy's source), a second one
// (Mult's argument, a copy's old target).
enum Reads : unsigned { kReceiver = 1, kOther = 2 };

enum Results {
    kComputed, // arithmetic on the inputs
    kMovesBits, // copies, every bit moved (NaN payloads too)
};

struct Benchmark {
    const char *label; // the benchmark's name for the member, the key of its callgrind baseline
    int fixtures; // 2: the affine and the projective matrix; 3: the identity too, which
                  // makes a predicate read every entry it examines
};
constexpr Benchmark kNoBenchmark = {nullptr, 0};

struct Row {
    const char *name;
    Kind kind;
    unsigned reads; // Reads, or'ed
    int scalarArgs; // how many scalar arguments it takes
    int keptRows; // the rows it leaves as they were, a mask (1: row 0, 2: row 1, 4: row 2)
    Results results;
    const char *symbol; // the exported name (Itanium C++ ABI), for kSpecial and kFunction
    Benchmark benchmark;
    // Its number in the differential test's case streams and in the fuzz
    // input's first byte: fixed, so that cases and seeds stay when rows move.
    int number;
};

// clang-format off
constexpr Row kRows[] = {
    // name                  kind       reads               args kept results     symbol                                         benchmark               number
    {"CopyConstructor",      kSpecial,  kReceiver | kOther, 0,   0,   kMovesBits, "_ZN13CTransMatrix3C1ERKS_",                   {"Ctor-copy", 2},       0},
    {"NineValueConstructor", kSpecial,  kReceiver | kOther, 0,   0,   kMovesBits, "_ZN13CTransMatrix3C1Eddddddddd",              {"Ctor-nine", 2},       1},
    {"ArrayConstructor",     kSpecial,  kReceiver | kOther, 0,   0,   kMovesBits, "_ZN13CTransMatrix3C1EPA3_d",                  {"Ctor-rows", 2},       2},
    {"DefaultConstructor",   kSpecial,  kOther,             0,   0,   kMovesBits, "_ZN13CTransMatrix3C1Ev",                      {"Ctor-default", 2},    3},
    {"Assignment",           kSpecial,  kReceiver | kOther, 1,   0,   kMovesBits, "_ZN13CTransMatrix3aSERKS_",                   {"Assign", 2},          4},
    {"Identity",             kFunction, kReceiver,          0,   0,   kMovesBits, "_ZN13CTransMatrix38IdentityEv",               {"Identity", 2},        5},
    {"Translate",            kFunction, kReceiver,          2,   4,   kComputed,  "_ZN13CTransMatrix39TranslateEdd",             {"Translate", 2},       6},
    {"Scale",                kFunction, kReceiver,          2,   4,   kComputed,  "_ZN13CTransMatrix35ScaleEdd",                 {"Scale", 2},           7},
    {"Rotate",               kFunction, kReceiver,          1,   4,   kComputed,  "_ZN13CTransMatrix36RotateEd",                 {"Rotate", 2},          8},
    {"XShear",               kFunction, kReceiver,          1,   6,   kComputed,  "_ZN13CTransMatrix36XShearEd",                 {"XShear", 2},          9},
    {"YShear",               kFunction, kReceiver,          1,   5,   kComputed,  "_ZN13CTransMatrix36YShearEd",                 {"YShear", 2},          10},
    {"Affine",               kFunction, kReceiver,          6,   0,   kComputed,  "_ZN13CTransMatrix36AffineEdddddd",            {"Affine", 2},          11},
    {"Mult",                 kFunction, kReceiver | kOther, 0,   0,   kComputed,  "_ZN13CTransMatrix34MultERKS_",                {"Mult", 2},            12},
    {"MultSelf",             kVariant,  kReceiver,          0,   0,   kComputed,  nullptr,                                       kNoBenchmark,           13},
    {"Determinant",          kFunction, kReceiver,          0,   0,   kComputed,  "_ZN13CTransMatrix311DeterminantEv",           {"Determinant", 2},     14},
    {"Invert",               kFunction, kReceiver,          0,   0,   kComputed,  "_ZN13CTransMatrix36InvertEv",                 {"Invert", 2},          15},
    {"TransformPoint",       kFunction, kReceiver,          2,   0,   kComputed,  "_ZNK13CTransMatrix314TransformPointEddPdS0_", {"TransformPoint", 2},  16},
    {"IsDiagnoal",           kFunction, kReceiver,          0,   0,   kComputed,  "_ZN13CTransMatrix310IsDiagnoalEv",            {"IsDiagnoal", 3},      17},
    {"IsIdentity",           kFunction, kReceiver,          0,   0,   kComputed,  "_ZN13CTransMatrix310IsIdentityEv",            {"IsIdentity", 3},      18},
    {"IsSample",             kFunction, kReceiver,          0,   0,   kComputed,  "_ZN13CTransMatrix38IsSampleEv",               {"IsSample", 3},        19},
    {"RotateDeg",            kCLibrary, kReceiver,          1,   4,   kComputed,  nullptr,                                       kNoBenchmark,           20},
};
// clang-format on

namespace check {

constexpr bool SameName(const char *a, const char *b) {
    while (*a && *a == *b)
        ++a, ++b;
    return *a == *b;
}

// Each number once, from 0 up: the fuzz input's first byte, taken modulo
// kMemberCount, names every member.
constexpr bool NumbersArePermutation() {
    for (int i = 0; i < kMemberCount; ++i) {
        int found = 0;
        for (const Row &row : kRows)
            found += row.number == i;
        if (found != 1)
            return false;
    }
    return true;
}

constexpr int CountKind(Kind kind) {
    int n = 0;
    for (const Row &row : kRows)
        n += row.kind == kind;
    return n;
}

constexpr int CountBenchmarks() {
    int n = 0;
    for (const Row &row : kRows)
        n += row.benchmark.label != nullptr;
    return n;
}

static_assert(sizeof kRows / sizeof kRows[0] == kMemberCount, "kRows and MIVOLANE_MEMBERS list the same members");
#define MIVOLANE_ROW_CHECK(member, ...)                                                                                \
  static_assert(SameName(kRows[k##member].name, #member),                                                              \
                "kRows does not list " #member " where MIVOLANE_MEMBERS does");
MIVOLANE_MEMBERS(MIVOLANE_ROW_CHECK)
#undef MIVOLANE_ROW_CHECK
static_assert(NumbersArePermutation(), "kRows: the numbers are 0 to kMemberCount - 1, each once");

// A signature for every member function and for nothing else.
#define MIVOLANE_SIGNATURE_CHECK(name, ...)                                                                            \
  static_assert(kRows[k##name].kind == kFunction, #name " has a signature but is no member function");
MIVOLANE_SIGNATURES(MIVOLANE_SIGNATURE_CHECK)
#undef MIVOLANE_SIGNATURE_CHECK
#define MIVOLANE_SIGNATURE_COUNT(name, ...) +1
static_assert(CountKind(kFunction) == 0 MIVOLANE_SIGNATURES(MIVOLANE_SIGNATURE_COUNT),
              "every member function has a signature in MIVOLANE_SIGNATURES");
#undef MIVOLANE_SIGNATURE_COUNT

// A benchmark call for every member with a benchmark label, and for nothing else.
#define MIVOLANE_BENCH_CHECK(name, ...)                                                                                \
  static_assert(kRows[k##name].benchmark.label != nullptr, #name " has a benchmark call but no benchmark label");
MIVOLANE_BENCH_CALLS(MIVOLANE_BENCH_CHECK)
#undef MIVOLANE_BENCH_CHECK
#define MIVOLANE_BENCH_COUNT(name, ...) +1
static_assert(CountBenchmarks() == 0 MIVOLANE_BENCH_CALLS(MIVOLANE_BENCH_COUNT),
              "every member with a benchmark label has a call in MIVOLANE_BENCH_CALLS");
#undef MIVOLANE_BENCH_COUNT

} // namespace check

constexpr const Row &RowOf(Member member) { return kRows[member]; }

// The members whose results are copies; everything else is computed.
constexpr bool MovesBits(Member member) { return RowOf(member).results == kMovesBits; }

// The members libMivolane has (all but the C library's own): what a build of
// libMivolane alone can run.
constexpr bool InLibMivolane(Member member) { return RowOf(member).kind != kCLibrary; }

// The member with this number (Row::number).
constexpr Member MemberNumbered(int number) {
    for (int i = 0; i < kMemberCount; ++i)
        if (kRows[i].number == number)
            return Member(i);
    return Member(0);
}

} // namespace mvmembers

// One case of a switch over Member that runs a call column.
#define MIVOLANE_MEMBER_CASE(name, call)                                                                               \
case mvmembers::k##name: {                                                                                             \
  call;                                                                                                                \
  break;                                                                                                               \
}

#endif
