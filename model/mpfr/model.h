// Reference model of CTransMatrix3: every member written out as its formula,
// each product, sum, difference and quotient one correctly rounded binary64
// operation (see real.h), in the member's stated order of evaluation.
#ifndef MIVOLANE_MODEL_MODEL_H
#define MIVOLANE_MODEL_MODEL_H

#include "real.h"

namespace mvmodel {

// The implicit copy of the array member names its loop variables __i0, __i1.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
struct Matrix {
    Real m[3][3];
};

Matrix FromBits(const Bits bits[9]);
void ToBits(const Matrix &a, Bits bits[9]);

// The elementary members, M <- E . M, touching only the rows that E changes.
void Translate(Matrix &a, const Real &tx, const Real &ty);
void Scale(Matrix &a, const Real &sx, const Real &sy);
// s and c are the platform's sine and cosine of the angle.
void Rotate(Matrix &a, const Real &s, const Real &c);
void XShear(Matrix &a, const Real &h);
void YShear(Matrix &a, const Real &h);
// All nine entries are recomputed, through the full product E . M.
void Affine(Matrix &a, const Real &ca, const Real &cb, const Real &cc, const Real &cd, const Real &ce, const Real &cf);

// The product A . B by rows, each entry ((a0 b0k + a1 b1k) + a2 b2k).
Matrix Product(const Matrix &a, const Matrix &b);

Real Determinant(const Matrix &a);
// Returns false, leaving a as it was, when the determinant is zero or NaN.
bool Invert(Matrix &a);

// The mapped point; w zero or NaN leaves the numerators undivided.
void TransformPoint(const Matrix &a, const Real &x, const Real &y, Real &X, Real &Y);

bool IsDiagnoal(const Matrix &a);
bool IsIdentity(const Matrix &a);
bool IsSample(const Matrix &a);

} // namespace mvmodel

// Each member of the member table (support/members.h) as the model
// computes it, X(Name, call), a statement over:
//   m       Matrix, the receiver, changed in place by the editing members
//   b       Matrix, Mult's argument          s  const Real *, the scalar arguments
//   sincos  sincos(sn, cs) sets two Reals to the sine and cosine of s[0]
//   sincosDegrees  the same with s[0] in degrees
//   a, one  const Bits *, the receiver's and the identity's bits
//   moved   const Bits *, set when the result is those bits moved unchanged
//   r, n    Real[2] and int, the n scalar results   truth  int, a predicate's result
#define MIVOLANE_MODEL_CALLS(X)                                                                                        \
  X(CopyConstructor, moved = a)                                                                                        \
  X(NineValueConstructor, moved = a)                                                                                   \
  X(ArrayConstructor, moved = a)                                                                                       \
  X(DefaultConstructor, moved = one)                                                                                   \
  X(Assignment, moved = a)                                                                                             \
  X(Identity, moved = one)                                                                                             \
  X(Translate, mvmodel::Translate(m, s[0], s[1]))                                                                      \
  X(Scale, mvmodel::Scale(m, s[0], s[1]))                                                                              \
  X(Rotate, Real sn; Real cs; sincos(sn, cs); mvmodel::Rotate(m, sn, cs))                                              \
  X(XShear, mvmodel::XShear(m, s[0]))                                                                                  \
  X(YShear, mvmodel::YShear(m, s[0]))                                                                                  \
  X(Affine, mvmodel::Affine(m, s[0], s[1], s[2], s[3], s[4], s[5]))                                                    \
  X(Mult, m = mvmodel::Product(m, b))                                                                                  \
  X(MultSelf, m = mvmodel::Product(m, m))                                                                              \
  X(Determinant, r[0] = mvmodel::Determinant(m); n = 1; moved = a)                                                     \
  X(Invert, if (!mvmodel::Invert(m)) moved = a)                                                                        \
  X(TransformPoint, mvmodel::TransformPoint(m, s[0], s[1], r[0], r[1]); n = 2; moved = a)                              \
  X(IsDiagnoal, truth = mvmodel::IsDiagnoal(m); moved = a)                                                             \
  X(IsIdentity, truth = mvmodel::IsIdentity(m); moved = a)                                                             \
  X(IsSample, truth = mvmodel::IsSample(m); moved = a)                                                                 \
  X(RotateDeg, Real sn; Real cs; sincosDegrees(sn, cs); mvmodel::Rotate(m, sn, cs))

#endif
