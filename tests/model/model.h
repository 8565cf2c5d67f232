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

#endif
