// The loop a user would write for the batch, compiled on its own with
// -O2 -fno-tree-vectorize (bench/CMakeLists.txt): what the scalar kernel is
// measured against. The same operations in the same order as the kernels.
#ifndef MIVOLANE_BENCH_PLAIN_LOOP_H
#define MIVOLANE_BENCH_PLAIN_LOOP_H

#include <cstddef>

namespace bench {

// x' = (x m00 + y m01) + m02 and likewise y', for interleaved points.
void PlainAffine(const double *m, const double *xy, double *out, std::size_t n);
// The same numerators times q = 1 / w, w = (x m20 + y m21) + m22 (q = 1
// where w is zero or NaN).
void PlainProjective(const double *m, const double *xy, double *out, std::size_t n);

} // namespace bench

#endif
