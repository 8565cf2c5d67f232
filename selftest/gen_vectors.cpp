// Writes the known-answer vectors: the differential test's cases with the
// results the MPFR reference model gives, one line each (see vectors.h).
//
//   mivolane-kat-gen [--seed S] [--cases N] [--member NAME] [--output FILE]
//
// N cases per member, or of NAME alone (a quarter in each rounding mode); the defaults write
// the vectors installed with the library, selftest/vectors.txt.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "check.h"
#include "real.h"
#include "vectors.h"

namespace {

const std::uint64_t kSeed = 0x4b41542d76656374u;
const std::uint64_t kCases = 100;

[[noreturn]] void Usage(const char *why) {
    std::fprintf(
        stderr,
        "mivolane-kat-gen: %s\nusage: mivolane-kat-gen [--seed S] [--cases N] [--member NAME] [--output FILE]\n",
        why);
    std::exit(2);
}

std::uint64_t Number(const char *text) {
    char *end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0' || text[0] == '-')
        Usage((std::string("bad number: ") + text).c_str());
    return v;
}

// The case with the inputs its member does not read cleared, so that the
// line holds everything the result depends on.
mvdiff::Case OnlyWhatIsRead(mvdiff::Case c) {
    const mvdiff::MemberInfo &in = mvdiff::Info(c.member);
    if (!in.a)
        std::memset(c.a, 0, sizeof c.a);
    if (!in.b)
        std::memset(c.b, 0, sizeof c.b);
    for (int k = in.args; k < 6; ++k)
        c.arg[k] = 0;
    return c;
}

} // namespace

int main(int argc, char **argv) {
    std::uint64_t seed = kSeed, cases = kCases;
    const char *output = nullptr;
    int only = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 == argc)
            Usage(("missing value after " + flag).c_str());
        if (flag == "--seed")
            seed = Number(argv[++i]);
        else if (flag == "--cases")
            cases = Number(argv[++i]);
        else if (flag == "--member") {
            only = mvdiff::MemberFromName(argv[++i]);
            if (only < 0)
                Usage((std::string("unknown member ") + argv[i]).c_str());
        } else if (flag == "--output")
            output = argv[++i];
        else
            Usage(("unknown option " + flag).c_str());
    }
    std::FILE *out = output ? std::fopen(output, "w") : stdout;
    if (!out) {
        std::fprintf(stderr, "mivolane-kat-gen: %s: %s\n", output, std::strerror(errno));
        return 1;
    }
    mvmodel::UseBinary64Range();
    std::fprintf(out,
                 "# Mivolane known-answer vectors: mivolane-kat-gen --seed 0x%016llx --cases %llu%s%s\n"
                 "# member mode [a 9] [b 9] [s args] : m 9 x exact-mask [r scalars] [t truth]\n",
                 (unsigned long long)seed,
                 (unsigned long long)cases,
                 only < 0 ? "" : " --member ",
                 only < 0 ? "" : mvdiff::MemberName(only));
    std::string line;
    for (int member = 0; member < mvdiff::kMemberCount; ++member)
        for (std::uint64_t i = 0; i < cases && (only < 0 || member == only); ++i) {
            const mvdiff::Case c = OnlyWhatIsRead(mvdiff::Generate(seed, member, i));
            line.clear();
            mvkat::Write(c, mvdiff::Expected(c), line);
            line += '\n';
            std::fputs(line.c_str(), out);
        }
    if (std::ferror(out) || (output && std::fclose(out) != 0)) {
        std::fprintf(stderr, "mivolane-kat-gen: write error\n");
        return 1;
    }
    return 0;
}
