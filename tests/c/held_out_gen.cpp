// Writes the held-out cases of MivolaneC's correctly rounded functions
// (held_out.h has the lines) with the model's answers, on the build machine,
// for a target where MPFR cannot run (mivolane-held-out, or the Windows
// suite's client, checks them). The inputs are the differential tests' seeded
// classes (model/mpfr/classes.h), each in the four rounding modes:
//   --mapping N  N inputs per class of the mapping, inverse and predicates
//                (the inverse of the point and of its image)
//   --fits N     N per class of each fit and of map_rect
//   --angles N   N points per class of atan2 and atan2_deg
//   --parts N    N matrices per class of the decomposition, the singular
//                values and the polar angle (722 rotations at the least)
//   --hard N     about N pairs (y, x) of the hard-case files named after the
//                options, evenly spaced: atan2 with both signs and both
//                orders, the decomposition of the columns (x, y) and (0, 0)
//                and of the similarity [[x, -y], [y, x]]
//   mivolane-held-out-gen [--seed S] [--mapping N] [--fits N] [--angles N]
//                         [--parts N] [--hard N] --output FILE
//                         [HARD-CASE-FILE...]
// Exit status 0, or 2 for bad arguments or a file that cannot be read or
// written.
#include "classes.h"
#include "cr.h"
#include "fits.h"
#include "held_out.h"
#include "parts.h"
#include "real.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

const mpfr_rnd_t kRnd[4] = {MPFR_RNDN, MPFR_RNDU, MPFR_RNDD, MPFR_RNDZ};

mvmodel::Rng rng;
std::FILE *out;

void Put(const double *v, int n) {
    for (int i = 0; i < n; ++i)
        std::fprintf(out, " %016llx", static_cast<unsigned long long>(heldout::BitsOf(v[i])));
}
void Start(const char *tag, int m) { std::fprintf(out, "%s %d", tag, m); }
void Int(int v) { std::fprintf(out, " %d", v); }
void End() { std::fputc('\n', out); }

void Mapping(const double *e, const double *p) {
    for (int m = 0; m < 4; ++m) {
        double image[2];
        mvmodel::TransformPointCR(e, p[0], p[1], kRnd[m], &image[0], &image[1]);
        Start("T", m), Put(e, 9), Put(p, 2), Put(image, 2), End();
        for (const double *q : {p, static_cast<const double *>(image)}) {
            double pre[2] = {0.0, 0.0};
            const bool exists = mvmodel::InversePointCR(e, q[0], q[1], kRnd[m], &pre[0], &pre[1]);
            Start("I", m), Put(e, 9), Put(q, 2), Int(exists ? 1 : 0), Put(pre, 2), End();
        }
    }
    std::fputs("D", out), Put(e, 9), Int(mvmodel::DeterminantSign(e)), End();
    std::fputs("A", out), Put(e, 9), Int(mvmodel::IsAffine(e) ? 1 : 0), End();
}

// One fit in every mode, its inputs written by put; the model leaves its
// output untouched where no transform exists, as the library must.
template <class Model, class Inputs> void Fit(const char *tag, const Model &model, const Inputs &put) {
    for (int m = 0; m < 4; ++m) {
        double want[9];
        heldout::Fill(want, 9);
        const bool exists = model(kRnd[m], want);
        Start(tag, m), put(), Int(exists ? 1 : 0), Put(want, 9), End();
    }
}

void Fits(int kind, long c) {
    double s[8], d[8];
    mvmodel::MakeQuads(rng, kind, s, d);
    Fit(
        "FA", [&](mpfr_rnd_t r, double *w) { return mvmodel::FitAffine(s, d, r, w); }, [&] { Put(s, 6), Put(d, 6); });
    Fit(
        "FP",
        [&](mpfr_rnd_t r, double *w) { return mvmodel::FitProjective(s, d, r, w); },
        [&] { Put(s, 8), Put(d, 8); });
    const int fit = int(c % 4);
    Fit(
        "FR",
        [&](mpfr_rnd_t r, double *w) { return mvmodel::FitRect(s, d, fit, r, w); },
        [&] { Int(fit), Put(s, 4), Put(d, 4); });
    std::vector<double> ps, pd;
    mvmodel::MakePairs(rng, kind, ps, pd);
    const std::size_t n = ps.size() / 2;
    for (int sim = 0; sim < 2; ++sim)
        for (int m = 0; m < 4; ++m) {
            double want[9], rms;
            heldout::Fill(want, 9);
            heldout::Fill(&rms, 1);
            const bool exists = sim ? mvmodel::FitSimilarityLsq(n, ps.data(), pd.data(), kRnd[m], want)
                                    : mvmodel::FitAffineLsq(n, ps.data(), pd.data(), kRnd[m], want);
            if (exists)
                rms = mvmodel::RmsUp(want, n, ps.data(), pd.data());
            Start(sim ? "LS" : "LA", m), Int(int(n)), Put(ps.data(), int(2 * n)), Put(pd.data(), int(2 * n));
            Int(exists ? 1 : 0), Put(want, 9), Put(&rms, 1), End();
        }
    double e[9], rect[4], box[4];
    mvmodel::MakeRect(rng, kind, c, e, rect);
    const int bounded = mvmodel::MapRect(e, rect, box);
    for (int m = 0; m < 4; ++m)
        Start("R", m), Put(e, 9), Put(rect, 4), Int(bounded), Put(box, 4), End();
}

