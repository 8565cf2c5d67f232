// Writes tables.inc for the sine and cosine: the bits of 2/pi and their
// windows per exponent, pi/4, the reciprocal factorials of the series, sin
// and 1 - cos at the nodes i pi/256 (the accurate path), the small arguments'
// series, and the fast path's nodes and series.
// Every constant is computed by MPFR at 2000 bits and then cut to 64-bit
// limbs, most significant first, each limb holding the next 64 bits after
// the binary point, or rounded to doubles (printed exactly, in hexadecimal).
// Usage: gen_tables > tables.inc
#include <mpfr.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

typedef unsigned long long u64;

namespace {

// The tables as C++ (tables.inc, degrees.inc), or with "data" the values
// the proofs hold to their ranges as plain lines, one row a line: the name,
// then doubles as hexadecimal floats or limbs as hexadecimal integers
// (tables.txt, which proofs/ reads).
bool gData = false;

void Code(const char *format, ...) {
    if (gData)
        return;
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}

void Data(const char *format, ...) {
    if (!gData)
        return;
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}

void DataLimbs(const char *name, const u64 *limbs, int n) {
    Data("%s", name);
    for (int i = 0; i < n; ++i)
        Data(" 0x%016llx", limbs[i]);
    Data("\n");
}

const mpfr_prec_t kPrec = 2000;
const int kLimbs = 5; // accurate path: 5 x 64 bits after the point
const int kPiLimbs = 24; // bits 1 .. 1536 of 2/pi
const int kNodes = 65; // i = 0 .. 64, i pi/256 spans [0, pi/4]
const int kLastFactorial = 31;
const int kReducedNodes = 257; // j = 0 .. 256, j pi/1024 spans [0, pi/4]
const int kWindowFirst = 1023 - 6; // the fast path's smallest exponent field
const int kDirectNodes = 202; // j = 0 .. 201, j/256 spans [0, pi/4)

// Writes n limbs of v in [0, 1): truncated (round = false) or rounded to
// the nearest multiple of 2^(-64 n) (round = true; never carries to 1 here).
void Limbs(mpfr_t v, int n, bool round, bool braces = true, u64 *out = nullptr) {
    mpfr_t t;
    mpfr_init2(t, kPrec);
    mpfr_set(t, v, MPFR_RNDN);
    if (round) {
        mpfr_mul_2si(t, t, 64L * n, MPFR_RNDN);
        mpfr_rint(t, t, MPFR_RNDN);
        mpfr_mul_2si(t, t, -64L * n, MPFR_RNDN);
    }
    Code("%s", braces ? "{" : "");
    for (int i = 0; i < n; ++i) {
        mpfr_mul_2si(t, t, 64, MPFR_RNDN);
        mpfr_t w;
        mpfr_init2(w, kPrec);
        mpfr_floor(w, t);
        mpfr_sub(t, t, w, MPFR_RNDN);
        // Two 32-bit halves: mpfr_get_ui may be 32 bits wide.
        mpfr_t h;
        mpfr_init2(h, kPrec);
        mpfr_div_2ui(h, w, 32, MPFR_RNDN);
        mpfr_floor(h, h);
        const u64 up = mpfr_get_ui(h, MPFR_RNDN);
        mpfr_mul_2ui(h, h, 32, MPFR_RNDN);
        mpfr_sub(h, w, h, MPFR_RNDN);
        const u64 low = mpfr_get_ui(h, MPFR_RNDN);
        Code("%s0x%016llxu", i ? ", " : "", (unsigned long long)((up << 32) | low));
        if (out)
            out[i] = (up << 32) | low;
        mpfr_clears(w, h, static_cast<mpfr_ptr>(nullptr));
    }
    Code("%s", braces ? "}" : "");
    mpfr_clear(t);
}

// A table of the fast path: per node, in pairs for sin z and cos z (the
// signs the formulas give them), S and C as a multiple of 2^-53 plus the
// nearest double to the rest, a C, -a S and a^2/2 S, a^2/2 C as a multiple
// of 2^-11 plus the nearest double to the rest. The leading parts have at
// most 12 bits, so that the products with 12-bit values are exact: checked.
void DoubleTable(const char *name, int nodes, mpfr_t pi, bool piNodes) {
    Code("// S, C as a multiple of 2^-53 and the rest; a C, -a S; a^2/2 S, a^2/2 C as a multiple\n");
    Code("// of 2^-11 and the rest.\n");
    Code("const FastNode %s[%d] = {\n", name, nodes);
    mpfr_t x, sn, cs, v, w, f;
    mpfr_inits2(kPrec, x, sn, cs, v, w, f, static_cast<mpfr_ptr>(nullptr));
    for (int j = 0; j < nodes; ++j) {
        if (piNodes) {
            mpfr_mul_ui(x, pi, j, MPFR_RNDN);
            mpfr_div_ui(x, x, 1024, MPFR_RNDN);
        } else {
            mpfr_set_ui(x, j, MPFR_RNDN);
            mpfr_div_2ui(x, x, 8, MPFR_RNDN);
        }
        mpfr_sin(sn, x, MPFR_RNDN);
        mpfr_cos(cs, x, MPFR_RNDN);
        // {value, power of a, divisor, grid, sign}: S, C; a C, -a S; a^2/2 S, a^2/2 C.
        const struct {
            mpfr_ptr f;
            int power, den, grid, sign;
        } parts[] = {{sn, 0, 1, 53, 1},
                     {cs, 0, 1, 53, 1},
                     {cs, 1, 1, 11, 1},
                     {sn, 1, 1, 11, -1},
                     {sn, 2, 2, 11, 1},
                     {cs, 2, 2, 11, 1}};
        double lead[6], rest[6];
        for (int k = 0; k < 6; ++k) {
            mpfr_set_ui(f, 1, MPFR_RNDN); // a^power
            if (piNodes)
                for (int i = 0; i < parts[k].power; ++i) {
                    mpfr_mul(f, f, pi, MPFR_RNDN);
                    mpfr_div_2ui(f, f, 1, MPFR_RNDN);
                }
            mpfr_mul(v, parts[k].f, f, MPFR_RNDN);
            mpfr_div_si(v, v, long(parts[k].den) * parts[k].sign, MPFR_RNDN);
            mpfr_mul_2si(w, v, parts[k].grid, MPFR_RNDN);
            mpfr_rint(w, w, MPFR_RNDN);
            if (parts[k].grid == 11 && mpfr_cmpabs_ui(w, 4095) > 0) {
                std::fprintf(stderr, "%s[%d]: a leading part needs more than 12 bits\n", name, j);
                std::exit(1);
            }
            mpfr_mul_2si(w, w, -parts[k].grid, MPFR_RNDN);
            if (parts[k].grid == 53 && (mpfr_sgn(w) < 0 || mpfr_cmp_ui(w, 1) > 0)) {
                std::fprintf(stderr, "%s[%d]: S or C outside [0, 1]\n", name, j);
                std::exit(1);
            }
            mpfr_sub(v, v, w, MPFR_RNDN);
            lead[k] = mpfr_zero_p(w) ? 0.0 : mpfr_get_d(w, MPFR_RNDN); // no -0
            rest[k] = mpfr_zero_p(v) ? 0.0 : mpfr_get_d(v, MPFR_RNDN);
        }
        Data("%s %a %a %a %a %a %a %a %a %a %a %a %a\n",
             name,
             lead[0],
             lead[1],
             rest[0],
             rest[1],
             lead[2],
             lead[3],
             rest[2],
             rest[3],
             lead[4],
             lead[5],
             rest[4],
             rest[5]);
        Code("    {{%a, %a}, {%a, %a}, {%a, %a}, {%a, %a}, {%a, %a}, {%a, %a}},\n",
             lead[0],
             lead[1],
             rest[0],
             rest[1],
             lead[2],
             lead[3],
             rest[2],
             rest[3],
             lead[4],
             lead[5],
             rest[4],
             rest[5]);
    }
    Code("};\n\n");
    mpfr_clears(x, sn, cs, v, w, f, static_cast<mpfr_ptr>(nullptr));
}

// degrees.inc: the constants of the sine and cosine of degrees.
int Degrees() {
    mpfr_t v;
    mpfr_init2(v, kPrec);
    Code("// Generated by src/sincos/gen/gen_tables.cpp degrees (MPFR); do not edit.\n");
    Code("// Limbs hold 64 bits each after the binary point, most significant first.\n\n");
    Code("// 1/45, truncated (the bits repeat every 12: 2^12 - 1 = 91 45).\nconst u64 kInv45[6] = ");
    mpfr_set_ui(v, 1, MPFR_RNDN);
    mpfr_div_ui(v, v, 45, MPFR_RNDN);
    u64 limbs[6];
    Limbs(v, 6, false, true, limbs);
    DataLimbs("kInv45", limbs, 6);
    Code(";\n\n// 32 pi/180 in [1/2, 1), truncated.\nconst u64 kPiOver180[2] = ");
    mpfr_const_pi(v, MPFR_RNDN);
    mpfr_div_ui(v, v, 180, MPFR_RNDN);
    mpfr_mul_2ui(v, v, 5, MPFR_RNDN);
    Limbs(v, 2, false, true, limbs);
    DataLimbs("kPiOver180", limbs, 2);
    Code(";\n\n// R/45 for R = 0 .. 44, truncated: the turns of 8 R degrees, where every |d| >= 2^55\n");
    Code("// (a multiple of 8) lands modulo 360.\nconst u64 kTurn45[45][2] = {\n");
    for (int r = 0; r < 45; ++r) {
        mpfr_set_ui(v, r, MPFR_RNDN);
        mpfr_div_ui(v, v, 45, MPFR_RNDN);
        Code("    ");
        Limbs(v, 2, false, true, limbs);
        DataLimbs("kTurn45", limbs, 2);
        Code(",\n");
    }
    Code("}");
    Code(";\n\n// sqrt(3)/2, the cosine of 30 degrees, truncated.\nconst u64 kCos30 = ");
    mpfr_sqrt_ui(v, 3, MPFR_RNDN);
    mpfr_div_2ui(v, v, 1, MPFR_RNDN);
    Limbs(v, 1, false, false);
    Code(";\n");
    mpfr_clear(v);
    return 0;
}

int Tables() {
    mpfr_t pi, v, a;
    mpfr_inits2(kPrec, pi, v, a, static_cast<mpfr_ptr>(nullptr));
    mpfr_const_pi(pi, MPFR_RNDN);

    Code("// Generated by src/sincos/gen/gen_tables.cpp (MPFR); do not edit.\n");
    Code("// Limbs hold 64 bits each after the binary point, most significant first.\n\n");

    // Two zero limbs first: the bits before the point, which small
    // arguments read, so that every window is a plain shift of two limbs.
    Code("// Two zero limbs, then bits 1 .. %d of 2/pi (truncated).\n", 64 * kPiLimbs);
    Code("const u64 kTwoOverPi[%d] = {0x0000000000000000u, 0x0000000000000000u, ", kPiLimbs + 2);
    mpfr_ui_div(v, 2, pi, MPFR_RNDN);
    u64 bits[kPiLimbs + 2] = {0, 0};
    Limbs(v, kPiLimbs, false, false, bits + 2);
    Code("};\n\n");

    // The fast path's two windows of those limbs per exponent field ef of
    // x (2^-6 <= |x| < infinity): bits a .. a + 127 with a = ef - 949, so that
    // the reduction needs no shift.
    Code("// The two 64-bit windows of kTwoOverPi from bit ef - 949 on, for ef = %d .. 2046.\n", kWindowFirst);
    Code("const u64 kWindow[%d][2] = {\n", 2047 - kWindowFirst);
    for (int ef = kWindowFirst; ef < 2047; ++ef) {
        const int a = ef - 949, at = a >> 6, sh = a & 63;
        const u64 *t = bits + at;
        const u64 w0 = (t[0] << sh) | ((t[1] >> 1) >> (63 - sh)), w1 = (t[1] << sh) | ((t[2] >> 1) >> (63 - sh));
        Code("    {0x%016llxu, 0x%016llxu},\n", w0, w1);
    }
    Code("};\n\n");

    Code("// pi/4, rounded.\nconst u64 kPiOver4[%d] = ", kLimbs);
    mpfr_div_ui(v, pi, 4, MPFR_RNDN);
    Limbs(v, kLimbs, true);
    Code(";\n\n");

    Code("// 1/k! for k = 0 .. %d (k = 0, 1 unused), rounded.\n", kLastFactorial);
    Code("const u64 kInvFactorial[%d][%d] = {\n", kLastFactorial + 1, kLimbs);
    mpfr_set_ui(a, 1, MPFR_RNDN);
    for (int k = 0; k <= kLastFactorial; ++k) {
        if (k > 0)
            mpfr_mul_ui(a, a, k, MPFR_RNDN);
        mpfr_ui_div(v, 1, a, MPFR_RNDN);
        if (k < 2)
            mpfr_set_zero(v, 1);
        Code("    ");
        Limbs(v, kLimbs, true);
        Code(",\n");
    }
    Code("};\n\n");

    Code("// sin(i pi/256) and 1 - cos(i pi/256) for i = 0 .. %d, rounded.\n", kNodes - 1);
    Code("const u64 kSinNode[%d][%d] = {\n", kNodes, kLimbs);
    for (int i = 0; i < kNodes; ++i) {
        mpfr_mul_ui(a, pi, i, MPFR_RNDN);
        mpfr_div_ui(a, a, 256, MPFR_RNDN);
        mpfr_sin(v, a, MPFR_RNDN);
        Code("    ");
        Limbs(v, kLimbs, true);
        Code(",\n");
    }
    Code("};\n");
    Code("const u64 kVersineNode[%d][%d] = {\n", kNodes, kLimbs);
    for (int i = 0; i < kNodes; ++i) {
        mpfr_mul_ui(a, pi, i, MPFR_RNDN);
        mpfr_div_ui(a, a, 256, MPFR_RNDN);
        mpfr_cos(v, a, MPFR_RNDN);
        mpfr_ui_sub(v, 1, v, MPFR_RNDN);
        Code("    ");
        Limbs(v, kLimbs, true);
        Code(",\n");
    }
    Code("};\n\n");

    // The small arguments' series coefficients 1/k! on their own scales.
    Code("// 1/3! 2^66, 1/5! 2^56, 1/7! 2^76, 1/9! 2^66, 1/4! 2^68, 1/6! 2^58, 1/8! 2^79\n");
    Code("// (truncated): the series for small arguments.\nconst u64 kSmallSeries[7] = {");
    const int fact[7] = {3, 5, 7, 9, 4, 6, 8}, fscale[7] = {66, 56, 76, 66, 68, 58, 79};
    for (int k = 0; k < 7; ++k) {
        mpfr_fac_ui(a, fact[k], MPFR_RNDN);
        mpfr_ui_div(v, 1, a, MPFR_RNDN);
        mpfr_mul_2si(v, v, fscale[k] - 64, MPFR_RNDN); // 64 bits after the point
        Limbs(v, 1, false, false);
        Code("%s", k < 6 ? ", " : "};\n\n");
    }

    // The fast path's nodes: j pi/1024 for reduced arguments (a = pi/2),
    // j/256 for |x| < pi/4, which need no reduction (a = 1).
    Code("// The fast path's nodes j pi/1024, j = 0 .. %d, for reduced arguments (a = pi/2).\n", kReducedNodes - 1);
    DoubleTable("kReducedNode", kReducedNodes, pi, true);
    Code("// The fast path's nodes j/256, j = 0 .. %d, for |x| < pi/4 (a = 1).\n", kDirectNodes - 1);
    DoubleTable("kDirectNode", kDirectNodes, pi, false);

    // The fast path's series in r (d = a r): a^k/k!, nearest doubles.
    Code("// a^k/k! for k = 3 .. 7, nearest doubles: the fast path's series, a = pi/2 and a = 1.\n");
    for (int direct = 0; direct < 2; ++direct) {
        Code("const double %s[5] = {", direct ? "kDirectSeries" : "kReducedSeries");
        Data("%s", direct ? "kDirectSeries" : "kReducedSeries");
        for (int k = 3; k <= 7; ++k) {
            mpfr_div_2ui(a, pi, 1, MPFR_RNDN);
            if (direct)
                mpfr_set_ui(a, 1, MPFR_RNDN);
            mpfr_pow_ui(v, a, k, MPFR_RNDN);
            mpfr_fac_ui(a, k, MPFR_RNDN);
            mpfr_div(v, v, a, MPFR_RNDN);
            Code("%a%s", mpfr_get_d(v, MPFR_RNDN), k < 7 ? ", " : "};\n");
            Data(" %a%s", mpfr_get_d(v, MPFR_RNDN), k < 7 ? "" : "\n");
        }
    }
    mpfr_clears(pi, v, a, static_cast<mpfr_ptr>(nullptr));
    return 0;
}

} // namespace

// Usage: gen_tables > tables.inc; gen_tables degrees > degrees.inc;
// gen_tables data > tables.txt
int main(int argc, char **argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "degrees")
        return Degrees();
    if (mode == "data") {
        gData = true;
        Data("# Generated by src/sincos/gen/gen_tables.cpp data (MPFR); do not edit.\n"
             "# The tables' values the proofs hold to their ranges, a row a line: the name,\n"
             "# then doubles as hexadecimal floats or limbs as hexadecimal integers.\n");
        return Tables() | Degrees();
    }
    return Tables();
}
