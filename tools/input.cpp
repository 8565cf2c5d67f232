/*
 * Opens an input, refuses a directory, and works out where its points begin: where the descriptor
 * stands, plus the header's length for a .npy file. The header is consumed by plain reads, so
 * after OpenInput the descriptor stands at the first point.
 */
#include "input.h"

#include "messages.h"
#include "npy_header.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mvmap {

ssize_t ReadSome(int fd, char *p, std::size_t n) {
    ssize_t k;
    do
        k = read(fd, p, n);
    while (k < 0 && errno == EINTR);
    return k;
}

ssize_t ReadFull(int fd, char *p, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        // A pipe may hand over fewer bytes than asked, so reading goes on behind those already
        // there.
        const ssize_t k = ReadSome(fd, p + got, n - got);
        if (k < 0)
            return -1;
        if (k == 0)
            break;
        got += static_cast<std::size_t>(k);
    }
    return static_cast<ssize_t>(got);
}

void CloseInput(Input &in) {
    // Descriptor 0 stays open, but the Input is marked closed all the same.
    if (in.fd > 0)
        close(in.fd);
    in.fd = -1;
}

bool OpenInput(const std::string &name, Format format, Input *in) {
    in->shown = ShownName(name, false);
    in->fd = name == "-" ? 0 : open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (in->fd < 0) {
        Error({in->shown, ": cannot open: ", std::strerror(errno)});
        return false;
    }
    struct stat st;
    const bool known = fstat(in->fd, &st) == 0;
    in->size = known && S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
    // Opening a directory read-only succeeds, so it has to be refused here.
    if (known && S_ISDIR(st.st_mode)) {
        Error({in->shown, ": read error: ", std::strerror(EISDIR)});
        CloseInput(*in);
        return false;
    }
    // Read from where the file stands, as a shell redirection leaves it.
    const off_t at = lseek(in->fd, 0, SEEK_CUR);
    // lseek gives -1 on a pipe, which counts as offset 0.
    in->offset = at > 0 ? static_cast<std::uint64_t>(at) : 0;
    if (format == Format::Npy) {
        std::uint64_t headerBytes = 0;
        if (!ReadNpyHeader(in->fd, in->shown, &headerBytes, &in->count)) {
            CloseInput(*in);
            return false;
        }
        in->offset += headerBytes;
        in->counted = true;
    }
    return true;
}

} // namespace mvmap
