// Fixed-point arithmetic on L 64-bit limbs (Limbs<L> of kernel.h: a fraction
// in [0, 1), top limb first), shared by the accurate paths of the sine and
// cosine and of atan2: integer operations only, which no rounding mode
// touches, and Assemble, the one IEEE operation that rounds. Internal.
//
//   Load, Units           the first L limbs of a table; n units of the last limb
//   Add, Sub, Neg         modulo 1
//   Mul                   the product, at most L units below its truncation
//   Leading, Top54        the leading bit's index; the 54 bits from it
//   Assemble              a double from 54 bits and their binade
#ifndef MIVOLANE_SINCOS_LIMBS_H
#define MIVOLANE_SINCOS_LIMBS_H

#include "kernel.h"

namespace mivolane_internal {

// The one rounding operation: t holds the leading bit 2^-(p+1) and the 53
// bits after it; a = t/2 2^-(p+53), q = (1 or 3) 2^-(p+55).
inline double Assemble(u64 t, int p, bool negative) {
    // The leading bit of t >> 1 carries into the exponent field; q's
    // exponent and its bit 51 come from the 54th bit b; no branch on either.
    const u64 sign = u64(negative) << 63, b = t & 1;
    const u64 a = (u64(1021 - p) << 52) + (t >> 1);
    const u64 q = (u64(968 - p) << 52) + b * (u64(3) << 51);
    return FromBits(a | sign) + FromBits(q | sign);
}

template <int L> Limbs<L> Load(const u64 *limbs) { // the first L limbs (truncation)
    Limbs<L> r;
    for (int i = 0; i < L; ++i)
        r.w[i] = limbs[i];
    return r;
}

template <int L> Limbs<L> Units(u64 n) { // n units of the last limb
    Limbs<L> r = {};
    r.w[L - 1] = n;
    return r;
}

// Sums and differences wrap modulo 1: operands and results stay in [0, 1).
template <int L> Limbs<L> Add(const Limbs<L> &a, const Limbs<L> &b) {
    Limbs<L> r;
    u64 carry = 0;
    for (int i = L - 1; i >= 0; --i) {
        const u64 s = a.w[i] + carry;
        const u64 t = s + b.w[i];
        carry = u64(s < carry) + u64(t < s);
        r.w[i] = t;
    }
    return r;
}

template <int L> Limbs<L> Sub(const Limbs<L> &a, const Limbs<L> &b) {
    Limbs<L> r;
    u64 borrow = 0;
    for (int i = L - 1; i >= 0; --i) {
        const u64 s = a.w[i] - b.w[i];
        const u64 t = s - borrow;
        borrow = u64(a.w[i] < b.w[i]) + u64(s < borrow);
        r.w[i] = t;
    }
    return r;
}

template <int L> Limbs<L> Neg(const Limbs<L> &a) { return Sub(Limbs<L>{}, a); }

// A 192-bit column accumulator: adds without branches, then moves on to the
// next column by shifting out its low word.
struct Column {
    u64 w0 = 0, w1 = 0, w2 = 0;
    void Add(u64 v) {
        w0 += v;
        const u64 c = u64(w0 < v);
        w1 += c;
        w2 += u64(w1 < c);
    }
    u64 Shift() {
        const u64 out = w0;
        w0 = w1;
        w1 = w2;
        w2 = 0;
        return out;
    }
};

// a b truncated to L limbs. The partial products with i + j >= L are left
// out (each under one unit) and the guard limb is dropped: the result is a
// whole number of units at most L below the truncated exact product.
template <int L> Limbs<L> Mul(const Limbs<L> &a, const Limbs<L> &b) {
    u64 hi[L][L], lo[L][L];
    for (int i = 0; i < L; ++i)
        for (int j = 0; i + j < L; ++j)
            Mul64(a.w[i], b.w[j], hi[i][j], lo[i][j]);
    Limbs<L> out;
    Column acc;
    for (int k = L; k >= 0; --k) { // limb k: low halves of i + j = k - 1, high halves of i + j = k
        for (int i = 0; i < k && i < L; ++i)
            if (k - 1 - i < L)
                acc.Add(lo[i][k - 1 - i]);
        for (int i = 0; i <= k && k < L; ++i)
            acc.Add(hi[i][k - i]);
        const u64 limb = acc.Shift();
        if (k < L)
            out.w[k] = limb;
    }
    return out;
}

// The 128-bit width written out, in registers: a1 b1 and the low halves of
// a0 b1 and a1 b0 are left out, at most 2 units below the truncated product.
template <> inline Limbs<2> Mul<2>(const Limbs<2> &a, const Limbs<2> &b) {
    u64 h00, l00, h01, l01, h10, l10;
    Mul64(a.w[0], b.w[0], h00, l00);
    Mul64(a.w[0], b.w[1], h01, l01);
    Mul64(a.w[1], b.w[0], h10, l10);
    (void)l01;
    (void)l10;
    u64 w1 = l00 + h01;
    u64 carry = u64(w1 < h01);
    w1 += h10;
    carry += u64(w1 < h10);
    Limbs<2> out = {{h00 + carry, w1}};
    return out;
}

template <> inline Limbs<2> Add<2>(const Limbs<2> &a, const Limbs<2> &b) {
    const u64 w1 = a.w[1] + b.w[1];
    Limbs<2> out = {{a.w[0] + b.w[0] + u64(w1 < b.w[1]), w1}};
    return out;
}

template <> inline Limbs<2> Sub<2>(const Limbs<2> &a, const Limbs<2> &b) {
    Limbs<2> out = {{a.w[0] - b.w[0] - u64(a.w[1] < b.w[1]), a.w[1] - b.w[1]}};
    return out;
}

template <int L> int Leading(const Limbs<L> &v) {
    for (int k = 0; k < L; ++k)
        if (v.w[k])
            return 64 * k + Clz(v.w[k]);
    return -1;
}

template <int L> u64 Top54(const Limbs<L> &v, int p) {
    const int k = p >> 6, r = p & 63;
    u64 word = v.w[k] << r;
    if (r && k + 1 < L)
        word |= v.w[k + 1] >> (64 - r);
    return word >> 10;
}

} // namespace mivolane_internal

#endif
