// Held-out cases of MivolaneC's correctly rounded functions: the lines the
// model writes on the build machine (held_out_gen.cpp) and their check on a
// target where MPFR cannot run. Freestanding (no C or C++ runtime), so that
// the cross builds' checker (held_out.cpp) and the Windows suite's client
// (tests/windows/held_out.cpp) both run this one.
//
// A line is one call in one rounding mode m (0 to nearest, 1 upward,
// 2 downward, 3 toward zero), doubles as the 16 lowercase hex digits of
// their bits, r the expected return value, outputs after the inputs:
//   T m e[9] x y X Y              transform_point_cr, map_points_cr of (x, y)
//   I m e[9] X Y r x y            inverse_point_cr, inverse_points_cr
//   D e[9] s                      determinant_sign
//   A e[9] a                      is_affine
//   Q m y x radians degrees       atan2, atan2_deg
//   FA m src[6] dst[6] r out[9]   fit_affine
//   FP m src[8] dst[8] r out[9]   fit_projective
//   FR m fit src[4] dst[4] r out[9]
//   LA m n src[2n] dst[2n] r out[9] rms   fit_affine_lsq
//   LS m n src[2n] dst[2n] r out[9] rms   fit_similarity_lsq
//   R m e[9] rect[4] r out[4]     map_rect
//   P m e[9] r tx ty angle sx sy k  decompose
//   SV m e[9] r largest smallest  singular_values
//   PA m e[9] r angle             polar_angle
// where e is a matrix's entries row by row. An output the function must
// leave alone holds kUntouched, as the checker's output does before the call;
// an inverse without a preimage holds zeros and must come out NaN.
#ifndef MIVOLANE_TESTS_C_HELD_OUT_H
#define MIVOLANE_TESTS_C_HELD_OUT_H

#include <mivolane/mivolane.h>

