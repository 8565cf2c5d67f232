// MivolaneC's correctly rounded atan2 beside glibc's atan2, through the C
// interface as a client calls it, on the same pairs in one run: random
// points (both coordinates uniform in [-1, 1]), random bits (any finite
// doubles), and ratios below 2^-9 (the small-argument path); the degree
// form beside glibc's atan2 times 180/pi. Then the ratios, of throughput and
// of latency (each call waiting for the last one's result). Round to
// nearest.
//   mivolane-bench-atan2 [benchmark options]
#include "median_reporter.h"

#include <mivolane/mivolane.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

const int kPairs = 4096;

struct PairSet {
    const char *name;
    std::vector<double> y, x;
};

std::vector<PairSet> MakeSets() {
    std::mt19937_64 rng(20261226);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::vector<PairSet> sets = {{"points", {}, {}}, {"bits", {}, {}}, {"small", {}, {}}};
    for (int i = 0; i < kPairs; ++i) {
        sets[0].y.push_back(unit(rng));
        sets[0].x.push_back(unit(rng));
        double b[2];
        for (double &v : b)
            do {
                const unsigned long long r = rng();
                std::memcpy(&v, &r, sizeof v);
            } while (!std::isfinite(v));
        sets[1].y.push_back(b[0]);
        sets[1].x.push_back(b[1]);
        sets[2].x.push_back(unit(rng));
        sets[2].y.push_back(std::ldexp(unit(rng), -10 - int(rng() % 40)));
    }
    return sets;
}

double GlibcDeg(double y, double x) { return std::atan2(y, x) * (180 / 3.141592653589793); }
double GlibcAtan2(double y, double x) { return std::atan2(y, x); }

typedef double (*Atan2Fn)(double, double);

void Throughput(const std::string &name, const PairSet &s, Atan2Fn f) {
    benchmark::RegisterBenchmark(name.c_str(), [&s, f](benchmark::State &st) {
        size_t i = 0;
        for (auto _ : st) {
            benchmark::DoNotOptimize(f(s.y[i], s.x[i]));
            i = (i + 1) & (kPairs - 1);
        }
    });
}

// Each call waits for the last result (0 times a finite angle is a zero,
// which leaves y as it is).
void Latency(const std::string &name, const PairSet &s, Atan2Fn f) {
    benchmark::RegisterBenchmark(name.c_str(), [&s, f](benchmark::State &st) {
        size_t i = 0;
        double a = 0;
        for (auto _ : st) {
            a = f(s.y[i] + 0.0 * a, s.x[i]);
            i = (i + 1) & (kPairs - 1);
        }
        benchmark::DoNotOptimize(a);
    });
}

} // namespace

int main(int argc, char **argv) {
    static const std::vector<PairSet> sets = MakeSets();
    for (const PairSet &set : sets) {
        const std::string at = std::string("/") + set.name;
        Throughput("mivolane_atan2" + at, set, mivolane_atan2);
        Throughput("glibc_atan2" + at, set, GlibcAtan2);
        Throughput("mivolane_atan2_deg" + at, set, mivolane_atan2_deg);
        Throughput("glibc_atan2_deg" + at, set, GlibcDeg);
        Latency("latency/mivolane_atan2" + at, set, mivolane_atan2);
        Latency("latency/glibc_atan2" + at, set, GlibcAtan2);
        Latency("latency/mivolane_atan2_deg" + at, set, mivolane_atan2_deg);
        Latency("latency/glibc_atan2_deg" + at, set, GlibcDeg);
    }
    benchmark::Initialize(&argc, argv);
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nmivolane_atan2 / glibc's atan2, CPU time (target <= 1.25)\n");
    std::printf("%-8s %12s %12s %12s %12s\n", "pairs", "throughput", "latency", "deg thr.", "deg lat.");
    for (const PairSet &set : sets) {
        const std::string at = std::string("/") + set.name;
        auto get = [&](const std::string &n) {
            auto it = reporter.ns.find(n + at);
            return it == reporter.ns.end() ? NAN : it->second;
        };
        std::printf("%-8s %12.2f %12.2f %12.2f %12.2f\n",
                    set.name,
                    get("mivolane_atan2") / get("glibc_atan2"),
                    get("latency/mivolane_atan2") / get("latency/glibc_atan2"),
                    get("mivolane_atan2_deg") / get("glibc_atan2_deg"),
                    get("latency/mivolane_atan2_deg") / get("latency/glibc_atan2_deg"));
    }
    return 0;
}
