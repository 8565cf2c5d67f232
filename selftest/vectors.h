// One known-answer vector as a line of text: a member, a rounding mode, the
// inputs the member reads and the results it must give, every double as the
// sixteen hexadecimal digits of its bit pattern:
//
//   Member mode [a 9 entries] [b 9 entries] [s args] : m 9 entries x mask [r scalars] [t truth]
//
// a is the receiver (a copy's source), b Mult's argument or a copy's old
// target, s the scalar arguments; m the matrix afterwards, x the entries that
// must keep their exact bits (bit k for entry k, NaN payloads included),
// r the determinant or the mapped point, t a predicate's result.
#ifndef MIVOLANE_SELFTEST_VECTORS_H
#define MIVOLANE_SELFTEST_VECTORS_H

#include <string>

#include "case.h"

namespace mvkat {

// Appends the vector's line, without its newline.
void Write(const mvdiff::Case &c, const mvdiff::Outcome &want, std::string &line);

// Reads a line written by Write; false with the reason in error otherwise.
bool Read(const std::string &line, mvdiff::Case &c, mvdiff::Outcome &want, std::string &error);

} // namespace mvkat

#endif
