// The search that found data/search-degrees-hard-cases.txt (run by hand):
// pairs whose angle in degrees lies closest to a breakpoint of binary64.
// For y/x below 2^-60 the angle is y/x 180/pi within 2^-120 relative, and
// with x = c 2^k and y = m 2^j (m a 53-bit integer) its place on the grid
// of results is frac(m alpha) for one constant alpha per (c, k, j): the
// hardest m are the denominators of alpha's convergents and their small
// multiples (best approximations). Each candidate is then measured by MPFR,
// on the exact pair: the agreeing bits past the rounding bit.
//   mivolane-atan2-search-degrees [COUNT] > search-degrees-hard-cases.txt
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

typedef unsigned long long u64;

struct Found {
    double y, x, bits;
};

// -log2 of the distance of atan2u(y, x, 360) to the nearest number or
// midpoint of its binade's 54-bit grid, in units of the result's ulp.
double Hardness(double y, double x) {
    mpfr_t a, b, v, r;
    mpfr_inits2(700, v, r, static_cast<mpfr_ptr>(nullptr));
    mpfr_inits2(53, a, b, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(a, y, MPFR_RNDN);
    mpfr_set_d(b, x, MPFR_RNDN);
    mpfr_atan2u(v, a, b, 360, MPFR_RNDN);
    mpfr_abs(v, v, MPFR_RNDN);
    const long e = mpfr_get_exp(v); // v in [2^(e-1), 2^e)
    const long sh = e - 1 < -1022 ? 1075 : 54 - e;
    mpfr_mul_2si(v, v, sh, MPFR_RNDN);
    mpfr_rint(r, v, MPFR_RNDN);
    mpfr_sub(v, v, r, MPFR_RNDN);
    const double h = mpfr_zero_p(v) ? 1e9 : -double(mpfr_get_exp(v) - 1) - 1.0; // in ulps: half the grid
    mpfr_clears(a, b, v, r, static_cast<mpfr_ptr>(nullptr));
    return h;
}

// The candidates m in [lo, hi) for the constant alpha = 180/pi 2^s / c
// modulo 1: convergents' denominators q and j q, q + q' for small j.
void Candidates(int c, long s, u64 lo, u64 hi, std::vector<u64> &out) {
    mpfr_t al, t;
    mpfr_inits2(400, al, t, static_cast<mpfr_ptr>(nullptr));
    mpfr_const_pi(t, MPFR_RNDN);
    mpfr_ui_div(al, 180, t, MPFR_RNDN);
    mpfr_mul_2si(al, al, s, MPFR_RNDN);
    mpfr_div_ui(al, al, unsigned(c), MPFR_RNDN);
    mpfr_frac(al, al, MPFR_RNDN);
    u64 q0 = 1, q1 = 0; // q_(k-1), q_(k-2)
    for (int k = 0; k < 80; ++k) {
        mpfr_ui_div(al, 1, al, MPFR_RNDN);
        mpfr_floor(t, al);
        const u64 a = mpfr_get_ui(t, MPFR_RNDN);
        mpfr_sub(al, al, t, MPFR_RNDN);
        const long double q = (long double)a * q0 + q1;
        if (q >= (long double)hi)
            break;
        const u64 qn = u64(q);
        for (u64 j = 1; j <= 64; ++j) {
            const u64 m = j * qn;
            if (m >= lo && m < hi)
                out.push_back(m);
            const u64 n = j * qn + q0;
            if (n >= lo && n < hi)
                out.push_back(n);
        }
        q1 = q0;
        q0 = qn;
        if (mpfr_zero_p(al))
            break;
    }
    mpfr_clears(al, t, static_cast<mpfr_ptr>(nullptr));
}

} // namespace

int main(int argc, char **argv) {
    const size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200;
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    std::vector<Found> found;
    // x = c 2^k (odd c), y = m 2^(j - 52): normal results (j = -100) and
    // subnormal ones (y subnormal, x large).
    const int cs[] = {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31};
    for (int c : cs)
        for (int kind = 0; kind < 2; ++kind) {
            const int j = kind == 0 ? -100 : -1074 + 52, k = kind == 0 ? 0 : 30;
            // The result m 2^(j - 52 - k) 180/(pi c): on the grid of its binade
            // (54 bits: 2^(e - 54)) or of the subnormals (2^-1075). Taking e
            // from m's middle, split m's range at the binade boundary.
            std::vector<u64> ms;
            for (long s = -70; s <= 10; ++s)
                Candidates(c, s, u64(1) << 52, u64(1) << 53, ms);
            std::sort(ms.begin(), ms.end());
            ms.erase(std::unique(ms.begin(), ms.end()), ms.end());
            for (u64 m : ms) {
                const double y = std::ldexp(double(m), j - 52), x = std::ldexp(double(c), k);
                found.push_back({y, x, Hardness(y, x)});
            }
        }
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) { return a.bits > b.bits; });
    if (found.size() > count)
        found.resize(count);
    std::printf("# source: mivolane-atan2-search-degrees (src/atan2/gen/search_degrees.cpp), this project\n"
                "#   pairs whose angle in degrees lies closest to a breakpoint: y/x below 2^-60, y = m 2^j\n"
                "#   with m from the convergents of 180/(pi c) 2^s, x = c 2^k; the hardest %zu by MPFR\n"
                "# %zu distinct pairs \"y x\": the arguments of atan2(y, x); the hardest agrees %.0f bits\n"
                "# past the rounding bit\n",
                found.size(),
                found.size(),
                found.empty() ? 0.0 : found[0].bits);
    for (const Found &f : found)
        std::printf("%a %a\n", f.y, f.x);
    mpfr_free_cache();
    return 0;
}
