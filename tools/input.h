// The inputs of mivolane-map: a file or standard input, read with read()
// from where it stands, and a .npy header read when it is opened.
#ifndef MIVOLANE_TOOLS_INPUT_H
#define MIVOLANE_TOOLS_INPUT_H

#include "cli.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace mvmap {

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

// read() retried when a signal interrupts it.
ssize_t ReadSome(int fd, char *p, std::size_t n);

// n bytes unless the input ends first; -1 on a read error.
ssize_t ReadFull(int fd, char *p, std::size_t n);

} // namespace mvmap

#endif
