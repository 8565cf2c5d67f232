/*
 * Write, Flush and Finish share one sticky flag that Fail sets, so only the first error prints a
 * message.
 */
#include "output.h"

#include "messages.h"

#include <cerrno>
#include <cstring>

namespace mvmap {

void Output::Fail(int err) {
    if (!failed_)
        Error({name_, ": write error: ", std::strerror(err ? err : EIO)});
    failed_ = true;
}

bool Output::Write(const char *p, std::size_t n) {
    if (failed_)
        return false;
    if (n && std::fwrite(p, 1, n, f_) != n)
        Fail(errno);
    return !failed_;
}

bool Output::Flush() {
    if (!failed_ && std::fflush(f_) != 0)
        Fail(errno);
    return !failed_;
}

bool Output::Finish() {
    if (!failed_ && std::fflush(f_) != 0)
        Fail(errno);
    // The file is closed even after a failed write; f_ then becomes stdout, so a second Finish
    // cannot close it again.
    if (f_ != stdout && std::fclose(f_) != 0)
        Fail(errno);
    f_ = stdout;
    return !failed_;
}

} // namespace mvmap
