// Exact sums and products of doubles on limbs, and the one rounding at the
// end, done in integers so that no intermediate can overflow, underflow or
// depend on the rounding mode; only CurrentMode looks at the environment.
#include "exact.h"

#include <cstring>

namespace mivolane_exact {

namespace {

const u64 kMask32 = 0xffffffffu;
const u64 kHidden = u64(1) << 52;

inline u64 BitsOf(double x) {
    u64 b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

inline double FromBits(u64 b) {
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

// floor(a / 32) and its remainder, for negative a too.
inline int FloorDiv32(int a) { return a >= 0 ? a / 32 : -((31 - a) / 32); }

inline int TopBit32(limb x) {
    int k = 0;
    while (x >>= 1)
        ++k;
    return k;
}

inline limb LimbAt(View a, int i) { return i >= a.e && i < a.e + a.n ? a.d[i - a.e] : 0; }

// The exponent of a's leading bit (a non-zero).
inline int TopBit(View a) { return 32 * (a.e + a.n - 1) + TopBit32(a.d[a.n - 1]); }

// The 64 bits of |a| from 2^p up, as an integer.
u64 Window(View a, int p) {
    int q = FloorDiv32(p), r = p - 32 * q;
    u64 w = u64(LimbAt(a, q)) | u64(LimbAt(a, q + 1)) << 32;
    if (r == 0)
        return w;
    return (w >> r) | u64(LimbAt(a, q + 2)) << (64 - r);
}

// Whether |a| has a set bit below 2^p.
bool StickyBelow(View a, int p) {
    int q = FloorDiv32(p), r = p - 32 * q;
    for (int i = a.e; i < q && i < a.e + a.n; ++i)
        if (LimbAt(a, i) != 0)
            return true;
    return r != 0 && (LimbAt(a, q) & ((limb(1) << r) - 1)) != 0;
}

void SetZero(Out r) {
    *r.n = 0;
    *r.e = 0;
    *r.neg = false;
    *r.over = false;
}

void SetOver(Out r) {
    SetZero(r);
    *r.over = true;
}

// Drops the zero limbs at both ends of r's n limbs.
void Trim(Out r) {
    int lo = 0, n = *r.n;
    while (n > 0 && r.d[n - 1] == 0)
        --n;
    while (lo < n && r.d[lo] == 0)
        ++lo;
    if (lo == n) {
        bool over = *r.over;
        SetZero(r);
        *r.over = over;
        return;
    }
    if (lo > 0)
        for (int i = lo; i < n; ++i)
            r.d[i - lo] = r.d[i];
    *r.n = n - lo;
    *r.e += lo;
}

View Of(Out r) { return View{r.d, *r.n, *r.e, *r.neg, *r.over}; }

void Copy(Out r, View a) {
    if (a.n > r.cap)
        return SetOver(r);
    for (int i = 0; i < a.n; ++i)
        r.d[i] = a.d[i];
    *r.n = a.n;
    *r.e = a.e;
    *r.neg = a.neg;
    *r.over = a.over;
}

int CompareMagnitudes(View a, View b) {
    if (a.n == 0 || b.n == 0)
        return (a.n != 0) - (b.n != 0);
    int ta = TopBit(a), tb = TopBit(b);
    if (ta != tb)
        return ta > tb ? 1 : -1;
    int hi = a.e + a.n, lo = a.e < b.e ? a.e : b.e;
    for (int i = hi - 1; i >= lo; --i) {
        limb x = LimbAt(a, i), y = LimbAt(b, i);
        if (x != y)
            return x > y ? 1 : -1;
    }
    return 0;
}

// r = |a| + |b|, or |a| - |b| where |a| >= |b|; r's sign is set by the caller.
void AddMagnitudes(Out r, View a, View b, bool subtract) {
    if (b.n == 0)
        return Copy(r, a);
    if (a.n == 0)
        return Copy(r, b);
    int lo = a.e < b.e ? a.e : b.e;
    int ha = a.e + a.n, hb = b.e + b.n;
    int hi = (ha > hb ? ha : hb) + (subtract ? 0 : 1);
    if (hi - lo > r.cap)
        return SetOver(r);
    u64 carry = 0;
    for (int i = lo; i < hi; ++i) {
        u64 x = LimbAt(a, i), y = LimbAt(b, i);
        if (subtract) {
            u64 s = x - y - carry;
            r.d[i - lo] = limb(s & kMask32);
            carry = (s >> 32) & 1;
        } else {
            u64 s = x + y + carry;
            r.d[i - lo] = limb(s & kMask32);
            carry = s >> 32;
        }
    }
    *r.n = hi - lo;
    *r.e = lo;
    *r.over = false;
    Trim(r);
}

// v (M + increment) 2^u as a double, for 0 <= M < 2^53, the increment chosen
// from the round bit, the sticky bit and the mode; overflow as IEEE 754 has it.
double Assemble(bool neg, u64 m, int u, bool round, bool sticky, Mode mode) {
    bool inexact = round || sticky, up;
    switch (mode) {
    case kNearest:
        up = round && (sticky || (m & 1));
        break;
    case kUpward:
        up = !neg && inexact;
        break;
    case kDownward:
        up = neg && inexact;
        break;
    default:
        up = false;
        break;
    }
    m += up;
    if (m == kHidden << 1) {
        m >>= 1;
        ++u;
    }
    u64 sign = neg ? u64(1) << 63 : 0;
    if (m >= kHidden) {
        int biased = u + 1075;
        if (biased >= 2047) {
            bool toInf = mode == kNearest || (mode == kUpward && !neg) || (mode == kDownward && neg);
            return FromBits(sign | (toInf ? u64(2047) << 52 : (u64(2046) << 52 | (kHidden - 1))));
        }
        return FromBits(sign | u64(biased) << 52 | (m - kHidden));
    }
    return FromBits(sign | m); // subnormal: u is -1074
}

// The exponent of the last place of a double whose leading bit is 2^top.
inline int LastPlace(int top) { return top - 52 > -1074 ? top - 52 : -1074; }

double Overflow(bool neg, Mode mode) { return Assemble(neg, kHidden, 1024 - 52, false, false, mode); }

// 2^k as an exact number.
void SetPowerOfTwo(Out r, int k) {
    int q = FloorDiv32(k);
    r.d[0] = limb(1) << (k - 32 * q);
    *r.n = 1;
    *r.e = q;
    *r.neg = false;
    *r.over = false;
}

} // namespace

Mode CurrentMode() {
    volatile double tiny = 0x1p-60;
    double t = tiny;
    if (1.0 + t > 1.0)
        return kUpward;
    if (1.0 - t == 1.0)
        return kNearest;
    return -1.0 - t < -1.0 ? kDownward : kTowardZero;
}

void SetDouble(Out r, double x) {
    u64 b = BitsOf(x);
    int biased = int(b >> 52 & 0x7ff);
    u64 m = b & (kHidden - 1);
    SetZero(r);
    if (biased == 0x7ff)
        return SetOver(r); // not a finite value
    if (m == 0 && biased == 0)
        return;
    if (r.cap < 3)
        return SetOver(r);
    if (biased != 0)
        m |= kHidden;
    int k = biased != 0 ? biased - 1075 : -1074;
    int q = FloorDiv32(k), s = k - 32 * q;
    u64 t = (m & kMask32) << s;
    r.d[0] = limb(t & kMask32);
    t = (t >> 32) + ((m >> 32) << s);
    r.d[1] = limb(t & kMask32);
    r.d[2] = limb(t >> 32);
    *r.n = 3;
    *r.e = q;
    *r.neg = (b >> 63) != 0;
    Trim(r);
}

void Add(Out r, View a, View b, bool subtract) {
    if (a.over || b.over)
        return SetOver(r);
    bool bneg = subtract ? !b.neg : b.neg;
    if (a.n == 0) {
        Copy(r, b);
        *r.neg = *r.n != 0 && bneg;
        return;
    }
    if (a.neg == bneg) {
        AddMagnitudes(r, a, b, false);
        *r.neg = *r.n != 0 && a.neg;
        return;
    }
    int c = CompareMagnitudes(a, b);
    if (c >= 0) {
        AddMagnitudes(r, a, b, true);
        *r.neg = *r.n != 0 && a.neg;
    } else {
        AddMagnitudes(r, b, a, true);
        *r.neg = *r.n != 0 && bneg;
    }
}

void Mul(Out r, View a, View b) {
    if (a.over || b.over)
        return SetOver(r);
    if (a.n == 0 || b.n == 0)
        return SetZero(r);
    int n = a.n + b.n;
    if (n > r.cap)
        return SetOver(r);
    for (int i = 0; i < n; ++i)
        r.d[i] = 0;
    for (int i = 0; i < a.n; ++i) {
        u64 carry = 0, x = a.d[i];
        for (int j = 0; j < b.n; ++j) {
            u64 t = x * b.d[j] + r.d[i + j] + carry;
            r.d[i + j] = limb(t & kMask32);
            carry = t >> 32;
        }
        r.d[i + b.n] = limb(carry);
    }
    *r.n = n;
    *r.e = a.e + b.e;
    *r.neg = a.neg != b.neg;
    *r.over = false;
    Trim(r);
}

void Scale(Out r, View a, int k) {
    if (a.over)
        return SetOver(r);
    if (a.n == 0)
        return SetZero(r);
    int q = FloorDiv32(k), s = k - 32 * q;
    if (a.n + 1 > r.cap)
        return SetOver(r);
    u64 carry = 0;
    for (int i = 0; i < a.n; ++i) {
        u64 t = (u64(a.d[i]) << s) | carry;
        r.d[i] = limb(t & kMask32);
        carry = t >> 32;
    }
    r.d[a.n] = limb(carry);
    *r.n = a.n + 1;
    *r.e = a.e + q;
    *r.neg = a.neg;
    *r.over = false;
    Trim(r);
}

int Sign(View a) { return a.n == 0 ? 0 : (a.neg ? -1 : 1); }

int Compare(View a, View b) {
    if (a.neg != b.neg || a.n == 0 || b.n == 0) {
        int sa = Sign(a), sb = Sign(b);
        return (sa > sb) - (sa < sb);
    }
    int c = CompareMagnitudes(a, b);
    return a.neg ? -c : c;
}

double Round(View a, Mode mode) {
    if (a.over)
        return FromBits(u64(0x7ff8) << 48);
    if (a.n == 0)
        return mode == kDownward ? -0.0 : 0.0;
    int top = TopBit(a);
    if (top > 1023)
        return Overflow(a.neg, mode);
    int u = LastPlace(top);
    u64 w = Window(a, u - 1);
    return Assemble(a.neg, (w >> 1) & ((kHidden << 1) - 1), u, (w & 1) != 0, StickyBelow(a, u - 1), mode);
}

// The quotient's 53 bits and round bit Q = floor(|a| / (|b| 2^g)), g one
// below the last place: first from the leading 53 bits of each (within 16
// of Q), then made exact by the remainder R = |a| - Q |b| 2^g, stepped
// until 0 <= R < |b| 2^g. R's sign is the sticky bit. w: R, |b| 2^g, scratch.
double Quotient(View a, View b, Mode mode, Out *w) {
    if (a.over || b.over || b.n == 0)
        return FromBits(u64(0x7ff8) << 48);
    if (a.n == 0)
        return mode == kDownward ? -0.0 : 0.0;
    bool neg = a.neg != b.neg;
    View ma = a, mb = b;
    ma.neg = mb.neg = false;
    Out r = w[0], t = w[1], next = w[2];
    int ta = TopBit(ma), tb = TopBit(mb), k = ta - tb;
    // The quotient lies in [2^(k-1), 2^(k+1)).
    Scale(t, mb, k);
    int top = CompareMagnitudes(ma, Of(t)) >= 0 ? k : k - 1;
    if (top > 1023)
        return Overflow(neg, mode);
    int u = LastPlace(top), g = u - 1;
    if (top < g)
        return Assemble(neg, 0, u, false, true, mode);
    // The estimate: da/db in doubles, each exact, the division within an ulp.
    // Each leading 53 bits is an integer in [2^52, 2^53), made a double from
    // its bits: 32-bit x86 would convert a 64-bit integer on the x87.
    const u64 mask52 = kHidden - 1, exp52 = u64(1075) << 52;
    double da = FromBits(exp52 | (Window(ma, ta - 52) & mask52));
    double db = FromBits(exp52 | (Window(mb, tb - 52) & mask52));
    u64 bq = BitsOf(da / db);
    u64 mq = (bq & (kHidden - 1)) | kHidden;
    int shift = int(bq >> 52 & 0x7ff) - 1075 + (ta - tb) - g; // Q ~ mq 2^shift
    u64 q = shift >= 0 ? (shift < 8 ? mq << shift : kHidden << 3) : (shift > -64 ? mq >> -shift : 0);
    limb ql[2] = {limb(q & kMask32), limb(q >> 32)};
    View qv{ql, 2, 0, false, false};
    if (ql[1] == 0)
        qv.n = ql[0] == 0 ? 0 : 1;
    Scale(t, mb, g);
    Mul(next, qv, Of(t));
    Add(r, ma, Of(next), true);
    // Each step moves R by |b| 2^g; the estimate is within 16 of Q.
    for (;;) {
        if (*r.over || *t.over || *next.over)
            return FromBits(u64(0x7ff8) << 48);
        bool low = Sign(Of(r)) < 0, high = !low && CompareMagnitudes(Of(r), Of(t)) >= 0;
        if (!low && !high)
            break;
        Add(next, Of(r), Of(t), high);
        Out old = r;
        r = next;
        next = old;
        q = high ? q + 1 : q - 1;
    }
    return Assemble(neg, q >> 1, u, (q & 1) != 0, *r.n != 0, mode);
}

// The root's bits one at a time: with s the root so far, r = a - s^2 b, and
// adding 2^i to s takes b (2^(i+1) s + 2^(2i)) from r.
double SqrtRatio(View a, View b, Mode mode, Out *w) {
    if (a.over || b.over || b.n == 0 || b.neg || a.neg)
        return FromBits(u64(0x7ff8) << 48);
    if (a.n == 0)
        return mode == kDownward ? -0.0 : 0.0;
    Out r = w[0], s = w[1], t = w[2], bt = w[3], next = w[4];
    int c = TopBit(a) - TopBit(b) + 1; // a/b < 2^c
    int hi = c >= 0 ? (c + 1) / 2 - 1 : -((-c) / 2) - 1; // ceil(c/2) - 1: the root's top bit or one above
    if (hi > 1024)
        return Overflow(false, mode);
    if (hi < -1076)
        return Assemble(false, 0, -1074, false, true, mode);
    Copy(r, a);
    SetZero(s);
    limb pow[1];
    int pn, pe;
    bool pneg, pover;
    Out p{pow, 1, &pn, &pe, &pneg, &pover};
    u64 q = 0;
    int top = hi, u = LastPlace(hi);
    for (int i = hi; i >= u - 1; --i) {
        Scale(t, Of(s), i + 1);
        SetPowerOfTwo(p, 2 * i);
        Add(next, Of(t), Of(p), false);
        Mul(bt, Of(next), b);
        q <<= 1;
        if (CompareMagnitudes(Of(r), Of(bt)) >= 0) {
            Add(next, Of(r), Of(bt), true);
            Out old = r;
            r = next;
            next = old;
            SetPowerOfTwo(p, i);
            Add(t, Of(s), Of(p), false);
            old = s;
            s = t;
            t = old;
            q |= 1;
        } else if (i == hi) {
            top = hi - 1; // the leading bit is the next one
            u = LastPlace(top);
        }
        if (*r.over || *s.over || *bt.over || *next.over)
            return FromBits(u64(0x7ff8) << 48);
    }
    if (top > 1023)
        return Overflow(false, mode);
    return Assemble(false, q >> 1, u, (q & 1) != 0, *r.n != 0, mode);
}

void Accumulator::Clear() {
    for (int i = 0; i < kLimbs; ++i)
        d_[i] = 0;
}

// hi:lo 2^exp added to (or taken from) the two's complement sum.
void Accumulator::AddShifted(u64 hi, u64 lo, int exp, bool subtract) {
    int bit = exp - 32 * kLow;
    int q = bit / 32, s = bit % 32;
    limb part[5];
    u64 w[4] = {lo & kMask32, lo >> 32, hi & kMask32, hi >> 32};
    u64 carry = 0;
    for (int i = 0; i < 4; ++i) {
        u64 x = (w[i] << s) | carry;
        part[i] = limb(x & kMask32);
        carry = x >> 32;
    }
    part[4] = limb(carry);
    u64 c = 0;
    int i = q;
    for (int j = 0; j < 5; ++j, ++i) {
        u64 x = d_[i];
        if (subtract) {
            u64 v = x - part[j] - c;
            d_[i] = limb(v & kMask32);
            c = (v >> 32) & 1;
        } else {
            u64 v = x + part[j] + c;
            d_[i] = limb(v & kMask32);
            c = v >> 32;
        }
    }
    for (; c != 0 && i < kLimbs; ++i) {
        u64 x = d_[i];
        u64 v = subtract ? x - c : x + c;
        d_[i] = limb(v & kMask32);
        c = subtract ? (v >> 32) & 1 : v >> 32;
    }
}

void Accumulator::AddProduct(double x, double y) {
    u64 bx = BitsOf(x), by = BitsOf(y);
    int ex = int(bx >> 52 & 0x7ff), ey = int(by >> 52 & 0x7ff);
    u64 mx = bx & (kHidden - 1), my = by & (kHidden - 1);
    if ((mx == 0 && ex == 0) || (my == 0 && ey == 0))
        return;
    if (ex != 0)
        mx |= kHidden;
    if (ey != 0)
        my |= kHidden;
    int exp = (ex != 0 ? ex - 1075 : -1074) + (ey != 0 ? ey - 1075 : -1074);
    // The 106-bit product of the mantissas from 32-bit halves.
    u64 x0 = mx & kMask32, x1 = mx >> 32, y0 = my & kMask32, y1 = my >> 32;
    u64 p00 = x0 * y0, p01 = x0 * y1, p10 = x1 * y0, p11 = x1 * y1;
    u64 mid = (p00 >> 32) + (p01 & kMask32) + (p10 & kMask32);
    u64 lo = (p00 & kMask32) | (mid << 32);
    u64 hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
    AddShifted(hi, lo, exp, ((bx ^ by) >> 63) != 0);
}

void Accumulator::SubProduct(double x, double y) { AddProduct(-x, y); }

void Accumulator::GetInto(Out r) const {
    if (r.cap < kLimbs)
        return SetOver(r);
    bool neg = (d_[kLimbs - 1] >> 31) != 0;
    u64 c = 1;
    for (int i = 0; i < kLimbs; ++i) {
        if (neg) {
            u64 v = u64(limb(~d_[i])) + c;
            r.d[i] = limb(v & kMask32);
            c = v >> 32;
        } else {
            r.d[i] = d_[i];
        }
    }
    *r.n = kLimbs;
    *r.e = kLow;
    *r.neg = neg;
    *r.over = false;
    Trim(r);
    if (*r.n == 0)
        *r.neg = false;
}

} // namespace mivolane_exact
