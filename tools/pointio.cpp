#include "pointio.h"

#include <mivolane/mivolane.h>

#include "messages.h"
#include "numtext.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <new>
#include <poll.h>
#include <pthread.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace mvmap {

namespace {

const std::size_t kTextBlock = 64 << 10; // bytes of text per block
// Bytes of binary points per block: large where they are only copied and
// mapped, small where each point's text is 4 times their size.
const std::size_t kBinaryBlock = 1 << 20, kBinaryTextBlock = 64 << 10;
const std::size_t kPointBytes = 16;
const std::size_t kTextPoint = 2 * kNumberChars + 2; // the longest text of a point
// Blocks in flight at most, whatever -j says: beyond it more threads only
// cost memory, and -j 256 stays a few megabytes.
const std::size_t kMaxSlots = 32;

// Binary points are little-endian binary64 on every host.
// NOLINTNEXTLINE(readability-non-const-parameter): swapped in place on big-endian hosts
void ToLittleEndian(double *v, std::size_t n) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    for (std::size_t i = 0; i < n; ++i) {
        std::uint64_t u;
        std::memcpy(&u, &v[i], 8);
        u = __builtin_bswap64(u);
        std::memcpy(&v[i], &u, 8);
    }
#else
    (void)v;
    (void)n;
#endif
}

// Through the C library's batch kernel: the bits of TransformPoint.
void MapPoints(const CTransMatrix3 &t, const double *xy, double *out, std::size_t n) {
    mivolane_matrix m;
    std::memcpy(m.m, t.m, sizeof m.m);
    mivolane_map_points(&m, xy, out, n);
}

// ---- text, in blocks --------------------------------------------------------

// A block of whole lines or whole binary points and what became of it. Its
// buffers are allocated once: a worker never allocates, and memory stays
// flat. They are doubles so that binary points are read in place.
struct Block {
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
    bool ready = true; // not with a worker

    char *In() { return reinterpret_cast<char *>(in.data()); }
    char *Out() { return reinterpret_cast<char *>(out.data()); }
    std::size_t InBytes() const { return in.size() * sizeof(double); }
    std::size_t OutBytes() const { return out.size() * sizeof(double); }
};

std::string LineMessage(const LineResult &r) {
    switch (r.status) {
    case LineStatus::FieldCount:
        return "expected 2 numbers, got " + std::to_string(r.fields);
    case LineStatus::Malformed:
        return "malformed number " + Quote(r.bad, r.badLength);
    case LineStatus::OutOfRange:
        return "number out of range of a double " + Quote(r.bad, r.badLength);
    case LineStatus::EmptyField:
        return "empty field (a comma with no number on one side)";
    case LineStatus::Ok:
    case LineStatus::Empty:
        break;
    }
    return "";
}

std::string TooLong() { return "line longer than " + std::to_string(kMaxLine) + " bytes"; }

// One point line at [p, last), or a bad line's message.
bool ParseLine(const char *p, const char *last, double *xy, bool *empty, std::string *message) {
    if (static_cast<std::size_t>(last - p) > kMaxLine) {
        *message = TooLong();
        return false;
    }
    const LineResult r = ParsePointLine(p, last, &xy[0], &xy[1]);
    *empty = r.status == LineStatus::Empty;
    if (r.status != LineStatus::Ok && !*empty) {
        *message = LineMessage(r);
        return false;
    }
    return true;
}

