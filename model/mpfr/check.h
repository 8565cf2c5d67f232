// The reference model's side of a differential case (MPFR): what the case
// must produce, and Check(), which runs the library and the model on it and
// compares the results bit for bit.
#ifndef MIVOLANE_MODEL_CHECK_H
#define MIVOLANE_MODEL_CHECK_H

#include <string>

#include "case.h"

namespace mvdiff {

// What the reference model says the case must produce.
Outcome Expected(const Case &c);

// Returns true when the library and the model agree; otherwise appends what
// differed to report.
bool Check(const Case &c, std::string &report);

// The model's matrix after the case's member: the receiver, or the matrix a
// constructor builds.
void ModelMatrix(const Case &c, Bits m[9]);

// Checks the model against hand-worked values and the IEEE rules for signed
// zeros, underflow and overflow; appends any failure to report.
bool SelfCheck(std::string &report);

} // namespace mvdiff

#endif
