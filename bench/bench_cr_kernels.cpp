// The correctly rounded batch kernels side by side with the exact-rule
// kernel of the same name and memcpy, in one run: for each kernel this
// processor runs, random affine and projective input, in cache and past it.
// Every measurement is taken once per round, the rounds interleaving them
// all; the table gives the median over the rounds with min and max, as
// ratios to memcpy of the same bytes and to the exact-rule kernel. The
// points a kernel hands to the scalar path are counted on random input and
// on rows that cancel. Pin it to one core:
//   taskset -c N mivolane-bench-cr-kernels [--points N] [--rounds R]
// Wall time, round to nearest; the scalar kernel is the loop main had.
#include <mivolane/mivolane.h>

#include "cr_kernels.h"
#include "kernels.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

const double kAffine[9] = {0.8, -0.6, 3.0, 0.6, 0.8, -2.0, 0.0, 0.0, 1.0};
const double kProjective[9] = {0.8, -0.6, 3.0, 0.6, 0.8, -2.0, 1e-3, 2e-3, 1.0};

struct Count {
    const mivolane_matrix *t;
    size_t handed;
};

// The scalar path, through the library's single call.
void Finish(const void *ctx, double x, double y, double *px, double *py) {
    mivolane_transform_point_cr(static_cast<const mivolane_matrix *>(ctx), x, y, px, py);
}
void FinishCounted(const void *ctx, double x, double y, double *px, double *py) {
    Count *c = const_cast<Count *>(static_cast<const Count *>(ctx));
    ++c->handed;
    mivolane_transform_point_cr(c->t, x, y, px, py);
}

mivolane_matrix Of(const double *e) {
    mivolane_matrix t;
    std::memcpy(&t, e, sizeof t);
    return t;
}

struct Item {
    std::string name;
    std::function<void()> run;
    std::vector<double> seconds;
};

double Seconds(const std::function<void()> &f, int reps) {
    auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < reps; ++r)
        f();
    std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    return d.count() / reps;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The ratio of a's runs to b's: median of the per-round ratios, min, max.
void Ratio(const Item &a, const Item &b) {
    std::vector<double> r;
    for (size_t i = 0; i < a.seconds.size(); ++i)
        r.push_back(a.seconds[i] / b.seconds[i]);
    std::printf(" %6.2f (%5.2f-%5.2f)",
                Median(r),
                *std::min_element(r.begin(), r.end()),
                *std::max_element(r.begin(), r.end()));
}

void Table(size_t n, int rounds, const std::vector<double> &xy, std::vector<double> &out) {
    const int reps = n < 100000 ? int(20000000 / n) : 1;
    const mivolane_matrix ta = Of(kAffine), tp = Of(kProjective);
    size_t count = 0, crCount = 0;
    const mivolane_c::Kernel *const *kernels = mivolane_c::Kernels(&count);
    const mivolane_c::CrKernel *const *cr = mivolane_c::CrKernels(&crCount);
    std::vector<Item> items;
    items.push_back({"memcpy", [&] { std::memcpy(out.data(), xy.data(), 16 * n); }, {}});
    struct Row {
        std::string label;
        size_t cr, exact; // indices into items
    };
    std::vector<Row> rows;
    for (size_t c = 0; c < crCount; ++c) {
        // The scalar loop, main's before, takes minutes past 10^7 points.
        if (!cr[c]->supported() || (c == 0 && n > 10000000))
            continue;
        const mivolane_c::Kernel *k = nullptr;
        for (size_t i = 0; i < count; ++i)
            if (std::strcmp(kernels[i]->name, cr[c]->name) == 0)
                k = kernels[i];
        for (const mivolane_matrix *t : {&ta, &tp}) {
            const double *m = &t->m[0][0];
            const char *input = t == &ta ? "affine" : "projective";
            const mivolane_c::CrKernel *ck = cr[c];
            items.push_back({std::string("cr ") + ck->name + " " + input,
                             [&, ck, m, t] { ck->interleaved(m, xy.data(), out.data(), n, Finish, t); },
                             {}});
            items.push_back({std::string("exact ") + k->name + " " + input,
                             [&, k, m] { k->interleaved(m, xy.data(), out.data(), n); },
                             {}});
            rows.push_back({std::string(ck->name) + " " + input, items.size() - 2, items.size() - 1});
        }
    }
    for (int r = 0; r < rounds; ++r)
        for (size_t i = 0; i < items.size(); ++i) {
            // Each round in another order, so that no item always follows another.
            Item &it = items[(i + size_t(r)) % items.size()];
            it.seconds.push_back(Seconds(it.run, reps));
        }
    std::printf("\n%zu points, %d rounds (median, min-max); memcpy %.3f ns/point\n",
                n,
                rounds,
                1e9 * Median(items[0].seconds) / double(n));
    std::printf("%-20s %21s %21s %21s\n", "kernel, input", "cr / memcpy", "cr / exact-rule", "exact-rule / memcpy");
    for (const Row &row : rows) {
        std::printf("%-20s", row.label.c_str());
        Ratio(items[row.cr], items[0]);
        Ratio(items[row.cr], items[row.exact]);
        Ratio(items[row.exact], items[0]);
        std::printf("\n");
    }
}

// The share of points each kernel hands to the scalar path.
void Handovers() {
    const size_t n = 1000000;
    std::mt19937_64 rng(34);
    std::uniform_real_distribution<double> u(-1000, 1000);
    std::vector<double> random(2 * n), cancelling(2 * n), out(2 * n);
    for (size_t k = 0; k < n; ++k) {
        double x = u(rng), y = u(rng);
        random[2 * k] = x;
        random[2 * k + 1] = y;
        // on row k % 2's line, as mivolane-bench-cr's cancelling input
        cancelling[2 * k] = k % 2 ? x : (0.6 * y - 3.0) / 0.8;
        cancelling[2 * k + 1] = k % 2 ? (2.0 - 0.6 * x) / 0.8 : y;
    }
    const mivolane_matrix ta = Of(kAffine), tp = Of(kProjective);
    const struct {
        const char *name;
        const mivolane_matrix *t;
        const std::vector<double> *xy;
    } inputs[] = {{"random affine", &ta, &random},
                  {"random projective", &tp, &random},
                  {"cancelling affine", &ta, &cancelling},
                  {"cancelling projective", &tp, &cancelling}};
    size_t crCount = 0;
    const mivolane_c::CrKernel *const *cr = mivolane_c::CrKernels(&crCount);
    std::printf("\nPoints handed to the scalar path (of %zu)\n", n);
    for (const auto &in : inputs) {
        std::printf("%-22s", in.name);
        for (size_t c = 1; c < crCount; ++c) {
            if (!cr[c]->supported())
                continue;
            Count k = {in.t, 0};
            cr[c]->interleaved(&in.t->m[0][0], in.xy->data(), out.data(), n, FinishCounted, &k);
            std::printf(" %s %8.4f %%", cr[c]->name, 100.0 * double(k.handed) / double(n));
        }
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char **argv) {
    size_t large = 100000000;
    int rounds = 11;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--points") == 0)
            large = size_t(std::strtoull(argv[i + 1], nullptr, 10));
        else if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::atoi(argv[i + 1]);
    }
    std::printf("kernel in use: %s\n", mivolane_kernel());
    Handovers();
    std::mt19937_64 rng(34);
    std::uniform_real_distribution<double> u(-1000, 1000);
    std::vector<double> xy(2 * large), out(2 * large, 1.0);
    for (double &v : xy)
        v = u(rng);
    Table(4096, rounds, xy, out);
    Table(large, rounds, xy, out);
    return 0;
}
