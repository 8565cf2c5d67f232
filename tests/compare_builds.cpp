// Compares two builds of the library bit for bit, for checking that a tuning
// changed no result: both are loaded side by side (each in its own link
// namespace), every member runs on the same random matrices and arguments,
// rich in signed zeros, infinities, NaNs, subnormals and extremes, and every
// result is compared by bit pattern (copies exactly; computed NaNs match any
// NaN, since their payload is not part of the interface).
//
//   mivolane-compare-builds OLD.so NEW.so [iterations]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <random>

#include "support/bits.h"

struct Lib {
    void (*ctor9)(void *, double, double, double, double, double, double, double, double, double);
    void (*ctorRows)(void *, double (*)[3]);
    void (*ctorCopy)(void *, const void *);
    void *(*assign)(void *, const void *);
    void (*ctorDef)(void *);
    void (*identity)(void *);
    void (*translate)(void *, double, double);
    void (*scale)(void *, double, double);
    void (*rotate)(void *, double);
    void (*xshear)(void *, double);
    void (*yshear)(void *, double);
    void (*affine)(void *, double, double, double, double, double, double);
    void (*mult)(void *, const void *);
    double (*det)(void *);
    void (*invert)(void *);
    void (*tp)(const void *, double, double, double *, double *);
    int (*isd)(void *);
    int (*isi)(void *);
    int (*iss)(void *);
};
template <class F> void get(void *h, const char *n, F &f) {
    void *p = dlsym(h, n);
    if (!p) {
        std::fprintf(stderr, "mivolane-compare-builds: missing export %s\n", n);
        std::exit(2);
    }
    std::memcpy(&f, &p, sizeof p);
}
Lib load(const char *path) {
    void *h = dlmopen(LM_ID_NEWLM, path, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        std::fprintf(stderr, "mivolane-compare-builds: %s\n", dlerror());
        std::exit(2);
    }
    Lib l;
    get(h, "_ZN13CTransMatrix3C1Eddddddddd", l.ctor9);
    get(h, "_ZN13CTransMatrix3C1EPA3_d", l.ctorRows);
    get(h, "_ZN13CTransMatrix3C1ERKS_", l.ctorCopy);
    get(h, "_ZN13CTransMatrix3aSERKS_", l.assign);
    get(h, "_ZN13CTransMatrix3C1Ev", l.ctorDef);
    get(h, "_ZN13CTransMatrix38IdentityEv", l.identity);
    get(h, "_ZN13CTransMatrix39TranslateEdd", l.translate);
    get(h, "_ZN13CTransMatrix35ScaleEdd", l.scale);
    get(h, "_ZN13CTransMatrix36RotateEd", l.rotate);
    get(h, "_ZN13CTransMatrix36XShearEd", l.xshear);
    get(h, "_ZN13CTransMatrix36YShearEd", l.yshear);
    get(h, "_ZN13CTransMatrix36AffineEdddddd", l.affine);
    get(h, "_ZN13CTransMatrix34MultERKS_", l.mult);
    get(h, "_ZN13CTransMatrix311DeterminantEv", l.det);
    get(h, "_ZN13CTransMatrix36InvertEv", l.invert);
    get(h, "_ZNK13CTransMatrix314TransformPointEddPdS0_", l.tp);
    get(h, "_ZN13CTransMatrix310IsDiagnoalEv", l.isd);
    get(h, "_ZN13CTransMatrix310IsIdentityEv", l.isi);
    get(h, "_ZN13CTransMatrix38IsSampleEv", l.iss);
    return l;
}
std::mt19937_64 rng(12345);
double special() {
    static const double v[] = {0.0,      -0.0,    1.0,   -1.0,   HUGE_VAL, -HUGE_VAL, std::nan(""),
                               1e-310,   -1e-310, 1e308, -1e308, 1e-6,     -1e-6,     1.000001,
                               0.999999, 2.0,     0.5,   3.0,    1e-160,   1e160};
    return v[rng() % (sizeof v / sizeof *v)];
}
double val() {
    switch (rng() % 4) {
    case 0:
        return special();
    case 1: {
        return mvbits::DoubleOf(rng());
    }
    default:
        return std::ldexp(double(int64_t(rng() >> 11)) / 9007199254740992.0, int(rng() % 40) - 20);
    }
}
bool same(double a, double b) { return mvbits::SameResult(mvbits::BitsOf(a), mvbits::BitsOf(b)); }
bool bits(double a, double b) { return std::memcmp(&a, &b, 8) == 0; }
long fails = 0, checks = 0;
void cmp(const char *what, const double *a, const double *b, int n, bool exact = false) {
    for (int i = 0; i < n; ++i) {
        ++checks;
        if (!(exact ? bits(a[i], b[i]) : same(a[i], b[i]))) {
            if (fails++ < 10)
                std::printf("MISMATCH %s [%d] %a vs %a\n", what, i, a[i], b[i]);
        }
    }
}
int main(int argc, char **argv) {
    long n = 300000;
    if (argc == 4) {
        char *end = nullptr;
        n = std::strtol(argv[3], &end, 10);
        if (*end || n <= 0) {
            std::fprintf(stderr, "mivolane-compare-builds: bad iteration count %s\n", argv[3]);
            return 2;
        }
    }
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: mivolane-compare-builds OLD.so NEW.so [iterations]\n");
        return 2;
    }
    Lib A = load(argv[1]), B = load(argv[2]);
    for (long it = 0; it < n; ++it) {
        double e[9], ar[8];
        int mode = static_cast<int>(rng() % 3);
        for (int i = 0; i < 9; ++i)
            e[i] = mode == 0
                       ? val()
                       : (mode == 1 ? std::ldexp(double(int64_t(rng() >> 11)) / 9007199254740992.0, int(rng() % 6) - 3)
                                    : (rng() % 3 ? double(int(rng() % 5) - 2) : val()));
        for (int i = 0; i < 8; ++i)
            ar[i] = rng() % 2 ? val() : double(int(rng() % 7) - 3) * 0.5;
        alignas(16) double ma[9], mb[9], ba[9], bb[9];
        A.ctor9(ma, e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]);
        B.ctor9(mb, e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]);
        cmp("ctor9", ma, mb, 9, true);
        double rows[3][3];
        std::memcpy(rows, e, 72);
        A.ctorRows(ba, rows);
        B.ctorRows(bb, rows);
        cmp("rows", ba, bb, 9, true);
        int op = static_cast<int>(rng() % 16);
        double ra = 0, rb = 0;
        switch (op) {
        case 0:
            A.translate(ma, ar[0], ar[1]);
            B.translate(mb, ar[0], ar[1]);
            break;
        case 1:
            A.scale(ma, ar[0], ar[1]);
            B.scale(mb, ar[0], ar[1]);
            break;
        case 2:
            A.rotate(ma, ar[0]);
            B.rotate(mb, ar[0]);
            break;
        case 3:
            A.xshear(ma, ar[0]);
            B.xshear(mb, ar[0]);
            break;
        case 4:
            A.yshear(ma, ar[0]);
            B.yshear(mb, ar[0]);
            break;
        case 5:
            A.affine(ma, ar[0], ar[1], ar[2], ar[3], ar[4], ar[5]);
            B.affine(mb, ar[0], ar[1], ar[2], ar[3], ar[4], ar[5]);
            break;
        case 6: {
            double f[9];
            for (auto &x : f)
                x = rng() % 2 ? val() : double(int(rng() % 5) - 2);
            A.ctor9(ba, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]);
            B.ctor9(bb, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]);
            A.mult(ma, ba);
            B.mult(mb, bb);
            cmp("mult arg", ba, bb, 9, true);
            break;
        }
        case 7:
            A.mult(ma, ma);
            B.mult(mb, mb);
            break;
        case 8:
            ra = A.det(ma);
            rb = B.det(mb);
            cmp("det", &ra, &rb, 1);
            break;
        case 9:
            A.invert(ma);
            B.invert(mb);
            break;
        case 10: {
            double xa, ya, xb, yb;
            A.tp(ma, ar[0], ar[1], &xa, &ya);
            B.tp(mb, ar[0], ar[1], &xb, &yb);
            cmp("tp x", &xa, &xb, 1);
            cmp("tp y", &ya, &yb, 1);
            // px into row 1, as the aliasing rule allows
            int k = static_cast<int>(rng() % 3);
            A.tp(ma, ar[0], ar[1], &ma[3 + k], &ya);
            B.tp(mb, ar[0], ar[1], &mb[3 + k], &yb);
            cmp("tp alias y", &ya, &yb, 1);
            break;
        }
        case 11: {
            int a1 = A.isd(ma), b1 = B.isd(mb), a2 = A.isi(ma), b2 = B.isi(mb), a3 = A.iss(ma), b3 = B.iss(mb);
            ++checks;
            if (a1 != b1 || a2 != b2 || a3 != b3) {
                if (fails++ < 10)
                    std::printf("MISMATCH predicates\n");
            }
            break;
        }
        case 12:
            A.ctorCopy(ba, ma);
            B.ctorCopy(bb, mb);
            cmp("copy", ba, bb, 9, true);
            break;
        case 13:
            A.assign(ba, ma);
            B.assign(bb, mb);
            cmp("assign", ba, bb, 9, true);
            A.assign(ma, ma);
            B.assign(mb, mb);
            break;
        case 14:
            A.identity(ma);
            B.identity(mb);
            break;
        case 15:
            A.ctorDef(ma);
            B.ctorDef(mb);
            break;
        }
        cmp("matrix", ma, mb, 9);
    }
    std::printf("%ld checks, %ld mismatches\n", checks, fails);
    return fails != 0;
}
