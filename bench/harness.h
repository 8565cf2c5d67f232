// Loop shapes shared by every implementation in the suite, so that the
// library, the two floors and the peers all do exactly the same work around
// each call.
//
// - Point mapping: kPoints points per iteration, read from and written to
//   arrays; time is reported per point.
// - Everything else: kMats independent matrices, each taken through kPasses
//   calls per iteration (kCalls in all). Consecutive calls on one matrix are
//   kMats calls apart, so the figure is the cost of a call and not the
//   latency of a chain through one matrix. Arguments alternate between a step
//   and its inverse so values stay finite, and the matrices are reset from
//   their starting values at the top of each iteration with one memcpy (the
//   same few hundred bytes for everyone, under 0.1 ns per call).
// - A compiler barrier after every call keeps each implementation's state in
//   memory between calls, as it is across a library call, and stops inlined
//   code from being fused or vectorised across calls.
#ifndef MIVOLANE_BENCH_HARNESS_H
#define MIVOLANE_BENCH_HARNESS_H

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace bench {

constexpr int kPoints = 1024;
constexpr int kMats = 16;
constexpr int kPasses = 64;
constexpr int kCalls = kMats * kPasses;

// Nine entries, row by row, in the library's convention: a point is the
// column (x, y, 1), and row 2 is the projective row.
struct Rows {
    double m[3][3];
};

struct Fixture {
    const char *name;
    Rows rows;
    bool projective;
};

const Fixture &AffineFixture();
const Fixture &ProjectiveFixture();
const Fixture &IdentityFixture();

// Step arguments; index 0 is a step, index 1 undoes it (up to rounding).
struct Steps {
    double tx[2], ty[2];
    double sx[2], sy[2];
    double angle[2];
    double shear[2];
    double affine[2][6]; // (a, b, c, d, e, f): x' = a x + c y + e, y' = b x + d y + f
    Rows mult[2]; // a turn and its inverse
};
const Steps &StepArgs();

extern double xs[kPoints], ys[kPoints], ox[kPoints], oy[kPoints];

std::string Name(const char *work, const char *impl, const char *fixture);

template <class Map> void MapPoints(benchmark::State &state, Map map) {
    for (auto _ : state) {
        for (int i = 0; i < kPoints; ++i) {
            map(xs[i], ys[i], &ox[i], &oy[i]);
            benchmark::ClobberMemory();
        }
    }
    state.counters["calls"] = kPoints;
}

template <class M, class Op> void Compose(benchmark::State &state, const M &start, Op op) {
    M init[kMats];
    M work[kMats];
    for (int k = 0; k < kMats; ++k)
        std::memcpy(static_cast<void *>(&init[k]), static_cast<const void *>(&start), sizeof(M));
    benchmark::DoNotOptimize(init);
    benchmark::DoNotOptimize(work);
    for (auto _ : state) {
        std::memcpy(static_cast<void *>(work), static_cast<const void *>(init), sizeof work);
        benchmark::ClobberMemory();
        for (int pass = 0; pass < kPasses; ++pass) {
            const int p = pass & 1;
            for (int k = 0; k < kMats; ++k) {
                op(work[k], p);
                benchmark::ClobberMemory();
            }
        }
    }
    state.counters["calls"] = kCalls;
}

// Each translation unit registers its implementations.
void RegisterLibrary(); // the library's members and the call floor
void RegisterLimit(); // the arithmetic inlined
void RegisterCairo();
void RegisterAgg();
void RegisterEigen();
void RegisterQt();

} // namespace bench

#endif
