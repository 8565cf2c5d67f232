// The call floor: a class with the same nineteen member signatures as
// CTransMatrix3 whose bodies do nothing, built into its own small shared
// library. Calling it costs what crossing the library boundary costs (call,
// PLT jump, return, argument set-up) and nothing else.
#ifndef MIVOLANE_BENCH_CALLFLOOR_H
#define MIVOLANE_BENCH_CALLFLOOR_H

#include "support/members.h"

class __attribute__((visibility("default"))) CCallFloor {
public:
    typedef CCallFloor Self;

    CCallFloor();
    CCallFloor(
        double m00, double m01, double m02, double m10, double m11, double m12, double m20, double m21, double m22);
    CCallFloor(double (*const rows)[3]);
    CCallFloor(CCallFloor const &other);
    CCallFloor &operator=(CCallFloor const &other);
#define MIVOLANE_CALLFLOOR_DECLARE(name, result, parameters, qualifier) result name parameters qualifier;
    MIVOLANE_SIGNATURES(MIVOLANE_CALLFLOOR_DECLARE)
#undef MIVOLANE_CALLFLOOR_DECLARE

    double m[3][3];
};

#endif
