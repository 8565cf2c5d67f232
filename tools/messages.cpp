/*
 * Builds each message as one string before writing it, and makes file names fit to stand inside
 * such a line.
 */
#include "messages.h"

#include <cstdio>

namespace mvmap {

const char kProgram[] = "mivolane-map";

void Error(std::initializer_list<std::string_view> parts) {
    std::string line = std::string(kProgram) + ": ";
    for (std::string_view p : parts)
        line.append(p.data(), p.size());
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

std::string ShownName(const std::string &name, bool output) {
    if (name == "-")
        return output ? "<stdout>" : "<stdin>";
    // An empty name is not plain, so it shows as a pair of quotes.
    bool plain = !name.empty();
    // Bytes from 0x80 up count as plain, so UTF-8 names pass unchanged; with a signed char they
    // would fall below 0x20.
    for (unsigned char c : name)
        plain = plain && c >= 0x20 && c != 0x7f && c != '\'' && c != '\\';
    if (plain)
        return name;
    static const char hex[] = "0123456789abcdef";
    std::string q = "'";
    for (unsigned char c : name) {
        if (c == '\n') {
            q += "\\n";
        } else if (c == '\t') {
            q += "\\t";
        } else if (c == '\'' || c == '\\') {
            q += '\\';
            q += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            q += "\\x";
            // High digit first: 0x1b gives 1, then b.
            q += hex[c >> 4];
            q += hex[c & 15];
        } else {
            q += static_cast<char>(c);
        }
    }
    return q + "'";
}

} // namespace mvmap
