// The library's own arctangent of y/x, in radians and in degrees: correctly
// rounded to binary64 in the caller's rounding mode, for every pair of
// doubles. Internal: linked into MivolaneC, never exported from this
// library. See ERROR-ANALYSIS.md beside this file.
#ifndef MIVOLANE_ATAN2_H
#define MIVOLANE_ATAN2_H

namespace mivolane_internal {

// The angle of the point (x, y) from the positive x axis, in (-pi, pi],
// correctly rounded in the current mode. Zeros, infinities and NaN as
// IEEE 754-2019's atan2: atan2(+-0, +0) = +-0, atan2(+-0, -0) = +-pi,
// atan2(+-0, x < 0) = +-pi, atan2(y != 0, +-0) = +-pi/2, atan2(+-inf, +inf)
// = +-pi/4, atan2(+-inf, -inf) = +-3pi/4, atan2(+-y, +inf) = +-0,
// atan2(+-y, -inf) = +-pi for finite y > 0; NaN in, NaN out.
double atan2(double y, double x);

// The same angle in degrees, in (-180, 180]: the exact angle times 180/pi,
// rounded once. The same special cases with pi = 180; the only exact
// results, the same bits in every mode, are +-0, +-45, +-90, +-135 and +-180.
double atan2_deg(double y, double x);

} // namespace mivolane_internal

#endif
