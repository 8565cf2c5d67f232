// Mapping a stream of points: text read in blocks (parsed, mapped and
// formatted on several threads, written in input order), raw binary64 pairs
// and NumPy .npy files. Memory stays bounded however long the input is.
#ifndef MIVOLANE_TOOLS_POINTIO_H
#define MIVOLANE_TOOLS_POINTIO_H

#include <mivolane/TransMatrix3.h>

#include "cli.h"
#include "svg_picture.h"

#include <cstddef>
#include <cstdio>
#include <string>

namespace mvmap {

// The longest line of a point file, its newline not counted.
constexpr std::size_t kMaxLine = 65536;

// Where mapped points go; the first failed write is reported, and every
// later one is refused so that the caller stops reading.
class Output {
public:
    Output(std::FILE *f, std::string shownName) : f_(f), name_(std::move(shownName)) {}
    bool Write(const char *p, std::size_t n);
    // Flushes (and closes unless standard output); false on any failure.
    bool Finish();
    bool Failed() const { return failed_; }

private:
    void Fail(int err);
    std::FILE *f_;
    std::string name_;
    bool failed_ = false;
};

struct MapSettings {
    const CTransMatrix3 *transform;
    Format inputFormat, outputFormat;
    unsigned threads; // 1: no worker threads
    SvgPicture *svg; // null: no picture
};

// Maps one input ("-" is standard input) to out; false after reporting a
// bad line, a read error or a write error.
bool MapInput(const std::string &name, const MapSettings &s, Output &out);

} // namespace mvmap

#endif
