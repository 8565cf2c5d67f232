#include "files.h"

#include "messages.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mvmap {

namespace {

// The temporary picture, removed if a signal ends the tool before the
// rename; the handler touches nothing else and then dies of the signal.
char gTemporary[PATH_MAX];

// Every catchable signal whose default action ends the process, the tool's
// own faults and aborts included; the real-time ones are added at run time.
const int kEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

extern "C" void RemoveTemporary(int sig) {
    if (gTemporary[0])
        unlink(gTemporary);
    // SA_RESETHAND restored the default action: the signal, raised again
    // (or the fault, taken again on return), ends the process as it would have.
    raise(sig);
}

template <class F> void ForEachEndingSignal(F f) {
    for (int sig : kEndingSignals)
        f(sig);
#ifdef SIGRTMIN
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
        f(sig);
#endif
}

void WatchTemporary(const std::string &path) {
    if (path.size() >= sizeof gTemporary)
        return;
    std::memcpy(gTemporary, path.c_str(), path.size() + 1);
    ForEachEndingSignal([](int sig) {
        struct sigaction old, act = {};
        act.sa_handler = RemoveTemporary;
        act.sa_flags = SA_RESETHAND;
        sigemptyset(&act.sa_mask);
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) // keep what the caller chose
            sigaction(sig, &act, nullptr);
    });
}

void ForgetTemporary() {
    ForEachEndingSignal([](int sig) {
        struct sigaction old;
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == RemoveTemporary)
            std::signal(sig, SIG_DFL);
    });
    gTemporary[0] = '\0';
}

// The file a name finally stands for, its symbolic links followed by hand,
// so that a dangling link is kept and its target created; ELOOP after 40.
bool FollowLinks(std::string path, std::string *out) {
    for (int k = 0; k < 40; ++k) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *out = path;
            return true;
        }
        char link[PATH_MAX];
        const ssize_t n = readlink(path.c_str(), link, sizeof link - 1);
        if (n < 0)
            return false;
        link[n] = '\0';
        const std::string::size_type slash = path.rfind('/');
        path = link[0] == '/' || slash == std::string::npos ? std::string(link) : path.substr(0, slash + 1) + link;
    }
    errno = ELOOP;
    return false;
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
    std::string last;
    if ((name == "-" ? fstat(fd, &st) : stat(name.c_str(), &st)) == 0) {
        id.regular = S_ISREG(st.st_mode);
    } else if (errno == ENOENT && FollowLinks(name, &last) && !last.empty() && last.back() != '/') {
        // A dangling link names the entry it would create, as the picture
        // creates it: two links to one new file are the same output.
        const std::string::size_type slash = last.rfind('/');
        const std::string dir = slash == std::string::npos ? "." : last.substr(0, slash + 1);
        id.entry = last.substr(slash == std::string::npos ? 0 : slash + 1);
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
    auto fail = [&](const char *what) {
        Error({ShownName(name, true), what, std::strerror(errno)});
        return false;
    };
    // A FIFO, a pipe (/dev/fd/N, /dev/stdout, whose links read "pipe:[N]")
    // or a device: in place. The kernel follows the links here.
    struct stat st;
    if (stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        f_ = std::fopen(name.c_str(), "w");
        return f_ != nullptr || fail(": cannot open: ");
    }
    // Through a symbolic link, the file it points to is replaced, not the link.
    if (!FollowLinks(name, &target_))
        return fail(": cannot create: ");
    const bool exists = stat(target_.c_str(), &st) == 0;
    mode_t mode;
    if (exists) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    // A short name, so that a target of the longest legal name has a
    // temporary beside it. A directory that takes no new file is an error:
    // writing in place would empty the old picture before the run succeeds.
    const std::string::size_type slash = target_.rfind('/');
    std::string temp = (slash == std::string::npos ? "" : target_.substr(0, slash + 1)) + ".mivolane-XXXXXX";
    // Signals wait while the file is made and its handlers set, so that none
    // ends the tool between the two and leaves the file behind.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    const int fd = mkstemp(temp.data());
    if (fd >= 0) {
        temp_ = temp;
        WatchTemporary(temp_);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (fd < 0)
        return fail(": cannot create a temporary file beside it: ");
    if (fchmod(fd, mode) != 0 || !(f_ = fdopen(fd, "w"))) {
        fail(": cannot create: ");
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
