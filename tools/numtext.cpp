#include "numtext.h"

#include <charconv>
#include <cstring>
#include <system_error>

namespace mvmap {

NumberStatus ParseNumber(const char *first, const char *last, double *out) {
    // from_chars takes no '+'; allow exactly one in front of a digit, point
    // or letter, never "+-1" or "++1".
    if (first != last && *first == '+' && last - first > 1 && first[1] != '+' && first[1] != '-')
        ++first;
    double v = 0;
    std::from_chars_result r = std::from_chars(first, last, v, std::chars_format::general);
    if (r.ptr != last || first == last)
        return NumberStatus::Malformed;
    if (r.ec == std::errc::result_out_of_range)
        return NumberStatus::OutOfRange;
    if (r.ec != std::errc())
        return NumberStatus::Malformed;
    *out = v;
    return NumberStatus::Ok;
}

char *FormatNumber(char *buf, double v) {
    // to_chars already writes -0, inf, -inf, nan and -nan.
    return std::to_chars(buf, buf + kNumberChars, v).ptr;
}

std::string NumberText(double v) {
    char buf[kNumberChars];
    return std::string(buf, FormatNumber(buf, v));
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

const char *SkipBlanks(const char *p, const char *last) {
    while (p != last && IsBlank(*p))
        ++p;
    return p;
}

} // namespace

LineResult ParsePointLine(const char *first, const char *last, double *x, double *y) {
    LineResult res{LineStatus::Ok, 0, nullptr, 0};
    const char *p = SkipBlanks(first, last);
    bool needField = false; // after a comma a field must follow
    double *targets[2] = {x, y};
    while (true) {
        if (p == last || *p == '#' || *p == ',') {
            if (needField || (p != last && *p == ',')) {
                res.status = LineStatus::EmptyField;
                return res;
            }
            break;
        }
        const char *tok = p;
        while (p != last && !IsBlank(*p) && *p != ',' && *p != '#')
            ++p;
        if (res.fields < 2 && res.status == LineStatus::Ok) {
            NumberStatus s = ParseNumber(tok, p, targets[res.fields]);
            if (s != NumberStatus::Ok) {
                res.status = s == NumberStatus::OutOfRange ? LineStatus::OutOfRange : LineStatus::Malformed;
                res.bad = tok;
                res.badLength = static_cast<std::size_t>(p - tok);
                return res;
            }
        }
        ++res.fields;
        p = SkipBlanks(p, last);
        needField = p != last && *p == ',';
        if (needField)
            p = SkipBlanks(p + 1, last);
    }
    if (res.fields == 0)
        res.status = LineStatus::Empty;
    else if (res.fields != 2)
        res.status = LineStatus::FieldCount;
    return res;
}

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