// Parses, maps and formats the text block from pos on, until its end, its
// first bad line, or until out is full (the caller then calls again).
void MapTextBlock(Block &b, const CTransMatrix3 &t, Format outFormat) {
    const char *p = b.In() + b.pos, *end = b.In() + b.size;
    const std::size_t perPoint = outFormat == Format::Text ? kTextPoint : kPointBytes;
    char *o = b.Out(), *oend = o + b.OutBytes();
    while (p != end && oend - o >= static_cast<std::ptrdiff_t>(perPoint)) {
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char *last = nl ? nl : end;
        double xy[2];
        bool empty;
        if (!ParseLine(p, last, xy, &empty, &b.message)) {
            b.bad = true;
            break;
        }
        ++b.lines;
        p = nl ? nl + 1 : end;
        if (empty)
            continue;
        double m[2];
        t.TransformPoint(xy[0], xy[1], &m[0], &m[1]);
        ++b.points;
        if (outFormat == Format::Text) {
            o = FormatNumber(o, m[0]);
            *o++ = ' ';
            o = FormatNumber(o, m[1]);
            *o++ = '\n';
        } else {
            ToLittleEndian(m, 2);
            std::memcpy(o, m, kPointBytes);
            o += kPointBytes;
        }
    }
    b.pos = static_cast<std::size_t>(p - b.In());
    b.used = static_cast<std::size_t>(o - b.Out());
}

// The same for binary points, through the C library's batch kernel. The
// points are swapped to the host's order in place, where the picture takes
// them again.
void MapBinaryBlock(Block &b, const CTransMatrix3 &t, Format outFormat) {
    double *src = b.in.data() + b.pos / sizeof(double);
    std::size_t n = (b.size - b.pos) / kPointBytes;
    if (outFormat == Format::Text) {
        n = std::min(n, b.OutBytes() / kTextPoint);
        ToLittleEndian(src, 2 * n);
        char *o = b.Out();
        double m[2 * 256];
        for (std::size_t i = 0; i < n; i += 256) {
            const std::size_t k = std::min<std::size_t>(256, n - i);
            MapPoints(t, src + 2 * i, m, k);
            for (std::size_t j = 0; j < k; ++j) {
                o = FormatNumber(o, m[2 * j]);
                *o++ = ' ';
                o = FormatNumber(o, m[2 * j + 1]);
                *o++ = '\n';
            }
        }
        b.used = static_cast<std::size_t>(o - b.Out());
    } else {
        n = std::min(n, b.OutBytes() / kPointBytes);
        ToLittleEndian(src, 2 * n);
        MapPoints(t, src, b.out.data(), n);
        ToLittleEndian(b.out.data(), 2 * n);
        b.used = n * kPointBytes;
    }
    b.points = n;
    b.pos += n * kPointBytes;
}

void MapBlock(Block &b, const MapSettings &s) {
    b.start = b.pos;
    b.used = 0;
    b.lines = 0;
    b.points = 0;
    if (s.inputFormat == Format::Text)
        MapTextBlock(b, *s.transform, s.outputFormat);
    else
        MapBinaryBlock(b, *s.transform, s.outputFormat);
}

// Worker threads taking blocks in order. With no threads (or none that
// could be started) the blocks are mapped by the caller.
class Pool {
public:
    Pool(unsigned threads, const MapSettings &s) : s_(s) {
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setstacksize(&attr, 256 << 10); // MapBlock needs little; keeps memory flat
        for (unsigned k = 0; threads > 1 && k < threads; ++k) {
            pthread_t th;
            if (pthread_create(&th, &attr, &Pool::Main, this) != 0)
                break;
            threads_.push_back(th);
        }
        pthread_attr_destroy(&attr);
    }
    ~Pool() {
        {
            std::lock_guard<std::mutex> l(m_);
            stop_ = true;
        }
        work_.notify_all();
        for (pthread_t th : threads_)
            pthread_join(th, nullptr);
    }
    Pool(const Pool &) = delete;
    Pool &operator=(const Pool &) = delete;
    std::size_t Threads() const { return threads_.size(); }
    void Submit(Block *b) {
        b->ready = false;
        if (threads_.empty()) {
            MapBlock(*b, s_);
            b->ready = true;
            return;
        }
        {
            std::lock_guard<std::mutex> l(m_);
            queue_.push_back(b);
        }
        work_.notify_one();
    }
    void Wait(Block *b) {
        std::unique_lock<std::mutex> l(m_);
        done_.wait(l, [b] { return b->ready; });
    }

private:
    static void *Main(void *self) {
        static_cast<Pool *>(self)->Run();
        return nullptr;
    }
    void Run() {
        std::unique_lock<std::mutex> l(m_);
        while (true) {
            work_.wait(l, [this] { return stop_ || !queue_.empty(); });
            if (queue_.empty())
                return;
            Block *b = queue_.front();
            queue_.pop_front();
            l.unlock();
            MapBlock(*b, s_);
            l.lock();
            b->ready = true;
            done_.notify_all();
        }
    }
    const MapSettings &s_;
    std::vector<pthread_t> threads_;
    std::mutex m_;
    std::condition_variable work_, done_;
    std::deque<Block *> queue_;
    bool stop_ = false;
};

