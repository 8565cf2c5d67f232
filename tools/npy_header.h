// The header of a NumPy .npy file, as mivolane-map takes it: versions 1 to
// 3, dtype '<f8', C order, shape (N, 2). Its dictionary is read as the
// Python literal it is, not matched as text.
#ifndef MIVOLANE_TOOLS_NPY_HEADER_H
#define MIVOLANE_TOOLS_NPY_HEADER_H

#include <cstdint>
#include <string>

namespace mvmap {

// Reads the header from fd: *headerBytes is its length, magic included,
// and *count the points that follow. False after a message that names the
// file as shown.
bool ReadNpyHeader(int fd, const std::string &shown, std::uint64_t *headerBytes, std::uint64_t *count);

} // namespace mvmap

#endif
