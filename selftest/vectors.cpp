/*
 * Turns a test case and its expected outcome into one line of text and back. Both directions
 * consult the same member table for the input groups, so the line carries no lengths, and a change
 * to the order or the groups on one side must be made on the other. Doubles travel as bit
 * patterns, which keeps signed zeros and NaN payloads intact. Parsing stops at the first mismatch
 * with a message.
 */
#include "vectors.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace mvkat {

namespace {

using mvdiff::Bits;

// Digits are zero-padded to the fixed width that Hex demands: 1.0 becomes 3ff0000000000000. Each
// piece takes 18 bytes of buf, with its space and terminator.
void Append(std::string &line, char key, const Bits *v, int n) {
    line += ' ';
    line += key;
    char buf[20];
    for (int i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, " %016" PRIx64, v[i]);
        line += buf;
    }
}

// Checking length and digits first means strtoull can meet no sign, prefix or overflow. Upper-case
// digits are refused.
bool Hex(std::istringstream &in, Bits &v) {
    std::string word;
    if (!(in >> word) || word.size() != 16 || word.find_first_not_of("0123456789abcdef") != std::string::npos)
        return false;
    v = std::strtoull(word.c_str(), nullptr, 16);
    return true;
}

// Stores values as it goes, so after a failure v may be partly filled and must not be used.
bool Group(std::istringstream &in, char key, Bits *v, int n, std::string &error) {
    std::string word;
    if (!(in >> word) || word != std::string(1, key)) {
        error = std::string("expected '") + key + "', found '" + word + "'";
        return false;
    }
    for (int i = 0; i < n; ++i)
        if (!Hex(in, v[i])) {
            error = std::string("'") + key + "' needs " + std::to_string(n) + " bit patterns of 16 hex digits";
            return false;
        }
    return true;
}

// Read takes the count from the member, while Write takes it from the outcome; they must agree for
// a line to be read back.
int ScalarCount(int member) { return member == mvdiff::kDeterminant ? 1 : member == mvdiff::kTransformPoint ? 2 : 0; }

bool IsPredicate(int member) {
    return member == mvdiff::kIsDiagnoal || member == mvdiff::kIsIdentity || member == mvdiff::kIsSample;
}

} // namespace

void Write(const mvdiff::Case &c, const mvdiff::Outcome &want, std::string &line) {
    const mvdiff::MemberInfo &in = mvdiff::Info(c.member);
    line += in.name;
    line += ' ';
    line += mvdiff::ModeName(c.mode);
    if (in.a)
        Append(line, 'a', c.a, 9);
    if (in.b)
        Append(line, 'b', c.b, 9);
    if (in.args)
        Append(line, 's', c.arg, in.args);
    line += " :";
    Append(line, 'm', want.m, 9);
    // Each moved[k] must be 0 or 1, or it would spill into another entry's bit. Entries 0 and 8
    // alone give " x 101".
    unsigned mask = 0;
    for (int k = 0; k < 9; ++k)
        mask |= unsigned(want.moved[k]) << k;
    char buf[16];
    std::snprintf(buf, sizeof buf, " x %03x", mask);
    line += buf;
    if (want.scalarCount)
        Append(line, 'r', want.scalar, want.scalarCount);
    if (want.hasTruth)
        line += want.truth ? " t 1" : " t 0";
}

bool Read(const std::string &line, mvdiff::Case &c, mvdiff::Outcome &want, std::string &error) {
    std::istringstream in(line);
    std::string name, mode, word;
    in >> name >> mode;
    // Clears whatever a reused object held, since groups the member doesn't read are not assigned
    // below.
    c = mvdiff::Case();
    want = mvdiff::Outcome();
    c.member = mvdiff::MemberFromName(name);
    c.mode = mvdiff::ModeFromName(mode);
    // Must come before Info, which is given the member as its argument.
    if (c.member < 0 || c.mode < 0) {
        error = "unknown member or rounding mode '" + name + " " + mode + "'";
        return false;
    }
    const mvdiff::MemberInfo &info = mvdiff::Info(c.member);
    // An input group that the member doesn't read isn't skipped: its key fails the ':' check that
    // follows.
    if ((info.a && !Group(in, 'a', c.a, 9, error)) || (info.b && !Group(in, 'b', c.b, 9, error)) ||
        (info.args && !Group(in, 's', c.arg, info.args, error)))
        return false;
    if (!(in >> word) || word != ":") {
        error = "expected ':' after the inputs";
        return false;
    }
    if (!Group(in, 'm', want.m, 9, error))
        return false;
    std::string mask;
    // Three digits can hold twelve bits but there are nine entries, so "3ff" is refused although
    // its digits are valid.
    if (!(in >> word >> mask) || word != "x" || mask.size() != 3 ||
        mask.find_first_not_of("0123456789abcdef") != std::string::npos ||
        std::strtoul(mask.c_str(), nullptr, 16) > 0x1ff) {
        error = "expected 'x' and the mask of the exact entries (3 hex digits)";
        return false;
    }
    for (int k = 0; k < 9; ++k)
        want.moved[k] = (std::strtoul(mask.c_str(), nullptr, 16) >> k) & 1;
    want.scalarCount = ScalarCount(c.member);
    if (want.scalarCount && !Group(in, 'r', want.scalar, want.scalarCount, error))
        return false;
    want.hasTruth = IsPredicate(c.member);
    if (want.hasTruth &&
        (!(in >> word) || word != "t" || !(in >> want.truth) || (want.truth != 0 && want.truth != 1))) {
        error = "expected 't' and 0 or 1";
        return false;
    }
    // Any further word makes the line invalid; trailing spaces don't.
    if (in >> word) {
        error = "unexpected '" + word + "' at the end";
        return false;
    }
    return true;
}

} // namespace mvkat