// read() retried when a signal interrupts it.
ssize_t ReadSome(int fd, char *p, std::size_t n) {
    ssize_t k;
    do
        k = read(fd, p, n);
    while (k < 0 && errno == EINTR);
    return k;
}

// n bytes unless the input ends first; -1 on a read error.
ssize_t ReadFull(int fd, char *p, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        const ssize_t k = ReadSome(fd, p + got, n - got);
        if (k < 0)
            return -1;
        if (k == 0)
            break;
        got += static_cast<std::size_t>(k);
    }
    return static_cast<ssize_t>(got);
}

// Whether a read would return at once; a pipe that waits for its writer
// does not, and what was read so far is written out then (tail -f).
bool Ready(int fd) {
    pollfd p = {fd, POLLIN, 0};
    return poll(&p, 1, 0) != 0;
}

std::string Offset(std::uint64_t at) { return ": byte offset " + std::to_string(at) + ": "; }

class Mapper {
public:
    Mapper(const MapSettings &s, Output &out, Input &in) : s_(s), out_(out), in_(in), pool_(Workers(s), s) {
        slots_.resize(pool_.Threads() ? std::min(2 * pool_.Threads(), kMaxSlots) : 1);
        const bool text = s.inputFormat == Format::Text;
        const bool binaryOut = s.outputFormat == Format::Binary;
        const std::size_t inBytes = text ? kMaxLine + kTextBlock + 1 : binaryOut ? kBinaryBlock : kBinaryTextBlock;
        const std::size_t outBytes = text        ? 2 * kTextBlock
                                     : binaryOut ? kBinaryBlock
                                                 : inBytes / kPointBytes * kTextPoint;
        for (Block &b : slots_) {
            b.in.resize((inBytes + 7) / 8);
            b.out.resize(outBytes / 8);
            b.message.reserve(128); // a bad line's message, without allocating on a worker
        }
        carry_.resize(inBytes);
    }

    bool Run() { return pool_.Threads() ? RunThreaded() : RunInline(); }

private:
    // Binary to binary runs at the speed of memory on one thread: more
    // threads only add hand-overs.
    static unsigned Workers(const MapSettings &s) {
        if (s.inputFormat != Format::Text && s.outputFormat == Format::Binary)
            return 1;
        return static_cast<unsigned>(std::min<std::size_t>(s.threads, kMaxSlots / 2));
    }

    // One thread: each block read, mapped and written in turn.
    bool RunInline() {
        Block &b = slots_[0];
        bool ok = true, more = true;
        while (ok && more) {
            more = Fill(b);
            if (b.size) {
                pool_.Submit(&b);
                pool_.Wait(&b);
                ok = Write(b);
            }
        }
        return Finish(ok);
    }

