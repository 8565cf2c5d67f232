// MivolaneC's fits and mivolane_map_rect, as a client calls them, against
// the model's exact rationals (mvmodel, model/mpfr/fits.h), bit for bit, in
// the four rounding modes, on the model's seeded classes of inputs
// (model/mpfr/classes.h: random, grid, huge, tiny, anywhere, near).
//   mivolane-fit-differential [--cases N] [--seed S]   (N inputs per class
//   and function; 200)
// Exit status 0 when every result agrees, 1 on a difference, 2 for bad input.
#include "classes.h"
#include "differential.h"
#include "fits.h"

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

const char *const *const kClassName = mvmodel::kFitClassNames;

// Quads, pairs and rectangles are all drawn from this one generator in turn, so adding or removing
// a draw in Run changes the inputs that follow, even for the same seed.
mvmodel::Rng rng;

long differences = 0;

// Counts each difference and prints the first ten of the whole run; main turns the count into the
// exit status.
void Report(const char *function, int kind, int mode, const std::string &detail) {
    if (++differences <= 10)
        std::printf("%s, %s, %s: %s\n", function, kClassName[kind], kModeName[mode], detail.c_str());
}

// One fit in every mode: the library's entries (or "none") against the model's.
template <class Call, class Model>
void CheckFit(const char *function, int kind, const Call &call, const Model &model, const std::string &input) {
    // call runs exactly once per mode, in the order 0 to 3. The least-squares callback in Run
    // counts its calls to know the mode, so an extra or reordered call here would misplace its
    // results.
    for (int m = 0; m < 4; ++m) {
        double want[9], got[9];
        // Both sides start from the same value, so entries that neither writes compare equal. When
        // the model finds no fit and leaves want alone, a library call that changed the matrix
        // shows up as a difference.
        for (int i = 0; i < 9; ++i)
            want[i] = got[i] = 12345.0;
        const bool exists = model(kRnd[m], want);
        mivolane_matrix out;
        std::memcpy(out.m, got, sizeof got);
        std::fesetround(kFe[m]);
        const int r = call(&out);
        std::fesetround(FE_TONEAREST);
        std::memcpy(got, out.m, sizeof got);
        // All nine entries are compared whatever the return value, so a failed fit is checked for
        // its matrix as well as for its 0.
        bool same = r == (exists ? 1 : 0);
        for (int i = 0; i < 9; ++i)
            same = same && Same(got[i], want[i]);
        if (!same)
            Report(function,
                   kind,
                   m,
                   input + ": got " + std::to_string(r) + " " + Show(got, 9) + ", model " +
                       (exists ? Show(want, 9) : std::string("none")));
    }
}

