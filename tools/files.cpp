#include "files.h"

#include "messages.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mvmap {

namespace {

// The temporary picture, removed if a signal ends the tool before the
// rename; the handler touches nothing else and then dies of the signal.
char gTemporary[PATH_MAX];
const int kEndingSignals[] = {SIGHUP, SIGINT, SIGPIPE, SIGTERM};

extern "C" void RemoveTemporary(int sig) {
    if (gTemporary[0])
        unlink(gTemporary);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void WatchTemporary(const std::string &path) {
    if (path.size() >= sizeof gTemporary)
        return;
    std::memcpy(gTemporary, path.c_str(), path.size() + 1);
    for (int sig : kEndingSignals) {
        struct sigaction old;
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) // keep what the caller ignores
            std::signal(sig, RemoveTemporary);
    }
}

void ForgetTemporary() {
    for (int sig : kEndingSignals) {
        struct sigaction old;
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == RemoveTemporary)
            std::signal(sig, SIG_DFL);
    }
    gTemporary[0] = '\0';
}

} // namespace

void GuardStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // open returns the lowest free descriptor, which is fd; opened
            // for the other direction, so any use of it fails.
            int got = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
            if (got != fd && got >= 0)
                close(got);
        }
}

FileId IdOf(const std::string &name, int fd) {
    struct stat st = {};
    FileId id;
    if ((name == "-" ? fstat(fd, &st) : stat(name.c_str(), &st)) == 0) {
        id.regular = S_ISREG(st.st_mode);
    } else if (errno == ENOENT && !name.empty() && name.back() != '/') {
        const std::string::size_type slash = name.rfind('/');
        const std::string dir = slash == std::string::npos ? "." : name.substr(0, slash + 1);
        id.entry = name.substr(slash == std::string::npos ? 0 : slash + 1);
        id.regular = stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    id.dev = static_cast<unsigned long long>(st.st_dev);
    id.ino = static_cast<unsigned long long>(st.st_ino);
    return id;
}

bool PictureFile::Open(const std::string &name) {
    name_ = name;
    if (name == "-") {
        f_ = stdout;
        return true;
    }
    struct stat st;
    const bool exists = stat(name.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) { // a FIFO or a device: in place
        f_ = std::fopen(name.c_str(), "w");
        if (!f_)
            Error({ShownName(name, true), ": cannot open: ", std::strerror(errno)});
        return f_ != nullptr;
    }
    // Through a symbolic link, the file it points to is replaced, not the link.
    target_ = name;
    if (exists) {
        char *real = realpath(name.c_str(), nullptr);
        if (real) {
            target_ = real;
            std::free(real);
        }
    }
    mode_t mode;
    if (exists) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    const std::string::size_type slash = target_.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    std::string temp = dir + "." + base + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0 && exists && (errno == EACCES || errno == EROFS)) {
        // A file the user may write in a directory they may not: in place.
        f_ = std::fopen(name.c_str(), "w");
        if (!f_)
            Error({ShownName(name, true), ": cannot open: ", std::strerror(errno)});
        return f_ != nullptr;
    }
    if (fd < 0) {
        Error({ShownName(name, true), ": cannot create: ", std::strerror(errno)});
        return false;
    }
    temp_ = temp;
    WatchTemporary(temp_);
    if (fchmod(fd, mode) != 0 || !(f_ = fdopen(fd, "w"))) {
        Error({ShownName(name, true), ": cannot create: ", std::strerror(errno)});
        close(fd);
        Discard();
        return false;
    }
    return true;
}

bool PictureFile::Commit() {
    if (!f_)
        return false;
    std::FILE *f = f_;
    f_ = nullptr;
    bool ok = std::fflush(f) == 0 && !std::ferror(f);
    int err = errno;
    if (f != stdout) {
        if (std::fclose(f) != 0 && ok) {
            ok = false;
            err = errno;
        }
    }
    if (ok && !temp_.empty() && std::rename(temp_.c_str(), target_.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        Error({ShownName(name_, true), ": write error: ", std::strerror(err ? err : EIO)});
        Discard();
        return false;
    }
    ForgetTemporary();
    temp_.clear();
    return true;
}

void PictureFile::Discard() {
    if (f_ && f_ != stdout)
        std::fclose(f_);
    f_ = nullptr;
    if (!temp_.empty()) {
        unlink(temp_.c_str());
        ForgetTemporary();
    }
    temp_.clear();
}

} // namespace mvmap