    // This thread reads and hands blocks to the workers, a writer thread
    // writes them in input order, so that reading and writing overlap.
    bool RunThreaded() {
        const std::size_t slots = slots_.size();
        pthread_t writer;
        if (pthread_create(&writer, nullptr, &Mapper::WriterMain, this) != 0)
            return RunInline();
        bool more = true;
        std::size_t submitted = 0;
        while (more) {
            {
                std::unique_lock<std::mutex> l(m_);
                cv_.wait(l, [&] { return failed_ || submitted - written_ < slots; });
                if (failed_)
                    break;
            }
            Block &b = slots_[submitted % slots];
            more = Fill(b);
            if (b.size) {
                pool_.Submit(&b);
                std::lock_guard<std::mutex> l(m_);
                submitted_ = ++submitted;
                cv_.notify_all();
            }
        }
        {
            std::lock_guard<std::mutex> l(m_);
            ended_ = true;
            cv_.notify_all();
        }
        pthread_join(writer, nullptr);
        for (Block &b : slots_) // after an error: let the workers finish
            pool_.Wait(&b);
        if (outOfMemory_)
            throw std::bad_alloc();
        return Finish(!failed_);
    }

    static void *WriterMain(void *self) {
        static_cast<Mapper *>(self)->WriterLoop();
        return nullptr;
    }
    void WriterLoop() {
        for (std::size_t k = 0;; ++k) {
            {
                std::unique_lock<std::mutex> l(m_);
                cv_.wait(l, [&] { return k < submitted_ || ended_; });
                if (k >= submitted_)
                    return;
            }
            Block &b = slots_[k % slots_.size()];
            pool_.Wait(&b);
            bool ok = false;
            try {
                ok = Write(b);
            } catch (const std::bad_alloc &) { // the picture; the reading thread reports it
                outOfMemory_ = true;
            }
            std::lock_guard<std::mutex> l(m_);
            ++written_;
            failed_ = !ok;
            cv_.notify_all();
            if (!ok)
                return;
        }
    }

    // What ended the input (a read error, a partial point, a short .npy
    // file) is reported after the points before it are written.
    bool Finish(bool ok) {
        if (ok && !end_.empty()) {
            Error({in_.shown, end_});
            ok = false;
        }
        return ok;
    }

    // At the end of the input: a regular file now shorter than when it was
    // opened lost points to another process, whether it was cut behind the
    // reader or ahead of it (the read then ends early, where it now ends).
    void CheckEnd() {
        struct stat st;
        if (fstat(in_.fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) < in_.size)
            end_ = Offset(static_cast<std::uint64_t>(st.st_size)) + "the file was truncated while it was read";
    }

    bool Fill(Block &b) {
        b.pos = 0;
        b.bad = false;
        b.flush = false;
        const bool more = s_.inputFormat == Format::Text ? FillText(b) : FillBinary(b);
        b.last = !more;
        return more;
    }

    // Moves the carried-over part line and newly read bytes into b, up to
    // its last newline; false at the end of the input or on a read error.
    bool FillText(Block &b) {
        char *p = b.In();
        std::memcpy(p, carry_.data(), carried_);
        std::size_t have = carried_;
        carried_ = 0;
        bool eof = false, newline = false; // the carried part has none
        while (!(newline && have >= kTextBlock) && !(!newline && have > kMaxLine)) {
            const std::size_t want = b.InBytes() - have;
            const ssize_t k = ReadSome(in_.fd, p + have, want);
            if (k < 0) {
                end_ = std::string(": read error: ") + std::strerror(errno);
                b.size = 0;
                return false;
            }
            if (k == 0) {
                eof = true;
                break;
            }
            newline = newline || std::memchr(p + have, '\n', static_cast<std::size_t>(k));
            have += static_cast<std::size_t>(k);
            if (newline && static_cast<std::size_t>(k) < want && !Ready(in_.fd)) {
                b.flush = true;
                break;
            }
        }
        std::size_t skip = 0;
        if (first_ && have >= 3 && std::memcmp(p, "\xef\xbb\xbf", 3) == 0) // a UTF-8 byte order mark
            skip = 3;
        first_ = false;
        if (eof) {
            CheckEnd();
            b.pos = b.start = skip;
            b.size = have;
            return false;
        }
        const char *nl = nullptr;
        for (std::size_t k = have; k > 0 && !nl; --k) // the last newline
            if (p[k - 1] == '\n')
                nl = p + k - 1;
        b.size = nl ? static_cast<std::size_t>(nl - p) + 1 : 0;
        b.pos = b.start = skip;
        carried_ = have - b.size;
        if (carried_ > kMaxLine) { // a line too long to be one: MapBlock reports it
            b.size = std::min(have, b.size + kMaxLine + 1);
            carried_ = 0;
            return false;
        }
        std::memcpy(carry_.data(), p + b.size, carried_);
        return true;
    }

