// Differential test: every member of the library against the reference
// model, case by case, in all four rounding modes.
//
//   mivolane-diff [--cases N] [--seed S] [--threads T] [--member NAME]
//                 [--case I] [--max-reports R]
//
// N cases per member (default 1000000, or MIVOLANE_DIFF_CASES). Each case is
// a pure function of (seed, member, index), so a failure is replayed with
// --seed S --member NAME --case I, which prints that one case in full.
#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#if defined(__linux__)
#  include <sched.h>
#endif

#include "check.h"
#include "real.h"

namespace {

// Splits the case indices of each selected member among worker threads, has every worker generate
// and check its own cases, and adds the outcomes up in a Tally shared by the workers of that
// member. Members run one after another: all workers are joined before a member's summary is
// printed and the next one starts. A single-case run takes a shorter path on the main thread, with
// neither the model's self-check nor a Tally. Both paths build a case from seed, member and index
// alone, so the thread count never affects which cases are run.
const std::uint64_t kDefaultSeed = 0x4d69766f6c616e65u;

struct Options {
    // MIVOLANE_DIFF_CASES replaces this default, and --cases in turn replaces the variable's
    // value.
    std::uint64_t cases = 1000000;
    std::uint64_t seed = kDefaultSeed;
    // 0 leaves the choice to UsableCpus().
    unsigned threads = 0;
    int member = -1; // all
    long long single = -1; // one case only
    int maxReports = 5; // printed per member
};

const char kUsage[] = "usage: mivolane-diff [--cases N] [--seed S] [--threads T] [--member NAME] [--case I]"
                      " [--max-reports R]\n";

[[noreturn]] void Usage(const char *why) {
    std::fprintf(stderr, "mivolane-diff: %s\n%s", why, kUsage);
    std::exit(2);
}

[[noreturn]] void Help() {
    std::printf("%s"
                "Holds every member of the library to the MPFR reference model, bit for bit,\n"
                "in all four rounding modes.\n"
                "  --cases N        random cases per member (default 1000000, or MIVOLANE_DIFF_CASES)\n"
                "  --seed S         seed of the case generator (default 0x%016llx)\n"
                "  --threads T      worker threads (default: one per core)\n"
                "  --member NAME    only this member\n"
                "  --case I         only case I of --member, printed in full (a replay)\n"
                "  --max-reports R  failures printed per member (default 5)\n"
                "Exit status 0 when every case agrees, 1 on a difference, 2 for a bad command line.\n",
                kUsage,
                (unsigned long long)kDefaultSeed);
    std::exit(0);
}

// Reads all of text as one unsigned number or exits through Usage. Base 0 accepts hexadecimal,
// which the printed replay commands use for the seed, but also makes a leading zero octal: "010"
// is 8.
std::uint64_t Number(const char *text, const char *what) {
    char *end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so an older error would
    // otherwise reject a good number.
    errno = 0;
    const unsigned long long v = std::strtoull(text, &end, 0);
    // The test for '-' is needed because strtoull accepts "-1" and returns it wrapped to the
    // largest value, without an error. end == text catches text with no digits, *end catches
    // trailing characters.
    if (errno != 0 || end == text || *end != '\0' || text[0] == '-')
        Usage((std::string("bad ") + what + ": " + text).c_str());
    return v;
}

Options Parse(int argc, char **argv) {
    Options o;
    if (const char *env = std::getenv("MIVOLANE_DIFF_CASES"))
        o.cases = Number(env, "MIVOLANE_DIFF_CASES");
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--help" || flag == "-h")
            Help();
        if (i + 1 >= argc)
            Usage(("missing value after " + flag).c_str());
        const char *value = argv[++i];
        if (flag == "--cases")
            o.cases = Number(value, "case count");
        else if (flag == "--seed")
            o.seed = Number(value, "seed");
        else if (flag == "--threads")
            o.threads = unsigned(Number(value, "thread count"));
        else if (flag == "--case")
            o.single = (long long)Number(value, "case index");
        else if (flag == "--max-reports")
            o.maxReports = int(Number(value, "report count"));
        else if (flag == "--member") {
            o.member = mvdiff::MemberFromName(value);
            if (o.member < 0) {
                std::string names;
                for (int m = 0; m < mvdiff::kMemberCount; ++m)
                    names += std::string(" ") + mvdiff::MemberName(m);
                Usage((std::string("unknown member ") + value + "; one of" + names).c_str());
            }
        } else
            Usage(("unknown option " + flag).c_str());
    }
    // Tested after the loop so that --case and --member may come in either order.
    if (o.single >= 0 && o.member < 0)
        Usage("--case needs --member");
    return o;
}

// One member's counts, updated by all its workers at once, hence the atomics. Each failure adds
// one to failed and one to a single entry of failedIn, so the entries sum to failed.
struct Tally {
    std::atomic<std::uint64_t> failed{0};
    std::atomic<std::uint64_t> failedIn[mvdiff::kModeCount] = {};
    // Counts calls to Report, not printed reports, so it can pass maxReports.
    std::atomic<int> reported{0};
};

// Held across printing and flushing, so reports from different workers do not mix.
std::mutex gPrint;

