#include "callfloor.h"

// Empty on purpose; the arguments are accepted and ignored.
CCallFloor::CCallFloor() {}
CCallFloor::CCallFloor(double, double, double, double, double, double, double, double, double) {}
CCallFloor::CCallFloor(double (*const)[3]) {}
CCallFloor::CCallFloor(CCallFloor const &) {}
CCallFloor &CCallFloor::operator=(CCallFloor const &) { return *this; }
void CCallFloor::Identity() {}
void CCallFloor::Translate(double, double) {}
void CCallFloor::Scale(double, double) {}
void CCallFloor::Rotate(double) {}
void CCallFloor::XShear(double) {}
void CCallFloor::YShear(double) {}
void CCallFloor::Affine(double, double, double, double, double, double) {}
void CCallFloor::Mult(CCallFloor const &) {}
double CCallFloor::Determinant() { return 0.0; }
void CCallFloor::Invert() {}
void CCallFloor::TransformPoint(double, double, double *, double *) const {}
int CCallFloor::IsDiagnoal() { return 0; }
int CCallFloor::IsIdentity() { return 0; }
int CCallFloor::IsSample() { return 0; }
