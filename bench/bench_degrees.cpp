// The rotation in degrees against the rotation in radians, through MivolaneC
// as a client calls them: mivolane_rotate_deg(t, d) beside mivolane_rotate(t,
// d pi / 180) on the same angles, in one run: uniform in [-360, 360],
// integers, |d| log-uniform in [1e-3, 1), [1e-15, 1e-3) and [1e-300, 1e-15),
// subnormal, and the sine's huge set (2^30 to 2^1020); then the ratios, of
// throughput and of latency (each rotation waiting for the last one's
// result), beside their target. Round to nearest.
//   mivolane-bench-degrees [benchmark options]
#include "median_reporter.h"

#include <mivolane/mivolane.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

const int kAngles = 4096;

struct AngleSet {
    const char *name;
    std::vector<double> degrees, radians; // the same angles
};

// |d| log-uniform in [lo, hi), either sign.
double LogUniform(std::mt19937_64 &rng, double lo, double hi) {
    const double u = std::uniform_real_distribution<double>(std::log(lo), std::log(hi))(rng);
    return (rng() & 1 ? -1 : 1) * std::exp(u);
}

std::vector<AngleSet> MakeSets() {
    std::mt19937_64 rng(20261225);
    std::vector<AngleSet> sets = {{"360", {}, {}},
                                  {"integers", {}, {}},
                                  {"1e-3..1", {}, {}},
                                  {"1e-15..1e-3", {}, {}},
                                  {"1e-300..1e-15", {}, {}},
                                  {"subnormal", {}, {}},
                                  {"huge", {}, {}}};
    for (int i = 0; i < kAngles; ++i) {
        const double u = std::uniform_real_distribution<double>(-1, 1)(rng);
        sets[0].degrees.push_back(360 * u);
        sets[1].degrees.push_back(double(int64_t(rng() % 1441) - 720));
        sets[2].degrees.push_back(LogUniform(rng, 1e-3, 1));
        sets[3].degrees.push_back(LogUniform(rng, 1e-15, 1e-3));
        sets[4].degrees.push_back(LogUniform(rng, 1e-300, 1e-15));
        sets[5].degrees.push_back(std::ldexp(double(rng() >> 12), -1074) * (u < 0 ? -1 : 1));
        sets[6].degrees.push_back(std::ldexp(1 + std::fabs(u), 30 + int(rng() % 990)) * (u < 0 ? -1 : 1));
    }
    for (AngleSet &s : sets)
        for (double d : s.degrees)
            s.radians.push_back(d * (3.141592653589793 / 180));
    return sets;
}

// A general matrix, the start of every rotation: orthogonal rows keep a
// rotated matrix bounded in the latency chain.
const mivolane_matrix kStart = {{{0.8, -0.6, 3.0}, {0.6, 0.8, -2.0}, {0.0, 0.0, 1.0}}};

typedef void (*RotateFn)(mivolane_matrix *, double);

void Throughput(const std::string &name, const std::vector<double> &angles, RotateFn rotate) {
    benchmark::RegisterBenchmark(name.c_str(), [&angles, rotate](benchmark::State &st) {
        size_t i = 0;
        for (auto _ : st) {
            mivolane_matrix t = kStart;
            rotate(&t, angles[i]);
            benchmark::DoNotOptimize(t);
            i = (i + 1) & (kAngles - 1);
        }
    });
}

// Each angle waits for the last rotation (0 times a finite entry is a zero,
// which leaves the angle as it is).
void Latency(const std::string &name, const std::vector<double> &angles, RotateFn rotate) {
    benchmark::RegisterBenchmark(name.c_str(), [&angles, rotate](benchmark::State &st) {
        size_t i = 0;
        mivolane_matrix t = kStart;
        for (auto _ : st) {
            rotate(&t, angles[i] + 0.0 * t.m[0][0]);
            i = (i + 1) & (kAngles - 1);
        }
        benchmark::DoNotOptimize(t);
    });
}

} // namespace

int main(int argc, char **argv) {
    static const std::vector<AngleSet> sets = MakeSets();
    for (const AngleSet &set : sets) {
        const std::string at = std::string("/") + set.name;
        Throughput("rotate_deg" + at, set.degrees, mivolane_rotate_deg);
        Throughput("rotate" + at, set.radians, mivolane_rotate);
        Latency("latency/rotate_deg" + at, set.degrees, mivolane_rotate_deg);
        Latency("latency/rotate" + at, set.radians, mivolane_rotate);
    }
    benchmark::Initialize(&argc, argv);
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nmivolane_rotate_deg(d) / mivolane_rotate(d pi / 180), CPU time (target <= 1.25)\n");
    std::printf("%-14s %12s %12s\n", "angles", "throughput", "latency");
    for (const AngleSet &set : sets) {
        const std::string at = std::string("/") + set.name;
        auto get = [&](const std::string &n) {
            auto it = reporter.ns.find(n + at);
            return it == reporter.ns.end() ? NAN : it->second;
        };
        const double tp = get("rotate_deg") / get("rotate"), lat = get("latency/rotate_deg") / get("latency/rotate");
        std::printf("%-14s %12.2f %12.2f%s\n", set.name, tp, lat, tp <= 1.25 && lat <= 1.25 ? "" : "  missed");
    }
    return 0;
}