    // Whole points into b, at most those a .npy header counts; false at the
    // end of the input or on a read error.
    bool FillBinary(Block &b) {
        char *p = b.In();
        std::memcpy(p, carry_.data(), carried_);
        std::size_t have = carried_, want = b.InBytes();
        carried_ = 0;
        b.size = 0;
        const std::uint64_t done = read_ / kPointBytes;
        if (in_.counted && in_.count - done < want / kPointBytes)
            want = static_cast<std::size_t>(in_.count - done) * kPointBytes;
        if (want == 0) { // every point the header counts: nothing may follow
            char c;
            const ssize_t k = ReadSome(in_.fd, &c, 1);
            if (k != 0)
                end_ = k < 0 ? std::string(": read error: ") + std::strerror(errno)
                             : Offset(in_.offset + read_) + "data after the " + std::to_string(in_.count) +
                                   " points of the header";
            return false;
        }
        bool eof = false;
        while (have < want) {
            const ssize_t k = ReadSome(in_.fd, p + have, want - have);
            if (k < 0) {
                end_ = std::string(": read error: ") + std::strerror(errno);
                return false;
            }
            if (k == 0) {
                eof = true;
                break;
            }
            have += static_cast<std::size_t>(k);
            if (have >= kPointBytes && have < want && !Ready(in_.fd)) {
                b.flush = true;
                break;
            }
        }
        b.size = have - have % kPointBytes;
        carried_ = have % kPointBytes;
        read_ += b.size;
        if (!eof) {
            std::memcpy(carry_.data(), p + b.size, carried_);
            return true;
        }
        // A truncation explains a partial point or a short count.
        const std::uint64_t at = in_.offset + read_;
        CheckEnd();
        if (!end_.empty())
            return false;
        if (carried_)
            end_ = Offset(at) + "incomplete point (" + std::to_string(carried_) + " of 16 bytes)";
        else if (in_.counted)
            end_ = Offset(at) + "file ends after " + std::to_string(read_ / kPointBytes) + " of " +
                   std::to_string(in_.count) + " points";
        return false;
    }

    // Writes what the last call mapped, and maps the rest of the block here
    // if its output did not fit.
    bool Write(Block &b) {
        while (true) {
            if (!out_.Write(b.Out(), b.used))
                return false;
            if (s_.svg)
                Picture(b);
            lines_ += b.lines;
            if (b.bad) {
                // A last line cut by a truncation: the truncation is told. The
                // reader set end_ before it handed over this block, its last.
                if (b.last && !end_.empty())
                    Error({in_.shown, end_});
                else
                    Error({in_.shown, ":", std::to_string(lines_ + 1), ": ", b.message});
                return false;
            }
            if (b.pos == b.size)
                return !b.flush || out_.Flush();
            MapBlock(b, s_);
        }
    }

    // The picture's points are taken again from the block (there are at
    // most its limit); beyond that they are only counted.
    void Picture(Block &b) {
        std::size_t added = 0;
        auto add = [&](double x, double y) {
            double m[2];
            s_.transform->TransformPoint(x, y, &m[0], &m[1]);
            s_.svg->Add(x, y, m[0], m[1]);
            ++added;
        };
        if (s_.inputFormat == Format::Text) {
            const char *p = b.In() + b.start, *end = b.In() + b.pos;
            std::string ignored;
            while (p != end && !s_.svg->Full()) {
                const char *nl = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
                const char *last = nl ? nl : end;
                double xy[2];
                bool empty;
                if (ParseLine(p, last, xy, &empty, &ignored) && !empty)
                    add(xy[0], xy[1]);
                p = nl ? nl + 1 : end;
            }
        } else {
            const double *xy = b.in.data() + b.start / sizeof(double);
            for (std::size_t k = 0; k < b.points && !s_.svg->Full(); ++k)
                add(xy[2 * k], xy[2 * k + 1]);
        }
        s_.svg->Skip(b.points - added);
    }

