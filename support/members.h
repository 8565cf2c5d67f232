// The members of CTransMatrix3 as the tests and the benchmarks know them: one
// row per member, every fact about it on that row. A site expands the rows
// with its own X, whose parameters are named as the columns below, in order:
//
//   name            the member; MultSelf is Mult with the receiver as its own argument
//   kind            SPECIAL (a constructor or operator=), MEMBER (a member function,
//                   declared from its signature), VARIANT (another call of a member
//                   above: no symbol or benchmark of its own), C_LIBRARY (MivolaneC's
//                   alone, not in libMivolane: C++ reaches it through a header of the
//                   C library, <mivolane/RotateDeg.h>)
//   readsReceiver   it reads its receiver (a copy's source)
//   readsOther      it reads a second matrix (Mult's argument, a copy's old target)
//   scalarArgs      how many scalar arguments it takes
//   keptRows        the rows it leaves as they were, a mask (1: row 0, 2: row 1, 4: row 2)
//   movesBits       its results are copies, every bit moved (NaN payloads too), not computed
//   libraryCall     the call on the library (support/calls.h), a statement over:
//                     receiver  Matrix *    other  const Matrix * (the argument, a copy's source)
//                     values    const double *, the nine-value constructor's entries
//                     rows      double (*)[3], the array constructor's
//                     args      const double *, the scalar arguments
//                     construct(...)  builds a matrix over *receiver
//                   and sets the results mappedX, mappedY, determinant, predicate
//                   (doubles and an int) and returnedReceiver (operator= returned *receiver)
//   cCall           its counterpart in the C library, over the same names with
//                   mivolane_matrix pointers (a constructor's sets *receiver)
//   symbol          the exported name (Itanium C++ ABI), for kinds SPECIAL and MEMBER
//   result, parameters, qualifier
//                   the declaration, for kind MEMBER; Self is the declaring class
//   benchLabel      the benchmark's name for it, the key of its callgrind baseline
//   benchFixtures   2: measured on the affine and the projective matrix; 3: on the
//                   identity too, which makes a predicate read every entry it examines
//   benchCall       the benchmark's call (bench/), a statement over:
//                     matrix  T &, CTransMatrix3 or the call floor   source  T, a copy's source
//                     values  Rows, the nine entries                 factors T[2], Mult's arguments
//                     step    0 or 1: a step, or the one that undoes it (values stay in range)
//                     kTx, kTy, kSx, kSy, kAngle, kShear ([2]), kAffine ([2][6]) the arguments
//                     x, y, px, py  a point and where it goes;  Keep(v) keeps a result
//
// Columns a kind does not have hold `none`; a site reads them only through
// MIVOLANE_IF_EXPORTED_##kind(...) (SPECIAL, MEMBER) or MIVOLANE_IF_DECLARED_##kind(...)
// (MEMBER), which keep their arguments for those kinds and drop them for the others;
// MIVOLANE_IN_LIBMIVOLANE_##kind is true for every kind but C_LIBRARY.
// The order numbers the differential test's members and its seed corpus:
// new members go last.
#ifndef MIVOLANE_SUPPORT_MEMBERS_H
#define MIVOLANE_SUPPORT_MEMBERS_H