namespace heldout {

const double kUntouched = -0x1.2345678p+777;
const int kMaxPairs = 64; // of a least-squares line
const long kMaxLine = 16384;

struct Kind {
    const char *tag, *function;
};
const Kind kKinds[] = {{"T", "transform_point_cr"},
                       {"I", "inverse_point_cr"},
                       {"D", "determinant_sign"},
                       {"A", "is_affine"},
                       {"Q", "atan2"},
                       {"FA", "fit_affine"},
                       {"FP", "fit_projective"},
                       {"FR", "fit_rect"},
                       {"LA", "fit_affine_lsq"},
                       {"LS", "fit_similarity_lsq"},
                       {"R", "map_rect"},
                       {"P", "decompose"},
                       {"SV", "singular_values"},
                       {"PA", "polar_angle"}};
const int kKindCount = sizeof kKinds / sizeof kKinds[0];

inline unsigned long long BitsOf(double d) {
    unsigned long long b;
    __builtin_memcpy(&b, &d, sizeof b);
    return b;
}
inline bool IsNaN(double d) { return d != d; }
inline bool Same(double a, double b) { return (IsNaN(a) && IsNaN(b)) || BitsOf(a) == BitsOf(b); }
inline bool SameAll(const double *a, const double *b, int n) {
    for (int i = 0; i < n; ++i)
        if (!Same(a[i], b[i]))
            return false;
    return true;
}
inline void Fill(double *v, int n) {
    for (int i = 0; i < n; ++i)
        v[i] = kUntouched;
}

// The words of one line, read in order; each read fails on a malformed word.
class Words {
public:
    Words(const char *p, const char *end) : p_(p), end_(end) {}
    bool Tag(int &kind) {
        const char *w;
        int n;
        if (!Next(w, n))
            return false;
        for (kind = 0; kind < kKindCount; ++kind) {
            const char *t = kKinds[kind].tag;
            int i = 0;
            while (i < n && t[i] == w[i])
                ++i;
            if (i == n && t[i] == 0)
                return true;
        }
        return false;
    }
    bool Int(int &v, int lo, int hi) {
        const char *w;
        int n;
        if (!Next(w, n) || n > 9)
            return false;
        const bool minus = w[0] == '-';
        if (minus && n == 1)
            return false;
        long x = 0;
        for (int i = minus ? 1 : 0; i < n; ++i) {
            if (w[i] < '0' || w[i] > '9')
                return false;
            x = 10 * x + (w[i] - '0');
        }
        v = int(minus ? -x : x);
        return v >= lo && v <= hi;
    }
    bool Mode(int &m) { return Int(m, 0, 3); }
    bool Hex(double *v, int count) {
        for (int k = 0; k < count; ++k) {
            const char *w;
            int n;
            if (!Next(w, n) || n != 16)
                return false;
            unsigned long long b = 0;
            for (int i = 0; i < 16; ++i) {
                const char c = w[i];
                const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
                if (digit < 0)
                    return false;
                b = b << 4 | unsigned(digit);
            }
            __builtin_memcpy(&v[k], &b, sizeof b);
        }
        return true;
    }
    bool End() {
        const char *w;
        int n;
        return !Next(w, n);
    }

private:
    bool Next(const char *&w, int &n) {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\r'))
            ++p_;
        w = p_;
        while (p_ < end_ && *p_ != ' ' && *p_ != '\r')
            ++p_;
        n = int(p_ - w);
        return n > 0;
    }
    const char *p_, *end_;
};

inline void SetMatrix(mivolane_matrix &t, const double *e) { __builtin_memcpy(t.m, e, sizeof t.m); }

// What the library gave for a line, in the line's order: the return value
// (where the function has one), then the outputs.
struct Got {
    bool returns;
    int r;
    int n;
    double v[10];
    void Set(bool hasReturn, int value, const double *outputs, int count) {
        returns = hasReturn;
        r = value;
        n = count;
        __builtin_memcpy(v, outputs, sizeof v[0] * unsigned(count));
    }
};

// got as a line's words: " r v..." with the same encoding.
inline const char *Show(const Got &got) {
    static char text[16 + 10 * 17];
    char *p = text;
    if (got.returns) {
        *p++ = ' ';
        if (got.r < 0)
            *p++ = '-';
        *p++ = char('0' + (got.r < 0 ? -got.r : got.r));
    }
    for (int i = 0; i < got.n; ++i) {
        const unsigned long long b = BitsOf(got.v[i]);
        *p++ = ' ';
        for (int k = 15; k >= 0; --k)
            *p++ = "0123456789abcdef"[(b >> (4 * k)) & 15];
    }
    *p = 0;
    return text;
}

// Checks one line in env's rounding modes: 1 where the library agrees, 0
// where it differs (what it gave in *out), -1 where the line cannot be parsed.
template <class Env> int CheckLine(Env &env, const char *line, const char *end, int &kind, Got &out) {
    Words in(line, end);
    if (!in.Tag(kind))
        return -1;
    static double src[2 * kMaxPairs], dst[2 * kMaxPairs];
    double e[9], v[4], want[9], got[10];
    int m = 0, r = 0, n = 0, fit = 0;
    mivolane_matrix t;
    bool same = false;
    switch (kind) {
    case 0: // T
        if (!in.Mode(m) || !in.Hex(e, 9) || !in.Hex(v, 4))
            return -1;
        SetMatrix(t, e);
        env.SetMode(m);
        mivolane_transform_point_cr(&t, v[0], v[1], &got[0], &got[1]);
        mivolane_map_points_cr(&t, v, &got[2], 1);
        env.SetMode(0);
        same = SameAll(got, v + 2, 2) && SameAll(got + 2, v + 2, 2);
        out.Set(false, 0, got, 4);
        break;
    case 1: // I
        if (!in.Mode(m) || !in.Hex(e, 9) || !in.Hex(v, 2) || !in.Int(r, 0, 1) || !in.Hex(v + 2, 2))
            return -1;
        SetMatrix(t, e);
        env.SetMode(m);
        n = mivolane_inverse_point_cr(&t, v[0], v[1], &got[0], &got[1]);
        fit = int(mivolane_inverse_points_cr(&t, v, &got[2], 1));
        env.SetMode(0);
        same = n == r && fit == 1 - r && SameAll(got, got + 2, 2) &&
               (r ? SameAll(got, v + 2, 2) : IsNaN(got[0]) && IsNaN(got[1]));
        out.Set(true, n, got, 4);
        break;
    case 2: // D
    case 3: // A
        if (!in.Hex(e, 9) || !in.Int(r, kind == 2 ? -1 : 0, 2))
            return -1;
        SetMatrix(t, e);
        n = kind == 2 ? mivolane_determinant_sign(&t) : mivolane_is_affine(&t);
        same = n == r;
        out.Set(true, n, got, 0);
        break;
    case 4: // Q
        if (!in.Mode(m) || !in.Hex(v, 4))
            return -1;
        env.SetMode(m);
        got[0] = mivolane_atan2(v[0], v[1]);
        got[1] = mivolane_atan2_deg(v[0], v[1]);
        env.SetMode(0);
        same = SameAll(got, v + 2, 2);
        out.Set(false, 0, got, 2);
        break;
    case 5: // FA
    case 6: // FP
    case 7: // FR
        n = kind == 5 ? 6 : kind == 6 ? 8 : 4;
        if (!in.Mode(m) || (kind == 7 && !in.Int(fit, 0, 3)) || !in.Hex(src, n) || !in.Hex(dst, n) ||
            !in.Int(r, 0, 1) || !in.Hex(want, 9))
            return -1;
        Fill(&t.m[0][0], 9);
        env.SetMode(m);
        n = kind == 5   ? mivolane_fit_affine(src, dst, &t)
            : kind == 6 ? mivolane_fit_projective(src, dst, &t)
                        : mivolane_fit_rect(src, dst, fit, &t);
        env.SetMode(0);
        same = n == r && SameAll(&t.m[0][0], want, 9);
        out.Set(true, n, &t.m[0][0], 9);
        break;
    case 8: // LA
    case 9: // LS
        if (!in.Mode(m) || !in.Int(n, 0, kMaxPairs) || !in.Hex(src, 2 * n) || !in.Hex(dst, 2 * n) || !in.Int(r, 0, 1) ||
            !in.Hex(want, 9) || !in.Hex(v, 1))
            return -1;
        Fill(&t.m[0][0], 9);
        Fill(got, 1);
        env.SetMode(m);
        fit = kind == 8 ? mivolane_fit_affine_lsq(static_cast<size_t>(n), src, dst, &t, got)
                        : mivolane_fit_similarity_lsq(static_cast<size_t>(n), src, dst, &t, got);
        env.SetMode(0);
        same = fit == r && SameAll(&t.m[0][0], want, 9) && Same(got[0], v[0]);
        __builtin_memcpy(got + 1, t.m, sizeof t.m);
        out.Set(true, fit, got + 1, 9);
        out.v[out.n++] = got[0];
        break;
    case 11: // P
    case 12: // SV
    case 13: // PA
        n = kind == 11 ? 6 : kind == 12 ? 2 : 1;
        if (!in.Mode(m) || !in.Hex(e, 9) || !in.Int(r, 0, 1) || !in.Hex(want, n))
            return -1;
        SetMatrix(t, e);
        Fill(got, n);
        env.SetMode(m);
        if (kind == 11) {
            mivolane_parts p = {got[0], got[1], got[2], got[3], got[4], got[5]};
            fit = mivolane_decompose(&t, &p);
            const double parts[6] = {p.tx, p.ty, p.angle, p.sx, p.sy, p.k};
            __builtin_memcpy(got, parts, sizeof parts);
        } else {
            fit = kind == 12 ? mivolane_singular_values(&t, &got[0], &got[1]) : mivolane_polar_angle(&t, &got[0]);
        }
        env.SetMode(0);
        same = fit == r && SameAll(got, want, n);
        out.Set(true, fit, got, n);
        break;
    default: // R
        if (!in.Mode(m) || !in.Hex(e, 9) || !in.Hex(v, 4) || !in.Int(r, -1, 1) || !in.Hex(want, 4))
            return -1;
        SetMatrix(t, e);
        env.SetMode(m);
        n = mivolane_map_rect(&t, v, got);
        env.SetMode(0);
        same = n == r && SameAll(got, want, 4);
        out.Set(true, n, got, 4);
        break;
    }
    if (!in.End())
        return -1;
    return same ? 1 : 0;
}

// Runs every line env.Read gives, prints the first differing lines and a
// count per function through env.Print and env.PrintNumber; returns the exit
// status: 0 when every result agrees, 1 on a difference, 2 for input that
// cannot be read or parsed, or holds no cases.
template <class Env> int Run(Env &env) {
    static char buf[2 * kMaxLine + 1];
    long cases[kKindCount] = {}, differ[kKindCount] = {};
    long lines = 0, differences = 0, start = 0, have = 0;
    bool more = true;
    for (;;) {
        long end = start;
        while (end < have && buf[end] != '\n')
            ++end;
        if (end == have && more) { // no whole line left: move the rest down, read on
            for (long i = start; i < have; ++i)
                buf[i - start] = buf[i];
            have -= start;
            start = 0;
            const long got = have < 2 * kMaxLine ? env.Read(buf + have, 2 * kMaxLine - have) : 0;
            if (got < 0 || (got == 0 && have >= 2 * kMaxLine)) {
                env.Print(got < 0 ? "held-out: cannot read the cases\n" : "held-out: a line is too long\n");
                return 2;
            }
            more = got > 0;
            have += got;
            continue;
        }
        if (start == have)
            break;
        ++lines;
        int kind = 0;
        Got got;
        const int result = CheckLine(env, buf + start, buf + end, kind, got);
        if (result < 0) {
            env.Print("held-out: cannot parse line ");
            env.PrintNumber(lines);
            env.Print("\n");
            return 2;
        }
        ++cases[kind];
        if (result == 0) {
            ++differ[kind];
            if (++differences <= 10) {
                buf[end] = 0;
                env.Print("line ");
                env.PrintNumber(lines);
                env.Print(" differs: ");
                env.Print(buf + start);
                env.Print("\n  the library gave");
                env.Print(Show(got));
                env.Print("\n");
            }
        }
        start = end < have ? end + 1 : end;
    }
    if (lines == 0) {
        env.Print("held-out: no cases\n");
        return 2;
    }
    for (int k = 0; k < kKindCount; ++k) {
        if (cases[k] == 0)
            continue;
        env.Print(kKinds[k].function);
        env.Print(": ");
        env.PrintNumber(cases[k]);
        env.Print(" cases, ");
        env.PrintNumber(differ[k]);
        env.Print(" differences\n");
    }
    return differences == 0 ? 0 : 1;
}

} // namespace heldout

#endif
