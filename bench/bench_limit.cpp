// The arithmetic limit: each member's formula written inline in the loop,
// built with the library's exactness options, so that only the arithmetic
// and the loads and stores of the entries remain of a call. The formulas are
// the library's, in the same source form (keep the two in step); here every
// one of them is inlined, Determinant into Invert and Mult into Affine too.
#include "harness.h"

#include <cmath>
#include <cstring>
#include <new>

namespace bench {

namespace {

struct Plain {
    double m[3][3];

    static Plain Of(const Rows &r) {
        Plain p;
        std::memcpy(p.m, r.m, sizeof p.m);
        return p;
    }
    void Identity() {
        m[0][0] = 1.0;
        m[0][1] = 0.0;
        m[0][2] = 0.0;
        m[1][0] = 0.0;
        m[1][1] = 1.0;
        m[1][2] = 0.0;
        m[2][0] = 0.0;
        m[2][1] = 0.0;
        m[2][2] = 1.0;
    }
    void
    Set(double m00, double m01, double m02, double m10, double m11, double m12, double m20, double m21, double m22) {
        m[0][0] = m00;
        m[0][1] = m01;
        m[0][2] = m02;
        m[1][0] = m10;
        m[1][1] = m11;
        m[1][2] = m12;
        m[2][0] = m20;
        m[2][1] = m21;
        m[2][2] = m22;
    }
    void Mult(const Plain &b) {
        const double b00 = b.m[0][0], b01 = b.m[0][1], b02 = b.m[0][2];
        const double b10 = b.m[1][0], b11 = b.m[1][1], b12 = b.m[1][2];
        const double b20 = b.m[2][0], b21 = b.m[2][1], b22 = b.m[2][2];
#pragma GCC unroll 3
        for (int r = 0; r < 3; ++r) {
            const double a0 = m[r][0], a1 = m[r][1], a2 = m[r][2];
            m[r][0] = (a0 * b00 + a1 * b10) + a2 * b20;
            m[r][1] = (a0 * b01 + a1 * b11) + a2 * b21;
            m[r][2] = (a0 * b02 + a1 * b12) + a2 * b22;
        }
    }
    void Translate(double tx, double ty) {
        for (int k = 0; k < 3; ++k) {
            m[0][k] = m[0][k] + tx * m[2][k];
            m[1][k] = m[1][k] + ty * m[2][k];
        }
    }
    void Scale(double sx, double sy) {
        for (int k = 0; k < 3; ++k) {
            m[0][k] = sx * m[0][k];
            m[1][k] = sy * m[1][k];
        }
    }
    void Rotate(double radians) {
        const double s = std::sin(radians), c = std::cos(radians);
        for (int k = 0; k < 3; ++k) {
            const double x = m[0][k], y = m[1][k];
            m[0][k] = c * x - s * y;
            m[1][k] = c * y + s * x;
        }
    }
    void XShear(double h) {
        for (int k = 0; k < 3; ++k)
            m[0][k] = m[0][k] + h * m[1][k];
    }
    void YShear(double h) {
        for (int k = 0; k < 3; ++k)
            m[1][k] = m[1][k] + h * m[0][k];
    }
    void Affine(double a, double b, double c, double d, double e, double f) {
        Plain t;
        t.Set(a, c, e, b, d, f, 0.0, 0.0, 1.0);
        t.Mult(*this);
        *this = t;
    }
    double Determinant() const {
        const double minor00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
        const double minor10 = m[0][1] * m[2][2] - m[0][2] * m[2][1];
        const double minor20 = m[0][1] * m[1][2] - m[0][2] * m[1][1];
        return (m[0][0] * minor00 - m[1][0] * minor10) + m[2][0] * minor20;
    }
    void Invert() {
        const double det = Determinant();
        if (!std::islessgreater(det, 0.0))
            return;
        const double k = 1.0 / det;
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
        std::memcpy(m, inv, sizeof m);
    }
    void TransformPoint(double x, double y, double *px, double *py) const {
        const double w = (x * m[2][0] + y * m[2][1]) + m[2][2];
        const double q = !std::islessgreater(w, 0.0) ? 1.0 : 1.0 / w;
        *px = ((x * m[0][0] + y * m[0][1]) + m[0][2]) * q;
        *py = ((x * m[1][0] + y * m[1][1]) + m[1][2]) * q;
    }
    static bool NearZero(double v) { return !(std::fabs(v) > 1e-6); }
    static bool NearOne(double v) { return !(std::fabs(v - 1.0) > 1e-6); }
    static bool NearZeroOrUnit(double v) { return NearZero(v) || !(std::fabs(std::fabs(v) - 1.0) > 1e-6); }
    int IsDiagnoal() const {
        return NearZero(m[0][1]) && NearZero(m[0][2]) && NearZero(m[1][0]) && NearZero(m[1][2]) && NearZero(m[2][0]) &&
               NearZero(m[2][1]);
    }
    int IsIdentity() const {
        return NearOne(m[0][0]) && NearZero(m[0][1]) && NearZero(m[0][2]) && NearZero(m[1][0]) && NearOne(m[1][1]) &&
               NearZero(m[1][2]) && NearZero(m[2][0]) && NearZero(m[2][1]) && NearOne(m[2][2]);
    }
    int IsSample() const {
        return NearZeroOrUnit(m[0][0]) && NearZeroOrUnit(m[0][1]) && NearZeroOrUnit(m[1][0]) && NearZeroOrUnit(m[1][1]);
    }
};

template <class Op> void Add(const char *work, const Fixture &f, Op op) {
    benchmark::RegisterBenchmark(Name(work, "limit", f.name).c_str(),
                                 [f, op](benchmark::State &st) { Compose(st, Plain::Of(f.rows), op); });
}

} // namespace

void RegisterLimit() {
    const Steps &a = StepArgs();
    for (const Fixture *fp : {&AffineFixture(), &ProjectiveFixture()}) {
        const Fixture &f = *fp;
        benchmark::RegisterBenchmark(Name("TransformPoint", "limit", f.name).c_str(), [f](benchmark::State &st) {
            const Plain m = Plain::Of(f.rows);
            benchmark::DoNotOptimize(m);
            MapPoints(st, [&m](double x, double y, double *px, double *py) { m.TransformPoint(x, y, px, py); });
        });
        Add("Ctor-default", f, [](Plain &m, int) { m.Identity(); });
        Add("Ctor-nine", f, [f](Plain &m, int) {
            const Rows &r = f.rows;
            m.Set(r.m[0][0], r.m[0][1], r.m[0][2], r.m[1][0], r.m[1][1], r.m[1][2], r.m[2][0], r.m[2][1], r.m[2][2]);
        });
        Add("Ctor-rows", f, [f](Plain &m, int) { std::memcpy(m.m, f.rows.m, sizeof m.m); });
        const Plain src = Plain::Of(f.rows);
        Add("Ctor-copy", f, [src](Plain &m, int) { std::memcpy(m.m, src.m, sizeof m.m); });
        Add("Assign", f, [src](Plain &m, int) { std::memcpy(m.m, src.m, sizeof m.m); });
        Add("Identity", f, [](Plain &m, int) { m.Identity(); });
        Add("Translate", f, [&a](Plain &m, int p) { m.Translate(a.tx[p], a.ty[p]); });
        Add("Scale", f, [&a](Plain &m, int p) { m.Scale(a.sx[p], a.sy[p]); });
        Add("Rotate", f, [&a](Plain &m, int p) { m.Rotate(a.angle[p]); });
        Add("XShear", f, [&a](Plain &m, int p) { m.XShear(a.shear[p]); });
        Add("YShear", f, [&a](Plain &m, int p) { m.YShear(a.shear[p]); });
        Add("Affine", f, [&a](Plain &m, int p) {
            const double *e = a.affine[p];
            m.Affine(e[0], e[1], e[2], e[3], e[4], e[5]);
        });
        const Plain b0 = Plain::Of(a.mult[0]), b1 = Plain::Of(a.mult[1]);
        Add("Mult", f, [b0, b1](Plain &m, int p) { m.Mult(p ? b1 : b0); });
        Add("Determinant", f, [](Plain &m, int) { benchmark::DoNotOptimize(m.Determinant()); });
        Add("Invert", f, [](Plain &m, int) { m.Invert(); });
        Add("Rebuild", f, [&a, b0](Plain &m, int p) {
            m.Identity();
            m.Translate(a.tx[p], a.ty[p]);
            m.Rotate(a.angle[p]);
            m.Scale(a.sx[p], a.sy[p]);
            m.Mult(b0);
            m.Invert();
        });
    }
    for (const Fixture *fp : {&AffineFixture(), &ProjectiveFixture(), &IdentityFixture()}) {
        const Fixture &f = *fp;
        Add("IsDiagnoal", f, [](Plain &m, int) { benchmark::DoNotOptimize(m.IsDiagnoal()); });
        Add("IsIdentity", f, [](Plain &m, int) { benchmark::DoNotOptimize(m.IsIdentity()); });
        Add("IsSample", f, [](Plain &m, int) { benchmark::DoNotOptimize(m.IsSample()); });
    }
}

} // namespace bench
