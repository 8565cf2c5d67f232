// The block mapper of mivolane-map: a block of whole text lines or whole
// binary points, parsed, mapped and formatted into an output buffer of its
// own, on whichever thread holds it. Text is read by the one routine that
// also reads the picture's points (NextPointLine).
#ifndef MIVOLANE_TOOLS_BLOCK_MAPPER_H
#define MIVOLANE_TOOLS_BLOCK_MAPPER_H

#include <mivolane/TransMatrix3.h>

#include "cli.h"
#include "numtext.h"
#include "thread_pool.h"

#include <cstddef>
#include <string>
#include <vector>

namespace mvmap {

constexpr std::size_t kPointBytes = 16; // a binary point: x then y, little-endian binary64
constexpr std::size_t kTextPoint = 2 * kNumberChars + 2; // the longest text of a point

// A block of whole lines or whole binary points and what became of it. Its
// buffers are allocated once: a worker never allocates, and memory stays
// flat. They are doubles so that binary points are read in place.
struct Block : Job {
    std::vector<double> in;
    std::size_t size = 0; // bytes of in that belong to the block
    std::size_t start = 0, pos = 0; // the last call mapped in[start, pos)
    std::vector<double> out;
    std::size_t used = 0; // bytes of out written by the last call
    long lines = 0; // lines it mapped, up to a bad one
    std::size_t points = 0; // points it mapped
    bool bad = false;
    bool flush = false; // the input had no more bytes ready after it
    bool last = false; // the input ended with it
    std::string message; // for a bad line: what follows "FILE:LINE: "

    char *In() { return reinterpret_cast<char *>(in.data()); }
    char *Out() { return reinterpret_cast<char *>(out.data()); }
    std::size_t InBytes() const { return in.size() * sizeof(double); }
    std::size_t OutBytes() const { return out.size() * sizeof(double); }
};

// Maps b from b.pos on, in the input format given, into b.out in the output
// format: until the block's end, its first bad line (b.bad), or until b.out
// is full (the caller writes it and calls again). b.start is where it began.
void MapBlock(Block &b, const CTransMatrix3 &t, Format inputFormat, Format outputFormat, Mapping mapping);

// One point as the mapping maps it; the inverse gives NaN where no point
// maps to (x, y).
void MapPoint(const CTransMatrix3 &t, Mapping mapping, double x, double y, double *X, double *Y);

} // namespace mvmap

#endif
