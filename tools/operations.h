// The operations of mivolane-map's command line, each with its handler: the
// one table that both the parser and the help text's order follow.
#ifndef MIVOLANE_TOOLS_OPERATIONS_H
#define MIVOLANE_TOOLS_OPERATIONS_H

#include <mivolane/TransMatrix3.h>

#include <string>
#include <string_view>

namespace mvmap {

struct Operation {
    const char *name;
    int arity;
    const char *args; // the arguments' names, for messages
    // Applies the step to t, after the steps already in it; false (t
    // unchanged) when the step cannot be taken.
    bool (*apply)(CTransMatrix3 &t, const double *v);
};

constexpr int kMaxArity = 9;

// Why invert cannot take t: singular, a determinant that under- or
// overflows, an inverse that is not finite; empty when it can.
std::string InverseProblem(const CTransMatrix3 &t);

// The transform fitted to a file of point pairs, one "x y X Y" per line
// (blanks or commas between; '#' starts a comment): kind "affine" (3 pairs
// exactly, more by least squares), "similarity" (least squares, 2 or more)
// or "projective" (4 pairs). Each coefficient is the exact solution rounded
// once; *rms is the least-squares fits' bound on the RMS of the residuals
// (rounded up), NaN for the exact fits. false with *why set where the file
// cannot be read, a line is bad, or no transform exists (*unreadable says
// which kind of failure).
bool FitPairs(
    std::string_view kind, const char *path, CTransMatrix3 *fit, double *rms, std::string *why, bool *unreadable);

// The operation of that name, or null.
const Operation *FindOperation(std::string_view name);

} // namespace mvmap

#endif
