// Instructions per call, counted by callgrind: each member is called n1 and
// then n2 times, each run between a zeroing and a dump of the counters, and
// (count(n2) - count(n1)) / (n2 - n1) is the cost of one call, loop step
// included. The same loops over the call floor give the cost of the step and
// the call alone, and a loop over sincos the share of the C library in
// Rotate. Run it under `valgrind --tool=callgrind`; outside valgrind the
// client requests do nothing.
#include "callfloor.h"
#include "support/members.h"

#include <mivolane/TransMatrix3.h>

#include <valgrind/callgrind.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

namespace {

const int kRuns[2] = {1000, 3000};
const int kPoints = 64;

double xs[kPoints], ys[kPoints], ox[kPoints], oy[kPoints];
const double kTx[2] = {1.5, -1.5}, kTy[2] = {-0.75, 0.75};
const double kSx[2] = {2.0, 0.5}, kSy[2] = {0.5, 2.0};
const double kAngle[2] = {0.3, -0.3}, kShear[2] = {0.25, -0.25};

struct Rows {
    double m[3][3];
};

Rows Turn(double scale, double angle, double tx, double ty, double p0, double p1) {
    const double c = scale * std::cos(angle), s = scale * std::sin(angle);
    return Rows{{{c, -s, tx}, {s, c, ty}, {p0, p1, 1.0}}};
}

template <class T> T Make(const Rows &r) {
    return T(r.m[0][0], r.m[0][1], r.m[0][2], r.m[1][0], r.m[1][1], r.m[1][2], r.m[2][0], r.m[2][1], r.m[2][2]);
}

// Keeps a result alive without a store the compiler could drop.
template <class V> void Keep(V v) { asm volatile("" : : "r,m"(v) : "memory"); }

template <class Op> void Loop(int n, Op &op) {
    for (int i = 0; i < n; ++i) {
        op(i);
        asm volatile("" : : : "memory");
    }
}

template <class Op> void Measure(const std::string &name, Op op) {
    Loop(16, op); // binds the symbols and warms up before anything is counted
    for (int n : kRuns) {
        const std::string label = name + "@" + std::to_string(n);
        CALLGRIND_ZERO_STATS;
        Loop(n, op);
        CALLGRIND_DUMP_STATS_AT(label.c_str());
    }
}

// A member's benchmark call: p alternates between 0 and 1, and the point is
// the next of the arrays.
template <class Call> void MeasureCall(const std::string &name, Call call) {
    Measure(name, [&call](int i) {
        const int k = i % kPoints;
        call(i & 1, xs[k], ys[k], &ox[k], &oy[k]);
    });
}

template <class T> void Members(const char *impl, const char *fixture, const Rows &rows) {
    const std::string at = std::string("/") + impl + "/" + fixture;
    const Rows values = rows;
    T matrix = Make<T>(rows);
    const T source = Make<T>(rows);
    const T factors[2] = {Make<T>(Turn(1.0, 0.3, 0, 0, 0, 0)), Make<T>(Turn(1.0, -0.3, 0, 0, 0, 0))};
    const double c = std::cos(0.3), s = std::sin(0.3);
    const double kAffine[2][6] = {{c, s, -s, c, 1.0, 2.0}, {c, -s, s, c, -(c + 2 * s), -(-s + 2 * c)}};
    // Each member from the same matrix, the one the fixture names.
#define MIVOLANE_BENCH_MEASURE(name, benchCall)                                                                        \
  matrix = source;                                                                                                     \
  MeasureCall(std::string(mvmembers::kRows[mvmembers::k##name].benchmark.label) + at,                                  \
              [&](MIVOLANE_BENCH_PARAMETERS) { benchCall; });
    MIVOLANE_BENCH_CALLS(MIVOLANE_BENCH_MEASURE)
#undef MIVOLANE_BENCH_MEASURE
}

} // namespace

int main() {
    for (int i = 0; i < kPoints; ++i) {
        xs[i] = -100.0 + 200.0 * i / kPoints;
        ys[i] = 100.0 - 200.0 * ((i * 37) % kPoints) / kPoints;
    }
    const Rows affine = Turn(1.25, 0.3, 3.0, -2.0, 0.0, 0.0);
    const Rows projective = Turn(1.25, 0.3, 3.0, -2.0, 1e-3, -2e-3);
    const Rows identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    Members<CTransMatrix3>("mivolane", "affine", affine);
    Members<CTransMatrix3>("mivolane", "projective", projective);
    Members<CTransMatrix3>("mivolane", "identity", identity);
    Members<CCallFloor>("callfloor", "affine", affine);
    Members<CCallFloor>("callfloor", "projective", projective);
    Members<CCallFloor>("callfloor", "identity", identity);
    Measure("sincos/libm/any", [](int i) {
        double s, c;
        sincos(kAngle[i & 1], &s, &c);
        Keep(s);
        Keep(c);
    });
    if (!RUNNING_ON_VALGRIND)
        std::fprintf(stderr, "note: not under callgrind, nothing was counted\n");
    return 0;
}
