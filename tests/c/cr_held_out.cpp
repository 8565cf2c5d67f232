// MivolaneC's correctly rounded functions against cases the model wrote on
// the build machine (mivolane-cr-differential --write), for targets where
// MPFR cannot run: each line's call in its rounding mode, bit for bit.
//   mivolane-cr-held-out FILE
// Exit status 0 when every result agrees, 1 on a difference, 2 for a file
// that cannot be read or a line that cannot be parsed.
#include <mivolane/mivolane.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The mode number in a case line indexes this array, so its order is part of the file format: 0 to
// nearest, 1 upward, 2 downward, 3 toward zero.
const int kFe[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};

uint64_t BitsOf(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}
// Comparing bits keeps +0 and -0 apart, which == would not; the first test lets NaNs with
// different payloads match.
bool Same(double a, double b) { return (a != a && b != b) || BitsOf(a) == BitsOf(b); }

// n bit patterns in hex.
bool Read(std::istringstream &in, double *v, int n) {
    for (int i = 0; i < n; ++i) {
        std::string word;
        if (!(in >> word) || word.size() != 16 || word.find_first_not_of("0123456789abcdef") != std::string::npos)
            return false;
        // The word is known to be 16 hex digits, so stoull can neither throw nor overflow 64 bits.
        // For example, 3ff0000000000000 becomes 1.0.
        const uint64_t b = std::stoull(word, nullptr, 16);
        std::memcpy(&v[i], &b, sizeof b);
    }
    return true;
}

// The range check also guards the kFe[m] lookups in main.
bool Mode(std::istringstream &in, int &m) { return (in >> m) && m >= 0 && m < 4; }
bool Flag(std::istringstream &in, int &f, int lo, int hi) { return (in >> f) && f >= lo && f <= hi; }

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mivolane-cr-held-out FILE\n");
        return 2;
    }
    std::ifstream file(argv[1]);
    if (!file) {
        std::fprintf(stderr, "mivolane-cr-held-out: cannot read '%s'\n", argv[1]);
        return 2;
    }
    long lines = 0, differences = 0;
    std::string line;
    // A blank line is not skipped: it yields no kind word, so it ends the run with status 2.
    while (std::getline(file, line)) {
        ++lines;
        std::istringstream in(line);
        std::string kind, rest;
        int m = 0, want = 0;
        double e[9], v[4];
        bool parsed = bool(in >> kind);
        bool same = true;
        if (parsed && kind == "T") {
            // The && chain reads the words in the order they stand in the line and stops at the
            // first bad one, so the library is not called with a half-read case.
            parsed = Mode(in, m) && Read(in, e, 9) && Read(in, v, 4);
            if (parsed) {
                mivolane_matrix t;
                std::memcpy(t.m, e, sizeof e);
                double got[2];
                // Set after parsing and restored before the comparison, so that just the library
                // call runs in the line's mode.
                std::fesetround(kFe[m]);
                mivolane_transform_point_cr(&t, v[0], v[1], &got[0], &got[1]);
                std::fesetround(FE_TONEAREST);
                same = Same(got[0], v[2]) && Same(got[1], v[3]);
            }
        } else if (parsed && kind == "I") {
            parsed = Mode(in, m) && Read(in, e, 9) && Read(in, v, 2) && Flag(in, want, 0, 1) && Read(in, v + 2, 2);
            if (parsed) {
                mivolane_matrix t;
                std::memcpy(t.m, e, sizeof e);
                double got[2];
                std::fesetround(kFe[m]);
                const int r = mivolane_inverse_point_cr(&t, v[0], v[1], &got[0], &got[1]);
                std::fesetround(FE_TONEAREST);
                // When no preimage is expected, v[2] and v[3] must still parse but are not
                // compared: both outputs have to be NaN instead.
                same = r == want &&
                       (want ? Same(got[0], v[2]) && Same(got[1], v[3]) : std::isnan(got[0]) && std::isnan(got[1]));
            }
        } else if (parsed && (kind == "D" || kind == "A")) {
            // These lines carry no mode, and the calls run in to nearest. A determinant's sign may
            // be -1, so the lower bound depends on the kind.
            parsed = Read(in, e, 9) && Flag(in, want, kind == "D" ? -1 : 0, 2);
            if (parsed) {
                mivolane_matrix t;
                std::memcpy(t.m, e, sizeof e);
                same = (kind == "D" ? mivolane_determinant_sign(&t) : mivolane_is_affine(&t)) == want;
            }
        } else {
            parsed = false;
        }
        // Any word left after the expected ones also makes the line unparsable, so a line with too
        // many values is not taken for a shorter case.
        if (!parsed || (in >> rest)) {
            std::fprintf(stderr, "mivolane-cr-held-out: %s:%ld: cannot parse the line\n", argv[1], lines);
            return 2;
        }
        // The increment sits behind !same, so it counts each differing line, while the limit of
        // ten applies to the printing alone.
        if (!same && ++differences <= 10)
            std::printf("line %ld differs: %s\n", lines, line.c_str());
    }
    // An empty file would otherwise end with no differences and pass as a success.
    if (lines == 0) {
        std::fprintf(stderr, "mivolane-cr-held-out: '%s' holds no cases\n", argv[1]);
        return 2;
    }
    std::printf("%ld held-out cases: %ld differences\n", lines, differences);
    return differences == 0 ? 0 : 1;
}
