// Angles for Rotate's and RotateDeg's differential cases: every class where a
// sine or cosine is hard to get right.
#ifndef MIVOLANE_MODEL_ANGLES_H
#define MIVOLANE_MODEL_ANGLES_H

#include <cstdint>

namespace mvdiff {

// The bit pattern of an angle; the same words give the same angle on every
// platform (integer arithmetic only).
std::uint64_t Angle(const std::uint64_t words[4]);

// The bit pattern of the k-th angle in degrees: first the listed ones (every
// integer degree in [-1080, 1080]; every multiple of 1/64 degree in [0, 360);
// the doubles up to 4 ulps either side of the multiples of 15 degrees in
// (0, 1080] and of far ones such as 2^40 360 + 90, both signs; the hard cases
// of src/sincos/data/degrees-hard-cases.txt), then angles drawn from three words:
// tiny, subnormal, huge, near a multiple of 15, ordinary, any pattern.
std::uint64_t Degrees(std::uint64_t k, std::uint64_t w0, std::uint64_t w1, std::uint64_t w2);

// How many angles are listed before the drawn ones.
std::uint64_t ListedDegreeCount();

} // namespace mvdiff

#endif
