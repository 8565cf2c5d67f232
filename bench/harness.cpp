/*
 * Supplies the fixed inputs of the benchmark loops: starting matrices, step arguments paired with
 * their inverses, and shared point arrays. Matrices and steps are built on the first call, and
 * later calls return the same object; the arrays are filled during static initialisation.
 */
#include "harness.h"

#include <cmath>

namespace bench {

namespace {

Rows Turn(double scale, double angle, double tx, double ty, double p0, double p1) {
    const double c = scale * std::cos(angle), s = scale * std::sin(angle);
    return Rows{{{c, -s, tx}, {s, c, ty}, {p0, p1, 1.0}}};
}

} // namespace

const Fixture &AffineFixture() {
    static const Fixture f{"affine", Turn(1.25, 0.3, 3.0, -2.0, 0.0, 0.0), false};
    return f;
}

const Fixture &ProjectiveFixture() {
    static const Fixture f{"projective", Turn(1.25, 0.3, 3.0, -2.0, 1e-3, -2e-3), true};
    return f;
}

const Fixture &IdentityFixture() {
    static const Fixture f{"identity", Rows{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, false};
    return f;
}

const Steps &StepArgs() {
    static const Steps s = [] {
        Steps a{};
        a.tx[0] = 1.5;
        a.tx[1] = -1.5;
        a.ty[0] = -0.75;
        a.ty[1] = 0.75;
        // Powers of two, so a scale and its inverse cancel without rounding: 2.0 * 0.5 is 1.
        a.sx[0] = 2.0;
        a.sx[1] = 0.5;
        a.sy[0] = 0.5;
        a.sy[1] = 2.0;
        a.angle[0] = 0.3;
        a.angle[1] = -0.3;
        a.shear[0] = 0.25;
        a.shear[1] = -0.25;
        const double c = std::cos(0.3), s = std::sin(0.3);
        const double e = 1.0, f = 2.0;
        const double a0[6] = {c, s, -s, c, e, f};
        // The inverse turn after the inverse shift: x = R^T (x' - t).
        const double a1[6] = {c, -s, s, c, -(c * e + s * f), -(-s * e + c * f)};
        for (int i = 0; i < 6; ++i) {
            a.affine[0][i] = a0[i];
            a.affine[1][i] = a1[i];
        }
        // With scale 1 and no shift, the turn by -0.3 is the transpose of the first, hence its
        // inverse.
        a.mult[0] = Turn(1.0, 0.3, 0.0, 0.0, 0.0, 0.0);
        a.mult[1] = Turn(1.0, -0.3, 0.0, 0.0, 0.0, 0.0);
        return a;
    }();
    return s;
}

// Points in [-100, 100] x [-100, 100]; with the projective fixture the third
// component stays in [0.7, 1.3], so every point is divided.
double xs[kPoints], ys[kPoints], ox[kPoints], oy[kPoints];

namespace {
// Exists for its side effect; initialisers in other translation units may run earlier and see
// zeros.
const bool points_ready = [] {
    for (int i = 0; i < kPoints; ++i) {
        xs[i] = -100.0 + 200.0 * i / kPoints;
        // 37 is coprime to 1024, so the remainder takes each value once, in scattered order: i = 1
        // gives about 92.77.
        ys[i] = 100.0 - 200.0 * ((i * 37) % kPoints) / kPoints;
    }
    return true;
}();
} // namespace

std::string Name(const char *work, const char *impl, const char *fixture) {
    return std::string(work) + "/" + impl + "/" + fixture;
}

} // namespace bench
