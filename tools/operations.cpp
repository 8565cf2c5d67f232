/*
 * Applies named steps to a matrix in place, and fits a matrix to a file of point pairs.
 * FindOperation looks a name up in a constant table, whose handlers take the matrix and an array
 * of arguments. The invert handler refuses when InverseProblem returns a reason and leaves the
 * matrix as it was, so calling InverseProblem on it afterwards gives the message. FitPairs parses
 * the whole file before it picks a solver by kind and pair count.
 */
#include "operations.h"

#include <mivolane/Fit.h>
#include <mivolane/RotateDeg.h>

#include "numtext.h"

#include <cfloat>
#include <cmath>
#include <fstream>
#include <limits>
#include <vector>

namespace mvmap {

namespace {

// The comma operator makes these handlers return true after the call; in the table only Invert can
// return false.
bool Translate(CTransMatrix3 &t, const double *v) { return t.Translate(v[0], v[1]), true; }
bool Scale(CTransMatrix3 &t, const double *v) { return t.Scale(v[0], v[1]), true; }
bool Rotate(CTransMatrix3 &t, const double *v) { return t.Rotate(v[0]), true; }
// The exact angle pi d / 180, no rounded product: 90 gives exactly 0 and 1.
bool RotateDegrees(CTransMatrix3 &t, const double *v) { return mivolane::RotateDeg(t, v[0]), true; }
bool XShear(CTransMatrix3 &t, const double *v) { return t.XShear(v[0]), true; }
bool YShear(CTransMatrix3 &t, const double *v) { return t.YShear(v[0]), true; }
bool Affine(CTransMatrix3 &t, const double *v) { return t.Affine(v[0], v[1], v[2], v[3], v[4], v[5]), true; }

// The new step acts last: t <- G . t. Mult multiplies from the right, so it
// runs on a copy of G with t as its argument.
bool Matrix(CTransMatrix3 &t, const double *v) {
    CTransMatrix3 g(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
    g.Mult(t);
    t = g;
    return true;
}

// Whether a zero determinant is only an underflow: with each row scaled by
// a power of two (exact) to entries near 1 it is not zero.
bool UnderflowsToZero(const CTransMatrix3 &t) {
    // Scaling a row by a nonzero factor scales the determinant by it, so zero stays zero. With
    // diagonal 1e-200, 1e-200, 1 the product 1e-400 underflows, but the scaled entries lie in [1,
    // 2) and their product does not.
    CTransMatrix3 s = t;
    for (auto &row : s.m) {
        const double big = std::fmax(std::fabs(row[0]), std::fmax(std::fabs(row[1]), std::fabs(row[2])));
        // An all-zero or infinite row has no usable exponent and stays as it is.
        if (big > 0 && std::isfinite(big))
            for (double &v : row)
                v = std::ldexp(v, -std::ilogb(big));
    }
    return s.Determinant() != 0;
}

// Invert leaves a singular matrix as it is; the tool says so instead, and
// it refuses an inverse that doubles cannot hold.
bool Invert(CTransMatrix3 &t, const double * /*args*/) {
    if (!InverseProblem(t).empty())
        return false;
    t.Invert();
    return true;
}

// Each arity is the number of values its handler reads from v; a row with more than matrix's 9
// would need a larger kMaxArity.
const Operation kOperations[] = {
    {"translate", 2, "TX TY", Translate},
    {"scale", 2, "SX SY", Scale},
    {"rotate", 1, "RADIANS", Rotate},
    {"rotate-deg", 1, "DEGREES", RotateDegrees},
    {"xshear", 1, "H", XShear},
    {"yshear", 1, "H", YShear},
    {"affine", 6, "A B C D E F", Affine},
    {"matrix", 9, "M00 M01 M02 M10 M11 M12 M20 M21 M22", Matrix},
    {"invert", 0, "", Invert},
};

} // namespace

std::string InverseProblem(const CTransMatrix3 &t) {
    CTransMatrix3 inv = t;
    const double d = inv.Determinant();
    const std::string det = "the determinant of the transform so far ";
    // Zero is handled before the DBL_MIN test below, which it would also pass.
    if (std::isnan(d) || (d == 0 && !UnderflowsToZero(t)))
        return "the transform so far is singular (determinant " + NumberText(d) + ")";
    if (d == 0)
        return det + "underflows to 0 (it is not singular): its inverse cannot be computed in doubles";
    if (std::isinf(d))
        return det + "overflows to " + NumberText(d) + ": its inverse cannot be computed in doubles";
    // A subnormal determinant has lost precision: diagonal 1e-160, 1e-160, 1 gives about 1e-320,
    // below DBL_MIN (about 2.2e-308).
    if (std::fabs(d) < DBL_MIN)
        return det + "underflows to " + NumberText(d) + ": its inverse cannot be computed in doubles";
    // A normal determinant is not enough: diagonal 1e-310, 1e10, 1 has determinant 1e-300, yet
    // 1/1e-310 exceeds the largest double.
    inv.Invert();
    for (const auto &row : inv.m)
        for (double v : row)
            if (!std::isfinite(v))
                return "the inverse of the transform so far is not finite (determinant " + NumberText(d) + ")";
    return "";
}

// *unreadable stays true until every line has parsed, so a wrong pair count or a failed fit
// returns with it false.
bool FitPairs(
    std::string_view kind, const char *path, CTransMatrix3 *fit, double *rms, std::string *why, bool *unreadable) {
    *unreadable = true;
    *rms = std::numeric_limits<double>::quiet_NaN();
    std::ifstream in(path);
    if (!in) {
        *why = std::string("cannot read ") + path;
        return false;
    }
    std::vector<double> src, dst;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string text = line.substr(0, line.find('#'));
        double v[4];
        int got = 0;
        for (std::size_t at = 0; at < text.size();) {
            // Commas count as blanks here, so a run of separators is skipped as one.
            const std::size_t start = text.find_first_not_of(" \t\r,", at);
            if (start == std::string::npos)
                break;
            // Without a later separator the search gives npos, which min turns into the end of the
            // text.
            const std::size_t end = std::min(text.find_first_of(" \t\r,", start), text.size());
            // Testing got first keeps a fifth field from being written past v[3].
            if (got == 4 || ParseNumber(text.data() + start, text.data() + end, &v[got]) != NumberStatus::Ok) {
                *why = std::string(path) + ":" + std::to_string(number) + ": expected four numbers x y X Y";
                return false;
            }
            ++got;
            at = end;
        }
        if (got == 0)
            continue;
        if (got != 4) {
            *why = std::string(path) + ":" + std::to_string(number) + ": expected four numbers x y X Y";
            return false;
        }
        // Both arrays are flat, x before y, so pair k starts at index 2k in each.
        src.insert(src.end(), {v[0], v[1]});
        dst.insert(dst.end(), {v[2], v[3]});
    }
    *unreadable = false;
    const std::size_t n = src.size() / 2;
    bool found = false;
    // Only the least-squares solvers receive rms; any kind and count not matched here ends in the
    // else branch.
    if (kind == "affine" && n == 3)
        found = mivolane::FitAffine(src.data(), dst.data(), *fit);
    else if (kind == "affine" && n > 3)
        found = mivolane::FitAffineLsq(n, src.data(), dst.data(), *fit, rms);
    else if (kind == "similarity" && n >= 2)
        found = mivolane::FitSimilarityLsq(n, src.data(), dst.data(), *fit, rms);
    else if (kind == "projective" && n == 4)
        found = mivolane::FitProjective(src.data(), dst.data(), *fit);
    else {
        *why = std::string("fit ") + std::string(kind) + ": " + std::to_string(n) + " pairs in " + path + ", " +
               (kind == "projective" ? "need exactly 4"
                : kind == "affine"   ? "need 3 or more"
                                     : "need 2 or more");
        return false;
    }
    if (!found)
        *why =
            std::string("fit ") + std::string(kind) + ": no transform fits the pairs in " + path +
            (kind == "projective" ? " (three points of a quad are collinear)" : " (the source points are collinear)");
    return found;
}

// The match is exact and case-sensitive, and the pointer refers to the static table, so it stays
// valid and must not be freed.
const Operation *FindOperation(std::string_view name) {
    for (const Operation &o : kOperations)
        if (name == o.name)
            return &o;
    return nullptr;
}

} // namespace mvmap
