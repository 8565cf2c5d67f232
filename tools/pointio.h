// Mapping a stream of points: text, raw binary64 pairs and NumPy .npy files,
// read in blocks from where the input stands, mapped and formatted on several
// threads and written in input order. Memory stays bounded however long the
// input is.
#ifndef MIVOLANE_TOOLS_POINTIO_H
#define MIVOLANE_TOOLS_POINTIO_H

#include <mivolane/TransMatrix3.h>

#include "cli.h"
#include "numtext.h"
#include "svg_picture.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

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

struct MapSettings {
    const CTransMatrix3 *transform;
    Format inputFormat, outputFormat;
    unsigned threads; // 1: no worker threads
    SvgPicture *svg; // null: no picture
};

// An input opened, and its .npy header read, before any output is created.
struct Input {
    std::string shown; // the name for messages
    int fd = -1;
    std::uint64_t offset = 0; // where its points start in the file (0 for a pipe)
    std::uint64_t size = 0; // of a regular file when opened (0 in /proc, though it is not empty)
    bool counted = false; // a .npy header gave the count
    std::uint64_t count = 0;
};

// Opens name ("-" is standard input) and reads its header; false after a
// message (a directory, a bad .npy header).
bool OpenInput(const std::string &name, Format format, Input *in);

// Closes an input opened by OpenInput (never standard input).
void CloseInput(Input &in);

// Maps the input to out and closes it; false after reporting a bad line, a
// read error or a write error. Throws std::bad_alloc when the picture cannot
// grow.
bool MapInput(Input &in, const MapSettings &s, Output &out);

} // namespace mvmap

#endif
