// The fast path's terms on seeded nodes and arguments, to nearest, one line
// each, for proofs/check_formula.py, which evaluates the Gappa scripts'
// formula on the same inputs:
//   mivolane-sincos-fast-terms COUNT
// prints "direct j r1 r2 rd h_sin h_cos t_sin t_cos", doubles as
// hexadecimal floats.
#include "paths.h"

#include <cstdio>
#include <cstdlib>

namespace {

unsigned long long gState = 0x466173745465726du;
unsigned long long Next() { // splitmix64
    unsigned long long z = (gState += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

} // namespace

int main(int argc, char **argv) {
    const long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
    if (count <= 0) {
        std::fprintf(stderr, "usage: mivolane-sincos-fast-terms COUNT\n");
        return 2;
    }
    for (long i = 0; i < count; ++i) {
        const bool direct = (i & 1) != 0;
        // Nodes 0 .. 256 (reduced) and 0 .. 201 (direct); r any 64 bits, but
        // every 8th an edge: 0 or all ones.
        const unsigned j = unsigned(Next() % (direct ? 202 : 257));
        const unsigned long long r = i % 8 == 0 ? 0 : i % 8 == 4 ? ~0ull : Next();
        double out[7];
        mivolane_internal::sincos_fast_terms(direct, j, r, out);
        std::printf("%d %u", int(direct), j);
        for (double v : out)
            std::printf(" %a", v);
        std::printf("\n");
    }
    return 0;
}
