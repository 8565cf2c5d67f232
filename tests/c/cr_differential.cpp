// MivolaneC's correctly rounded mapping, inverse and exact predicates, as a
// client calls them, against the model (mvmodel, model/mpfr/cr.h), bit for
// bit, in the four rounding modes, on the model's seeded classes of inputs
// (model/mpfr/classes.h: random, affine, cancel, extreme, subnormal, w-zero,
// w-near, grid, singular, odd). The inverse runs on the point and on the
// library's image of it.
//   mivolane-cr-differential [--cases N] [--seed S]   (N inputs per class; 2000)
// The held-out generator (held_out_gen.cpp) writes the same classes for a
// target without MPFR.
// Exit status 0 when every result agrees, 1 on a difference, 2 for bad input.
#include "classes.h"
#include "cr.h"
#include "differential.h"

#include <mivolane/mivolane.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using mvdiff::kFe;
using mvdiff::kModeName;
using mvdiff::kRnd;
using mvdiff::Same;
using mvdiff::Show;

using mvmodel::kGrid;
using mvmodel::kMappingClasses;
// Indexed by the same kind that MakeMapping receives, so a report names the class its input was
// drawn from.
const char *const *const kClassName = mvmodel::kMappingClassNames;

// One generator serves the whole run and is seeded once in main, so an input depends on the draws
// before it. Repeating a reported difference takes the same seed and the same --cases.
mvmodel::Rng rng;

long differences = 0;

// Counts each difference but prints the first ten, over all classes and functions together. The
// mode indexes kModeName, so it must be 0 to 3; checks that have no mode pass 0 and print as "to
// nearest".
void Report(const char *function, int kind, int mode, const std::string &detail) {
    if (++differences <= 10)
        std::printf("%s, %s, %s: %s\n", function, kClassName[kind], kModeName[mode], detail.c_str());
}

void Run(long cases) {
    for (int kind = 0; kind < kMappingClasses; ++kind) {
        for (long c = 0; c < cases; ++c) {
            double e[9], x, y;
            mvmodel::MakeMapping(rng, kind, e, x, y);
            mivolane_matrix t;
            mivolane_set(&t, e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]);
            const std::string in = "M " + Show(e, 9) + " point " + Show(&x, 1) + " " + Show(&y, 1);
            // m picks the same mode from kRnd for the model, kFe for the library and kModeName for
            // the report, so the three arrays must keep one order.
            for (int m = 0; m < 4; ++m) {
                double want[2], got[2], xy[2] = {x, y}, batch[2];
                mvmodel::TransformPointCR(e, x, y, kRnd[m], &want[0], &want[1]);
                // The model takes its mode as an argument, the library from the floating-point
                // environment. The mode is put back to nearest right after the calls, because the
                // grid check below does plain double arithmetic that another mode could change.
                std::fesetround(kFe[m]);
                mivolane_transform_point_cr(&t, x, y, &got[0], &got[1]);
                mivolane_map_points_cr(&t, xy, batch, 1);
                std::fesetround(FE_TONEAREST);
                // The batch result is held against the single-point result, not the model: when
                // got equals want, this also ties the batch to the model. Same tells +0 from -0.
                if (!Same(got[0], want[0]) || !Same(got[1], want[1]) || !Same(batch[0], got[0]) ||
                    !Same(batch[1], got[1]))
                    Report("transform_point_cr",
                           kind,
                           m,
                           in + ": got " + Show(got, 2) + " batch " + Show(batch, 2) + ", model " + Show(want, 2));
                // A check of the model, not of the library. The formula leaves out e[6] and e[7],
                // so it gives the image where the bottom row is 0, 0, e[8]. Its division rounds to
                // nearest, hence mode 0 alone.
                if (kind == kGrid && m == 0 && !Same(want[0], (e[0] * x + e[1] * y + e[2]) / e[8]))
                    Report("model", kind, m, in + ": the exact image is not " + Show(want, 1));
                // The inverse, of the point itself and of its image.
                const double from[2][2] = {{x, y}, {got[0], got[1]}};
                for (int k = 0; k < 2; ++k) {
                    const double *p = from[k];
                    // 7.0 is not NaN, so a call that returns 0 without writing its outputs fails
                    // the isnan test below.
                    double back[2] = {7.0, 7.0}, pre[2] = {7.0, 7.0};
                    const bool exists = mvmodel::InversePointCR(e, p[0], p[1], kRnd[m], &pre[0], &pre[1]);
                    std::fesetround(kFe[m]);
                    const int r = mivolane_inverse_point_cr(&t, p[0], p[1], &back[0], &back[1]);
                    std::fesetround(FE_TONEAREST);
                    // The return value must be exactly 1 or 0, not just true or false, and without
                    // a preimage both outputs must be NaN.
                    const bool same = exists ? r == 1 && Same(back[0], pre[0]) && Same(back[1], pre[1])
                                             : r == 0 && std::isnan(back[0]) && std::isnan(back[1]);
                    if (!same)
                        Report("inverse_point_cr",
                               kind,
                               m,
                               "M " + Show(e, 9) + " point " + Show(p, 2) + ": got " + std::to_string(r) + " " +
                                   Show(back, 2) + ", model " + (exists ? Show(pre, 2) : std::string("none")));
                    // Outside the grid class the image may have been rounded, so its preimage need
                    // not be the starting point. The plain != lets -0 stand for +0 here, unlike
                    // Same.
                    if (kind == kGrid && k == 1 && m == 0 && (!exists || pre[0] != x || pre[1] != y))
                        Report("model", kind, m, in + ": the preimage of the exact image is not the point");
                }
            }
            const int sign = mvmodel::DeterminantSign(e), gs = mivolane_determinant_sign(&t);
            if (gs != sign)
                Report("determinant_sign",
                       kind,
                       0,
                       in + ": got " + std::to_string(gs) + ", model " + std::to_string(sign));
            const int affine = mvmodel::IsAffine(e) ? 1 : 0, ga = mivolane_is_affine(&t);
            if (ga != affine)
                Report("is_affine", kind, 0, in + ": got " + std::to_string(ga) + ", model " + std::to_string(affine));
        }
    }
}

} // namespace

int main(int argc, char **argv) {
    long cases = 2000;
    unsigned long long seed = 0x6372;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        char *end = nullptr;
        if ((a == "--cases" || a == "--seed") && i + 1 < argc) {
            const unsigned long long v = std::strtoull(argv[++i], &end, 0);
            // strtoull stops at the first character it cannot use, so "12x" leaves end at the x
            // and is refused. Zero cases are refused too, as such a run would compare nothing and
            // still exit with 0.
            if (*end != '\0' || (a == "--cases" && v == 0)) {
                std::fprintf(stderr, "mivolane-cr-differential: bad %s '%s'\n", a.c_str(), argv[i]);
                return 2;
            }
            if (a == "--cases")
                cases = long(v);
            else
                seed = v;
        } else {
            std::fprintf(stderr, "usage: mivolane-cr-differential [--cases N] [--seed S]\n");
            return a == "--help" ? 0 : 2;
        }
    }
    rng.seed(seed);
    Run(cases);
    std::printf("%ld inputs per class, %d classes, 4 modes: %ld differences\n", cases, kMappingClasses, differences);
    return differences == 0 ? 0 : 1;
}