// clang-format off
#define MIVOLANE_MEMBERS(X)                                                                                            \
  X(CopyConstructor, SPECIAL, true, true, 0, 0, true,                                                                  \
    construct(*other), mivolane_copy(receiver, other),                                                                 \
    "_ZN13CTransMatrix3C1ERKS_", none, none, none,                                                                     \
    "Ctor-copy", 2, new (&matrix) T(source))                                                                           \
  X(NineValueConstructor, SPECIAL, true, true, 0, 0, true,                                                             \
    construct(values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7], values[8]),      \
    mivolane_set(receiver, values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7],     \
                 values[8]),                                                                                           \
    "_ZN13CTransMatrix3C1Eddddddddd", none, none, none,                                                                \
    "Ctor-nine", 2,                                                                                                    \
    new (&matrix) T(values.m[0][0], values.m[0][1], values.m[0][2], values.m[1][0], values.m[1][1], values.m[1][2],    \
                    values.m[2][0], values.m[2][1], values.m[2][2]))                                                   \
  X(ArrayConstructor, SPECIAL, true, true, 0, 0, true,                                                                 \
    construct(rows), mivolane_set_rows(receiver, rows),                                                                \
    "_ZN13CTransMatrix3C1EPA3_d", none, none, none,                                                                    \
    "Ctor-rows", 2, new (&matrix) T(const_cast<double(*)[3]>(values.m)))                                               \
  X(DefaultConstructor, SPECIAL, false, true, 0, 0, true,                                                              \
    construct(), mivolane_identity(receiver),                                                                          \
    "_ZN13CTransMatrix3C1Ev", none, none, none,                                                                        \
    "Ctor-default", 2, new (&matrix) T())                                                                              \
  X(Assignment, SPECIAL, true, true, 1, 0, true,                                                                       \
    returnedReceiver = &(*receiver = *other) == receiver, mivolane_copy(receiver, other),                              \
    "_ZN13CTransMatrix3aSERKS_", none, none, none,                                                                     \
    "Assign", 2, matrix = source)                                                                                      \
  X(Identity, MEMBER, true, false, 0, 0, true,                                                                         \
    receiver->Identity(), mivolane_identity(receiver),                                                                 \
    "_ZN13CTransMatrix38IdentityEv", void, (), ,                                                                       \
    "Identity", 2, matrix.Identity())                                                                                  \
  X(Translate, MEMBER, true, false, 2, 4, false,                                                                       \
    receiver->Translate(args[0], args[1]), mivolane_translate(receiver, args[0], args[1]),                             \
    "_ZN13CTransMatrix39TranslateEdd", void, (double, double), ,                                                       \
    "Translate", 2, matrix.Translate(kTx[step], kTy[step]))                                                            \
  X(Scale, MEMBER, true, false, 2, 4, false,                                                                           \
    receiver->Scale(args[0], args[1]), mivolane_scale(receiver, args[0], args[1]),                                     \
    "_ZN13CTransMatrix35ScaleEdd", void, (double, double), ,                                                           \
    "Scale", 2, matrix.Scale(kSx[step], kSy[step]))                                                                    \
  X(Rotate, MEMBER, true, false, 1, 4, false,                                                                          \
    receiver->Rotate(args[0]), mivolane_rotate(receiver, args[0]),                                                     \
    "_ZN13CTransMatrix36RotateEd", void, (double), ,                                                                   \
    "Rotate", 2, matrix.Rotate(kAngle[step]))                                                                          \
  X(XShear, MEMBER, true, false, 1, 6, false,                                                                          \
    receiver->XShear(args[0]), mivolane_xshear(receiver, args[0]),                                                     \
    "_ZN13CTransMatrix36XShearEd", void, (double), ,                                                                   \
    "XShear", 2, matrix.XShear(kShear[step]))                                                                          \
  X(YShear, MEMBER, true, false, 1, 5, false,                                                                          \
    receiver->YShear(args[0]), mivolane_yshear(receiver, args[0]),                                                     \
    "_ZN13CTransMatrix36YShearEd", void, (double), ,                                                                   \
    "YShear", 2, matrix.YShear(kShear[step]))                                                                          \
  X(Affine, MEMBER, true, false, 6, 0, false,                                                                          \
    receiver->Affine(args[0], args[1], args[2], args[3], args[4], args[5]),                                            \
    mivolane_affine(receiver, args[0], args[1], args[2], args[3], args[4], args[5]),                                   \
    "_ZN13CTransMatrix36AffineEdddddd", void, (double, double, double, double, double, double), ,                      \
    "Affine", 2, const double *e = kAffine[step]; matrix.Affine(e[0], e[1], e[2], e[3], e[4], e[5]))                   \
  X(Mult, MEMBER, true, true, 0, 0, false,                                                                             \
    receiver->Mult(*other), mivolane_mult(receiver, other),                                                            \
    "_ZN13CTransMatrix34MultERKS_", void, (Self const &), ,                                                            \
    "Mult", 2, matrix.Mult(factors[step]))                                                                             \
  X(MultSelf, VARIANT, true, false, 0, 0, false,                                                                       \
    receiver->Mult(*receiver), mivolane_mult(receiver, receiver),                                                      \
    none, none, none, none,                                                                                            \
    none, none, none)                                                                                                  \
  X(Determinant, MEMBER, true, false, 0, 0, false,                                                                     \
    determinant = receiver->Determinant(), determinant = mivolane_determinant(receiver),                               \
    "_ZN13CTransMatrix311DeterminantEv", double, (), ,                                                                 \
    "Determinant", 2, Keep(matrix.Determinant()))                                                                      \
  X(Invert, MEMBER, true, false, 0, 0, false,                                                                          \
    receiver->Invert(), mivolane_invert(receiver),                                                                     \
    "_ZN13CTransMatrix36InvertEv", void, (), ,                                                                         \
    "Invert", 2, matrix.Invert())                                                                                      \
  X(TransformPoint, MEMBER, true, false, 2, 0, false,                                                                  \
    receiver->TransformPoint(args[0], args[1], &mappedX, &mappedY),                                                    \
    mivolane_transform_point(receiver, args[0], args[1], &mappedX, &mappedY),                                          \
    "_ZNK13CTransMatrix314TransformPointEddPdS0_", void, (double, double, double *, double *), const,                  \
    "TransformPoint", 2, matrix.TransformPoint(x, y, px, py))                                                          \
  X(IsDiagnoal, MEMBER, true, false, 0, 0, false,                                                                      \
    predicate = receiver->IsDiagnoal(), predicate = mivolane_is_diagonal(receiver),                                    \
    "_ZN13CTransMatrix310IsDiagnoalEv", int, (), ,                                                                     \
    "IsDiagnoal", 3, Keep(matrix.IsDiagnoal()))                                                                        \
  X(IsIdentity, MEMBER, true, false, 0, 0, false,                                                                      \
    predicate = receiver->IsIdentity(), predicate = mivolane_is_identity(receiver),                                    \
    "_ZN13CTransMatrix310IsIdentityEv", int, (), ,                                                                     \
    "IsIdentity", 3, Keep(matrix.IsIdentity()))                                                                        \
  X(IsSample, MEMBER, true, false, 0, 0, false,                                                                        \
    predicate = receiver->IsSample(), predicate = mivolane_is_unit_linear(receiver),                                   \
    "_ZN13CTransMatrix38IsSampleEv", int, (), ,                                                                        \
    "IsSample", 3, Keep(matrix.IsSample()))                                                                           \
  X(RotateDeg, C_LIBRARY, true, false, 1, 4, false,                                                                    \
    RotateDegOn(receiver, args[0]), mivolane_rotate_deg(receiver, args[0]),                                            \
    none, none, none, none,                                                                                            \
    none, none, none)