    const MapSettings &s_;
    Output &out_;
    Input &in_;
    Pool pool_;
    std::vector<Block> slots_;
    std::vector<char> carry_;
    std::size_t carried_ = 0;
    std::uint64_t read_ = 0; // bytes of binary points handed to blocks
    bool first_ = true; // before the first block of text
    std::string end_; // what ended the input, if not its end
    long lines_ = 0; // lines written (the writer's)
    // Between the reading and the writing thread:
    std::mutex m_;
    std::condition_variable cv_;
    std::size_t submitted_ = 0, written_ = 0; // blocks
    bool ended_ = false, failed_ = false, outOfMemory_ = false;
};

// The header's dictionary, a Python literal such as
// {'descr': '<f8', 'fortran_order': False, 'shape': (3, 2), }, read as one.
class NpyDict {
public:
    explicit NpyDict(std::string_view s) : p_(s.data()), end_(s.data() + s.size()) {}

    // Empty when the header is one NumPy could have written; else why not.
    std::string Parse() {
        if (!Take('{'))
            return "the header is not a dictionary";
        bool seen[3] = {false, false, false};
        while (!Take('}')) {
            std::string key;
            if (!String(&key) || !Take(':'))
                return "malformed header";
            const int k = key == "descr" ? 0 : key == "fortran_order" ? 1 : key == "shape" ? 2 : -1;
            if (k < 0)
                return "unexpected key " + Quote(key.data(), key.size());
            if (seen[k])
                return "key '" + key + "' given twice";
            seen[k] = true;
            if (!(k == 0 ? String(&descr) : k == 1 ? Bool(&fortran) : Shape()))
                return "malformed value of '" + key + "'";
            if (!Take(',')) {
                if (!Take('}'))
                    return "malformed header";
                break;
            }
        }
        Blank();
        if (p_ != end_)
            return "text after the header's dictionary";
        if (!seen[0] || !seen[1] || !seen[2])
            return std::string("no ") + (!seen[0] ? "descr" : !seen[1] ? "fortran_order" : "shape");
        if (descr != "<f8")
            return "dtype is not '<f8'";
        if (fortran)
            return "not in C order";
        if (dims != 2 || shape[1] != 2)
            return "shape is not (N, 2)";
        return "";
    }

    std::string descr;
    bool fortran = false;
    int dims = 0;
    std::uint64_t shape[2] = {0, 0};

private:
    void Blank() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r'))
            ++p_;
    }
    bool Take(char c) {
        Blank();
        if (p_ == end_ || *p_ != c)
            return false;
        ++p_;
        return true;
    }
    bool String(std::string *s) {
        Blank();
        if (p_ == end_ || (*p_ != '\'' && *p_ != '"'))
            return false;
        const char quote = *p_++, *first = p_;
        while (p_ != end_ && *p_ != quote && *p_ != '\\')
            ++p_;
        if (p_ == end_ || *p_ != quote)
            return false; // no escapes in a header NumPy writes
        s->assign(first, p_++);
        return true;
    }
    bool Bool(bool *b) {
        Blank();
        for (const std::string_view w : {"False", "True"})
            if (static_cast<std::size_t>(end_ - p_) >= w.size() && std::string_view(p_, w.size()) == w) {
                p_ += w.size();
                *b = w == "True";
                return p_ == end_ || !std::isalnum(static_cast<unsigned char>(*p_));
            }
        return false;
    }
    // (N, 2), (N,), (): whole numbers, an old L suffix allowed.
    bool Shape() {
        if (!Take('('))
            return false;
        while (!Take(')')) {
            Blank();
            std::uint64_t n = 0;
            const char *digits = p_;
            while (p_ != end_ && *p_ >= '0' && *p_ <= '9') {
                const unsigned d = static_cast<unsigned>(*p_++ - '0');
                if (n > (UINT64_MAX - d) / 10)
                    return false;
                n = n * 10 + d;
            }
            if (p_ == digits)
                return false;
            if (p_ != end_ && (*p_ == 'L' || *p_ == 'l'))
                ++p_;
            if (dims < 2)
                shape[dims] = n;
            ++dims;
            if (!Take(',')) {
                if (!Take(')'))
                    return false;
                break;
            }
        }
        return true;
    }

    const char *p_, *end_;
};

