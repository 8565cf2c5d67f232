// The correctly rounded mapping beside the exact-rule one and memcpy, in one
// run: the single call against mivolane_transform_point, the inverse, and the
// batch against mivolane_map_points and memcpy, in cache and past it, on
// random affine and projective input and on rows that cancel; the single
// calls again rounding upward, a directed mode, set around the timed loop;
// and the share of coordinates the fast path hands over in each mode. Round
// to nearest unless named. MIVOLANE_KERNEL=sse2 measures the single call
// without FMA on a processor that has it.
//   mivolane-bench-cr [benchmark options]
#include "median_reporter.h"

#include "cr_fast.h"
#include <mivolane/mivolane.h>

#include <benchmark/benchmark.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

const size_t kSmall = 4096; // points in cache
const size_t kLarge = 10000000; // points past it (160 MB in, 160 MB out)

struct Input {
    const char *name;
    mivolane_matrix t;
    std::vector<double> xy; // kLarge interleaved points
};

double Uniform(std::mt19937_64 &rng, double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng);
}

std::vector<Input> MakeInputs() {
    std::mt19937_64 rng(34);
    std::vector<Input> in(3);
    in[0].name = "affine";
    mivolane_set(&in[0].t, 0.8, -0.6, 3.0, 0.6, 0.8, -2.0, 0.0, 0.0, 1.0);
    in[1].name = "projective";
    mivolane_set(&in[1].t, 0.8, -0.6, 3.0, 0.6, 0.8, -2.0, 1e-3, 2e-3, 1.0);
    // Points near the line a x + b y + c = 0 of each numerator row: the
    // numerators cancel to a few units of their terms.
    in[2].name = "cancelling";
    mivolane_set(&in[2].t, 0.8, -0.6, 3.0, 0.6, 0.8, -2.0, 0.0, 0.0, 1.0);
    for (Input &i : in)
        i.xy.resize(2 * kLarge);
    for (size_t k = 0; k < kLarge; ++k) {
        double x = Uniform(rng, -1000, 1000), y = Uniform(rng, -1000, 1000);
        in[0].xy[2 * k] = in[1].xy[2 * k] = x;
        in[0].xy[2 * k + 1] = in[1].xy[2 * k + 1] = y;
        // on row k % 2's line: x = (0.6 y - 3) / 0.8 or y = (2 - 0.6 x) / 0.8
        in[2].xy[2 * k] = k % 2 ? x : (0.6 * y - 3.0) / 0.8;
        in[2].xy[2 * k + 1] = k % 2 ? (2.0 - 0.6 * x) / 0.8 : y;
    }
    return in;
}

typedef void (*MapFn)(const mivolane_matrix *, double, double, double *, double *);

// round: the rounding mode of the timed loop.
void Single(const std::string &name, const Input &in, MapFn map, int round) {
    benchmark::RegisterBenchmark(name.c_str(), [&in, map, round](benchmark::State &st) {
        size_t i = 0;
        double X, Y;
        std::fesetround(round);
        for (auto _ : st) {
            map(&in.t, in.xy[2 * i], in.xy[2 * i + 1], &X, &Y);
            benchmark::DoNotOptimize(X);
            benchmark::DoNotOptimize(Y);
            i = (i + 1) & (kSmall - 1);
        }
        std::fesetround(FE_TONEAREST);
    });
}

void Inverse(const std::string &name, const Input &in, const std::vector<double> &images) {
    benchmark::RegisterBenchmark(name.c_str(), [&in, &images](benchmark::State &st) {
        size_t i = 0;
        double x, y;
        for (auto _ : st) {
            benchmark::DoNotOptimize(mivolane_inverse_point_cr(&in.t, images[2 * i], images[2 * i + 1], &x, &y));
            benchmark::DoNotOptimize(x);
            i = (i + 1) & (kSmall - 1);
        }
    });
}

typedef void (*BatchFn)(const mivolane_matrix *, const double *, double *, size_t);

void Copy(const mivolane_matrix * /* t */, const double *xy, double *out, size_t n) { std::memcpy(out, xy, 16 * n); }

void Batch(const std::string &name, const Input &in, size_t n, BatchFn batch) {
    benchmark::RegisterBenchmark(name.c_str(), [&in, n, batch](benchmark::State &st) {
        std::vector<double> out(2 * n);
        for (auto _ : st) {
            batch(&in.t, in.xy.data(), out.data(), n);
            benchmark::ClobberMemory();
        }
        st.SetItemsProcessed(int64_t(st.iterations()) * int64_t(n));
    });
}

