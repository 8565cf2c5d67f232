// Exact arithmetic on doubles: sums, products, signs, and values rounded
// once in the caller's rounding mode. No allocation, no libc, no FMA: every
// number lives in a fixed buffer of 32-bit limbs sized by its template
// argument. How to choose the capacity, and why this representation:
// README.md in this directory.
#ifndef MIVOLANE_EXACT_H
#define MIVOLANE_EXACT_H

#include <stdint.h>

namespace mivolane_exact {

typedef uint32_t limb;
typedef uint64_t u64;

// The four IEEE 754 rounding directions, as the caller's environment has one.
enum Mode { kNearest, kUpward, kDownward, kTowardZero };

// The caller's rounding mode, found by two or three rounded additions.
Mode CurrentMode();

// A read-only view of an exact value: (neg ? -1 : 1) * sum d[i] 2^(32 (e + i)),
// with d[0] and d[n - 1] non-zero (n = 0 is zero, never negative). over marks
// a value that did not fit its buffer: every result computed from it is over
// too, and its roundings are NaN.
struct View {
    const limb *d;
    int n;
    int e;
    bool neg;
    bool over;
};

// Where a result is written: a buffer of cap limbs and its header.
struct Out {
    limb *d;
    int cap;
    int *n;
    int *e;
    bool *neg;
    bool *over;
};

// The operations on views; the Num<L> wrappers below are what callers use.
// No output may share its buffer with an input (the wrappers see to it).
void SetDouble(Out r, double x);
void Add(Out r, View a, View b, bool subtract);
void Mul(Out r, View a, View b);
void Scale(Out r, View a, int k); // a 2^k
int Sign(View a);
int Compare(View a, View b);
double Round(View a, Mode m);
// Correctly rounded a/b and sqrt(a/b) on scratch numbers w[0..2] and
// w[0..4] (see the Num<L> forms for the capacity they need).
double Quotient(View a, View b, Mode m, Out *w);
double SqrtRatio(View a, View b, Mode m, Out *w);

// An exact number with room for L limbs: 32 L bits from its lowest to its
// highest non-zero bit. A double spans 53 bits, an exact product of k doubles
// or a sum of such products at most about 2100 k bits wherever its terms lie
// in the double range; LimbsFor(k) is enough for sums of up to 2^32 terms.
constexpr int LimbsFor(int degree) { return (2100 * degree + 32 + 31) / 32 + 2; }

template <int L> struct Num {
    int n = 0;
    int e = 0;
    bool neg = false;
    bool over = false;
    limb d[L];

    Num() {}
    explicit Num(double x) { SetDouble(out(), x); }

    View view() const { return View{d, n, e, neg, over}; }
    Out out() { return Out{d, L, &n, &e, &neg, &over}; }
};

template <int L> inline View view(const Num<L> &a) { return a.view(); }

// r = a + b, a - b, a b, a 2^k. r may be one of the inputs.
template <int L, int A, int B> inline void Add(Num<L> &r, const Num<A> &a, const Num<B> &b) {
    Num<L> t;
    Add(t.out(), a.view(), b.view(), false);
    r = t;
}
template <int L, int A, int B> inline void Sub(Num<L> &r, const Num<A> &a, const Num<B> &b) {
    Num<L> t;
    Add(t.out(), a.view(), b.view(), true);
    r = t;
}
template <int L, int A, int B> inline void Mul(Num<L> &r, const Num<A> &a, const Num<B> &b) {
    Num<L> t;
    Mul(t.out(), a.view(), b.view());
    r = t;
}
template <int L, int A> inline void Scale(Num<L> &r, const Num<A> &a, int k) {
    Num<L> t;
    Scale(t.out(), a.view(), k);
    r = t;
}
template <int L> inline void Negate(Num<L> &a) { a.neg = a.n != 0 && !a.neg; }

// The sign of a (-1, 0 or +1), and of a - b.
template <int L> inline int Sign(const Num<L> &a) { return Sign(a.view()); }
template <int A, int B> inline int Compare(const Num<A> &a, const Num<B> &b) { return Compare(a.view(), b.view()); }

// a rounded once to a double in mode m (CurrentMode() for the caller's); an
// exact zero is +0, or -0 when rounding downward, as IEEE 754 sums give.
template <int L> inline double Round(const Num<L> &a, Mode m) { return Round(a.view(), m); }

// a/b rounded once; NaN where b is zero. The division works on L limbs: make
// L cover a's span plus b's span plus 64 bits.
template <int L, int A, int B> inline double Quotient(const Num<A> &a, const Num<B> &b, Mode m) {
    Num<L> t[3];
    Out w[3] = {t[0].out(), t[1].out(), t[2].out()};
    return Quotient(a.view(), b.view(), m, w);
}

// sqrt(a/b) rounded once, for a >= 0 and b > 0 (NaN otherwise): sqrt(s) is
// SqrtRatio(s, 1), and c/sqrt(s) is sign(c) SqrtRatio(c^2, s). L must cover
// the span of b times the root, plus a's span and 128 bits.
template <int L, int A, int B> inline double SqrtRatio(const Num<A> &a, const Num<B> &b, Mode m) {
    Num<L> t[5];
    Out w[5] = {t[0].out(), t[1].out(), t[2].out(), t[3].out(), t[4].out()};
    return SqrtRatio(a.view(), b.view(), m, w);
}

// A fixed-point accumulator for long sums of products of two doubles: every
// such product is a multiple of 2^-2148 below 2^2048 in magnitude, so 134
// limbs from 2^-2176 hold the exact sum of up to 2^60 of them in two's
// complement. Adding a product touches four limbs and the carry.
class Accumulator {
public:
    static const int kLimbs = 134;
    static const int kLow = -68; // the exponent, in limbs, of d_[0]

    Accumulator() { Clear(); }
    void Clear();
    void AddProduct(double x, double y); // += x y, both finite
    void SubProduct(double x, double y); // -= x y
    void AddDouble(double x) { AddProduct(x, 1.0); }
    template <int L> void Get(Num<L> &r) const {
        static_assert(L >= kLimbs, "an accumulator's value needs kLimbs limbs");
        GetInto(r.out());
    }

private:
    void AddShifted(u64 hi, u64 lo, int exp, bool subtract);
    void GetInto(Out r) const;
    limb d_[kLimbs];
};

} // namespace mivolane_exact

#endif
