// One member's counterpart in the C library (the table's cCall column), with
// the inputs and results of support/calls.h. No runtime headers beyond the C
// interface's own.
#ifndef MIVOLANE_SUPPORT_CALLS_C_H
#define MIVOLANE_SUPPORT_CALLS_C_H

#include <mivolane/mivolane.h>

#include "calls.h"

namespace mvmembers {

template <> inline void Call<mivolane_matrix>::RunC(Member member) {
#define MIVOLANE_C_CASE(name, libraryCall, cCall) MIVOLANE_MEMBER_CASE(name, cCall)
    switch (member) { MIVOLANE_MEMBERS(MIVOLANE_C_CASE) }
#undef MIVOLANE_C_CASE
}

} // namespace mvmembers

#endif
