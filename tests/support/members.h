// The members of CTransMatrix3 as the test code knows them, listed once.
// Each entry is X(Name, readsA, readsB, args, keptRows):
//   readsA    the member reads its receiver (a copy's source)
//   readsB    it reads a second matrix (Mult's argument, a copy's old target)
//   args      how many scalar arguments it takes
//   keptRows  the rows it leaves as they were, a mask (1: row 0, 2: row 1, 4: row 2)
// MultSelf is Mult with the receiver as its own argument, a case of its own.
// The order numbers the differential test's members and its seed corpus.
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

#endif