// The header of a NumPy .npy file: little-endian float64, C order, shape
// (N, 2); in->offset and in->count tell where the points start and how many.
bool ReadNpyHeader(Input *in) {
    unsigned char pre[12];
    auto bad = [&](const std::string &why) {
        Error({in->shown, ": not a NumPy file of shape (N, 2) and dtype '<f8': ", why});
        return false;
    };
    auto readError = [&] {
        Error({in->shown, ": read error: ", std::strerror(errno)});
        return false;
    };
    ssize_t got = ReadFull(in->fd, reinterpret_cast<char *>(pre), 10);
    if (got < 0)
        return readError();
    // The magic is compared as far as the file goes: a short file that
    // starts with it has its header cut off.
    const std::size_t compared = std::min<std::size_t>(static_cast<std::size_t>(got), 6);
    if (got == 0 || std::memcmp(pre, "\x93NUMPY", compared) != 0)
        return bad("no .npy magic");
    if (got != 10)
        return bad("header cut off");
    std::size_t length, start;
    if (pre[6] == 1) {
        length = pre[8] | static_cast<std::size_t>(pre[9]) << 8;
        start = 10;
    } else if (pre[6] == 2 || pre[6] == 3) {
        if ((got = ReadFull(in->fd, reinterpret_cast<char *>(pre + 10), 2)) != 2)
            return got < 0 ? readError() : bad("header cut off");
        length = pre[8] | static_cast<std::size_t>(pre[9]) << 8 | static_cast<std::size_t>(pre[10]) << 16 |
                 static_cast<std::size_t>(pre[11]) << 24;
        start = 12;
    } else {
        return bad("unknown format version " + std::to_string(pre[6]));
    }
    if (length > kMaxLine)
        return bad("header longer than " + std::to_string(kMaxLine) + " bytes");
    std::string h(length, '\0');
    if ((got = ReadFull(in->fd, h.data(), length)) != static_cast<ssize_t>(length))
        return got < 0 ? readError() : bad("header cut off");
    NpyDict d(h);
    const std::string why = d.Parse();
    if (!why.empty())
        return bad(why);
    in->offset += start + length;
    in->counted = true;
    in->count = d.shape[0];
    return true;
}

} // namespace

void CloseInput(Input &in) {
    if (in.fd > 0)
        close(in.fd);
    in.fd = -1;
}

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
    if (f_ != stdout && std::fclose(f_) != 0)
        Fail(errno);
    f_ = stdout;
    return !failed_;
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
    if (known && S_ISDIR(st.st_mode)) {
        Error({in->shown, ": read error: ", std::strerror(EISDIR)});
        CloseInput(*in);
        return false;
    }
    // Read from where the file stands, as a shell redirection leaves it.
    const off_t at = lseek(in->fd, 0, SEEK_CUR);
    in->offset = at > 0 ? static_cast<std::uint64_t>(at) : 0;
    if (format == Format::Npy && !ReadNpyHeader(in)) {
        CloseInput(*in);
        return false;
    }
    return true;
}

bool MapInput(Input &in, const MapSettings &s, Output &out) {
    if (s.svg)
        s.svg->StartPath();
    struct Closer {
        Input &in;
        ~Closer() { CloseInput(in); }
    } closer{in};
    return Mapper(s, out, in).Run();
}

} // namespace mvmap
