// Every formula below fixes the order of its sums; products are rounded
// before they are added (the target is built with -ffp-contract=off), and the
// caller's rounding mode is honoured (-frounding-math).
#include "mivolane/TransMatrix3.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "divisor.h"
#include "rotation.h"

#if !defined(MIVOLANE_PLATFORM_SINCOS)
#  include "sincos.h"
#endif

// Clients allocate the storage, so the layout is the binary interface.
static_assert(sizeof(CTransMatrix3) == 9 * sizeof(double), "nine doubles and nothing else");
static_assert(std::is_standard_layout<CTransMatrix3>::value, "standard layout");
static_assert(!std::is_polymorphic<CTransMatrix3>::value, "no virtual member");
static_assert(offsetof(CTransMatrix3, m) == 0, "m starts the object");

// MIVOLANE_INLINE_CALLS inlines the members a member calls into it (the
// calls stay what they are in the source; only their cost goes).
// MIVOLANE_UNROLL3 unrolls a loop over the three rows or columns, so that
// the compiler keeps the entries in registers and pairs neighbouring columns
// in one SSE2 operation (each lane rounds exactly as the scalar operation).
#if defined(__GNUC__)
#  define MIVOLANE_INLINE_CALLS __attribute__((flatten))
#  define MIVOLANE_UNROLL3 _Pragma("GCC unroll 3")
#else
#  define MIVOLANE_INLINE_CALLS
#  define MIVOLANE_UNROLL3
#endif

namespace {

using mivolane_internal::NoDivisor;

const double kTolerance = 1e-6;

// Each test fails only on an ordered "greater than", so a NaN always passes.
bool NearZero(double v) { return !(std::fabs(v) > kTolerance); }
bool NearOne(double v) { return !(std::fabs(v - 1.0) > kTolerance); }
bool NearZeroOrUnit(double v) { return NearZero(v) || !(std::fabs(std::fabs(v) - 1.0) > kTolerance); }

} // namespace

// Copies are plain moves of bits: the build keeps doubles out of the x87
// stack, whose loads would quiet a signalling NaN.

CTransMatrix3::CTransMatrix3() { Identity(); }

// clang-format off
CTransMatrix3::CTransMatrix3(double m00, double m01, double m02,
                             double m10, double m11, double m12,
                             double m20, double m21, double m22) {
    m[0][0] = m00; m[0][1] = m01; m[0][2] = m02;
    m[1][0] = m10; m[1][1] = m11; m[1][2] = m12;
    m[2][0] = m20; m[2][1] = m21; m[2][2] = m22;
}
// clang-format on

CTransMatrix3::CTransMatrix3(double (*const rows)[3]) { std::memcpy(&m, rows, sizeof m); }

CTransMatrix3::CTransMatrix3(CTransMatrix3 const &other) { std::memcpy(&m, &other.m, sizeof m); }

CTransMatrix3 &CTransMatrix3::operator=(CTransMatrix3 const &other) {
    // Entry by entry rather than one memcpy: inlined into Affine, the
    // memcpy draws a false -Wstringop-overflow from GCC 12.
    if (this != &other) {
        MIVOLANE_UNROLL3
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m[r][c] = other.m[r][c];
    }
    return *this;
}

void CTransMatrix3::Identity() {
    // clang-format off
    m[0][0] = 1.0; m[0][1] = 0.0; m[0][2] = 0.0;
    m[1][0] = 0.0; m[1][1] = 1.0; m[1][2] = 0.0;
    m[2][0] = 0.0; m[2][1] = 0.0; m[2][2] = 1.0;
    // clang-format on
}

void CTransMatrix3::Mult(CTransMatrix3 const &b) {
    // b is read into locals before anything is stored, and row r is held
    // before it is overwritten; so a self-product multiplies by the old
    // receiver, and the compiler need not reload b after every store in
    // case b is the receiver.
    const double b00 = b.m[0][0], b01 = b.m[0][1], b02 = b.m[0][2];
    const double b10 = b.m[1][0], b11 = b.m[1][1], b12 = b.m[1][2];
    const double b20 = b.m[2][0], b21 = b.m[2][1], b22 = b.m[2][2];
    MIVOLANE_UNROLL3
    for (int r = 0; r < 3; ++r) {
        const double a0 = m[r][0], a1 = m[r][1], a2 = m[r][2];
        m[r][0] = (a0 * b00 + a1 * b10) + a2 * b20;
        m[r][1] = (a0 * b01 + a1 * b11) + a2 * b21;
        m[r][2] = (a0 * b02 + a1 * b12) + a2 * b22;
    }
}

void CTransMatrix3::Translate(double tx, double ty) {
    MIVOLANE_UNROLL3
    for (int k = 0; k < 3; ++k) {
        m[0][k] = m[0][k] + tx * m[2][k];
        m[1][k] = m[1][k] + ty * m[2][k];
    }
}

