// Messages of mivolane-map: one line each on standard error, built from
// values (never from a format string), with file names quoted when they hold
// characters a terminal would act on.
#ifndef MIVOLANE_TOOLS_MESSAGES_H
#define MIVOLANE_TOOLS_MESSAGES_H

#include <initializer_list>
#include <string>
#include <string_view>

namespace mvmap {

extern const char kProgram[];

// "mivolane-map: " followed by the parts and a newline, written at once.
void Error(std::initializer_list<std::string_view> parts);

// A file name as shown in messages: "-" is "<stdin>" or "<stdout>"; a name
// that is empty or has control characters, a quote or a backslash is quoted, with each such
// character escaped ('a\nb', '\x1b[31m').
std::string ShownName(const std::string &name, bool output);

} // namespace mvmap

#endif
