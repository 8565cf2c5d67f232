// The differential test's cases: a pure function of (seed, member, index),
// in integer arithmetic only, so that every platform draws the same ones.
#include <cstring>

#include "angles.h"
#include "case.h"

namespace mvdiff {

namespace {

using mvbits::kExponentMask;
using mvbits::kSign;
const Bits kOne = 0x3ff0000000000000u;
const Bits kIdentityBits[9] = {kOne, 0, 0, 0, kOne, 0, 0, 0, kOne};

// ---------------------------------------------------------------------------
// Case generation, biased toward the operands that break arithmetic.

class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() { // splitmix64
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15u);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    }
    unsigned Below(unsigned n) { return unsigned(Next() % n); }
    bool Coin() { return Next() & 1; }

private:
    std::uint64_t state_;
};

Bits WithSign(Rng &r, Bits magnitude) { return r.Coin() ? magnitude | kSign : magnitude; }

// A few units in the last place up or down, staying finite and of one sign.
Bits Nudge(Rng &r, Bits v) {
    if ((v & kExponentMask) == kExponentMask)
        return v;
    const int d = int(r.Below(7)) - 3;
    Bits magnitude = v & ~kSign;
    if (d < 0 && magnitude < Bits(-d))
        magnitude = 0;
    else
        magnitude += Bits(std::int64_t(d));
    if (magnitude >= kExponentMask)
        magnitude = kExponentMask - 1;
    return (v & kSign) | magnitude;
}

Bits WithExponent(Rng &r, unsigned biased) {
    return WithSign(r, (Bits(biased) << 52) | (r.Next() & ((Bits(1) << 52) - 1)));
}

const Bits kSimple[] = {0x3fe0000000000000u /* 0.5 */,
                        0x4000000000000000u /* 2 */,
                        0x4008000000000000u /* 3 */,
                        0x3fb999999999999au /* 0.1 */,
                        0x3fd0000000000000u /* 0.25 */,
                        0x4024000000000000u /* 10 */,
                        0x4048800000000000u /* 49 */,
                        0x3fd5555555555555u /* 1/3 */,
                        0x401c000000000000u /* 7 */,
                        0x3ff8000000000000u /* 1.5 */,
                        kOne};

Bits HardValue(Rng &r) {
    switch (r.Below(16)) {
    case 0:
        return WithSign(r, 0);
    case 1: // subnormals: a few ulps above zero, just below 2^-1022, anywhere
        switch (r.Below(3)) {
        case 0:
            return WithSign(r, 1 + r.Below(16));
        case 1:
            return WithSign(r, 0x000fffffffffffffu - r.Below(16));
        default:
            return WithSign(r, 1 + (r.Next() & 0x000fffffffffffffu) % 0x000fffffffffffffu);
        }
    case 2:
        return Nudge(r, WithSign(r, 0x0010000000000000u)); // smallest normal
    case 3:
        return WithSign(r, 0x7fefffffffffffffu - r.Below(8)); // largest finite
    case 4:
        return WithSign(r, kExponentMask); // infinities
    case 5: { // NaNs, quiet with a payload or signalling
        const Bits payload = r.Next() & 0x0007ffffffffffffu;
        return WithSign(r, r.Coin() ? (0x7ff8000000000000u | payload) : (kExponentMask | (payload ? payload : 1)));
    }
    case 6:
        return Nudge(r, WithSign(r, kOne));
    case 7:
        return Nudge(r, WithSign(r, 0x3eb0c6f7a0b5ed8du)); // 1e-6
    case 8:
        return Nudge(r, WithSign(r, r.Coin() ? 0x3ff000010c6f7a0bu : 0x3feffffde7210be9u)); // 1 +- 1e-6
    case 9:
        return WithSign(r, kSimple[r.Below(sizeof kSimple / sizeof kSimple[0])]);
    case 10:
        return WithExponent(r, 1 + r.Below(2046)); // any normal magnitude
    case 11: // squares overflow or underflow
        return WithExponent(r, r.Coin() ? 1534 + r.Below(4) : 484 + r.Below(6));
    case 12:
        return r.Next(); // any pattern
    default:
        return WithExponent(r, 1015 + r.Below(17)); // ordinary magnitudes
    }
}

// Operands that repeat, negate or nearly repeat earlier ones make sums cancel.
Bits Pick(Rng &r, const Bits *recent, int count) {
    if (count > 0 && r.Below(4) == 0) {
        Bits v = recent[r.Below(unsigned(count))];
        if (r.Coin())
            v ^= kSign;
        if (r.Coin())
            v = Nudge(r, v);
        return v;
    }
    return HardValue(r);
}

