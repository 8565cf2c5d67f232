// The library's sine and cosine of every published hard-to-round argument
// (src/sincos/data/sincos-hard-cases/, README.md there names the source) against
// the MPFR model, bit for bit, in the four rounding modes.
//   mivolane-sincos-hard-cases --expect N FILE...
// N: the distinct arguments the files must hold, so that a cut file fails.
// Exit status 0 when every result agrees, 1 on a difference, 2 for bad input.
#include "real.h"
#include "sincos.h"
#include "support/bits.h"

#include <mpfr.h>

#include <algorithm>
#include <cfenv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using mvbits::Bits;

const struct {
    int fenv;
    mpfr_rnd_t mpfr;
    const char *name;
} kModes[4] = {{FE_TONEAREST, MPFR_RNDN, "to nearest"},
               {FE_UPWARD, MPFR_RNDU, "upward"},
               {FE_DOWNWARD, MPFR_RNDD, "downward"},
               {FE_TOWARDZERO, MPFR_RNDZ, "toward zero"}};

[[noreturn]] void Fail(const char *what, const char *where) {
    std::fprintf(stderr, "mivolane-sincos-hard-cases: %s: %s\n", what, where);
    std::exit(2);
}

// One argument a line in C99 hexadecimal form; '#' lines are comments.
void Read(const char *path, std::vector<Bits> &out) {
    std::FILE *f = std::fopen(path, "r");
    if (!f)
        Fail("cannot read", path);
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        if (line[0] == '#' || line[0] == '\n')
            continue;
        char *end = nullptr;
        const double x = std::strtod(line, &end); // exact: 53 bits at most, read to nearest
        if (end == line || (*end != '\n' && *end != '\0') || x != x || x - x != 0)
            Fail("not a finite hexadecimal double", line);
        out.push_back(mvbits::BitsOf(x));
    }
    std::fclose(f);
}

// Differences found among xs[first], xs[first + step], ...; each printed.
long Check(const std::vector<Bits> &xs, size_t first, size_t step) {
    mvmodel::UseBinary64Range();
    long bad = 0;
    for (size_t i = first; i < xs.size(); i += step) {
        const mvmodel::Real x(xs[i]);
        for (const auto &mode : kModes) {
            mvmodel::SetRounding(mode.mpfr);
            const Bits wantSin = mvmodel::sin(x).ToBits(), wantCos = mvmodel::cos(x).ToBits();
            double s, c;
            std::fesetround(mode.fenv);
            mivolane_internal::sincos(mvbits::DoubleOf(xs[i]), &s, &c);
            std::fesetround(FE_TONEAREST);
            if (mvbits::BitsOf(s) != wantSin || mvbits::BitsOf(c) != wantCos) {
                std::printf(
                    "x = %a (0x%016llx), %s: sin 0x%016llx (model 0x%016llx), cos 0x%016llx (model 0x%016llx)\n",
                    mvbits::DoubleOf(xs[i]),
                    (unsigned long long)xs[i],
                    mode.name,
                    (unsigned long long)mvbits::BitsOf(s),
                    (unsigned long long)wantSin,
                    (unsigned long long)mvbits::BitsOf(c),
                    (unsigned long long)wantCos);
                ++bad;
            }
        }
    }
    return bad;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 4 || std::strcmp(argv[1], "--expect") != 0)
        Fail("usage", "mivolane-sincos-hard-cases --expect N FILE...");
    char *end = nullptr;
    const unsigned long expect = std::strtoul(argv[2], &end, 10);
    if (*end != '\0')
        Fail("not a count", argv[2]);
    std::vector<Bits> xs;
    for (int i = 3; i < argc; ++i)
        Read(argv[i], xs);
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    if (xs.size() != expect) {
        std::fprintf(stderr, "mivolane-sincos-hard-cases: %zu distinct arguments, expected %lu\n", xs.size(), expect);
        return 2;
    }
    const unsigned n = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<long> bad(n);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < n; ++t)
        workers.emplace_back([&, t] {
            bad[t] = Check(xs, t, n);
            mpfr_free_cache(); // the thread's own caches, or the leak checker counts them
        });
    for (std::thread &w : workers)
        w.join();
    long total = 0;
    for (long b : bad)
        total += b;
    std::printf("%zu arguments, four modes, sine and cosine: %ld differences from the model\n", xs.size(), total);
    return total ? 1 : 0;
}
