// One member of the member table called on the library, with the inputs and results that the call tables in members.h
// name. No runtime headers, so the freestanding clients (the Windows DLL tests) use it.
#ifndef MIVOLANE_TESTS_SUPPORT_CALLS_H
#define MIVOLANE_TESTS_SUPPORT_CALLS_H

#include <mivolane/TransMatrix3.h>

#include "members.h"

namespace mvmembers {

// Matrix is CTransMatrix3, or mivolane_matrix (support/calls_c.h).
template <class Matrix> struct Call {
    Matrix *t; // the receiver, or the matrix a constructor builds
    const Matrix *o; // Mult's argument, a copy's source
    const double *e; // the nine values
    double (*rows)[3]; // the array constructor's rows
    const double *s; // the scalar arguments
    double x = 0, y = 0, d = 0;
    int truth = 0;
    bool ok = true;

    // The member's call on the library. construct(args...) builds a
    // CTransMatrix3 over *t: placement new over the old bits where the caller
    // has it, a copy of a local one where not.
    template <class Construct> void Run(Member member, Construct construct) {
        switch (member) { MIVOLANE_MEMBER_CALLS(MIVOLANE_MEMBER_CASE) }
    }

    // Its counterpart in the C library (support/calls_c.h).
    void RunC(Member member);
};

// A construct for Run without placement new.
struct ConstructByCopy {
    CTransMatrix3 *t;
    template <class... Args> void operator()(const Args &...args) const {
        const CTransMatrix3 made(args...);
        __builtin_memcpy(t->m, made.m, sizeof made.m);
    }
};

} // namespace mvmembers

#endif
