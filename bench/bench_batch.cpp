// Batch mapping side by side in one run: mivolane_map_points and each of its
// kernels against one TransformPoint call per point, the peers' loops, a
// plain loop of the same formula and memcpy of the same 16 n bytes, on
// 16,000 points in cache; and on 100 million points against memcpy into a
// separate, pre-faulted buffer (the bandwidth limit). items_per_second is
// points per second. The ratios with a target are printed after the run.
#include <mivolane/TransMatrix3.h>
#include <mivolane/mivolane.h>

#include "kernels.h"
#include "median_reporter.h"
#include "plain_loop.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#ifdef MIVOLANE_BENCH_CAIRO
#  include <cairo.h>
#endif
#ifdef MIVOLANE_BENCH_AGG
#  include <agg_trans_affine.h>
#  include <agg_trans_perspective.h>
#endif
#ifdef MIVOLANE_BENCH_EIGEN
#  include <Eigen/Dense>
#endif
#ifdef MIVOLANE_BENCH_QT
#  include <QTransform>
#endif

namespace {

// Registers closures that map one point pattern with the library, its kernels and the peers, then
// compares their times. Cached and Large register, main runs, and the reporter gathers times by
// benchmark name, which Ratios looks up afterwards, so the names tie the parts together. Both
// fixtures store e row by row for column vectors, and peers that expect another order get the
// elements rearranged. Closures keep a pointer to a fixture, and its address also tells affine
// from projective. Buffers are set up before each timed loop, so their cost stays out of the
// result.
struct Fixture {
    const char *name;
    double e[9];
};
// A rotation with cosine 0.8 and sine 0.6 (0.64 + 0.36 = 1) plus a shift; the last row 0 0 1 makes
// w exactly 1.
const Fixture kAffine = {"affine", {0.8, -0.6, 12.5, 0.6, 0.8, -3.25, 0, 0, 1}};
// On the values Points produces, from -700 to 816.26, w = 1e-4 x - 2e-4 y + 1 stays between about
// 0.77 and 1.22, so no point comes near a division by zero.
const Fixture kProjective = {"projective", {0.8, -0.6, 12.5, 0.6, 0.8, -3.25, 1e-4, -2e-4, 1}};

mivolane_matrix Of(const Fixture &f) {
    mivolane_matrix t;
    // The size comes from t, so this needs mivolane_matrix to be the same nine doubles in the same
    // row order; a larger struct would read past the end of e.
    std::memcpy(&t, f.e, sizeof t);
    return t;
}

// Interleaved points, touched once so that every page is mapped.
std::vector<double> Points(size_t n) {
    std::vector<double> v(2 * n);
    // The values climb from -700 in steps of 0.37 and start again after 4099 entries. As 4099 is
    // odd, the restart falls on a y where the first run began on an x, so the next cycle pairs the
    // values differently.
    for (size_t i = 0; i < 2 * n; ++i)
        v[i] = double(i % 4099) * 0.37 - 700.0;
    return v;
}

// To be called after the timed loop, when iterations() has its final count. n counts points, not
// doubles, so the rate of memcpy can be set directly against that of a mapping.
void Done(benchmark::State &st, size_t n) { st.SetItemsProcessed(int64_t(st.iterations()) * int64_t(n)); }

// 16,000 points take 256,000 bytes in and as many out.
const size_t kCached = 16000;

void Cached() {
    benchmark::RegisterBenchmark("memcpy-16n-bytes/16000", [](benchmark::State &st) {
        std::vector<double> in = Points(kCached), out(2 * kCached);
        for (auto _ : st) {
            std::memcpy(out.data(), in.data(), out.size() * sizeof(double));
            // A barrier for the compiler, there to keep it from dropping stores that nothing
            // reads.
            benchmark::ClobberMemory();
        }
        Done(st, kCached);
    });
    for (const Fixture *f : {&kAffine, &kProjective}) {
        // Gives names such as "mivolane_map_points/affine/16000". Ratios looks up these exact
        // strings, and a name changed here alone makes its row disappear without an error.
        const std::string tail = std::string("/") + f->name + "/16000";
        benchmark::RegisterBenchmark(("plain-loop" + tail).c_str(), [f](benchmark::State &st) {
            std::vector<double> in = Points(kCached), out(2 * kCached);
            // Chosen by the fixture's address, not by its last row: a further fixture would take
            // the projective loop even if its last row were 0 0 1.
            auto loop = f == &kAffine ? bench::PlainAffine : bench::PlainProjective;
            for (auto _ : st) {
                loop(f->e, in.data(), out.data(), kCached);
                benchmark::ClobberMemory();
            }
            st.SetLabel("-O2 -fno-tree-vectorize");
            Done(st, kCached);
        });
        benchmark::RegisterBenchmark(("TransformPoint-per-point" + tail).c_str(), [f](benchmark::State &st) {
            const CTransMatrix3 m(f->e[0], f->e[1], f->e[2], f->e[3], f->e[4], f->e[5], f->e[6], f->e[7], f->e[8]);
            std::vector<double> in = Points(kCached), out(2 * kCached);
            for (auto _ : st) {
                for (size_t i = 0; i < kCached; ++i)
                    m.TransformPoint(in[2 * i], in[2 * i + 1], &out[2 * i], &out[2 * i + 1]);
                benchmark::ClobberMemory();
            }
            Done(st, kCached);
        });
        benchmark::RegisterBenchmark(("mivolane_map_points" + tail).c_str(), [f](benchmark::State &st) {
            const mivolane_matrix t = Of(*f);
            std::vector<double> in = Points(kCached), out(2 * kCached);
            for (auto _ : st) {
                mivolane_map_points(&t, in.data(), out.data(), kCached);
                benchmark::ClobberMemory();
            }
            // Records which kernel the library picked for this run, since the name of the
            // benchmark doesn't tell.
            st.SetLabel(mivolane_kernel());
            Done(st, kCached);
        });
        size_t count = 0;
        const mivolane_c::Kernel *const *kernels = mivolane_c::Kernels(&count);
        for (size_t k = 0; k < count; ++k) {
            const mivolane_c::Kernel *kernel = kernels[k];
            // Skipped at registration, because running instructions the processor lacks would end
            // the whole program.
            if (!kernel->supported())
                continue;
            benchmark::RegisterBenchmark(("kernel-" + std::string(kernel->name) + tail).c_str(),
                                         [f, kernel](benchmark::State &st) {
                                             std::vector<double> in = Points(kCached), out(2 * kCached);
                                             for (auto _ : st) {
                                                 kernel->interleaved(f->e, in.data(), out.data(), kCached);
                                                 benchmark::ClobberMemory();
                                             }
                                             Done(st, kCached);
                                         });
            benchmark::RegisterBenchmark(
                ("kernel-" + std::string(kernel->name) + "-planar" + tail).c_str(), [f, kernel](benchmark::State &st) {
                    // Every point is (1.5, -2.5): the affine fixture gives 0.8 * 1.5 + 0.6 * 2.5 +
                    // 12.5 = 15.2 and 0.9 - 2 - 3.25 = -4.35, and the projective one has w =
                    // 1.00065.
                    std::vector<double> x(kCached, 1.5), y(kCached, -2.5);
                    std::vector<double> ox(kCached), oy(kCached);
                    for (auto _ : st) {
                        kernel->planar(f->e, x.data(), y.data(), ox.data(), oy.data(), kCached);
                        benchmark::ClobberMemory();
                    }
                    Done(st, kCached);
                });
        }
#ifdef MIVOLANE_BENCH_QT
        benchmark::RegisterBenchmark(("peer-QTransform::map-loop" + tail).c_str(), [f](benchmark::State &st) {
            // QTransform multiplies row vectors: its matrix is the transpose.
            const QTransform q(f->e[0], f->e[3], f->e[6], f->e[1], f->e[4], f->e[7], f->e[2], f->e[5], f->e[8]);
            std::vector<double> in = Points(kCached), out(2 * kCached);
            for (auto _ : st) {
                for (size_t i = 0; i < kCached; ++i)
                    q.map(in[2 * i], in[2 * i + 1], &out[2 * i], &out[2 * i + 1]);
                benchmark::ClobberMemory();
            }
            Done(st, kCached);
        });
#endif
#ifdef MIVOLANE_BENCH_AGG
        benchmark::RegisterBenchmark(("peer-agg-transform-loop" + tail).c_str(), [f](benchmark::State &st) {
            // Both matrices are built for either fixture, but the flag below selects one. For the
            // projective fixture this one lacks the last row and goes unused.
            const agg::trans_affine a(f->e[0], f->e[3], f->e[1], f->e[4], f->e[2], f->e[5]);
            const agg::trans_perspective p(
                f->e[0], f->e[3], f->e[6], f->e[1], f->e[4], f->e[7], f->e[2], f->e[5], f->e[8]);
            const bool affine = f == &kAffine;
            std::vector<double> in = Points(kCached), out(2 * kCached);
            for (auto _ : st) {
                // transform overwrites its arguments, so each pass needs fresh input; without the
                // copy the second pass would map points that were already mapped.
                std::memcpy(out.data(), in.data(), out.size() * sizeof(double));
                for (size_t i = 0; i < kCached; ++i)
                    affine ? a.transform(&out[2 * i], &out[2 * i + 1]) : p.transform(&out[2 * i], &out[2 * i + 1]);
                benchmark::ClobberMemory();
            }
            st.SetLabel("includes a memcpy: agg maps in place");
            Done(st, kCached);
        });
#endif
#ifdef MIVOLANE_BENCH_CAIRO
        // cairo's matrix has six numbers and no last row, so the projective fixture can't be
        // expressed. The condition covers just the one registration that follows.
        if (f == &kAffine)
            benchmark::RegisterBenchmark(
                ("peer-cairo_matrix_transform_point-loop" + tail).c_str(), [f](benchmark::State &st) {
                    cairo_matrix_t c;
                    cairo_matrix_init(&c, f->e[0], f->e[3], f->e[1], f->e[4], f->e[2], f->e[5]);
                    std::vector<double> in = Points(kCached), out(2 * kCached);
                    for (auto _ : st) {
                        std::memcpy(out.data(), in.data(), out.size() * sizeof(double));
                        for (size_t i = 0; i < kCached; ++i)
                            cairo_matrix_transform_point(&c, &out[2 * i], &out[2 * i + 1]);
                        benchmark::ClobberMemory();
                    }
                    st.SetLabel("affine only; includes a memcpy: cairo maps in place");
                    Done(st, kCached);
                });
#endif
#ifdef MIVOLANE_BENCH_EIGEN
        benchmark::RegisterBenchmark(("peer-Eigen-batch" + tail).c_str(), [f](benchmark::State &st) {
            Eigen::Matrix3d m;
            // The comma initializer fills row by row, which is the order of e.
            m << f->e[0], f->e[1], f->e[2], f->e[3], f->e[4], f->e[5], f->e[6], f->e[7], f->e[8];
            std::vector<double> in = Points(kCached), out(2 * kCached);
            // Eigen stores columns contiguously by default, so column i of this view is the pair
            // at in[2 * i]; nothing is copied.
            Eigen::Map<const Eigen::Matrix2Xd> p(in.data(), 2, Eigen::Index(kCached));
            Eigen::Map<Eigen::Matrix2Xd> o(out.data(), 2, Eigen::Index(kCached));
            Eigen::Matrix3Xd h(3, Eigen::Index(kCached));
            for (auto _ : st) {
                // Homogeneous product, then the divide (Eigen divides; no rule for w = 0).
                h.noalias() = m.leftCols<2>() * p;
                // Adding the third column to each result stands for multiplying by a homogeneous
                // 1, so the input needs no third row.
                h.colwise() += m.col(2);
                o = h.topRows<2>().array().rowwise() / h.row(2).array();
                benchmark::ClobberMemory();
            }
            st.SetLabel("divides by w");
            Done(st, kCached);
        });
#endif
    }
}

const size_t kLarge = 100000000;

void Large() {
    benchmark::RegisterBenchmark("memcpy-16n-bytes/100M",
                                 [](benchmark::State &st) {
                                     // Each buffer takes 1.6 GB. Filling out writes to all its
                                     // pages before the loop, so the first pass isn't charged for
                                     // page faults. The count is fixed at five passes instead of
                                     // being left to the library.
                                     std::vector<double> in = Points(kLarge), out(2 * kLarge, 1.0);
                                     for (auto _ : st) {
                                         std::memcpy(out.data(), in.data(), out.size() * sizeof(double));
                                         benchmark::ClobberMemory();
                                     }
                                     Done(st, kLarge);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    for (const Fixture *f : {&kAffine, &kProjective})
        benchmark::RegisterBenchmark((std::string("mivolane_map_points/") + f->name + "/100M").c_str(),
                                     [f](benchmark::State &st) {
                                         const mivolane_matrix t = Of(*f);
                                         std::vector<double> in = Points(kLarge), out(2 * kLarge, 1.0);
                                         for (auto _ : st) {
                                             mivolane_map_points(&t, in.data(), out.data(), kLarge);
                                             benchmark::ClobberMemory();
                                         }
                                         st.SetLabel(mivolane_kernel());
                                         Done(st, kLarge);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
}

// Each ratio of CPU times with its target, for what ran (a filter or a
// processor without the kernel leaves a row out).
void Ratios(const bench::MedianReporter &r) {
    // One comparison: what and over are full benchmark names, and target is the largest ratio that
    // still passes.
    struct Row {
        const char *what, *over;
        double target;
    };
    const Row rows[] = {
        {"kernel-avx512/affine/16000", "memcpy-16n-bytes/16000", 1.3},
        {"kernel-avx512/projective/16000", "memcpy-16n-bytes/16000", 2.0},
        {"mivolane_map_points/affine/16000", "memcpy-16n-bytes/16000", 1.3},
        {"mivolane_map_points/projective/16000", "memcpy-16n-bytes/16000", 2.0},
        {"kernel-scalar/affine/16000", "plain-loop/affine/16000", 1.1},
        {"kernel-scalar/projective/16000", "plain-loop/projective/16000", 1.1},
    };
    std::printf("\n%-38s %-24s %7s %7s\n", "time of", "over", "ratio", "target");
    for (const Row &row : rows) {
        const auto a = r.ns.find(row.what), b = r.ns.find(row.over);
        if (a == r.ns.end() || b == r.ns.end())
            continue;
        // The unrounded ratio is what gets tested: 1.304 against a target of 1.3 prints as 1.30
        // and is still marked as missed.
        const double ratio = a->second / b->second;
        std::printf("%-38s %-24s %7.2f %7.2f%s\n",
                    row.what,
                    row.over,
                    ratio,
                    row.target,
                    ratio <= row.target ? "" : "  missed");
    }
}

} // namespace

int main(int argc, char **argv) {
    Cached();
    Large();
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the options it knows from argv, so anything left is a mistake, and
    // the program stops before the long run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Needs the finished run, as it reads the times the reporter collected. A missed target is
    // printed but leaves the exit code at 0.
    Ratios(reporter);
    benchmark::Shutdown();
    return 0;
}
