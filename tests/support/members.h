// The members of CTransMatrix3 as the test code knows them, listed once.
// Each entry is X(Name, readsA, readsB, args, keptRows):
//   readsA    the member reads its receiver (a copy's source)
//   readsB    it reads a second matrix (Mult's argument, a copy's old target)
//   args      how many scalar arguments it takes
//   keptRows  the rows it leaves as they were, a mask (1: row 0, 2: row 1, 4: row 2)
// MultSelf is Mult with the receiver as its own argument, a case of its own.
// The order numbers the differential test's members and its seed corpus.
// Beside it, in this header: each member's call on the library and on the C
// library, the declarations, the exported symbols, and the benchmarks' calls.
#ifndef MIVOLANE_TESTS_SUPPORT_MEMBERS_H
#define MIVOLANE_TESTS_SUPPORT_MEMBERS_H

#define MIVOLANE_MEMBERS(X)                                                                                            \
  X(CopyConstructor, true, true, 0, 0)                                                                                 \
  X(NineValueConstructor, true, true, 0, 0)                                                                            \
  X(ArrayConstructor, true, true, 0, 0)                                                                                \
  X(DefaultConstructor, false, true, 0, 0)                                                                             \
  X(Assignment, true, true, 1, 0)                                                                                      \
  X(Identity, true, false, 0, 0)                                                                                       \
  X(Translate, true, false, 2, 4)                                                                                      \
  X(Scale, true, false, 2, 4)                                                                                          \
  X(Rotate, true, false, 1, 4)                                                                                         \
  X(XShear, true, false, 1, 6)                                                                                         \
  X(YShear, true, false, 1, 5)                                                                                         \
  X(Affine, true, false, 6, 0)                                                                                         \
  X(Mult, true, true, 0, 0)                                                                                            \
  X(MultSelf, true, false, 0, 0)                                                                                       \
  X(Determinant, true, false, 0, 0)                                                                                    \
  X(Invert, true, false, 0, 0)                                                                                         \
  X(TransformPoint, true, false, 2, 0)                                                                                 \
  X(IsDiagnoal, true, false, 0, 0)                                                                                     \
  X(IsIdentity, true, false, 0, 0)                                                                                     \
  X(IsSample, true, false, 0, 0)

// Each member's call on the library, X(Name, call), a statement over:
//   t     CTransMatrix3 *, the receiver          o     CTransMatrix3 *, the argument or a copy's source
//   construct(...)  builds a matrix over *t from the constructor's arguments
//   e     const double *, the nine values for a constructor
//   rows  double (*)[3], the array constructor's rows
//   s     const double *, the scalar arguments   x, y  double, TransformPoint's results
//   d     double, Determinant's result           truth int, a predicate's result
//   ok    bool, operator= returned its receiver
// Call::Run (support/calls.h) expands it into a switch over Member that
// covers every member or fails to compile under -Wswitch.
#define MIVOLANE_MEMBER_CALLS(X)                                                                                       \
  X(CopyConstructor, construct(*o))                                                                                    \
  X(NineValueConstructor, construct(e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]))                             \
  X(ArrayConstructor, construct(rows))                                                                                 \
  X(DefaultConstructor, construct())                                                                                   \
  X(Assignment, ok = &(*t = *o) == t)                                                                                  \
  X(Identity, t->Identity())                                                                                           \
  X(Translate, t->Translate(s[0], s[1]))                                                                               \
  X(Scale, t->Scale(s[0], s[1]))                                                                                       \
  X(Rotate, t->Rotate(s[0]))                                                                                           \
  X(XShear, t->XShear(s[0]))                                                                                           \
  X(YShear, t->YShear(s[0]))                                                                                           \
  X(Affine, t->Affine(s[0], s[1], s[2], s[3], s[4], s[5]))                                                             \
  X(Mult, t->Mult(*o))                                                                                                 \
  X(MultSelf, t->Mult(*t))                                                                                             \
  X(Determinant, d = t->Determinant())                                                                                 \
  X(Invert, t->Invert())                                                                                               \
  X(TransformPoint, t->TransformPoint(s[0], s[1], &x, &y))                                                             \
  X(IsDiagnoal, truth = t->IsDiagnoal())                                                                               \
  X(IsIdentity, truth = t->IsIdentity())                                                                               \
  X(IsSample, truth = t->IsSample())

