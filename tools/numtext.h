// Strict text <-> double conversions for mivolane-map. Every number is read
// completely or rejected, and written in the shortest form that reads back
// as the same double, so a mapped point can be fed back in without a bit
// changing.
#ifndef MIVOLANE_TOOLS_NUMTEXT_H
#define MIVOLANE_TOOLS_NUMTEXT_H

#include <cstddef>
#include <string>

namespace mvmap {

enum class NumberStatus { Ok, Malformed, OutOfRange };

// Parses all of [first, last) as one decimal number: an optional sign, digits
// with an optional point and exponent, or inf, infinity, nan (any case).
// Values whose magnitude overflows to infinity or underflows to zero are
// OutOfRange rather than silently rounded to a different order of magnitude.
NumberStatus ParseNumber(const char *first, const char *last, double *out);

// Shortest round-trip text; -0 keeps its sign, infinities are "inf" and
// "-inf", NaNs are "nan" or "-nan" (the payload is not written).
// buf must hold at least kNumberChars characters; returns the end.
constexpr std::size_t kNumberChars = 32;
char *FormatNumber(char *buf, double v);
std::string NumberText(double v);

enum class LineStatus { Ok, Empty, FieldCount, Malformed, OutOfRange, EmptyField };

struct LineResult {
    LineStatus status;
    int fields; // fields found (FieldCount)
    const char *bad; // offending field (Malformed, OutOfRange)
    std::size_t badLength;
};

// One line of a point file: two numbers separated by blanks (space, tab) or
// by one comma with optional blanks around it; '#' starts a comment; a
// trailing carriage return is ignored. Blank and comment-only lines are Empty.
LineResult ParsePointLine(const char *first, const char *last, double *x, double *y);

// The longest line of a point file, its newline not counted.
constexpr std::size_t kMaxLine = 65536;

enum class TextLine { Point, Empty, Bad };

// The line at *p in the text [*p, end), up to its newline or the end: a
// point into xy (Point), a blank or comment line (Empty), or Bad with what
// follows "FILE:LINE: " in *message. *p moves past the line unless it is
// bad. The one reading of point text, for the points and the picture.
TextLine NextPointLine(const char **p, const char *end, double xy[2], std::string *message);

// A field for an error message: at most 40 characters, unprintable ones as '?'.
std::string Quote(const char *first, std::size_t length);

} // namespace mvmap

#endif
