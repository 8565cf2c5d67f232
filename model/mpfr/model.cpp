/*
 * Evaluates 3 x 3 matrix formulas one rounded operation at a time, so the grouping and operand
 * order of the calls fix the last bit and must not be rearranged algebraically. FromBits brings a
 * matrix in, the editing functions change it in place, and ToBits hands the bits back. Affine goes
 * through Product, while Determinant and Invert share Minor. No state is kept here: the caller
 * sets rounding mode and exponent range first, as Fixed in cr.cpp does.
 */
#include "model.h"

namespace mvmodel {

namespace {

const Bits kOneBits = 0x3ff0000000000000u;
const Bits kZeroBits = 0;
const Bits kToleranceBits = 0x3eb0c6f7a0b5ed8du; // 1e-6

Real One() { return Real(kOneBits); }

// The 2 x 2 determinant (a d - b c), main diagonal first.
Real Minor(const Real &a, const Real &b, const Real &c, const Real &d) { return sub(mul(a, d), mul(b, c)); }

bool NearZero(const Real &v) { return !greater(abs(v), Real(kToleranceBits)); }
bool NearOne(const Real &v) { return !greater(abs(sub(v, One())), Real(kToleranceBits)); }
// Tests the distance of |v| from 1, so -1 passes as well as +1; a difference equal to the
// tolerance still counts as near.
bool NearZeroOrUnit(const Real &v) {
    return !greater(abs(v), Real(kToleranceBits)) || !greater(abs(sub(abs(v), One())), Real(kToleranceBits));
}

} // namespace

// Row by row: k = 5 lands in m[1][2].
Matrix FromBits(const Bits bits[9]) {
    Matrix a;
    for (int k = 0; k < 9; ++k)
        a.m[k / 3][k % 3] = Real(bits[k]);
    return a;
}

void ToBits(const Matrix &a, Bits bits[9]) {
    for (int k = 0; k < 9; ++k)
        bits[k] = a.m[k / 3][k % 3].ToBits();
}

void Translate(Matrix &a, const Real &tx, const Real &ty) {
    for (int k = 0; k < 3; ++k) {
        a.m[0][k] = add(a.m[0][k], mul(tx, a.m[2][k]));
        a.m[1][k] = add(a.m[1][k], mul(ty, a.m[2][k]));
    }
}

void Scale(Matrix &a, const Real &sx, const Real &sy) {
    for (int k = 0; k < 3; ++k) {
        a.m[0][k] = mul(sx, a.m[0][k]);
        a.m[1][k] = mul(sy, a.m[1][k]);
    }
}

void Rotate(Matrix &a, const Real &s, const Real &c) {
    for (int k = 0; k < 3; ++k) {
        // Both old values are saved first, because row 0 is overwritten before row 1 is computed
        // from it.
        const Real x = a.m[0][k], y = a.m[1][k];
        a.m[0][k] = sub(mul(c, x), mul(s, y));
        a.m[1][k] = add(mul(c, y), mul(s, x));
    }
}

void XShear(Matrix &a, const Real &h) {
    for (int k = 0; k < 3; ++k)
        a.m[0][k] = add(a.m[0][k], mul(h, a.m[1][k]));
}

void YShear(Matrix &a, const Real &h) {
    for (int k = 0; k < 3; ++k)
        a.m[1][k] = add(a.m[1][k], mul(h, a.m[0][k]));
}

// The first four arguments run down the columns: ca and cb form column 0, cc and cd column 1, and
// ce and cf are the translation.
void Affine(Matrix &a, const Real &ca, const Real &cb, const Real &cc, const Real &cd, const Real &ce, const Real &cf) {
    // The temporary from the nine-value constructor: (a, c, e, b, d, f, 0, 0, 1).
    Matrix t;
    t.m[0][0] = ca;
    t.m[0][1] = cc;
    t.m[0][2] = ce;
    t.m[1][0] = cb;
    t.m[1][1] = cd;
    t.m[1][2] = cf;
    t.m[2][0] = Real(kZeroBits);
    t.m[2][1] = Real(kZeroBits);
    t.m[2][2] = One();
    a = Product(t, a);
}

// The result is built apart from the operands, so a and b may be the same matrix, and the caller
// may assign the result over either.
Matrix Product(const Matrix &a, const Matrix &b) {
    Matrix r;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            r.m[i][k] = add(add(mul(a.m[i][0], b.m[0][k]), mul(a.m[i][1], b.m[1][k])), mul(a.m[i][2], b.m[2][k]));
    return r;
}

// Expands down the first column, with signs +, -, +.
Real Determinant(const Matrix &a) {
    const Real(&m)[3][3] = a.m;
    const Real minor00 = Minor(m[1][1], m[1][2], m[2][1], m[2][2]);
    const Real minor10 = Minor(m[0][1], m[0][2], m[2][1], m[2][2]);
    const Real minor20 = Minor(m[0][1], m[0][2], m[1][1], m[1][2]);
    return add(sub(mul(m[0][0], minor00), mul(m[1][0], minor10)), mul(m[2][0], minor20));
}

bool Invert(Matrix &a) {
    const Real d = Determinant(a);
    if (d.IsZero() || d.IsNaN())
        return false;
    // The reciprocal is rounded once and then multiplies each minor, which can differ in the last
    // bit from dividing each minor by d.
    const Real k = div(One(), d);
    const Real(&m)[3][3] = a.m;
    Matrix r;
    // Entry (r, c) is the minor M(c, r) times K, negated after the product
    // where r + c is odd.
    r.m[0][0] = mul(Minor(m[1][1], m[1][2], m[2][1], m[2][2]), k);
    r.m[0][1] = neg(mul(Minor(m[0][1], m[0][2], m[2][1], m[2][2]), k));
    r.m[0][2] = mul(Minor(m[0][1], m[0][2], m[1][1], m[1][2]), k);
    r.m[1][0] = neg(mul(Minor(m[1][0], m[1][2], m[2][0], m[2][2]), k));
    r.m[1][1] = mul(Minor(m[0][0], m[0][2], m[2][0], m[2][2]), k);
    r.m[1][2] = neg(mul(Minor(m[0][0], m[0][2], m[1][0], m[1][2]), k));
    r.m[2][0] = mul(Minor(m[1][0], m[1][1], m[2][0], m[2][1]), k);
    r.m[2][1] = neg(mul(Minor(m[0][0], m[0][1], m[2][0], m[2][1]), k));
    r.m[2][2] = mul(Minor(m[0][0], m[0][1], m[1][0], m[1][1]), k);
    // Stored only now, since m refers to a and every minor above needs the original entries.
    a = r;
    return true;
}

// X must not be the same object as x or y, since it is written before Y reads them. With w = 2, q
// is 0.5 and a numerator of 6 maps to 3.
void TransformPoint(const Matrix &a, const Real &x, const Real &y, Real &X, Real &Y) {
    const Real(&m)[3][3] = a.m;
    const Real w = add(add(mul(x, m[2][0]), mul(y, m[2][1])), m[2][2]);
    const Real q = (w.IsZero() || w.IsNaN()) ? One() : div(One(), w);
    X = mul(add(add(mul(x, m[0][0]), mul(y, m[0][1])), m[0][2]), q);
    Y = mul(add(add(mul(x, m[1][0]), mul(y, m[1][1])), m[1][2]), q);
}

// Diagonal entries are not examined, so an all-zero matrix passes.
bool IsDiagnoal(const Matrix &a) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (c != r && !NearZero(a.m[r][c]))
                return false;
    return true;
}

bool IsIdentity(const Matrix &a) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (c == r ? !NearOne(a.m[r][c]) : !NearZero(a.m[r][c]))
                return false;
    return true;
}

// Looks only at the upper left 2 x 2 block, ignoring translation and the last row. A quarter turn
// (0, -1, 1, 0) passes, and so does a block of four ones.
bool IsSample(const Matrix &a) {
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            if (!NearZeroOrUnit(a.m[r][c]))
                return false;
    return true;
}

} // namespace mvmodel
