// Angles for Rotate's differential cases: every class where a sine or cosine
// is hard to get right, drawn from four random words.
#ifndef MIVOLANE_MODEL_ANGLES_H
#define MIVOLANE_MODEL_ANGLES_H

#include <cstdint>

namespace mvdiff {

// The bit pattern of an angle; the same words give the same angle on every
// platform (integer arithmetic only).
std::uint64_t Angle(const std::uint64_t words[4]);

} // namespace mvdiff

#endif
