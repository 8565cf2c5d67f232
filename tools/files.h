// Files of mivolane-map beyond plain reading: the standard descriptors, the
// identity of a file (to refuse reading and writing the same one), and the
// picture, which replaces its target only when it is complete.
#ifndef MIVOLANE_TOOLS_FILES_H
#define MIVOLANE_TOOLS_FILES_H

#include <cstdio>
#include <string>

namespace mvmap {

// Puts a descriptor on each of 0, 1 and 2 that is closed, so that no file
// opened later takes its place; reading or writing it then fails (EBADF)
// instead of reaching that file. Call before opening anything.
void GuardStandardDescriptors();

// Device and inode of a regular file ("-" is the standard stream fd); other
// kinds of file (terminals, pipes, devices) have none and are never the same.
// A name not yet taken is identified by its directory and its last part.
struct FileId {
    bool regular = false;
    unsigned long long dev = 0, ino = 0;
    std::string entry; // the last part of a name not yet taken
    bool SameAs(const FileId &o) const {
        return regular && o.regular && dev == o.dev && ino == o.ino && entry == o.entry;
    }
};
FileId IdOf(const std::string &name, int fd);

// The --svg output. A regular file (or a name not yet taken) is written to a
// temporary file in the same directory, which Commit renames onto the name:
// an error or a crash never leaves a partial picture there. The new file gets
// the mode the target has, or 0666 less the umask if it is new; a symbolic
// link stays and its target is replaced (or created). A FIFO, a device and
// standard output ("-") are written in place. Every signal that ends the
// tool removes the temporary file.
class PictureFile {
public:
    PictureFile() = default;
    PictureFile(const PictureFile &) = delete;
    PictureFile &operator=(const PictureFile &) = delete;
    ~PictureFile() { Discard(); }

    // Opens the stream; false with a message on failure.
    bool Open(const std::string &name);
    std::FILE *Stream() const { return f_; }
    // Flushes, closes and renames into place; false with a message on failure.
    bool Commit();
    // Closes and removes the temporary file (in place: only closes).
    void Discard();

private:
    std::string name_, target_, temp_;
    std::FILE *f_ = nullptr;
};

} // namespace mvmap

#endif