void Angle(double y, double x) {
    const mvmodel::Real ry(heldout::BitsOf(y)), rx(heldout::BitsOf(x));
    for (int m = 0; m < 4; ++m) {
        mvmodel::SetRounding(kRnd[m]);
        const mvmodel::Bits rad = mvmodel::atan2(ry, rx).ToBits(), deg = mvmodel::atan2Degrees(ry, rx).ToBits();
        double v[4] = {y, x};
        std::memcpy(&v[2], &rad, sizeof rad);
        std::memcpy(&v[3], &deg, sizeof deg);
        Start("Q", m), Put(v, 4), End();
    }
    mvmodel::SetRounding(MPFR_RNDN);
}

// The decomposition, singular values and polar angle of an affine e.
void Parts(const double *e) {
    for (int m = 0; m < 4; ++m) {
        double parts[6], sv[2], angle;
        heldout::Fill(parts, 6);
        heldout::Fill(sv, 2);
        heldout::Fill(&angle, 1);
        const bool has = mvmodel::Decompose(e, kRnd[m], parts);
        const bool singular = mvmodel::SingularValues(e, kRnd[m], &sv[0], &sv[1]);
        const bool proper = mvmodel::PolarAngle(e, kRnd[m], &angle);
        Start("P", m), Put(e, 9), Int(has ? 1 : 0), Put(parts, 6), End();
        Start("SV", m), Put(e, 9), Int(singular ? 1 : 0), Put(sv, 2), End();
        Start("PA", m), Put(e, 9), Int(proper ? 1 : 0), Put(&angle, 1), End();
    }
}

} // namespace

int main(int argc, char **argv) {
    long mapping = 200, fits = 100, angles = 2000, parts = 200, hard = 2000;
    unsigned long long seed = 0x6372;
    const char *output = nullptr;
    std::vector<const char *> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        char *end = nullptr;
        if (a == "--output" && i + 1 < argc) {
            output = argv[++i];
        } else if ((a == "--seed" || a == "--mapping" || a == "--fits" || a == "--angles" || a == "--parts" ||
                    a == "--hard") &&
                   i + 1 < argc) {
            const unsigned long long v = std::strtoull(argv[++i], &end, 0);
            if (*end != '\0' || argv[i][0] == '-') {
                std::fprintf(stderr, "mivolane-held-out-gen: bad %s '%s'\n", a.c_str(), argv[i]);
                return 2;
            }
            if (a == "--seed")
                seed = v;
            else
                *(a == "--mapping"  ? &mapping
                  : a == "--fits"   ? &fits
                  : a == "--angles" ? &angles
                  : a == "--parts"  ? &parts
                                    : &hard) = long(v);
        } else if (a.empty() || a[0] != '-') {
            files.push_back(argv[i]);
        } else {
            std::fprintf(stderr,
                         "usage: mivolane-held-out-gen [--seed S] [--mapping N] [--fits N] [--angles N] [--parts N] "
                         "[--hard N] --output FILE [HARD-CASE-FILE...]\n");
            return a == "--help" ? 0 : 2;
        }
    }
    if (!output) {
        std::fprintf(stderr, "mivolane-held-out-gen: no --output FILE\n");
        return 2;
    }
    std::vector<std::pair<double, double>> pairs;
    std::string error;
    for (const char *f : files)
        if (!mvmodel::ReadAngles(f, pairs, &error)) {
            std::fprintf(stderr, "mivolane-held-out-gen: %s: %s\n", f, error.c_str());
            return 2;
        }
    out = std::fopen(output, "w");
    if (!out) {
        std::fprintf(stderr, "mivolane-held-out-gen: cannot write '%s'\n", output);
        return 2;
    }
    mvmodel::UseBinary64Range();
    rng.seed(seed);
    for (int kind = 0; kind < mvmodel::kMappingClasses; ++kind)
        for (long c = 0; c < mapping; ++c) {
            double e[9], p[2];
            mvmodel::MakeMapping(rng, kind, e, p[0], p[1]);
            Mapping(e, p);
        }
    for (int kind = 0; kind < mvmodel::kFitClasses; ++kind)
        for (long c = 0; c < fits; ++c)
            Fits(kind, c);
    for (int kind = 0; kind < mvmodel::kAngleClasses; ++kind)
        for (long c = 0; c < angles; ++c) {
            double y, x;
            mvmodel::MakeAngle(rng, kind, c, y, x);
            Angle(y, x);
        }
    // Every integer degree, and again scaled: 722 rotations at the least.
    for (int kind = 0; kind < mvmodel::kPartsClasses; ++kind)
        for (long c = 0; c < (kind == mvmodel::kPartsRotation && parts > 0 && parts < 722 ? 722 : parts); ++c) {
            double e[9];
            mvmodel::MakeParts(rng, kind, c, e);
            Parts(e);
        }
    const std::size_t step = hard > 0 && pairs.size() > std::size_t(hard) ? pairs.size() / std::size_t(hard) : 1;
    for (std::size_t i = 0; hard > 0 && i < pairs.size(); i += step) {
        for (int v = 0; v < 4; ++v) { // (y, x), (-y, -x), (x, y), (-x, -y)
            const double s = v & 1 ? -1.0 : 1.0, y = pairs[i].first * s, x = pairs[i].second * s;
            if (v & 2)
                Angle(x, y);
            else
                Angle(y, x);
        }
        const double y = pairs[i].first, x = pairs[i].second;
        const double column[9] = {x, 0, 0, y, 0, 0, 0, 0, 1}, similar[9] = {x, -y, 0, y, x, 0, 0, 0, 1};
        Parts(column);
        Parts(similar);
    }
    const bool written = std::fflush(out) == 0 && !std::ferror(out);
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "mivolane-held-out-gen: cannot write '%s'\n", output);
        std::remove(output);
        return 2;
    }
    return 0;
}
