#include "callfloor.h"

// Empty on purpose; the arguments are accepted and ignored, and a result is
// its type's zero.
CCallFloor::CCallFloor() {}
CCallFloor::CCallFloor(double /*m00*/,
                       double /*m01*/,
                       double /*m02*/,
                       double /*m10*/,
                       double /*m11*/,
                       double /*m12*/,
                       double /*m20*/,
                       double /*m21*/,
                       double /*m22*/) {}
CCallFloor::CCallFloor(double (*const /*rows*/)[3]) {}
CCallFloor::CCallFloor(CCallFloor const & /*other*/) {}
// Copies nothing, so assigning to itself is as harmless as any other call.
// NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
CCallFloor &CCallFloor::operator=(CCallFloor const & /*other*/) { return *this; }
#define MIVOLANE_CALLFLOOR_DEFINE(name, result, parameters, qualifier)                                                 \
  result CCallFloor::name parameters qualifier { return result(); }
MIVOLANE_SIGNATURES(MIVOLANE_CALLFLOOR_DEFINE)
#undef MIVOLANE_CALLFLOOR_DEFINE
