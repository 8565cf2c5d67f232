#include "check.h"

#include <cfenv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "model.h"

namespace mvdiff {

namespace {

using mvmodel::Real;

const mpfr_rnd_t kModes[kModeCount] = {MPFR_RNDN, MPFR_RNDU, MPFR_RNDD, MPFR_RNDZ};

const Bits kOne = 0x3ff0000000000000u;
const Bits kIdentityBits[9] = {kOne, 0, 0, 0, kOne, 0, 0, 0, kOne};

#if defined(MIVOLANE_PLATFORM_SINCOS)
double D(Bits b) { return mvbits::DoubleOf(b); }
Bits B(double d) { return mvbits::BitsOf(d); }

typedef double (*UnaryFn)(double);
UnaryFn volatile gSin = static_cast<UnaryFn>(std::sin);
UnaryFn volatile gCos = static_cast<UnaryFn>(std::cos);

// The platform's sine and cosine, evaluated in the mode the library runs in.
void SinCos(Bits angle, int mode, Bits &s, Bits &c) {
    std::fesetround(ModeEnv(mode));
    volatile double vs = gSin(D(angle));
    volatile double vc = gCos(D(angle));
    std::fesetround(FE_TONEAREST);
    s = B(vs);
    c = B(vc);
}
#else
// The library's sine and cosine are correctly rounded: MPFR's, in the mode.
void SinCos(Bits angle, int mode, Bits &s, Bits &c) {
    mvmodel::SetRounding(kModes[mode]);
    s = mvmodel::sin(Real(angle)).ToBits();
    c = mvmodel::cos(Real(angle)).ToBits();
}
#endif

void SetComputed(Outcome &o, const mvmodel::Matrix &m) {
    mvmodel::ToBits(m, o.m);
    for (bool &moved : o.moved)
        moved = false;
}

void SetMoved(Outcome &o, const Bits v[9]) {
    std::memcpy(o.m, v, sizeof o.m);
    for (bool &moved : o.moved)
        moved = true;
}

// The reference: copies move bits, everything else goes through the model.
Outcome RunModel(const Case &c) {
    Outcome out;
    mvmodel::SetRounding(kModes[c.mode]);
    mvmodel::Matrix m = mvmodel::FromBits(c.a);
    mvmodel::Matrix b = mvmodel::FromBits(c.b);
    const Real s[6] = {Real(c.arg[0]), Real(c.arg[1]), Real(c.arg[2]), Real(c.arg[3]), Real(c.arg[4]), Real(c.arg[5])};
    const auto sincos = [&c](Real &sn, Real &cs) {
        Bits sinBits, cosBits;
        SinCos(c.arg[0], c.mode, sinBits, cosBits);
        sn = Real(sinBits);
        cs = Real(cosBits);
    };
    // The library's own in every build, platform sine and cosine or not.
    const auto sincosDegrees = [&s](Real &sn, Real &cs) {
        sn = mvmodel::sinDegrees(s[0]);
        cs = mvmodel::cosDegrees(s[0]);
    };
    const Bits *a = c.a, *one = kIdentityBits, *moved = nullptr;
    Real r[2];
    int n = 0, truth = -1;
    switch (Member(c.member)) {
        // The copies share a model: the bits moved.
        // NOLINTNEXTLINE(bugprone-branch-clone)
        MIVOLANE_MODEL_CALLS(MIVOLANE_MEMBER_CASE)
    }
    out.scalarCount = n;
    for (int k = 0; k < n; ++k)
        out.scalar[k] = r[k].ToBits();
    out.hasTruth = truth >= 0;
    out.truth = out.hasTruth ? truth : 0;
    if (moved) {
        SetMoved(out, moved);
        return out;
    }
    // The elementary members leave the rows they do not change as they were.
    SetComputed(out, m);
    for (int k = 0; k < 9; ++k)
        if (Info(c.member).keptRows & (1 << (k / 3))) {
            out.m[k] = c.a[k];
            out.moved[k] = true;
        }
    return out;
}

} // namespace

Outcome Expected(const Case &c) { return RunModel(c); }

void ModelMatrix(const Case &c, Bits m[9]) {
    const Outcome o = Expected(c);
    std::memcpy(m, o.m, sizeof o.m);
}

bool Check(const Case &c, std::string &report) {
    std::string problems;
    const Outcome got = RunLibrary(c, problems);
    if (Compare(c, got, Expected(c), problems) && problems.empty())
        return true;
    Describe(c, report);
    report += problems;
    return false;
}

} // namespace mvdiff