void Run(long cases) {
    for (int kind = 0; kind < mvmodel::kFitClasses; ++kind) {
        for (long c = 0; c < cases; ++c) {
            // Room for four points as x, y pairs. The three exact fits below share these arrays,
            // and the affine and rectangle fits need just the leading six and four values of each.
            double s[8], d[8];
            mvmodel::MakeQuads(rng, kind, s, d);
            const std::string in = "src " + Show(s, 8) + " dst " + Show(d, 8);
            CheckFit(
                "fit_affine",
                kind,
                [&](mivolane_matrix *o) { return mivolane_fit_affine(s, d, o); },
                [&](mpfr_rnd_t r, double *w) { return mvmodel::FitAffine(s, d, r, w); },
                in);
            CheckFit(
                "fit_projective",
                kind,
                [&](mivolane_matrix *o) { return mivolane_fit_projective(s, d, o); },
                [&](mpfr_rnd_t r, double *w) { return mvmodel::FitProjective(s, d, r, w); },
                in);
            // Cycles through the four fit modes by case number, so case 5 uses fit 1. A run needs
            // at least four cases per class to reach them all.
            const int fit = int(c % 4);
            CheckFit(
                "fit_rect",
                kind,
                [&](mivolane_matrix *o) { return mivolane_fit_rect(s, d, fit, o); },
                [&](mpfr_rnd_t r, double *w) { return mvmodel::FitRect(s, d, fit, r, w); },
                in + " fit " + std::to_string(fit));
            // Least squares over 3 to 40 pairs, with an rms check.
            std::vector<double> ps, pd;
            mvmodel::MakePairs(rng, kind, ps, pd);
            // ps holds x and y in turn, so 80 values make 40 pairs.
            const size_t n = ps.size() / 2;
            for (int sim = 0; sim < 2; ++sim) {
                const char *name = sim ? "fit_similarity_lsq" : "fit_affine_lsq";
                // A root mean square cannot be negative, so a slot still at -1 afterwards means
                // the library wrote no rms in that mode.
                double rms[4] = {-1, -1, -1, -1};
                // Counts the library calls made through CheckFit, which makes one per mode in
                // order, so it equals the mode index during each call and ends at 4, the size of
                // rms and last.
                int mode = 0;
                mivolane_matrix last[4];
                CheckFit(
                    name,
                    kind,
                    [&](mivolane_matrix *o) {
                        const int r = sim ? mivolane_fit_similarity_lsq(n, ps.data(), pd.data(), o, &rms[mode])
                                          : mivolane_fit_affine_lsq(n, ps.data(), pd.data(), o, &rms[mode]);
                        // CheckFit's matrix is local to it, so a copy is kept here for the rms
                        // check that follows.
                        last[mode++] = *o;
                        return r;
                    },
                    [&](mpfr_rnd_t r, double *w) {
                        return sim ? mvmodel::FitSimilarityLsq(n, ps.data(), pd.data(), r, w)
                                   : mvmodel::FitAffineLsq(n, ps.data(), pd.data(), r, w);
                    },
                    "n " + std::to_string(n) + " first src " + Show(ps.data(), 2));
                // Runs after CheckFit, back in to nearest. Modes in which no rms was written are
                // skipped; whether the fit should have existed was already compared there.
                for (int m = 0; m < 4; ++m)
                    if (rms[m] != -1.0) {
                        // The bound is worked out for the matrix the library returned in mode m,
                        // not for the model's, since each mode may round the entries differently
                        // and the rms belongs to those entries.
                        const double want = mvmodel::RmsUp(&last[m].m[0][0], n, ps.data(), pd.data());
                        if (!Same(rms[m], want))
                            Report(name, kind, m, "rms " + Show(&rms[m], 1) + ", the least bound " + Show(&want, 1));
                    }
            }
            // The box of a rectangle under a projective or affine matrix.
            double e[9], r[4];
            mvmodel::MakeRect(rng, kind, c, e, r);
            mivolane_matrix t;
            mivolane_set(&t, e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]);
            double want[4];
            // MapRect takes no rounding mode, so the model's box is computed once and the library
            // must give that same box, bit for bit, in all four modes.
            const int wr = mvmodel::MapRect(e, r, want);
            for (int m = 0; m < 4; ++m) {
                double got[4];
                std::fesetround(kFe[m]);
                const int gr = mivolane_map_rect(&t, r, got);
                std::fesetround(FE_TONEAREST);
                bool same = gr == wr;
                // The four numbers are compared even when the return value reports no ordinary
                // box, so what the library writes in that case has to match the model too.
                for (int k = 0; k < 4; ++k)
                    same = same && Same(got[k], want[k]);
                if (!same)
                    Report("map_rect",
                           kind,
                           m,
                           "M " + Show(e, 9) + " rect " + Show(r, 4) + ": got " + std::to_string(gr) + " " +
                               Show(got, 4) + ", model " + std::to_string(wr) + " " + Show(want, 4));
            }
        }
    }
}

} // namespace

int main(int argc, char **argv) {
    long cases = 200;
    unsigned long long seed = 0x666974;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        char *end = nullptr;
        if ((a == "--cases" || a == "--seed") && i + 1 < argc) {
            // Base 0 lets a value be given in decimal, in hexadecimal with 0x, or in octal with a
            // leading 0, so 010 means 8.
            const unsigned long long v = std::strtoull(argv[++i], &end, 0);
            // Trailing characters make the value bad, and zero cases are refused because a run
            // that compares nothing would report success.
            if (*end != '\0' || (a == "--cases" && v == 0)) {
                std::fprintf(stderr, "mivolane-fit-differential: bad %s '%s'\n", a.c_str(), argv[i]);
                return 2;
            }
            if (a == "--cases")
                cases = long(v);
            else
                seed = v;
        } else {
            // Also reached when --cases or --seed is the last argument and has no value; of the
            // ways to get here, just --help exits with 0.
            std::fprintf(stderr, "usage: mivolane-fit-differential [--cases N] [--seed S]\n");
            return a == "--help" ? 0 : 2;
        }
    }
    // Seeding waits until all the arguments are read, so the order of the options does not matter
    // and a later --seed replaces an earlier one.
    rng.seed(seed);
    Run(cases);
    std::printf("%ld inputs per class and function, %d classes, 4 modes: %ld differences\n",
                cases,
                mvmodel::kFitClasses,
                differences);
    return differences == 0 ? 0 : 1;
}