void Report(const Options &o, int member, std::uint64_t index, const std::string &text, Tally &tally) {
    // fetch_add returns the count before this call: with a limit of 5, the calls that get 0 to 4
    // print and later ones return without taking the lock. Which failures get printed can depend
    // on thread timing; the totals do not.
    if (tally.reported.fetch_add(1) >= o.maxReports)
        return;
    std::lock_guard<std::mutex> lock(gPrint);
    std::printf("FAIL %s case %" PRIu64 "\n%s  replay: mivolane-diff --seed 0x%" PRIx64 " --member %s --case %" PRIu64
                "\n",
                mvdiff::MemberName(member),
                index,
                text.c_str(),
                o.seed,
                mvdiff::MemberName(member),
                index);
    std::fflush(stdout);
}

// Checks the half-open range [begin, end); an empty range is fine and checks nothing.
void RunRange(const Options &o, int member, std::uint64_t begin, std::uint64_t end, Tally &tally) {
    mvmodel::UseBinary64Range(); // per thread
    std::string report;
    for (std::uint64_t i = begin; i < end; ++i) {
        const mvdiff::Case c = mvdiff::Generate(o.seed, member, i);
        // The string is reused between cases, so it is emptied to keep one case's text out of the
        // next report.
        report.clear();
        if (!mvdiff::Check(c, report)) {
            tally.failed.fetch_add(1);
            tally.failedIn[c.mode].fetch_add(1);
            Report(o, member, i, report, tally);
        }
    }
    // MPFR keeps per-thread caches (pi, the sine's and cosine's); free them
    // before the thread ends, or the leak checker counts them.
    mpfr_free_cache();
}

// The CPUs this process may run on (CI may pin it to fewer than the machine has).
unsigned UsableCpus() {
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return unsigned(CPU_COUNT(&set));
#endif
    // Also reached when the affinity query fails. The result may be 0 if the count is unknown,
    // which main turns into one thread.
    return std::thread::hardware_concurrency();
}

} // namespace

int main(int argc, char **argv) {
    const Options o = Parse(argc, argv);
    // Covers the main thread, which itself runs the replay and the self-check; the workers make
    // their own call.
    mvmodel::UseBinary64Range();

    // The index is not held against the case count, so a replay needs no matching --cases.
    if (o.single >= 0) {
        const mvdiff::Case c = mvdiff::Generate(o.seed, o.member, std::uint64_t(o.single));
        std::string text;
        mvdiff::Describe(c, text);
        std::string report;
        const bool ok = mvdiff::Check(c, report);
        std::printf("%s%s\n%d passed, %d failed\n",
                    text.c_str(),
                    ok ? "  library and model agree" : report.c_str(),
                    ok ? 1 : 0,
                    ok ? 0 : 1);
        return ok ? 0 : 1;
    }

    std::string selfReport;
    // Runs before any worker starts, since differences from a faulty model would say nothing about
    // the library.
    if (!mvdiff::SelfCheck(selfReport)) {
        std::printf("the reference model fails its own checks; nothing compared\n%s0 passed, 1 failed\n",
                    selfReport.c_str());
        return 1;
    }

    unsigned threads = o.threads ? o.threads : UsableCpus();
    // An MPFR built without thread-local storage shares its exponent range, flags and caches
    // between threads, so one worker is used then, even if --threads asked for more.
    if (threads == 0 || !mpfr_buildopt_tls_p())
        threads = 1;
    std::printf(
        "differential test: %" PRIu64 " cases per member, seed 0x%" PRIx64 ", %u threads\n", o.cases, o.seed, threads);
    std::uint64_t passed = 0, failed = 0;
    for (int member = 0; member < mvdiff::kMemberCount; ++member) {
        if (o.member >= 0 && member != o.member)
            continue;
        Tally tally;
        std::vector<std::thread> pool;
        // Rounded up so that no remainder is lost: 10 cases on 4 threads give chunks of 3, hence
        // [0,3), [3,6), [6,9) and [9,10). The min calls below cut off the tail: 5 cases on 4
        // threads give chunks of 2, and the last worker gets the empty [5,5).
        const std::uint64_t chunk = (o.cases + threads - 1) / threads;
        for (unsigned t = 0; t < threads; ++t) {
            const std::uint64_t begin = std::min<std::uint64_t>(o.cases, t * chunk);
            const std::uint64_t end = std::min<std::uint64_t>(o.cases, begin + chunk);
            // std::thread copies its arguments, and a Tally with its atomics cannot be copied,
            // hence the reference wrappers. Both objects outlive the workers because of the joins
            // below.
            pool.emplace_back(RunRange, std::cref(o), member, begin, end, std::ref(tally));
        }
        for (std::thread &t : pool)
            t.join();
        const std::uint64_t bad = tally.failed.load();
        std::printf("%-22s %10" PRIu64 " cases, %" PRIu64 " failed", mvdiff::MemberName(member), o.cases, bad);
        // The per-mode breakdown appears only after failures; mode 0 opens the parenthesis that
        // the next printf closes.
        if (bad)
            for (int mode = 0; mode < mvdiff::kModeCount; ++mode)
                std::printf("%s%s %" PRIu64, mode ? ", " : " (", mvdiff::ModeName(mode), tally.failedIn[mode].load());
        std::printf(bad ? ")\n" : "\n");
        std::fflush(stdout);
        failed += bad;
        // The ranges cover each index exactly once, so whatever did not fail has passed.
        passed += o.cases - bad;
    }
    std::printf("%" PRIu64 " passed, %" PRIu64 " failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
