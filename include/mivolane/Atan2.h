/* The angle of a point for C++ users: the C library's correctly rounded
 * mivolane_atan2 and mivolane_atan2_deg as inline free functions (link
 * -lMivolaneC, or the CMake target Mivolane::MivolaneC).
 *
 *   double r = mivolane::Atan2(1.0, 1.0);      // pi/4, correctly rounded
 *   double d = mivolane::Atan2Deg(1.0, -1.0);  // 135, exactly
 *
 * Plain C++98, like TransMatrix3.h. Since MivolaneC 1.2.
 */
#ifndef MIVOLANE_ATAN2_H
#define MIVOLANE_ATAN2_H

#include <mivolane/mivolane.h>

namespace mivolane {

/* atan(y/x) in the quadrant of (x, y), in radians: see mivolane.h. */
inline double Atan2(double y, double x) { return mivolane_atan2(y, x); }

/* The same angle in degrees, rounded once; exact where it is a whole number. */
inline double Atan2Deg(double y, double x) { return mivolane_atan2_deg(y, x); }

} // namespace mivolane

#endif /* MIVOLANE_ATAN2_H */
