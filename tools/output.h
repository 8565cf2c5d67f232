// The points' output of mivolane-map, a standard stream or a file.
#ifndef MIVOLANE_TOOLS_OUTPUT_H
#define MIVOLANE_TOOLS_OUTPUT_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>

namespace mvmap {

// Where mapped points go; the first failed write is reported, and every
// later one is refused so that the caller stops reading.
class Output {
public:
    Output(std::FILE *f, std::string shownName) : f_(f), name_(std::move(shownName)) {}
    bool Write(const char *p, std::size_t n);
    // Hands what is buffered to the file, for a reader waiting on the input.
    bool Flush();
    // Flushes (and closes unless standard output); false on any failure.
    bool Finish();
    bool Failed() const { return failed_; }

private:
    void Fail(int err);
    std::FILE *f_;
    std::string name_;
    bool failed_ = false;
};

} // namespace mvmap

#endif
