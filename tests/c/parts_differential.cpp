// MivolaneC's decomposition, singular values and polar angle, as a client
// calls them, against the model (mvmodel, model/mpfr/parts.h: exact
// rationals and MPFR's atan2u), bit for bit, in the four rounding modes, on
// the model's seeded classes of affine matrices (model/mpfr/classes.h:
// random, rotation, scale, reflection, singular, extreme, grid), then every
// published atan2 hard case (y, x) of src/atan2/data as the columns (x, y)
// and (0, 0), and as the similarity [[x, -y], [y, x]].
//   mivolane-parts-differential [--cases N] [--seed S] [--hard-cases DIR]
//                               [--hard-stride K]
// (N inputs per class, 2000; every K-th hard case, 1). Exit status 0 when
// every result agrees, 1 on a difference, 2 for bad input.
#include "classes.h"
#include "differential.h"
#include "parts.h"

#include <mivolane/mivolane.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using mvdiff::kFe;
using mvdiff::kModeName;
using mvdiff::kRnd;
using mvdiff::Same;
using mvdiff::Show;

enum { kRotation = mvmodel::kPartsRotation, kHard = mvmodel::kPartsClasses, kClasses = kHard };
const char *ClassName(int kind) { return kind < kHard ? mvmodel::kPartsClassNames[kind] : "hard"; }

mvmodel::Rng rng;

long differences = 0, compared = 0;

void Report(const char *function, int kind, int mode, const std::string &detail) {
    if (++differences <= 10)
        std::printf("%s, %s, %s: %s\n", function, ClassName(kind), kModeName[mode], detail.c_str());
}

// Every function on the entries e in every mode.
void Check(int kind, const double *e) {
    mivolane_matrix t;
    mivolane_set(&t, e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]);
    const std::string in = "M " + Show(e, 6);
    for (int m = 0; m < 4; ++m) {
        ++compared;
        double want[6] = {7, 7, 7, 7, 7, 7}, sv[2] = {7, 7}, polar = 7;
        const bool has = mvmodel::Decompose(e, kRnd[m], want);
        mvmodel::SingularValues(e, kRnd[m], &sv[0], &sv[1]);
        const bool proper = mvmodel::PolarAngle(e, kRnd[m], &polar);
        mivolane_parts p = {7, 7, 7, 7, 7, 7};
        double gsv[2] = {7, 7}, gpolar = 7;
        std::fesetround(kFe[m]);
        const int r = mivolane_decompose(&t, &p);
        const int rs = mivolane_singular_values(&t, &gsv[0], &gsv[1]);
        const int rp = mivolane_polar_angle(&t, &gpolar);
        std::fesetround(FE_TONEAREST);
        const double got[6] = {p.tx, p.ty, p.angle, p.sx, p.sy, p.k};
        bool same = r == int(has);
        for (int k = 0; k < 6; ++k)
            same = same && Same(got[k], want[k]);
        if (!same)
            Report("decompose", kind, m, in + ": got " + Show(got, 6) + ", model " + Show(want, 6));
        if (rs != int(has) || !Same(gsv[0], sv[0]) || !Same(gsv[1], sv[1]))
            Report("singular_values", kind, m, in + ": got " + Show(gsv, 2) + ", model " + Show(sv, 2));
        if (rp != int(proper) || !Same(gpolar, polar))
            Report("polar_angle",
                   kind,
                   m,
                   in + ": got " + std::to_string(rp) + " " + Show(&gpolar, 1) + ", model " +
                       std::to_string(int(proper)) + " " + Show(&polar, 1));
    }
}

// The finite pairs "y x" of the published files in dir.
std::vector<std::pair<double, double>> HardCases(const std::string &dir) {
    std::vector<std::pair<double, double>> all, pairs;
    std::string error;
    for (const char *name :
         {"coremath_atan2_worst.txt", "coremath_atan2_nonregression.txt", "coremath_atan2_special.txt"})
        if (!mvmodel::ReadAngles((dir + "/" + name).c_str(), all, &error)) {
            std::fprintf(stderr, "mivolane-parts-differential: %s/%s: %s\n", dir.c_str(), name, error.c_str());
            std::exit(2);
        }
    for (const std::pair<double, double> &yx : all)
        if (std::isfinite(yx.first) && std::isfinite(yx.second))
            pairs.push_back(yx);
    return pairs;
}

} // namespace

int main(int argc, char **argv) {
    long cases = 2000;
    unsigned long long seed = 0x7061727473;
    std::string hard;
    unsigned long long stride = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        char *end = nullptr;
        if (a == "--hard-cases" && i + 1 < argc) {
            hard = argv[++i];
        } else if ((a == "--cases" || a == "--seed" || a == "--hard-stride") && i + 1 < argc) {
            const unsigned long long v = std::strtoull(argv[++i], &end, 0);
            if (*end != '\0' || (a != "--seed" && v == 0)) {
                std::fprintf(stderr, "mivolane-parts-differential: bad %s '%s'\n", a.c_str(), argv[i]);
                return 2;
            }
            if (a == "--cases")
                cases = long(v);
            else if (a == "--seed")
                seed = v;
            else
                stride = v;
        } else {
            std::fprintf(stderr,
                         "usage: mivolane-parts-differential [--cases N] [--seed S] [--hard-cases DIR] "
                         "[--hard-stride K]\n");
            return a == "--help" ? 0 : 2;
        }
    }
    rng.seed(seed);
    for (int kind = 0; kind < kClasses; ++kind)
        for (long c = 0; c < (kind == kRotation && cases < 722 ? 722 : cases); ++c) {
            double e[9];
            mvmodel::MakeParts(rng, kind, c, e);
            Check(kind, e);
        }
    long pairs = 0;
    const std::vector<std::pair<double, double>> hardCases =
        hard.empty() ? std::vector<std::pair<double, double>>() : HardCases(hard);
    for (std::size_t k = 0; k < hardCases.size(); k += stride) {
        const double y = hardCases[k].first, x = hardCases[k].second;
        const double column[9] = {x, 0, 0, y, 0, 0, 0, 0, 1}, similar[9] = {x, -y, 0, y, x, 0, 0, 0, 1};
        Check(kHard, column);
        Check(kHard, similar);
        ++pairs;
    }
    std::printf("%ld inputs per class, %d classes, %ld hard pairs, 4 modes: %ld of %ld compared differ\n",
                cases,
                kClasses,
                pairs,
                differences,
                compared);
    return differences == 0 && (hard.empty() || pairs > 0) ? 0 : 1;
}