// Each member's counterpart in the C library, X(Name, call), a statement over
// the same names, with t and o mivolane_matrix pointers. A constructor's
// counterpart sets *t; so does the default constructor's, mivolane_identity.
#define MIVOLANE_C_CALLS(X)                                                                                            \
  X(CopyConstructor, mivolane_copy(t, o))                                                                              \
  X(NineValueConstructor, mivolane_set(t, e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]))                       \
  X(ArrayConstructor, mivolane_set_rows(t, rows))                                                                      \
  X(DefaultConstructor, mivolane_identity(t))                                                                          \
  X(Assignment, mivolane_copy(t, o))                                                                                   \
  X(Identity, mivolane_identity(t))                                                                                    \
  X(Translate, mivolane_translate(t, s[0], s[1]))                                                                      \
  X(Scale, mivolane_scale(t, s[0], s[1]))                                                                              \
  X(Rotate, mivolane_rotate(t, s[0]))                                                                                  \
  X(XShear, mivolane_xshear(t, s[0]))                                                                                  \
  X(YShear, mivolane_yshear(t, s[0]))                                                                                  \
  X(Affine, mivolane_affine(t, s[0], s[1], s[2], s[3], s[4], s[5]))                                                    \
  X(Mult, mivolane_mult(t, o))                                                                                         \
  X(MultSelf, mivolane_mult(t, t))                                                                                     \
  X(Determinant, d = mivolane_determinant(t))                                                                          \
  X(Invert, mivolane_invert(t))                                                                                        \
  X(TransformPoint, mivolane_transform_point(t, s[0], s[1], &x, &y))                                                   \
  X(IsDiagnoal, truth = mivolane_is_diagonal(t))                                                                       \
  X(IsIdentity, truth = mivolane_is_identity(t))                                                                       \
  X(IsSample, truth = mivolane_is_unit_linear(t))

// The exported symbol of each member (Itanium C++ ABI), X(Name, symbol);
// MultSelf calls Mult's. The binary interface itself is checked against the
// ABI baseline; this is how a test reaches the members of a loaded build.
#define MIVOLANE_MEMBER_SYMBOLS(X)                                                                                     \
  X(CopyConstructor, "_ZN13CTransMatrix3C1ERKS_")                                                                      \
  X(NineValueConstructor, "_ZN13CTransMatrix3C1Eddddddddd")                                                            \
  X(ArrayConstructor, "_ZN13CTransMatrix3C1EPA3_d")                                                                    \
  X(DefaultConstructor, "_ZN13CTransMatrix3C1Ev")                                                                      \
  X(Assignment, "_ZN13CTransMatrix3aSERKS_")                                                                           \
  X(Identity, "_ZN13CTransMatrix38IdentityEv")                                                                         \
  X(Translate, "_ZN13CTransMatrix39TranslateEdd")                                                                      \
  X(Scale, "_ZN13CTransMatrix35ScaleEdd")                                                                              \
  X(Rotate, "_ZN13CTransMatrix36RotateEd")                                                                             \
  X(XShear, "_ZN13CTransMatrix36XShearEd")                                                                             \
  X(YShear, "_ZN13CTransMatrix36YShearEd")                                                                             \
  X(Affine, "_ZN13CTransMatrix36AffineEdddddd")                                                                        \
  X(Mult, "_ZN13CTransMatrix34MultERKS_")                                                                              \
  X(MultSelf, "_ZN13CTransMatrix34MultERKS_")                                                                          \
  X(Determinant, "_ZN13CTransMatrix311DeterminantEv")                                                                  \
  X(Invert, "_ZN13CTransMatrix36InvertEv")                                                                             \
  X(TransformPoint, "_ZNK13CTransMatrix314TransformPointEddPdS0_")                                                     \
  X(IsDiagnoal, "_ZN13CTransMatrix310IsDiagnoalEv")                                                                    \
  X(IsIdentity, "_ZN13CTransMatrix310IsIdentityEv")                                                                    \
  X(IsSample, "_ZN13CTransMatrix38IsSampleEv")

// The declarations of the exported members other than the constructors and
// operator=, X(result, Name, parameters, qualifier), as CTransMatrix3 declares
// them; Self is the declaring class. A class with the same signatures (the
// benchmark's call floor) declares and defines its members from it.
#define MIVOLANE_MEMBER_SIGNATURES(X)                                                                                  \
  X(void, Identity, (), )                                                                                              \
  X(void, Translate, (double, double), )                                                                               \
  X(void, Scale, (double, double), )                                                                                   \
  X(void, Rotate, (double), )                                                                                          \
  X(void, XShear, (double), )                                                                                          \
  X(void, YShear, (double), )                                                                                          \
  X(void, Affine, (double, double, double, double, double, double), )                                                  \
  X(void, Mult, (Self const &), )                                                                                      \
  X(double, Determinant, (), )                                                                                         \
  X(void, Invert, (), )                                                                                                \
  X(void, TransformPoint, (double, double, double *, double *), const)                                                 \
  X(int, IsDiagnoal, (), )                                                                                             \
  X(int, IsIdentity, (), )                                                                                             \
  X(int, IsSample, (), )

