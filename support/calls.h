// One member of the member table called on the library, with the inputs and
// results that its call columns name. No runtime headers, so the freestanding
// clients (the Windows DLL tests) use it.
#ifndef MIVOLANE_SUPPORT_CALLS_H
#define MIVOLANE_SUPPORT_CALLS_H

#include <mivolane/RotateDeg.h>
#include <mivolane/TransMatrix3.h>

#include "members.h"

namespace mvmembers {

// The C library's own members on CTransMatrix3, as a C++ client reaches them.
// A matrix of another build of libMivolane alone (compare_builds) has none:
// its callers run only the members InLibMivolane() names.
inline void RotateDegOn(CTransMatrix3 *t, double degrees) { mivolane::RotateDeg(*t, degrees); }
template <class Matrix> void RotateDegOn(Matrix *, double) { __builtin_trap(); }

// Matrix is CTransMatrix3, or mivolane_matrix (support/calls_c.h).
template <class Matrix> struct Call {
    Matrix *receiver; // or the matrix a constructor builds
    const Matrix *other; // Mult's argument, a copy's source
    const double *values; // the nine-value constructor's entries
    double (*rows)[3]; // the array constructor's rows
    const double *args; // the scalar arguments
    double mappedX = 0, mappedY = 0, determinant = 0;
    int predicate = 0;
    bool returnedReceiver = true;

    // The member's call on the library. construct(args...) builds a
    // CTransMatrix3 over *receiver: placement new over the old bits where the
    // caller has it, a copy of a local one where not. The switch covers every
    // member or fails to compile under -Wswitch.
    template <class Construct> void Run(Member member, Construct construct) {
#define MIVOLANE_LIBRARY_CASE(name, libraryCall, cCall) MIVOLANE_MEMBER_CASE(name, libraryCall)
        switch (member) { MIVOLANE_MEMBERS(MIVOLANE_LIBRARY_CASE) }
#undef MIVOLANE_LIBRARY_CASE
    }

    // Its counterpart in the C library (support/calls_c.h).
    void RunC(Member member);
};

// A construct for Run without placement new.
struct ConstructByCopy {
    CTransMatrix3 *receiver;
    template <class... Args> void operator()(const Args &...args) const {
        const CTransMatrix3 made(args...);
        __builtin_memcpy(receiver->m, made.m, sizeof made.m);
    }
};

} // namespace mvmembers

#endif
