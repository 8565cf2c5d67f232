// MivolaneC's correctly rounded functions against the held-out cases the
// model wrote on the build machine (held_out.h has the lines), for targets
// where MPFR cannot run: each line's call in its rounding mode, bit for bit.
//   mivolane-held-out FILE
// Exit status 0 when every result agrees, 1 on a difference, 2 for a file
// that cannot be read or a line that cannot be parsed.
#include "held_out.h"

#include <cfenv>
#include <cstdio>

namespace {

struct Env {
    std::FILE *file;
    long Read(char *to, long size) {
        const std::size_t got = std::fread(to, 1, std::size_t(size), file);
        return got == 0 && std::ferror(file) ? -1 : long(got);
    }
    void SetMode(int m) {
        const int kFe[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
        std::fesetround(kFe[m]);
    }
    void Print(const char *s) { std::fputs(s, stdout); }
    void PrintNumber(long n) { std::printf("%ld", n); }
};

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mivolane-held-out FILE\n");
        return 2;
    }
    Env env{std::fopen(argv[1], "rb")};
    if (!env.file) {
        std::fprintf(stderr, "mivolane-held-out: cannot read '%s'\n", argv[1]);
        return 2;
    }
    const int status = heldout::Run(env);
    std::fclose(env.file);
    return status;
}
