/*
 * Turns text into doubles and back with from_chars and to_chars, which ignore the locale.
 * NextPointLine cuts one line from a buffer, ParsePointLine splits it into fields using ScanNumber
 * and a character table, and LineMessage words a failure. ParseNumber uses the same ScanNumber for
 * text that must be one number and nothing else.
 */
#include "numtext.h"

#include <charconv>
#include <cstring>
#include <system_error>

namespace mvmap {

namespace {

// Reads the longest number at the start of [first, last) and returns its end
// (first when there is none); the caller decides whether what follows may
// follow a number.
const char *ScanNumber(const char *first, const char *last, double *out, NumberStatus *status) {
    // from_chars takes no '+'; allow exactly one in front of a digit, point
    // or letter, never "+-1" or "++1".
    const char *p = first;
    // In "+5" the sign is skipped; in "+-5" it is not, and from_chars then rejects it.
    if (p != last && *p == '+' && last - p > 1 && p[1] != '+' && p[1] != '-')
        ++p;
    double v = 0;
    std::from_chars_result r = std::from_chars(p, last, v, std::chars_format::general);
    if (r.ptr == p) {
        *status = NumberStatus::Malformed;
        // Returns first and not p, so a skipped '+' with no number behind it counts as nothing
        // read.
        return first;
    }
    *status = r.ec == std::errc::result_out_of_range ? NumberStatus::OutOfRange
              : r.ec == std::errc()                  ? NumberStatus::Ok
                                                     : NumberStatus::Malformed;
    *out = v;
    // After a range error too this lies past the number, so the caller can tell where it ends.
    return r.ptr;
}

} // namespace

// *out changes only on Ok. Text left over makes the whole malformed, as in "1.5x", even when the
// number before it is out of range.
NumberStatus ParseNumber(const char *first, const char *last, double *out) {
    NumberStatus status;
    double v = 0;
    if (ScanNumber(first, last, &v, &status) != last || first == last)
        return NumberStatus::Malformed;
    if (status == NumberStatus::Ok)
        *out = v;
    return status;
}

// Writes the shortest text that reads back as the same double. There is no terminating null: the
// returned pointer marks the end, and buf needs room for kNumberChars.
char *FormatNumber(char *buf, double v) {
    // to_chars already writes -0, inf, -inf, nan and -nan.
    return std::to_chars(buf, buf + kNumberChars, v).ptr;
}

std::string NumberText(double v) {
    char buf[kNumberChars];
    std::string text(buf, FormatNumber(buf, v));
    return text;
}

namespace {

// Character classes for the line scanner: a table keeps the per-character
// test to one load on the hot path.
enum : unsigned char { kField = 0, kBlank = 1, kStop = 2 }; // kStop: ',' and '#'

struct ClassTable {
    unsigned char c[256];
    // c() zeroes the table, so a character not named below is kField.
    constexpr ClassTable() : c() {
        for (const char b : {' ', '\t', '\r', '\v', '\f'})
            c[static_cast<unsigned char>(b)] = kBlank;
        c[static_cast<unsigned char>(',')] = kStop;
        c[static_cast<unsigned char>('#')] = kStop;
    }
};
constexpr ClassTable kClass;

// Without the cast a byte above 0x7f could become a negative index where char is signed.
unsigned char ClassOf(char ch) { return kClass.c[static_cast<unsigned char>(ch)]; }
bool IsBlank(char ch) { return ClassOf(ch) == kBlank; }

const char *SkipBlanks(const char *p, const char *last) {
    while (p != last && IsBlank(*p))
        ++p;
    return p;
}

} // namespace

// Blanks, or one comma with blanks around it, separate fields, and '#' ends the line. *x and *y
// may be written even when the line is refused: "1 2 3" fills both before the count fails.
LineResult ParsePointLine(const char *first, const char *last, double *x, double *y) {
    LineResult res{LineStatus::Ok, 0, nullptr, 0};
    const char *p = SkipBlanks(first, last);
    bool needField = false; // after a comma a field must follow
    double *targets[2] = {x, y};
    while (true) {
        if (p == last || *p == '#' || *p == ',') {
            // "1,,2" and "1," arrive here with needField set; ",1" is caught by the second half.
            if (needField || (p != last && *p == ',')) {
                res.status = LineStatus::EmptyField;
                return res;
            }
            break;
        }
        const char *tok = p;
        NumberStatus s = NumberStatus::Ok;
        // Fields after the second are only counted, so "1 2 x" is reported as 3 fields and not as
        // a malformed number.
        if (res.fields < 2) {
            // The number's own end, then it must be followed by a separator:
            // one pass over the digits.
            p = ScanNumber(tok, last, targets[res.fields], &s);
        }
        // In "1.5abc" the scan stops at 'a', which cannot follow a number. The loop below then
        // runs to the end of the field, so the message quotes all of it.
        if (p == tok || (p != last && ClassOf(*p) == kField))
            s = NumberStatus::Malformed;
        while (p != last && ClassOf(*p) == kField)
            ++p;
        if (s != NumberStatus::Ok && res.fields < 2) {
            res.status = s == NumberStatus::OutOfRange ? LineStatus::OutOfRange : LineStatus::Malformed;
            res.bad = tok;
            res.badLength = static_cast<std::size_t>(p - tok);
            return res;
        }
        ++res.fields;
        p = SkipBlanks(p, last);
        needField = p != last && *p == ',';
        if (needField)
            p = SkipBlanks(p + 1, last);
    }
    // A line of blanks or only a comment has no fields and is no error.
    if (res.fields == 0)
        res.status = LineStatus::Empty;
    else if (res.fields != 2)
        res.status = LineStatus::FieldCount;
    return res;
}

namespace {

// r.bad points into the line itself, so the buffer must still be there.
std::string LineMessage(const LineResult &r) {
    switch (r.status) {
    case LineStatus::FieldCount:
        return "expected 2 numbers, got " + std::to_string(r.fields);
    case LineStatus::Malformed:
        return "malformed number " + Quote(r.bad, r.badLength);
    case LineStatus::OutOfRange:
        return "number out of range of a double " + Quote(r.bad, r.badLength);
    case LineStatus::EmptyField:
        return "empty field (a comma with no number on one side)";
    case LineStatus::Ok:
    case LineStatus::Empty:
        break;
    }
    return "";
}

} // namespace

// Moves *p past the line only when it is accepted; on Bad it stays at the line's start. Without a
// newline everything up to end is taken as a whole line, so a line cut short by the buffer would
// be misread.
TextLine NextPointLine(const char **p, const char *end, double xy[2], std::string *message) {
    const char *nl = static_cast<const char *>(std::memchr(*p, '\n', static_cast<std::size_t>(end - *p)));
    const char *last = nl ? nl : end;
    if (static_cast<std::size_t>(last - *p) > kMaxLine) {
        *message = "line longer than " + std::to_string(kMaxLine) + " bytes";
        return TextLine::Bad;
    }
    const LineResult r = ParsePointLine(*p, last, &xy[0], &xy[1]);
    if (r.status != LineStatus::Ok && r.status != LineStatus::Empty) {
        *message = LineMessage(r);
        return TextLine::Bad;
    }
    *p = nl ? nl + 1 : end;
    return r.status == LineStatus::Ok ? TextLine::Point : TextLine::Empty;
}

// Shows at most 40 bytes, with "..." after a longer text. Each byte outside printable ASCII
// becomes one '?', so a two-byte UTF-8 character shows as two.
std::string Quote(const char *first, std::size_t length) {
    const std::size_t limit = 40;
    std::string s;
    for (std::size_t i = 0; i < length && i < limit; ++i) {
        unsigned char c = static_cast<unsigned char>(first[i]);
        s += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    }
    if (length > limit)
        s += "...";
    return "'" + s + "'";
}

} // namespace mvmap
