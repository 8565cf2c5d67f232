// One member's counterpart in the C library (MIVOLANE_C_CALLS), with the
// inputs and results of support/calls.h. No runtime headers beyond the C
// interface's own.
#ifndef MIVOLANE_TESTS_SUPPORT_CALLS_C_H
#define MIVOLANE_TESTS_SUPPORT_CALLS_C_H

#include <mivolane/mivolane.h>

#include "calls.h"

namespace mvmembers {

template <> inline void Call<mivolane_matrix>::RunC(Member member) {
    switch (member) { MIVOLANE_C_CALLS(MIVOLANE_MEMBER_CASE) }
}

} // namespace mvmembers

#endif