void CTransMatrix3::Scale(double sx, double sy) {
    MIVOLANE_UNROLL3
    for (int k = 0; k < 3; ++k) {
        m[0][k] = sx * m[0][k];
        m[1][k] = sy * m[1][k];
    }
}

void CTransMatrix3::Rotate(double radians) {
    // One evaluation of both before any entry changes: correctly rounded in
    // the caller's mode (src/sincos), or the platform's where so built.
#if defined(MIVOLANE_PLATFORM_SINCOS)
    const double s = std::sin(radians);
    const double c = std::cos(radians);
#else
    const mivolane_internal::SinCos sc = mivolane_internal::sincos_pair(radians);
    const double s = sc[0], c = sc[1];
#endif
    mivolane_internal::RotateRows(m, s, c);
}

void CTransMatrix3::XShear(double h) {
    MIVOLANE_UNROLL3
    for (int k = 0; k < 3; ++k)
        m[0][k] = m[0][k] + h * m[1][k];
}

void CTransMatrix3::YShear(double h) {
    MIVOLANE_UNROLL3
    for (int k = 0; k < 3; ++k)
        m[1][k] = m[1][k] + h * m[0][k];
}

// Affine builds its factor in a temporary and multiplies through Mult.
// Compiled as one body, the temporary and the product stay in registers;
// as a call, the temporary goes through memory and is reloaded at other
// widths than it was stored at, which the processor cannot forward.
MIVOLANE_INLINE_CALLS
void CTransMatrix3::Affine(double a, double b, double c, double d, double e, double f) {
    // E . M through a full product, so the projective row is recomputed too.
    // clang-format off
    CTransMatrix3 t(a, c, e,
                    b, d, f,
                    0.0, 0.0, 1.0);
    // clang-format on
    t.Mult(*this);
    *this = t;
}

double CTransMatrix3::Determinant() {
    // Expansion along column 0: ((m00 M00 - m10 M10) + m20 M20).
    const double minor00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const double minor10 = m[0][1] * m[2][2] - m[0][2] * m[2][1];
    const double minor20 = m[0][1] * m[1][2] - m[0][2] * m[1][1];
    return (m[0][0] * minor00 - m[1][0] * minor10) + m[2][0] * minor20;
}

// Compiled with Determinant inlined, the three minors that the
// determinant and the inverse share are formed once.
MIVOLANE_INLINE_CALLS
void CTransMatrix3::Invert() {
    const double det = Determinant();
    if (NoDivisor(det))
        return;
    const double k = 1.0 / det;
    // Adjugate times the one reciprocal; the cofactor sign is applied to the
    // product, which fixes the signs of zero entries.
    const double inv[9] = {
        (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * k,
        -((m[0][1] * m[2][2] - m[0][2] * m[2][1]) * k),
        (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * k,
        -((m[1][0] * m[2][2] - m[1][2] * m[2][0]) * k),
        (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * k,
        -((m[0][0] * m[1][2] - m[0][2] * m[1][0]) * k),
        (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * k,
        -((m[0][0] * m[2][1] - m[0][1] * m[2][0]) * k),
        (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * k,
    };
    std::memcpy(&m, inv, sizeof m);
}

void CTransMatrix3::TransformPoint(double x, double y, double *px, double *py) const {
    const double w = (x * m[2][0] + y * m[2][1]) + m[2][2];
    const double q = NoDivisor(w) ? 1.0 : 1.0 / w;
    // px may point into row 1, so row 1 is read only after this store; the
    // compiler keeps that order because a double * may alias m.
    *px = ((x * m[0][0] + y * m[0][1]) + m[0][2]) * q;
    *py = ((x * m[1][0] + y * m[1][1]) + m[1][2]) * q;
}

// The entries each predicate examines, in the order it examines them; the
// first that fails decides. Written out, the tests compile to one load,
// mask and compare each, without the loop and the index tests.
// clang-format off

int CTransMatrix3::IsDiagnoal() {
    return NearZero(m[0][1]) && NearZero(m[0][2]) &&
           NearZero(m[1][0]) && NearZero(m[1][2]) &&
           NearZero(m[2][0]) && NearZero(m[2][1]);
}

int CTransMatrix3::IsIdentity() {
    return NearOne(m[0][0]) && NearZero(m[0][1]) && NearZero(m[0][2]) &&
           NearZero(m[1][0]) && NearOne(m[1][1]) && NearZero(m[1][2]) &&
           NearZero(m[2][0]) && NearZero(m[2][1]) && NearOne(m[2][2]);
}

int CTransMatrix3::IsSample() {
    return NearZeroOrUnit(m[0][0]) && NearZeroOrUnit(m[0][1]) &&
           NearZeroOrUnit(m[1][0]) && NearZeroOrUnit(m[1][1]);
}
// clang-format on
