// One record of the Linux-against-Windows comparison, and the one function
// that runs a record's member. The native generator (reference/generate.cpp)
// runs it against the Linux library and writes the records with its results;
// the Windows client (compare.cpp) runs the same function against the DLL
// and compares bits; built with COMPARE_C_API, RunC does the same through
// MivolaneC.dll. No runtime headers: both sides include it unchanged.
#ifndef MIVOLANE_TESTS_WINDOWS_COMPARE_H
#define MIVOLANE_TESTS_WINDOWS_COMPARE_H

#include <mivolane/TransMatrix3.h>
#if defined(COMPARE_C_API)
#  include <mivolane/mivolane.h>
#endif

namespace compare {

// The members in the DLL's ordinal order: member k has ordinal k + 1.
enum Member {
    kCopyConstruct,
    kNineConstruct,
    kArrayConstruct,
    kDefaultConstruct,
    kAssign,
    kAffine,
    kDeterminant,
    kIdentity,
    kInvert,
    kIsDiagnoal,
    kIsIdentity,
    kIsSample,
    kMult,
    kRotate,
    kScale,
    kTransformPoint,
    kTranslate,
    kXShear,
    kYShear,
    kMembers
};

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

// Members whose results are copies: bits must match, NaN payloads included.
// Everything else is computed, and there any NaN matches any NaN.
inline bool IsCopy(unsigned member) {
    return member == kCopyConstruct || member == kNineConstruct || member == kArrayConstruct ||
           member == kDefaultConstruct || member == kAssign || member == kIdentity;
}

inline void Load(CTransMatrix3 &t, const double *v) { __builtin_memcpy(t.m, v, sizeof t.m); }
inline void Store(double *v, const CTransMatrix3 &t) { __builtin_memcpy(v, t.m, sizeof t.m); }

// Runs r.member on r's inputs in the current rounding mode and writes
// r.out; the unused outputs are left as the caller set them.
inline void Run(Record &r) {
    const double *a = r.args;
    CTransMatrix3 other(0, 0, 0, 0, 0, 0, 0, 0, 0);
    Load(other, r.other);
    CTransMatrix3 t(0, 0, 0, 0, 0, 0, 0, 0, 0);
    Load(t, r.receiver);
    double rows[3][3];
    __builtin_memcpy(rows, r.other, sizeof rows);
    switch (r.member) {
    case kCopyConstruct: {
        CTransMatrix3 made(other);
        Store(r.out, made);
        return;
    }
    case kNineConstruct: {
        CTransMatrix3 made(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
        Store(r.out, made);
        return;
    }
    case kArrayConstruct: {
        CTransMatrix3 made(rows);
        Store(r.out, made);
        return;
    }
    case kDefaultConstruct: {
        CTransMatrix3 made;
        Store(r.out, made);
        return;
    }
    case kAssign:
        t = other;
        break;
    case kAffine:
        t.Affine(a[0], a[1], a[2], a[3], a[4], a[5]);
        break;
    case kDeterminant:
        r.out[9] = t.Determinant();
        break;
    case kIdentity:
        t.Identity();
        break;
    case kInvert:
        t.Invert();
        break;
    case kIsDiagnoal:
        r.out[9] = t.IsDiagnoal();
        break;
    case kIsIdentity:
        r.out[9] = t.IsIdentity();
        break;
    case kIsSample:
        r.out[9] = t.IsSample();
        break;
    case kMult:
        t.Mult(other);
        break;
    case kRotate:
        t.Rotate(a[0]);
        break;
    case kScale:
        t.Scale(a[0], a[1]);
        break;
    case kTransformPoint:
        t.TransformPoint(a[0], a[1], &r.out[9], &r.out[10]);
        break;
    case kTranslate:
        t.Translate(a[0], a[1]);
        break;
    case kXShear:
        t.XShear(a[0]);
        break;
    case kYShear:
        t.YShear(a[0]);
        break;
    }
    Store(r.out, t);
}

#if defined(COMPARE_C_API)
// The same through MivolaneC's C functions, each of which wraps one member.
inline void RunC(Record &r) {
    const double *a = r.args;
    mivolane_matrix t, other, made;
    __builtin_memcpy(t.m, r.receiver, sizeof t.m);
    __builtin_memcpy(other.m, r.other, sizeof other.m);
    double rows[3][3];
    __builtin_memcpy(rows, r.other, sizeof rows);
    switch (r.member) {
    case kCopyConstruct:
        mivolane_copy(&made, &other);
        break;
    case kNineConstruct:
        mivolane_set(&made, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
        break;
    case kArrayConstruct:
        mivolane_set_rows(&made, rows);
        break;
    case kDefaultConstruct:
        mivolane_identity(&made);
        break;
    case kAssign:
        mivolane_copy(&t, &other);
        break;
    case kAffine:
        mivolane_affine(&t, a[0], a[1], a[2], a[3], a[4], a[5]);
        break;
    case kDeterminant:
        r.out[9] = mivolane_determinant(&t);
        break;
    case kIdentity:
        mivolane_identity(&t);
        break;
    case kInvert:
        mivolane_invert(&t);
        break;
    case kIsDiagnoal:
        r.out[9] = mivolane_is_diagonal(&t);
        break;
    case kIsIdentity:
        r.out[9] = mivolane_is_identity(&t);
        break;
    case kIsSample:
        r.out[9] = mivolane_is_unit_linear(&t);
        break;
    case kMult:
        mivolane_mult(&t, &other);
        break;
    case kRotate:
        mivolane_rotate(&t, a[0]);
        break;
    case kScale:
        mivolane_scale(&t, a[0], a[1]);
        break;
    case kTransformPoint:
        mivolane_transform_point(&t, a[0], a[1], &r.out[9], &r.out[10]);
        break;
    case kTranslate:
        mivolane_translate(&t, a[0], a[1]);
        break;
    case kXShear:
        mivolane_xshear(&t, a[0]);
        break;
    case kYShear:
        mivolane_yshear(&t, a[0]);
        break;
    }
    const bool constructs = r.member == kCopyConstruct || r.member == kNineConstruct || r.member == kArrayConstruct ||
                            r.member == kDefaultConstruct;
    __builtin_memcpy(r.out, constructs ? made.m : t.m, sizeof t.m);
}
#endif

} // namespace compare

#endif