// clang-format on

#define MIVOLANE_IF_EXPORTED_SPECIAL(...) __VA_ARGS__
#define MIVOLANE_IF_EXPORTED_MEMBER(...) __VA_ARGS__
#define MIVOLANE_IF_EXPORTED_VARIANT(...)
#define MIVOLANE_IF_EXPORTED_C_LIBRARY(...)
#define MIVOLANE_IF_DECLARED_SPECIAL(...)
#define MIVOLANE_IF_DECLARED_MEMBER(...) __VA_ARGS__
#define MIVOLANE_IF_DECLARED_VARIANT(...)
#define MIVOLANE_IF_DECLARED_C_LIBRARY(...)
#define MIVOLANE_IN_LIBMIVOLANE_SPECIAL true
#define MIVOLANE_IN_LIBMIVOLANE_MEMBER true
#define MIVOLANE_IN_LIBMIVOLANE_VARIANT true
#define MIVOLANE_IN_LIBMIVOLANE_C_LIBRARY false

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

// The members whose results are copies; everything else is computed.
inline bool MovesBits(Member member) {
    switch (member) {
#define MIVOLANE_MEMBER_MOVES_BITS(name, kind, readsReceiver, readsOther, scalarArgs, keptRows, movesBits, ...)        \
case k##name:                                                                                                          \
  return movesBits;
        MIVOLANE_MEMBERS(MIVOLANE_MEMBER_MOVES_BITS)
#undef MIVOLANE_MEMBER_MOVES_BITS
    }
    return false;
}

// The members libMivolane has (all but the C library's own): what a build of
// libMivolane alone can run.
inline bool InLibMivolane(Member member) {
    switch (member) {
#define MIVOLANE_MEMBER_IN_LIBMIVOLANE(name, kind, ...)                                                                \
case k##name:                                                                                                          \
  return MIVOLANE_IN_LIBMIVOLANE_##kind;
        MIVOLANE_MEMBERS(MIVOLANE_MEMBER_IN_LIBMIVOLANE)
#undef MIVOLANE_MEMBER_IN_LIBMIVOLANE
    }
    return false;
}

} // namespace mvmembers

// One case of a switch over Member that runs a call column.
#define MIVOLANE_MEMBER_CASE(name, call)                                                                               \
case mvmembers::k##name: {                                                                                             \
  call;                                                                                                                \
  break;                                                                                                               \
}

#endif