// How the benchmarks call each exported member, X(Name, label, fixtures, call):
//   label     the benchmark's name for it, the key of its callgrind baseline
//   fixtures  2: on the affine and the projective matrix; 3: on the identity
//             too, which makes a predicate read every entry it examines
//   call      a statement over m (T &, the matrix measured: CTransMatrix3 or
//             the call floor), r (Rows, the nine values), src (T, a copy's
//             source), b (T[2], Mult's arguments), p (0 or 1: a step, or the
//             one that undoes it, so that values stay in range), kTx, kTy,
//             kSx, kSy, kAngle, kShear ([2]) and kAffine ([2][6]) the step
//             arguments, x, y, px, py (a point and where it goes) and Keep(v)
// The parameters of a function whose body is a benchmark call.
#define MIVOLANE_BENCH_PARAMETERS                                                                                      \
  [[maybe_unused]] int p, [[maybe_unused]] double x, [[maybe_unused]] double y, [[maybe_unused]] double *px,           \
      [[maybe_unused]] double *py

#define MIVOLANE_BENCH_CALLS(X)                                                                                        \
  X(CopyConstructor, "Ctor-copy", 2, new (&m) T(src))                                                                  \
  X(NineValueConstructor,                                                                                              \
    "Ctor-nine",                                                                                                       \
    2,                                                                                                                 \
    new (&m) T(r.m[0][0], r.m[0][1], r.m[0][2], r.m[1][0], r.m[1][1], r.m[1][2], r.m[2][0], r.m[2][1], r.m[2][2]))     \
  X(ArrayConstructor, "Ctor-rows", 2, new (&m) T(const_cast<double(*)[3]>(r.m)))                                       \
  X(DefaultConstructor, "Ctor-default", 2, new (&m) T())                                                               \
  X(Assignment, "Assign", 2, m = src)                                                                                  \
  X(Identity, "Identity", 2, m.Identity())                                                                             \
  X(Translate, "Translate", 2, m.Translate(kTx[p], kTy[p]))                                                            \
  X(Scale, "Scale", 2, m.Scale(kSx[p], kSy[p]))                                                                        \
  X(Rotate, "Rotate", 2, m.Rotate(kAngle[p]))                                                                          \
  X(XShear, "XShear", 2, m.XShear(kShear[p]))                                                                          \
  X(YShear, "YShear", 2, m.YShear(kShear[p]))                                                                          \
  X(Affine, "Affine", 2, const double *e = kAffine[p]; m.Affine(e[0], e[1], e[2], e[3], e[4], e[5]))                   \
  X(Mult, "Mult", 2, m.Mult(b[p]))                                                                                     \
  X(Determinant, "Determinant", 2, Keep(m.Determinant()))                                                              \
  X(Invert, "Invert", 2, m.Invert())                                                                                   \
  X(TransformPoint, "TransformPoint", 2, m.TransformPoint(x, y, px, py))                                               \
  X(IsDiagnoal, "IsDiagnoal", 3, Keep(m.IsDiagnoal()))                                                                 \
  X(IsIdentity, "IsIdentity", 3, Keep(m.IsIdentity()))                                                                 \
  X(IsSample, "IsSample", 3, Keep(m.IsSample()))

namespace mvmembers {

enum Member {
#define MIVOLANE_MEMBER_ENUM(name, readsA, readsB, args, keptRows) k##name,
    MIVOLANE_MEMBERS(MIVOLANE_MEMBER_ENUM)
#undef MIVOLANE_MEMBER_ENUM
};

// One byte a member.
struct MemberSlots {
#define MIVOLANE_MEMBER_SLOT(name, readsA, readsB, args, keptRows) char name;
    MIVOLANE_MEMBERS(MIVOLANE_MEMBER_SLOT)
#undef MIVOLANE_MEMBER_SLOT
};
const int kMemberCount = sizeof(MemberSlots);

// The members whose results are copies: every bit moved, NaN payloads
// included. Everything else is computed.
inline bool MovesBits(Member member) {
    return member == kCopyConstructor || member == kNineValueConstructor || member == kArrayConstructor ||
           member == kDefaultConstructor || member == kAssignment || member == kIdentity;
}

} // namespace mvmembers

// One case of a switch over Member that expands a call table.
#define MIVOLANE_MEMBER_CASE(name, call)                                                                               \
case mvmembers::k##name: {                                                                                             \
  call;                                                                                                                \
  break;                                                                                                               \
}

#endif