void PickMatrix(Rng &r, Bits m[9], const Bits *recent, int count) {
    Bits pool[18];
    int n = 0;
    for (int i = 0; i < count && n < 9; ++i)
        pool[n++] = recent[i];
    const unsigned shape = r.Below(8);
    if (shape == 0) { // the identity with a few entries changed
        std::memcpy(m, kIdentityBits, sizeof kIdentityBits);
        for (unsigned i = 0, changes = 1 + r.Below(3); i < changes; ++i)
            m[r.Below(9)] = Pick(r, pool, n);
        return;
    }
    for (int k = 0; k < 9; ++k) {
        m[k] = Pick(r, pool, n);
        pool[n++] = m[k];
    }
    if (shape == 1) { // affine: projective row (0, 0, 1), zeros of either sign
        m[6] = WithSign(r, 0);
        m[7] = WithSign(r, 0);
        m[8] = kOne;
    } else if (shape == 2) { // diagonal
        for (int k = 0; k < 9; ++k)
            if (k % 4 != 0)
                m[k] = WithSign(r, 0);
    } else if (shape == 3) { // two equal or opposite rows: singular
        const unsigned from = r.Below(3), to = (from + 1 + r.Below(2)) % 3;
        const Bits flip = r.Coin() ? kSign : 0;
        for (int c = 0; c < 3; ++c)
            m[to * 3 + c] = m[from * 3 + c] ^ flip;
    }
}

Bits PickAngle(Rng &r) {
    const Bits words[4] = {r.Next(), r.Next(), r.Next(), r.Next()};
    return Angle(words);
}

// Entries at the edges of the predicates' tolerance: 1e-6 and 1 +- 1e-6,
// their neighbours, either sign, and the values that must always pass or fail.
Bits ToleranceValue(Rng &r) {
    switch (r.Below(6)) {
    case 0:
        return Nudge(r, WithSign(r, 0x3eb0c6f7a0b5ed8du));
    case 1:
        return Nudge(r, WithSign(r, 0x3ff000010c6f7a0bu));
    case 2:
        return Nudge(r, WithSign(r, 0x3feffffde7210be9u));
    case 3:
        return Nudge(r, WithSign(r, r.Coin() ? kOne : 0));
    default:
        return HardValue(r);
    }
}

} // namespace

Case Generate(std::uint64_t seed, int member, std::uint64_t index) {
    // The member's number, not its row, picks its stream: a new row moves no
    // other member's cases (nor the known-answer vectors drawn from them).
    const std::uint64_t stream = std::uint64_t(mvmembers::kRows[member].number + 1);
    Rng r(seed ^ (stream * 0xd1b54a32d192ed03u) ^ (index * 0x9e3779b97f4a7c15u));
    r.Next();
    Case c;
    c.member = member;
    c.mode = int(index % kModeCount);
    PickMatrix(r, c.a, nullptr, 0);
    PickMatrix(r, c.b, c.a, 9);
    for (Bits &v : c.arg)
        v = Pick(r, c.a, 9);
    if (member == kRotate)
        c.arg[0] = PickAngle(r);
    if (member == kRotateDeg) // each listed angle in the four modes, then drawn ones
        c.arg[0] = Degrees(index / kModeCount, r.Next(), r.Next(), r.Next());
    if ((member == kIsDiagnoal || member == kIsIdentity || member == kIsSample) && r.Coin()) {
        // the identity, or a quarter turn or a reflection, near its edges
        std::memcpy(c.a, kIdentityBits, sizeof kIdentityBits);
        if (r.Coin()) {
            c.a[0] = WithSign(r, r.Coin() ? kOne : 0);
            c.a[1] = WithSign(r, r.Coin() ? kOne : 0);
            c.a[3] = WithSign(r, r.Coin() ? kOne : 0);
            c.a[4] = WithSign(r, r.Coin() ? kOne : 0);
        }
        for (unsigned i = 0, changes = 1 + r.Below(4); i < changes; ++i)
            c.a[r.Below(9)] = ToleranceValue(r);
    }
    if (member == kTransformPoint && r.Below(6) == 0) {
        // w = (x . 1 + y . 0) + m22 with x = -m22: an exact zero divisor
        c.a[6] = kOne;
        c.a[7] = WithSign(r, 0);
        c.arg[0] = c.a[8] ^ kSign;
        c.arg[1] = WithExponent(r, 1015 + r.Below(17));
    }
    return c;
}

} // namespace mvdiff
