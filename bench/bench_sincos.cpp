// Rotate's sine and cosine: the library's own beside glibc's sin, cos and
// sincos, and Rotate on each, on four angle sets, in one run, with the
// shares of angles the fast path and the accurate path's 128-bit width (on
// its own) decide; then the ratios, of throughput and of latency (each angle
// depending on the last result), and Rotate's against its targets.
// Round to nearest.
//   mivolane-bench-sincos [benchmark options]
#include "median_reporter.h"
#include "paths.h"
#include "sincos.h"

#include <mivolane/TransMatrix3.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

const int kAngles = 4096;

struct AngleSet {
    const char *name;
    std::vector<double> x;
    double hits = 0; // fraction decided before the accurate path (here: by the fast path)
    double hits128 = 0; // fraction the accurate path's 128-bit width decides on its own
};

std::vector<AngleSet> MakeSets() {
    std::mt19937_64 rng(20261222);
    std::vector<AngleSet> sets = {{"pm0.3", {}}, {"2pi", {}}, {"100", {}}, {"huge", {}}};
    for (int i = 0; i < kAngles; ++i) {
        const double u = std::uniform_real_distribution<double>(-1, 1)(rng);
        sets[0].x.push_back(i & 1 ? 0.3 : -0.3); // today's row: the two angles +-0.3
        sets[1].x.push_back(u * 2 * 3.141592653589793);
        sets[2].x.push_back(std::uniform_real_distribution<double>(-100, 100)(rng));
        sets[3].x.push_back(std::ldexp(1 + std::fabs(u), 30 + int(rng() % 990)) * (u < 0 ? -1 : 1));
    }
    for (AngleSet &s : sets) {
        int hit = 0, hit128 = 0;
        for (double x : s.x) {
            double sn, cs;
            hit += mivolane_internal::sincos_before_accurate(x, &sn, &cs);
            hit128 += mivolane_internal::sincos_accurate128(x, &sn, &cs);
        }
        s.hits = double(hit) / kAngles;
        s.hits128 = double(hit128) / kAngles;
    }
    return sets;
}

// A plain Rotate, the library's formula, on the given sine and cosine.
struct Plain {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    void Turn(double s, double c) {
        for (int k = 0; k < 3; ++k) {
            const double x = m[0][k], y = m[1][k];
            m[0][k] = c * x - s * y;
            m[1][k] = c * y + s * x;
        }
    }
};

template <class V> void Keep(V v) { benchmark::DoNotOptimize(v); }

template <class Op> void Register(const std::string &name, const AngleSet &set, Op op) {
    benchmark::RegisterBenchmark(name.c_str(), [&set, op](benchmark::State &st) {
        size_t i = 0;
        for (auto _ : st) {
            op(set.x[i]);
            i = (i + 1) & (kAngles - 1);
        }
        st.counters["double_hit"] = set.hits;
        st.counters["exact128_hit"] = set.hits128;
    });
}

// Latency: each angle waits for the last cosine (0 c is 0: the angle stays).
template <class SinCos> void RegisterLatency(const std::string &name, const AngleSet &set, SinCos f) {
    benchmark::RegisterBenchmark(name.c_str(), [&set, f](benchmark::State &st) {
        size_t i = 0;
        double c = 1;
        for (auto _ : st) {
            double s;
            f(set.x[i] + 0.0 * c, &s, &c);
            i = (i + 1) & (kAngles - 1);
        }
        Keep(c);
    });
}

// Rotate's latency: each angle waits for the last rotation's result (0 times
// a bounded entry), the matrix turning on and on, as a caller's chain of
// rotations runs.
// M is Plain or CTransMatrix3 (both start at the identity).
template <class M, class Turn> void RegisterRotateLatency(const std::string &name, const AngleSet &set, Turn turn) {
    benchmark::RegisterBenchmark(name.c_str(), [&set, turn](benchmark::State &st) {
        size_t i = 0;
        M p;
        for (auto _ : st) {
            turn(p, set.x[i] + 0.0 * p.m[0][0]);
            i = (i + 1) & (kAngles - 1);
        }
        Keep(p.m[0][0]);
    });
}

} // namespace

