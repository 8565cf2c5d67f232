#include "callfloor.h"

// Empty on purpose; the arguments are accepted and ignored.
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
void CCallFloor::Identity() {}
void CCallFloor::Translate(double /*dx*/, double /*dy*/) {}
void CCallFloor::Scale(double /*sx*/, double /*sy*/) {}
void CCallFloor::Rotate(double /*angle*/) {}
void CCallFloor::XShear(double /*factor*/) {}
void CCallFloor::YShear(double /*factor*/) {}
void CCallFloor::Affine(double /*a*/, double /*b*/, double /*c*/, double /*d*/, double /*e*/, double /*f*/) {}
void CCallFloor::Mult(CCallFloor const & /*other*/) {}
double CCallFloor::Determinant() { return 0.0; }
void CCallFloor::Invert() {}
void CCallFloor::TransformPoint(double /*x*/, double /*y*/, double * /*outX*/, double * /*outY*/) const {}
int CCallFloor::IsDiagnoal() { return 0; }
int CCallFloor::IsIdentity() { return 0; }
int CCallFloor::IsSample() { return 0; }
