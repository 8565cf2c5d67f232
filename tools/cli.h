// The command line of mivolane-map: options, the operations composed into
// one transform, and the strict reading of every numeric option.
#ifndef MIVOLANE_TOOLS_CLI_H
#define MIVOLANE_TOOLS_CLI_H

#include <mivolane/TransMatrix3.h>

#include "svg_picture.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mvmap {

enum class Format { Text, Binary, Npy };

// How a point is mapped: by TransformPoint's formula, correctly rounded, or
// back through the transform by solving, correctly rounded.
enum class Mapping { Rule, Exact, Inverse };

struct Options {
    CTransMatrix3 transform;
    std::vector<std::string> inputs; // "-" is standard input
    std::string output = "-"; // "-" is standard output
    std::string svg; // empty: no picture; "-" is standard output
    bool printMatrix = false, printDeterminant = false, printShape = false, printParts = false;
    SvgShape svgShape = SvgShape::Points;
    std::size_t svgLimit = 10000;
    unsigned threads = 0; // 0: one per processor
    Format inputFormat = Format::Text, outputFormat = Format::Text;
    Mapping mapping = Mapping::Rule;
    std::string caption; // the command, cut to a readable length
    std::vector<std::string> fitLines; // each least-squares fit and its rms bound, which -m prints
};

enum class Command { Map, Help, Version, Exit };

// Parses argv into *o. Command::Exit means the command line was wrong or an
// operation failed: the message has been written and *status is set.
Command ParseArguments(int argc, char **argv, Options *o, int *status);

// A count in plain decimal digits, no sign, blank or suffix, at most max.
bool ParseCount(std::string_view s, unsigned long long max, unsigned long long *out);

constexpr int kInputError = 1; // a point file could not be read or has a bad line; a write failed
constexpr int kUsageError = 2; // the command line is wrong, or asks to invert a singular transform

} // namespace mvmap

#endif