int main(int argc, char **argv) {
    static const std::vector<AngleSet> sets = MakeSets();
    for (const AngleSet &set : sets) {
        const std::string at = std::string("/") + set.name;
        Register("sincos/own" + at, set, [](double x) {
            double s, c;
            mivolane_internal::sincos(x, &s, &c);
            Keep(s);
            Keep(c);
        });
        Register("sin/glibc" + at, set, [](double x) { Keep(std::sin(x)); });
        Register("cos/glibc" + at, set, [](double x) { Keep(std::cos(x)); });
        Register("sincos/glibc" + at, set, [](double x) {
            double s, c;
            sincos(x, &s, &c);
            Keep(s);
            Keep(c);
        });
        Register("Rotate-plain/glibc-sincos" + at, set, [](double x) {
            Plain p;
            double s, c;
            sincos(x, &s, &c);
            p.Turn(s, c);
            Keep(p.m[0][0]);
        });
        Register("Rotate-plain/own-sincos" + at, set, [](double x) {
            Plain p;
            double s, c;
            mivolane_internal::sincos(x, &s, &c);
            p.Turn(s, c);
            Keep(p.m[0][0]);
        });
        RegisterLatency("latency/own" + at, set, mivolane_internal::sincos);
        RegisterLatency("latency/glibc" + at, set, [](double x, double *s, double *c) { sincos(x, s, c); });
        Register("Rotate/library" + at, set, [](double x) {
            CTransMatrix3 t;
            t.Rotate(x);
            Keep(t.m[0][0]);
        });
        RegisterRotateLatency<Plain>("latency/Rotate-plain/glibc-sincos" + at, set, [](Plain &p, double x) {
            double s, c;
            sincos(x, &s, &c);
            p.Turn(s, c);
        });
        RegisterRotateLatency<CTransMatrix3>(
            "latency/Rotate/library" + at, set, [](CTransMatrix3 &t, double x) { t.Rotate(x); });
    }
    benchmark::Initialize(&argc, argv);
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-8s %12s %12s %12s %12s %12s %12s %10s %10s\n",
                "angles",
                "own/sincos",
                "own/sin+cos",
                "latency",
                "Rotate ratio",
                "lib/glibc-R",
                "lib/glibc-RL",
                "double hit",
                "128 hit");
    for (const AngleSet &set : sets) {
        const std::string at = std::string("/") + set.name;
        auto get = [&](const std::string &n) {
            auto it = reporter.ns.find(n + at);
            return it == reporter.ns.end() ? NAN : it->second;
        };
        const double own = get("sincos/own"), glibc = get("sincos/glibc");
        std::printf("%-8s %12.2f %12.2f %12.2f %12.2f %12.2f %12.2f %9.4f%% %9.4f%%\n",
                    set.name,
                    own / glibc,
                    own / (get("sin/glibc") + get("cos/glibc")),
                    get("latency/own") / get("latency/glibc"),
                    get("Rotate-plain/own-sincos") / get("Rotate-plain/glibc-sincos"),
                    get("Rotate/library") / get("Rotate-plain/glibc-sincos"),
                    get("latency/Rotate/library") / get("latency/Rotate-plain/glibc-sincos"),
                    100 * set.hits,
                    100 * set.hits128);
    }
    // Rotate against the same composition on glibc's sincos: the throughput
    // (lib/glibc-R) and the latency (lib/glibc-RL) targets, huge angles apart.
    std::printf("\nRotate / the composition on glibc's sincos, CPU time (target <= 1.05)\n");
    std::printf("%-8s %12s %12s\n", "angles", "throughput", "latency");
    for (const AngleSet &set : sets) {
        if (std::string(set.name) == "huge")
            continue;
        const std::string at = std::string("/") + set.name;
        const double tp = reporter.ns["Rotate/library" + at] / reporter.ns["Rotate-plain/glibc-sincos" + at];
        const double lat =
            reporter.ns["latency/Rotate/library" + at] / reporter.ns["latency/Rotate-plain/glibc-sincos" + at];
        std::printf("%-8s %12.2f %12.2f%s\n", set.name, tp, lat, tp <= 1.05 && lat <= 1.05 ? "" : "  missed");
    }
    return 0;
}
