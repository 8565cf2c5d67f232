// One record of the Linux-against-Windows comparison, and the one function
// that runs a record's member. The native generator (reference/generate.cpp)
// runs it against the Linux library and writes the records with its results;
// the Windows client (compare.cpp) runs the same function against the DLL
// and compares bits; built with COMPARE_C_API, RunC does the same through
// MivolaneC.dll. No runtime headers: both sides include it unchanged.
#ifndef MIVOLANE_TESTS_WINDOWS_COMPARE_H
#define MIVOLANE_TESTS_WINDOWS_COMPARE_H

#include "support/calls.h"
#if defined(COMPARE_C_API)
#  include "support/calls_c.h"
#endif

namespace compare {

// Records name their member by its number in the member table.
using mvmembers::kMemberCount;
using mvmembers::Member;

// Rounding directions, in the encoding of the SSE control register's
// rounding field: nearest, down, up, toward zero.
enum Rounding { kNearest, kDown, kUp, kTowardZero, kRoundings };

// Little-endian, no padding: two 32-bit words, then doubles only.
struct Record {
    unsigned member;
    unsigned rounding;
    double receiver[9]; // the matrix the member is called on
    double other[9]; // the argument matrix (copies, Mult) or the rows
    double args[9]; // the scalar arguments, in order
    double out[11]; // the receiver afterwards (or the new matrix), then
                    // the returned value or the mapped x and y
};
static_assert(sizeof(Record) == 8 + 38 * 8, "the file layout");

// The matrix afterwards, then the returned value or the mapped x and y; 0
// where the member returns nothing.
template <class Matrix> void Store(Record &r, const Matrix &t, const mvmembers::Call<Matrix> &call) {
    __builtin_memcpy(r.out, t.m, sizeof t.m);
    r.out[9] = r.member == mvmembers::kTransformPoint ? call.mappedX
               : r.member == mvmembers::kDeterminant  ? call.determinant
                                                      : call.predicate;
    r.out[10] = call.mappedY;
}

// Runs r.member on r's inputs through invoke(member, call) in the current
// rounding mode and writes r.out. A constructor builds over the receiver.
template <class Matrix, class Invoke> void RunWith(Record &r, Invoke invoke) {
    Matrix t, other;
    __builtin_memcpy(t.m, r.receiver, sizeof t.m);
    __builtin_memcpy(other.m, r.other, sizeof other.m);
    double rows[3][3];
    __builtin_memcpy(rows, r.other, sizeof rows);
    mvmembers::Call<Matrix> call{&t, &other, r.args, rows, r.args};
    invoke(Member(r.member), call);
    Store(r, t, call);
}

// The library's member.
inline void Run(Record &r) {
    RunWith<CTransMatrix3>(r, [](Member member, mvmembers::Call<CTransMatrix3> &call) {
        call.Run(member, mvmembers::ConstructByCopy{call.receiver});
    });
}

#if defined(COMPARE_C_API)
// The same through MivolaneC's C function that wraps the member.
inline void RunC(Record &r) {
    RunWith<mivolane_matrix>(r, [](Member member, mvmembers::Call<mivolane_matrix> &call) { call.RunC(member); });
}
#endif

} // namespace compare

#endif
