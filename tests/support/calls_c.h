// One member's counterpart in the C library (MIVOLANE_C_CALLS), with the
// inputs and results of support/calls.h. No runtime headers beyond the C
// interface's own.
#ifndef MIVOLANE_TESTS_SUPPORT_CALLS_C_H
#define MIVOLANE_TESTS_SUPPORT_CALLS_C_H

#include <mivolane/mivolane.h>

#include "calls.h"

namespace mvmembers {

inline void CallC(Member member, Call<mivolane_matrix> &c) {
    mivolane_matrix *const t = c.t;
    const mivolane_matrix *const o = c.o;
    const double *const e = c.e, *const s = c.s;
    double(*const rows)[3] = c.rows;
    double &x = c.x, &y = c.y, &d = c.d;
    int &truth = c.truth;
    switch (member) { MIVOLANE_C_CALLS(MIVOLANE_MEMBER_CASE) }
}

} // namespace mvmembers

#endif