// The share of coordinates and of preimages the fast path leaves to the
// exact one in each rounding mode, over the first kSmall * 64 points.
void Handovers(const Input &in) {
    const int modes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
    const char *const names[] = {"nearest", "upward", "downward", "toward zero"};
    const size_t n = kSmall * 64;
    const double *m = &in.t.m[0][0];
    for (int k = 0; k < 4; ++k) {
        size_t coordinates = 0, preimages = 0;
        std::fesetround(modes[k]);
        for (size_t j = 0; j < n; ++j) {
            double X, Y, x, y;
            bool okX, okY;
            mivolane_cr::FastMapPoint(m, in.xy[2 * j], in.xy[2 * j + 1], &X, &Y, &okX, &okY);
            coordinates += !okX + !okY;
            mivolane_transform_point_cr(&in.t, in.xy[2 * j], in.xy[2 * j + 1], &X, &Y);
            preimages += !mivolane_cr::FastInversePoint(m, X, Y, &x, &y);
        }
        std::fesetround(FE_TONEAREST);
        std::printf("%-11s %-11s handed over: %7.4f %% of coordinates, %7.4f %% of preimages (%zu points)\n",
                    in.name,
                    names[k],
                    100.0 * double(coordinates) / double(2 * n),
                    100.0 * double(preimages) / double(n),
                    n);
    }
}

// A benchmark's name: its parts joined by '/'.
std::string Name(const char *what, const char *input, size_t n = 0) {
    std::string name(what);
    name += '/';
    name += input;
    if (n != 0) {
        name += '/';
        name += std::to_string(n);
    }
    return name;
}

} // namespace

int main(int argc, char **argv) {
    static const std::vector<Input> inputs = MakeInputs();
    static std::vector<std::vector<double>> images(inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        images[i].resize(2 * kSmall);
        mivolane_map_points_cr(&inputs[i].t, inputs[i].xy.data(), images[i].data(), kSmall);
    }
    for (size_t i = 0; i < inputs.size(); ++i) {
        const Input &in = inputs[i];
        Single(Name("point", in.name), in, mivolane_transform_point, FE_TONEAREST);
        Single(Name("point_cr", in.name), in, mivolane_transform_point_cr, FE_TONEAREST);
        Single(Name("point_upward", in.name), in, mivolane_transform_point, FE_UPWARD);
        Single(Name("point_cr_upward", in.name), in, mivolane_transform_point_cr, FE_UPWARD);
        Inverse(Name("inverse_cr", in.name), in, images[i]);
        for (size_t n : {kSmall, kLarge}) {
            Batch(Name("memcpy", in.name, n), in, n, Copy);
            Batch(Name("map_points", in.name, n), in, n, mivolane_map_points);
            Batch(Name("map_points_cr", in.name, n), in, n, mivolane_map_points_cr);
        }
    }
    benchmark::Initialize(&argc, argv);
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto get = [&](const std::string &n) {
        auto it = reporter.ns.find(n);
        return it == reporter.ns.end() ? NAN : it->second;
    };
    std::printf("\nCPU time ratios (kernel %s)\n", mivolane_kernel());
    std::printf("%-11s %10s %10s %10s %12s %12s %12s %12s\n",
                "input",
                "cr/point",
                "cr/pt upwd",
                "inverse/pt",
                "cr/memcpy 4K",
                "map/memcpy",
                "cr/memcpy 1e7",
                "map/memcpy");
    for (const Input &in : inputs) {
        const char *at = in.name;
        std::printf("%-11s %10.2f %10.2f %10.2f %12.2f %12.2f %12.2f %12.2f\n",
                    at,
                    get(Name("point_cr", at)) / get(Name("point", at)),
                    get(Name("point_cr_upward", at)) / get(Name("point_upward", at)),
                    get(Name("inverse_cr", at)) / get(Name("point", at)),
                    get(Name("map_points_cr", at, kSmall)) / get(Name("memcpy", at, kSmall)),
                    get(Name("map_points", at, kSmall)) / get(Name("memcpy", at, kSmall)),
                    get(Name("map_points_cr", at, kLarge)) / get(Name("memcpy", at, kLarge)),
                    get(Name("map_points", at, kLarge)) / get(Name("memcpy", at, kLarge)));
    }
    std::printf("\n");
    for (const Input &in : inputs)
        Handovers(in);
    return 0;
}
