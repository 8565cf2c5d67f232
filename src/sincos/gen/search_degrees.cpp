// Searches for angles in degrees whose sin or cos of pi d/180 lies closest
// to a binary64 breakpoint (a representable number or a midpoint), with
// MPFR's sinu and cosu (unit 360) at 200 bits; writes the hardest found,
// one "angle function h" a line (h: identical bits past the rounding bit).
// src/sincos/data/degrees-hard-cases.txt holds the 50 hardest angles (each
// once) of each set from
//   search_degrees 150000000 6 SET   for SET = 0 .. 3
// (0: random doubles in [0, 360); 1: i 2^-j, i < 2^20, j < 40, modulo 360;
// 2: within 2^15 ulps of the multiples of 1/64 in [0, 360); 3: multiples of
// 2^-47 in [0, 360), what every |d| >= 360 reduces to). Minutes per set.
#include "support/bits.h"

#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

typedef unsigned long long u64;

struct Hit {
    double h, d;
    int cosine;
};

// -log2 of y's distance to the nearest breakpoint, in half-ulps of binary64
// (multiples of 2^-1075 below 2^-1022).
double Hardness(mpfr_t y, mpfr_t w) {
    if (mpfr_zero_p(y))
        return 0;
    const long g = std::max(long(mpfr_get_exp(y)) - 54, -1075L);
    mpfr_abs(w, y, MPFR_RNDN);
    mpfr_mul_2si(w, w, -g, MPFR_RNDN);
    mpfr_frac(w, w, MPFR_RNDN);
    if (mpfr_cmp_d(w, 0.5) > 0)
        mpfr_ui_sub(w, 1, w, MPFR_RNDN);
    return mpfr_zero_p(w) ? 1000 : -std::log2(mpfr_get_d(w, MPFR_RNDN));
}

double Candidate(std::mt19937_64 &rng, int set) {
    switch (set) {
    case 0: { // the low 4 bits drawn apart
        const double d = std::ldexp(double(rng() >> 11), -53) * 360.0;
        return mvbits::DoubleOf((mvbits::BitsOf(d) & ~u64(0xf)) | (rng() & 0xf));
    }
    case 1: {
        const int j = int(rng() % 40);
        return std::fmod(std::ldexp(double(rng() >> 44), -j), 360.0);
    }
    case 2: {
        const double base = double(rng() % (u64(360) * 64)) / 64.0;
        return mvbits::DoubleOf(mvbits::BitsOf(base) + rng() % (1u << 16) - (1u << 15));
    }
    default:
        return std::ldexp(double(rng() % (360ull << 47)), -47);
    }
}

std::mutex mu;
std::vector<Hit> found;

void Work(int id, int threads, long count, int set) {
    mpfr_t x, s, c, w;
    mpfr_inits2(200, x, s, c, w, static_cast<mpfr_ptr>(nullptr));
    std::mt19937_64 rng(1000 + id * 7919 + set * 31);
    std::vector<Hit> top;
    for (long i = id; i < count; i += threads) {
        const double d = Candidate(rng, set);
        if (!(d > 0))
            continue;
        mpfr_set_d(x, d, MPFR_RNDN);
        mpfr_sinu(s, x, 360, MPFR_RNDN);
        mpfr_cosu(c, x, 360, MPFR_RNDN);
        const double hs = Hardness(s, w), hc = Hardness(c, w);
        if (hs >= 16 && hs < 500) // 1000: an exact result
            top.push_back({hs, d, 0});
        if (hc >= 16 && hc < 500)
            top.push_back({hc, d, 1});
    }
    std::lock_guard<std::mutex> lock(mu);
    found.insert(found.end(), top.begin(), top.end());
    mpfr_clears(x, s, c, w, static_cast<mpfr_ptr>(nullptr));
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: search_degrees COUNT THREADS SET (0 .. 3)\n");
        return 2;
    }
    const long count = std::atol(argv[1]);
    const int threads = std::atoi(argv[2]), set = std::atoi(argv[3]);
    if (count <= 0 || threads <= 0 || set < 0 || set > 3) {
        std::fprintf(stderr, "search_degrees: COUNT and THREADS must be positive, SET 0 .. 3\n");
        return 2;
    }
    std::vector<std::thread> pool;
    pool.reserve(threads);
    for (int i = 0; i < threads; ++i)
        pool.emplace_back(Work, i, threads, count, set);
    for (std::thread &t : pool)
        t.join();
    std::sort(found.begin(), found.end(), [](const Hit &a, const Hit &b) { return a.h > b.h; });
    for (size_t i = 0; i < found.size() && i < 300; ++i)
        std::printf("%a %s %.2f\n", found[i].d, found[i].cosine ? "cos" : "sin", found[i].h);
    return 0;
}
