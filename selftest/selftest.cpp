// Checks this build of the library against its known-answer vectors: every
// member in every rounding mode, bit for bit (see vectors.h).
//
//   mivolane-selftest [FILE]
//
// FILE defaults to the vectors installed beside the program. Exit status 0
// when every vector agrees, 1 with the list of those that differ, 2 when the
// file cannot be read or standard output cannot be written.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#if defined(__linux__)
#  include <climits>
#  include <unistd.h>
#endif

#include "case.h"
#include "vectors.h"

namespace {

const int kMaxReports = 50;

// What was printed reached standard output, or the run fails: a report lost
// to a full disk or a closed stream is not a pass.
int Finish(int status) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "mivolane-selftest: <stdout>: write error: %s\n", std::strerror(errno ? errno : EIO));
        return 2;
    }
    return status;
}

// The installed vectors, found from the program's own place so that a moved
// tree still finds them.
std::string InstalledVectors(const char *argv0) {
    std::string self = argv0;
#if defined(__linux__)
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0)
        self.assign(buf, std::size_t(n));
#endif
    const std::size_t slash = self.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : self.substr(0, slash);
    return dir + "/" + MIVOLANE_SELFTEST_VECTORS;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("mivolane-selftest %s\n", MIVOLANE_VERSION_STRING);
        return Finish(0);
    }
    if (argc > 2 || (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || argv[1][0] == '-'))) {
        const bool help = argc == 2 && std::strcmp(argv[1], "--help") == 0;
        std::fprintf(help ? stdout : stderr,
                     "usage: mivolane-selftest [FILE]\n"
                     "Checks the library against its known-answer vectors (default: the installed ones),\n"
                     "bit for bit. Exit status 0 when all agree, 1 on a difference, 2 for a bad file\n"
                     "or a failed write.\n");
        return help ? Finish(0) : 2;
    }
    const std::string path = argc == 2 ? argv[1] : InstalledVectors(argv[0]);
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "mivolane-selftest: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
        return 2;
    }
    long lineNumber = 0, vectors = 0, differ = 0;
    std::string line, error;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.empty() || line[0] == '#')
            continue;
        mvdiff::Case c;
        mvdiff::Outcome want;
        if (!mvkat::Read(line, c, want, error)) {
            std::fprintf(stderr, "mivolane-selftest: %s:%ld: %s\n", path.c_str(), lineNumber, error.c_str());
            return 2;
        }
        ++vectors;
        std::string problems;
        const mvdiff::Outcome got = mvdiff::RunLibrary(c, problems);
        if (mvdiff::Compare(c, got, want, problems) && problems.empty())
            continue;
        if (++differ <= kMaxReports) {
            std::string report;
            mvdiff::Describe(c, report);
            std::printf("%s:%ld: differs\n%s%s", path.c_str(), lineNumber, report.c_str(), problems.c_str());
        }
    }
    if (in.bad()) {
        std::fprintf(stderr, "mivolane-selftest: %s: read error\n", path.c_str());
        return 2;
    }
    if (vectors == 0) {
        std::fprintf(stderr, "mivolane-selftest: %s: no vectors\n", path.c_str());
        return 2;
    }
    if (differ > kMaxReports)
        std::printf("... and %ld more\n", differ - kMaxReports);
    std::printf("mivolane-selftest: %ld of %ld vectors differ (%s)\n", differ, vectors, path.c_str());
    return Finish(differ ? 1 : 0);
}
