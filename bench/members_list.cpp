// Writes the benchmarked members, one a line: the benchmark's name for the
// member (the key of its callgrind baseline), a tab, the member. The build
// runs it, so that bench/report.py reads the member table's facts as data.
//
//   mivolane-bench-members FILE
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "support/members.h"

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mivolane-bench-members FILE\n");
        return 2;
    }
    std::FILE *out = std::fopen(argv[1], "w");
    if (!out) {
        std::fprintf(stderr, "mivolane-bench-members: %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    std::fputs("# benchmark\tmember (written by mivolane-bench-members from support/members.h)\n", out);
    for (const mvmembers::Row &row : mvmembers::kRows)
        if (row.benchmark.label)
            std::fprintf(out, "%s\t%s\n", row.benchmark.label, row.name);
    if (std::ferror(out) || std::fclose(out) != 0) {
        std::fprintf(stderr, "mivolane-bench-members: %s: write error\n", argv[1]);
        return 1;
    }
    return 0;
}
