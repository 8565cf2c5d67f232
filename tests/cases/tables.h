// Case tables shared by every suite: the native tests, the Windows clients
// under Wine and the reference-model suite. Data only, and no runtime header,
// so that a freestanding client (no C or C++ runtime) can compile it.
//
// Every expected value is stated exactly: hexadecimal literals for values that
// are not short decimals, -0.0 wherever the sign of zero is the point, and
// any NaN where the result is a NaN (results compare bit for bit, except that
// any NaN matches any NaN). The values were worked out by hand from the
// formulas, not taken from the library.
#ifndef MIVOLANE_TESTS_CASES_TABLES_H
#define MIVOLANE_TESTS_CASES_TABLES_H

#include "support/members.h"

namespace mvcases {

// Nine entries in storage order: m[0][0], m[0][1], ..., m[2][2].
struct Matrix {
    double e[9];
};

#define MV_INF __builtin_inf()
#define MV_NAN __builtin_nan("")
#define MV_QNAN_PAYLOAD __builtin_nan("0x5a5a5")
#define MV_SNAN __builtin_nans("0x1")
#define MV_SNAN_PAYLOAD __builtin_nans("0x7a5a5a5a5")

const double kDenormMin = 0x1p-1074;
const double kMaxFinite = 0x1.fffffffffffffp+1023;
const double kNearestHalfPi = 0x1.921fb54442d18p+0;
const double kCosNearestHalfPi = 0x1.1a62633145c07p-54; // cos of that double, about 6.1e-17
const double kTolerance = 1e-6;
const double kAboveTolerance = 0x1.0c6f7a0b5ed8ep-20; // 1.0000000000000002e-06

const Matrix kIdentityMatrix = {{1, 0, 0, 0, 1, 0, 0, 0, 1}};

// ---------------------------------------------------------------------------
// Copy paths: each source must come out of every constructor, copy assignment
// and the array constructor with exactly its bits (NaN payloads included).
const Matrix kCopySources[] = {
    {{-0.0, MV_INF, -MV_INF, MV_QNAN_PAYLOAD, MV_SNAN, MV_SNAN_PAYLOAD, kDenormMin, -kMaxFinite, 1.0}},
    {{MV_SNAN, MV_SNAN, MV_SNAN, MV_SNAN, MV_SNAN, MV_SNAN, MV_SNAN, MV_SNAN, MV_SNAN}},
    {{1, 2, 3, 4, 5, 6, 7, 8, 9}},
};

// Matrices that Identity() must overwrite completely.
const Matrix kIdentityVictims[] = {
    {{MV_NAN, MV_NAN, MV_NAN, MV_NAN, MV_NAN, MV_NAN, MV_NAN, MV_NAN, MV_NAN}},
    {{MV_INF, MV_INF, MV_INF, MV_INF, MV_INF, MV_INF, MV_INF, MV_INF, MV_INF}},
    {{-0.0, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0, -0.0}},
};

// The case tables are laid out by hand, one case to a line or two.
// clang-format off
// ---------------------------------------------------------------------------
// Point mapping: m . (x, y, 1), both numerators times one reciprocal of w.
struct PointCase {
    const char *name;
    Matrix m;
    double x, y;
    double X, Y;
};

const PointCase kPointCases[] = {
    // 49 * (1.0 / 49) rounds below 1; 49 / 49 would give 1 exactly.
    {"reciprocal, not division", {{49, 0, 0, 0, 49, 0, 0, 0, 49}}, 1, 1,
     0x1.fffffffffffffp-1, 0x1.fffffffffffffp-1},
    {"identity keeps a point", {{1, 0, 0, 0, 1, 0, 0, 0, 1}}, 3.5, -2, 3.5, -2},
    {"identity turns -0 into +0", {{1, 0, 0, 0, 1, 0, 0, 0, 1}}, -0.0, -0.0, 0.0, 0.0},
    {"infinite x: NaN w, infinity * 0 in y", {{1, 0, 0, 0, 1, 0, 0, 0, 1}}, MV_INF, 1, MV_INF, MV_NAN},
    {"projective row zero: undivided", {{2, 0, 1, 0, 3, 2, 0, 0, 0}}, 5, 7, 11, 23},
    {"w = 2 divides", {{1, 0, 0, 0, 1, 0, 1, 0, 1}}, 1, 2, 0.5, 1},
    {"w = 0 comes back undivided", {{1, 0, 0, 0, 1, 0, 1, 0, 1}}, -1, 2, -1, 2},
    {"w = -0 comes back undivided", {{1, 0, 0, 0, 1, 0, 0, 0, -0.0}}, 3, 4, 3, 4},
    {"NaN w: factor 1", {{1, 0, 0, 0, 1, 0, 0, 0, MV_NAN}}, 3, -4, 3, -4},
    {"w = +infinity: zeros signed as numerators", {{1, 0, 0, 0, 1, 0, 0, 0, MV_INF}}, 3, -4, 0.0, -0.0},
    {"w = -infinity: zeros signed against numerators", {{1, 0, 0, 0, 1, 0, 0, 0, -MV_INF}}, 3, -4, -0.0, 0.0},
    {"negative w divides normally", {{1, 0, 0, 0, 1, 0, 0, 0, -2}}, 4, 6, -2, -3},
    // (1 + 2^-53) - 1 is 0 in this order, 2^-53 in the other.
    {"sum order of w and of the numerators", {{1, 1, -1, 0, 1, 0, 1, 1, -1}}, 1, 0x1p-53, 0.0, 0x1p-53},
    {"tiny w is divided by", {{1, 0, 0, 0, 1, 0, 0, 0, 0x1p-1000}}, 0x1p-10, 3, 0x1p990, 0x1.8p1001},
};

// ---------------------------------------------------------------------------
// Composition and inversion: a start matrix, up to three member calls, the
// nine expected entries, and points mapped through the result.
// The members a step calls, X(Name, label, args): Name as in the member table,
// the label the Python tests know it by, and how many of a[] it reads (its
// scalar arguments in order; Mult's argument's nine entries).
#define MIVOLANE_STEPS(X)                                                                                              \
  X(Translate, "translate", 2)                                                                                         \
  X(Scale, "scale", 2)                                                                                                 \
  X(Rotate, "rotate", 1)                                                                                               \
  X(XShear, "xshear", 1)                                                                                               \
  X(YShear, "yshear", 1)                                                                                               \
  X(Affine, "affine", 6)                                                                                               \
  X(Mult, "mult", 9)                                                                                                   \
  X(MultSelf, "mult_self", 0)                                                                                          \
  X(Invert, "invert", 0)                                                                                               \
  X(Identity, "identity", 0)

enum Op {
    kEnd = 0, // an unused step
#define MIVOLANE_STEP_ENUM(name, label, args) k##name,
    MIVOLANE_STEPS(MIVOLANE_STEP_ENUM)
#undef MIVOLANE_STEP_ENUM
};

struct StepInfo {
    mvmembers::Member member;
    const char *label;
    int args;
};

// A used step's member, label and argument count.
inline StepInfo InfoOf(Op op) {
    const StepInfo steps[] = {
#define MIVOLANE_STEP_INFO(name, label, args) {mvmembers::k##name, label, args},
        MIVOLANE_STEPS(MIVOLANE_STEP_INFO)
#undef MIVOLANE_STEP_INFO
    };
    return steps[op - 1];
}

struct Step {
    Op op;
    double a[9] = {};
};

struct Probe {
    double x, y, X, Y;
};

struct MatrixCase {
    const char *name;
    Matrix start;
    Step steps[3];
    Matrix expected;
    int probeCount;
    Probe probes[3];
};

// A general matrix without zeros, so that neutral steps must give its exact bits.
#define MV_GENERAL {{1.5, -2, 0.25, 3, 7, -1, 0.5, 0.125, 2}}
#define MV_DIAG(a, b, c) {{a, 0, 0, 0, b, 0, 0, 0, c}}
#define MV_INF_AT_10 {{1, 0, 0, MV_INF, 1, 0, 0, 0, 1}}

const MatrixCase kMatrixCases[] = {
    // Order of composition: each elementary step acts on a point after the ones before it.
    {"translate then scale", MV_DIAG(1, 1, 1), {{kTranslate, {3, 4}}, {kScale, {2, 2}}},
     {{2, 0, 6, 0, 2, 8, 0, 0, 1}}, 1, {{1, 1, 8, 10}}},
    {"scale then translate", MV_DIAG(1, 1, 1), {{kScale, {2, 2}}, {kTranslate, {3, 4}}},
     {{2, 0, 3, 0, 2, 4, 0, 0, 1}}, 1, {{1, 1, 5, 6}}},
    {"translate then quarter turn", MV_DIAG(1, 1, 1), {{kTranslate, {3, 4}}, {kRotate, {kNearestHalfPi}}},
     {{kCosNearestHalfPi, -1, -4, 1, kCosNearestHalfPi, 0x1.8000000000001p+1, 0, 0, 1}}, 1, {{1, 0, -4, 4}}},
    {"quarter turn then translate", MV_DIAG(1, 1, 1), {{kRotate, {kNearestHalfPi}}, {kTranslate, {3, 4}}},
     {{kCosNearestHalfPi, -1, 3, 1, kCosNearestHalfPi, 4, 0, 0, 1}}, 1, {{1, 0, 3, 5}}},
    {"mult: the argument acts first", {{1, 0, 3, 0, 1, 4, 0, 0, 1}}, {{kMult, {2, 0, 0, 0, 2, 0, 0, 0, 1}}},
     {{2, 0, 3, 0, 2, 4, 0, 0, 1}}, 1, {{1, 1, 5, 6}}},
    {"affine fills columns", MV_DIAG(1, 1, 1), {{kAffine, {1, 2, 3, 4, 5, 6}}},
     {{1, 3, 5, 2, 4, 6, 0, 0, 1}}, 3, {{0, 0, 5, 6}, {1, 0, 6, 8}, {0, 1, 8, 10}}},

    // Neutral steps leave a general matrix bit for bit.
    {"translate(0, 0) is neutral", MV_GENERAL, {{kTranslate, {0, 0}}}, MV_GENERAL, 0, {}},
    {"scale(1, 1) is neutral", MV_GENERAL, {{kScale, {1, 1}}}, MV_GENERAL, 0, {}},
    {"rotate(0) is neutral", MV_GENERAL, {{kRotate, {0}}}, MV_GENERAL, 0, {}},
    {"xshear(0) is neutral", MV_GENERAL, {{kXShear, {0}}}, MV_GENERAL, 0, {}},
    {"yshear(0) is neutral", MV_GENERAL, {{kYShear, {0}}}, MV_GENERAL, 0, {}},
    {"affine identity is neutral", MV_GENERAL, {{kAffine, {1, 0, 0, 1, 0, 0}}}, MV_GENERAL, 0, {}},
    {"mult by identity is neutral", MV_GENERAL, {{kMult, {1, 0, 0, 0, 1, 0, 0, 0, 1}}}, MV_GENERAL, 0, {}},
    {"identity mult b gives b", MV_DIAG(1, 1, 1), {{kMult, {1.5, -2, 0.25, 3, 7, -1, 0.5, 0.125, 2}}},
     MV_GENERAL, 0, {}},

    // Elementary steps on a general matrix: the formulas, entry by entry.
    {"xshear adds h times row 1 to row 0", MV_GENERAL, {{kXShear, {2}}},
     {{7.5, 12, -1.75, 3, 7, -1, 0.5, 0.125, 2}}, 0, {}},
    {"yshear adds h times row 0 to row 1", MV_GENERAL, {{kYShear, {2}}},
     {{1.5, -2, 0.25, 6, 3, -0.5, 0.5, 0.125, 2}}, 0, {}},
    {"translate uses the projective row", MV_GENERAL, {{kTranslate, {2, -4}}},
     {{2.5, -1.75, 4.25, 1, 6.5, -9, 0.5, 0.125, 2}}, 0, {}},
    {"scale(0, 0) zeroes rows 0 and 1 with signs, keeps row 2", MV_GENERAL, {{kScale, {0, 0}}},
     {{0.0, -0.0, 0.0, 0.0, 0.0, -0.0, 0.5, 0.125, 2}}, 0, {}},
    {"mult self is the true square", {{1, 2, 3, 4, 5, 6, 7, 8, 9}}, {{kMultSelf}},
     {{30, 36, 42, 66, 81, 96, 102, 126, 150}}, 0, {}},
    {"fourth power of a shear through mult self", {{1, 2, 0, 0, 1, 0, 0, 0, 1}}, {{kMultSelf}, {kMultSelf}},
     {{1, 8, 0, 0, 1, 0, 0, 0, 1}}, 0, {}},

    // The projective row: kept by the five elementary members, recomputed by affine.
    {"translate keeps m22 = 2", MV_DIAG(1, 1, 2), {{kTranslate, {1, 0}}},
     {{1, 0, 2, 0, 1, 0, 0, 0, 2}}, 1, {{0, 0, 1, 0}}},
    {"affine keeps a finite projective row", {{1, 0, 0, 0, 1, 0, 0.5, 0.25, 1}}, {{kAffine, {2, 3, 4, 5, 6, 7}}},
     {{5, 5.5, 6, 6.5, 6.75, 7, 0.5, 0.25, 1}}, 0, {}},
    {"affine turns -0 in row 2 into +0", {{1, 0, 0, 0, 1, 0, -0.0, -0.0, 1}}, {{kAffine, {1, 0, 0, 1, 0, 0}}},
     {{1, 0, 0, 0, 1, 0, 0.0, 0.0, 1}}, 0, {}},
    {"row 2 untouched by translate, whatever it holds", {{1, 0, 0, 0, 1, 0, -0.0, MV_SNAN, -MV_INF}},
     {{kTranslate, {0, 0}}}, {{1, MV_NAN, MV_NAN, 0.0, MV_NAN, MV_NAN, -0.0, MV_NAN, -MV_INF}}, 0, {}},

    // An infinite entry disturbs only the members that read it.
    {"inf at m10: translate", MV_INF_AT_10, {{kTranslate, {1, 1}}}, {{1, 0, 1, MV_INF, 1, 1, 0, 0, 1}}, 0, {}},
    {"inf at m10: yshear", MV_INF_AT_10, {{kYShear, {1}}}, MV_INF_AT_10, 0, {}},
    {"inf at m10: scale", MV_INF_AT_10, {{kScale, {1, 1}}}, MV_INF_AT_10, 0, {}},
    {"inf at m10: xshear", MV_INF_AT_10, {{kXShear, {1}}}, {{MV_INF, 1, 0, MV_INF, 1, 0, 0, 0, 1}}, 0, {}},
    {"inf at m10: rotate(0)", MV_INF_AT_10, {{kRotate, {0}}}, {{MV_NAN, 0, 0, MV_INF, 1, 0, 0, 0, 1}}, 0, {}},
    {"inf at m10: affine recomputes all nine", MV_INF_AT_10, {{kAffine, {1, 0, 0, 1, 0, 0}}},
     {{MV_NAN, 0, 0, MV_INF, 1, 0, MV_NAN, 0, 1}}, 0, {}},
    {"NaN angle: rows 0 and 1 NaN", MV_DIAG(1, 1, 1), {{kRotate, {MV_NAN}}},
     {{MV_NAN, MV_NAN, MV_NAN, MV_NAN, MV_NAN, MV_NAN, 0, 0, 1}}, 0, {}},

    // Inversion: adjugate times one reciprocal, negation after the product.
    {"invert identity: signed zeros", MV_DIAG(1, 1, 1), {{kInvert}},
     {{1, -0.0, 0.0, -0.0, 1, -0.0, 0.0, -0.0, 1}}, 0, {}},
    {"invert translation", {{1, 0, 3, 0, 1, 4, 0, 0, 1}}, {{kInvert}},
     {{1, -0.0, -3, -0.0, 1, -4, 0.0, -0.0, 1}}, 1, {{-4, -4, -7, -8}}},
    {"invert diag(2, 49, 1): reciprocal, not division", MV_DIAG(2, 49, 1), {{kInvert}},
     {{0x1.fffffffffffffp-2, -0.0, 0.0, -0.0, 0x1.4e5e0a72f0539p-6, -0.0, 0.0, -0.0, 0x1.fffffffffffffp-1}}, 0, {}},
    {"invert diag(-2, 1, 1): zeros signed by K < 0", MV_DIAG(-2, 1, 1), {{kInvert}},
     {{-0.5, 0.0, -0.0, 0.0, 1, -0.0, -0.0, -0.0, 1}}, 0, {}},
    {"invert a general matrix", {{1, 3, 0.7, 0.1, 3, 0.1, 0.3, 0.7, 2}}, {{kInvert}},
     {{1.2254598057449886, -1.1386650134325274, -0.37197768133911957, -0.03513122545980575, 0.36991113866501346,
       -0.006199628022318664, -0.17152304195081627, 0.0413308534821244, 0.5579665220086796}}, 0, {}},
    {"invert the rounded-singular 0.1 .. 0.9 matrix", {{0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}}, {{kInvert}},
     {{4323455642275672.0, -8646911284551348.0, 4323455642275676.0, -8646911284551344.0, 1.7293822569102702e+16,
       -8646911284551352.0, 4323455642275664.0, -8646911284551348.0, 4323455642275678.0}}, 0, {}},
    {"invert diag(1e-100)", MV_DIAG(1e-100, 1e-100, 1e-100), {{kInvert}},
     {{9.999999999999998e+99, -0.0, 0.0, -0.0, 9.999999999999998e+99, -0.0, 0.0, -0.0, 9.999999999999998e+99}},
     0, {}},
    {"invert with infinite determinant", MV_DIAG(MV_INF, 1, 1), {{kInvert}},
     {{0.0, -0.0, 0.0, -0.0, MV_NAN, MV_NAN, 0.0, MV_NAN, MV_NAN}}, 0, {}},
    {"singular: invert leaves it", {{1, 2, 3, 4, 5, 6, 7, 8, 9}}, {{kInvert}}, {{1, 2, 3, 4, 5, 6, 7, 8, 9}}, 0, {}},
    {"determinant -0: invert leaves it", {{-0.0, 0, 1, 0, 1, 0, 0, 0, 1}}, {{kInvert}},
     {{-0.0, 0, 1, 0, 1, 0, 0, 0, 1}}, 0, {}},
    {"NaN determinant: invert leaves it", MV_DIAG(1, 1, MV_INF), {{kInvert}}, MV_DIAG(1, 1, MV_INF), 0, {}},
    {"invert twice returns a dyadic matrix", {{2, 0, 1, 0, 4, -2, 0, 0, 1}}, {{kInvert}, {kInvert}},
     {{2, 0.0, 1, 0.0, 4, -2, 0.0, -0.0, 1}}, 1, {{1, 1, 3, 2}}},
    {"identity resets", MV_GENERAL, {{kIdentity}}, MV_DIAG(1, 1, 1), 0, {}},
};

// ---------------------------------------------------------------------------
// Determinant along column 0, terms combined ((t0 - t1) + t2).
struct DeterminantCase {
    const char *name;
    Matrix m;
    double det;
};

const DeterminantCase kDeterminantCases[] = {
    {"identity", MV_DIAG(1, 1, 1), 1},
    {"diag(2, 49, 1)", MV_DIAG(2, 49, 1), 98},
    {"order of terms: the double below 4.839", {{1, 3, 0.7, 0.1, 3, 0.1, 0.3, 0.7, 2}}, 0x1.35b22d0e56041p+2},
    {"exactly singular", {{1, 2, 3, 4, 5, 6, 7, 8, 9}}, 0.0},
    {"rounded-singular", {{0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}}, -0x1p-57},
    {"negative zero", {{-0.0, 0, 1, 0, 1, 0, 0, 0, 1}}, -0.0},
    {"tiny", MV_DIAG(1e-100, 1e-100, 1e-100), 1e-300},
    {"infinite", MV_DIAG(MV_INF, 1, 1), MV_INF},
    {"0 * infinity inside a minor", MV_DIAG(1, 1, MV_INF), MV_NAN},
    {"NaN entry", {{1, 0, 0, 0, 1, 0, 0, MV_NAN, 1}}, MV_NAN},
};

// ---------------------------------------------------------------------------
// Shape predicates, absolute tolerance 1e-6: exactly 1 or 0 from each.
struct PredicateCase {
    const char *name;
    Matrix m;
    int diagonal, identity, sample;
};

#define MV_OFF01(v) {{1, v, 0, 0, 1, 0, 0, 0, 1}}
#define MV_OFF12(v) {{1, 0, 0, 0, 1, v, 0, 0, 1}}
#define MV_OFF20(v) {{1, 0, 0, 0, 1, 0, v, 0, 1}}
#define MV_LIN00(v) {{v, 0, 0, 0, 1, 0, 0, 0, 1}}

const PredicateCase kPredicateCases[] = {
    {"identity", MV_DIAG(1, 1, 1), 1, 1, 1},
    {"zero matrix", MV_DIAG(0, 0, 0), 1, 0, 1},
    {"off-diagonal at +tolerance passes", MV_OFF01(1e-6), 1, 1, 1},
    {"off-diagonal at -tolerance passes", MV_OFF12(-1e-6), 1, 1, 1},
    {"projective entry at tolerance passes", MV_OFF20(1e-6), 1, 1, 1},
    {"linear entry just above tolerance fails", MV_OFF01(kAboveTolerance), 0, 0, 0},
    {"translation just above tolerance fails", MV_OFF12(-kAboveTolerance), 0, 0, 1},
    {"projective entry just above tolerance fails", MV_OFF20(kAboveTolerance), 0, 0, 1},
    {"diagonal 1.000001 is near one", MV_DIAG(1, 1.000001, 1), 1, 1, 1},
    {"diagonal 1.0000010000000001 is not", MV_DIAG(1, 1, 1.0000010000000001), 1, 0, 1},
    {"diagonal 0.999999 is not near one", MV_DIAG(0.999999, 1, 1), 1, 0, 0},
    {"diagonal 0.9999990000000001 is", MV_DIAG(0.9999990000000001, 1, 1), 1, 1, 1},
    {"reflection", MV_DIAG(-1, 1, 1), 1, 0, 1},
    {"m22 = -1 is not read by IsSample", MV_DIAG(1, 1, -1), 1, 0, 1},
    {"m22 = 2", MV_DIAG(1, 1, 2), 1, 0, 1},
    {"projective m20 = 0.5", MV_OFF20(0.5), 0, 0, 1},
    {"translation 5", {{1, 0, 5, 0, 1, 0, 0, 0, 1}}, 0, 0, 1},
    {"quarter turn", {{0, -1, 0, 1, 0, 0, 0, 0, 1}}, 0, 0, 1},
    {"all ones", {{1, 1, 0, 1, 1, 0, 0, 0, 1}}, 0, 0, 1},
    {"all minus ones", {{-1, -1, 0, -1, -1, 0, 0, 0, 1}}, 0, 0, 1},
    {"linear 2", MV_LIN00(2), 1, 0, 0},
    {"linear 0.5", MV_LIN00(0.5), 1, 0, 0},
    {"linear 1.0000010000000001", MV_LIN00(1.0000010000000001), 1, 0, 0},
    {"linear -1.0000010000000001", MV_LIN00(-1.0000010000000001), 1, 0, 0},
    {"linear above tolerance", MV_LIN00(kAboveTolerance), 1, 0, 0},
    {"linear -0.999999", MV_LIN00(-0.999999), 1, 0, 0},
    {"linear at tolerance", MV_LIN00(1e-6), 1, 0, 1},
    {"linear -0", MV_LIN00(-0.0), 1, 0, 1},
    {"linear 1.000001", MV_LIN00(1.000001), 1, 1, 1},
    {"linear -1.000001", MV_LIN00(-1.000001), 1, 0, 1},
    {"linear 0.9999990000000001", MV_LIN00(0.9999990000000001), 1, 1, 1},
    {"nine NaNs pass everything", {{MV_NAN, MV_NAN, MV_NAN, MV_NAN, MV_NAN, MV_NAN, MV_NAN, MV_NAN, MV_NAN}}, 1, 1, 1},
    {"NaN off the diagonal passes", MV_OFF01(MV_NAN), 1, 1, 1},
    {"NaN on the diagonal passes", MV_DIAG(1, MV_NAN, 1), 1, 1, 1},
    {"infinite linear entry fails", MV_OFF01(MV_INF), 0, 0, 0},
    {"infinite diagonal: IsDiagnoal does not read it", MV_DIAG(1, -MV_INF, 1), 1, 0, 0},
    {"infinite translation: IsSample does not read it", MV_OFF12(MV_INF), 0, 0, 1},
    {"infinite m22: only IsIdentity reads it", MV_DIAG(1, 1, MV_INF), 1, 0, 1},
};
// clang-format on

#undef MV_OFF01
#undef MV_OFF12
#undef MV_OFF20
#undef MV_LIN00
#undef MV_GENERAL
#undef MV_DIAG
#undef MV_INF_AT_10

} // namespace mvcases

#endif
