#include "pointio.h"

#include <mivolane/mivolane.h>

#include "messages.h"
#include "numtext.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace mvmap {

namespace {

const std::size_t kTextBlock = 64 << 10; // bytes of text per block
const std::size_t kBinaryPoints = 1 << 16; // points per binary read
const std::size_t kPointBytes = 16;

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr bool kLittleEndian = false;
#else
constexpr bool kLittleEndian = true;
#endif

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

// A block of whole lines and what became of it. Its buffers are allocated
// once: a worker never allocates, and memory stays flat.
struct Block {
    std::vector<char> in;
    std::size_t size = 0; // bytes of in that belong to the block
    std::size_t start = 0, pos = 0; // the last call mapped in[start, pos)
    std::vector<char> out;
    std::size_t used = 0; // bytes of out written by the last call
    long lines = 0; // lines it mapped, up to a bad one
    std::size_t points = 0; // points it mapped
    bool bad = false;
    std::string message; // for a bad line: what follows "FILE:LINE: "
    bool ready = true; // not with a worker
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

// Parses, maps and formats the block from pos on, until its end, its first
// bad line, or until out is full (the caller then calls again).
void MapBlock(Block &b, const CTransMatrix3 &t, Format outFormat) {
    b.start = b.pos;
    b.used = 0;
    b.lines = 0;
    b.points = 0;
    const char *p = b.in.data() + b.pos, *end = b.in.data() + b.size;
    const std::size_t perPoint = outFormat == Format::Text ? 2 * kNumberChars + 2 : kPointBytes;
    char *o = b.out.data(), *oend = o + b.out.size();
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
    b.pos = static_cast<std::size_t>(p - b.in.data());
    b.used = static_cast<std::size_t>(o - b.out.data());
}

// Worker threads taking blocks in order. With no threads (or none that
// could be started) the blocks are mapped by the caller.
class Pool {
public:
    Pool(unsigned threads, const CTransMatrix3 &t, Format outFormat) : t_(t), outFormat_(outFormat) {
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
    std::size_t Threads() const { return threads_.size(); }
    void Submit(Block *b) {
        b->ready = false;
        if (threads_.empty()) {
            MapBlock(*b, t_, outFormat_);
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
            MapBlock(*b, t_, outFormat_);
            l.lock();
            b->ready = true;
            done_.notify_all();
        }
    }
    const CTransMatrix3 &t_;
    Format outFormat_;
    std::vector<pthread_t> threads_;
    std::mutex m_;
    std::condition_variable work_, done_;
    std::deque<Block *> queue_;
    bool stop_ = false;
};

class TextMapper {
public:
    TextMapper(const MapSettings &s, Output &out, std::FILE *in, std::string shown)
        : s_(s), out_(out), in_(in), shown_(std::move(shown)), pool_(s.threads, *s.transform, s.outputFormat) {
        slots_.resize(pool_.Threads() ? 2 * pool_.Threads() : 1);
        for (Block &b : slots_) {
            b.in.resize(kMaxLine + kTextBlock + 1);
            b.out.resize(2 * kTextBlock); // the text of a block fits, as a rule
        }
        carry_.resize(kMaxLine + kTextBlock + 1);
    }

    bool Run() { return pool_.Threads() ? RunThreaded() : RunInline(); }

private:
    // One thread: each block read, mapped and written in turn.
    bool RunInline() {
        Block &b = slots_[0];
        bool ok = true, more = true, readError = false;
        int err = 0;
        while (ok && more) {
            more = Fill(b, &readError, &err);
            if (b.size && !readError) {
                b.pos = 0;
                b.bad = false;
                pool_.Submit(&b);
                ok = Write(b);
            }
        }
        return Finish(ok, readError, err);
    }

    // This thread reads and hands blocks to the workers, a writer thread
    // writes them in input order, so that reading and writing overlap.
    bool RunThreaded() {
        const std::size_t slots = slots_.size();
        pthread_t writer;
        if (pthread_create(&writer, nullptr, &TextMapper::WriterMain, this) != 0)
            return RunInlineWithPool();
        bool more = true, readError = false;
        int err = 0;
        std::size_t submitted = 0;
        while (more) {
            {
                std::unique_lock<std::mutex> l(m_);
                cv_.wait(l, [&] { return failed_ || submitted - written_ < slots; });
                if (failed_)
                    break;
            }
            Block &b = slots_[submitted % slots];
            more = Fill(b, &readError, &err);
            if (b.size && !readError) {
                b.pos = 0;
                b.bad = false;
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
        return Finish(!failed_, readError, err);
    }

    static void *WriterMain(void *self) {
        static_cast<TextMapper *>(self)->WriterLoop();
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
            const bool ok = Write(b);
            std::lock_guard<std::mutex> l(m_);
            ++written_;
            failed_ = !ok;
            cv_.notify_all();
            if (!ok)
                return;
        }
    }

    // The threaded loop without a writer thread (one could not be started).
    bool RunInlineWithPool() {
        std::size_t next = 0, inFlight = 0;
        bool ok = true, more = true, readError = false;
        int err = 0;
        while (ok && (more || inFlight)) {
            if (more && inFlight < slots_.size()) {
                Block &b = slots_[(next + inFlight) % slots_.size()];
                more = Fill(b, &readError, &err);
                if (b.size && !readError) {
                    b.pos = 0;
                    b.bad = false;
                    pool_.Submit(&b);
                    ++inFlight;
                }
                continue;
            }
            Block &b = slots_[next];
            pool_.Wait(&b);
            ok = Write(b);
            next = (next + 1) % slots_.size();
            --inFlight;
        }
        for (; inFlight; --inFlight, next = (next + 1) % slots_.size())
            pool_.Wait(&slots_[next]); // after an error: let the workers finish
        return Finish(ok, readError, err);
    }

    bool Finish(bool ok, bool readError, int err) {
        if (ok && readError) { // the points before it are written first
            Error({shown_, ": read error: ", std::strerror(err)});
            ok = false;
        }
        return ok;
    }

    // Moves the carried-over part line and newly read bytes into b, up to
    // its last newline; false at the end of the input or on a read error.
    bool Fill(Block &b, bool *readError, int *err) {
        std::memcpy(b.in.data(), carry_.data(), carried_);
        std::size_t have = carried_;
        carried_ = 0;
        bool eof = false;
        while (have < kTextBlock && !eof) {
            const std::size_t n = std::fread(b.in.data() + have, 1, b.in.size() - have, in_);
            have += n;
            if (n == 0) {
                if (std::ferror(in_)) {
                    *readError = true;
                    *err = errno;
                    return false;
                }
                eof = true;
            }
        }
        if (eof) {
            b.size = have;
            return false;
        }
        const void *nl = nullptr;
        for (std::size_t k = have; k > 0 && !nl; --k) // the last newline
            if (b.in[k - 1] == '\n')
                nl = &b.in[k - 1];
        b.size = nl ? static_cast<std::size_t>(static_cast<const char *>(nl) - b.in.data()) + 1 : 0;
        carried_ = have - b.size;
        if (carried_ > kMaxLine) { // a line too long to be one: MapBlock reports it
            b.size = std::min(have, b.size + kMaxLine + 1);
            carried_ = 0;
            return false;
        }
        std::memcpy(carry_.data(), b.in.data() + b.size, carried_);
        return true;
    }

    // Writes what the last call mapped, and maps the rest of the block here
    // if its output did not fit.
    bool Write(Block &b) {
        while (true) {
            if (!out_.Write(b.out.data(), b.used))
                return false;
            if (s_.svg)
                Picture(b);
            lines_ += b.lines;
            if (b.bad) {
                Error({shown_, ":", std::to_string(lines_ + 1), ": ", b.message});
                return false;
            }
            if (b.pos == b.size)
                return true;
            MapBlock(b, *s_.transform, s_.outputFormat);
        }
    }

    // The picture's points are taken again from the text (there are at most
    // its limit); beyond that they are only counted.
    void Picture(const Block &b) {
        const char *p = b.in.data() + b.start, *end = b.in.data() + b.pos;
        std::size_t added = 0;
        std::string ignored;
        while (p != end && !s_.svg->Full()) {
            const char *nl = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            const char *last = nl ? nl : end;
            double xy[2], m[2];
            bool empty;
            if (ParseLine(p, last, xy, &empty, &ignored) && !empty) {
                s_.transform->TransformPoint(xy[0], xy[1], &m[0], &m[1]);
                s_.svg->Add(xy[0], xy[1], m[0], m[1]);
                ++added;
            }
            p = nl ? nl + 1 : end;
        }
        s_.svg->Skip(b.points - added);
    }

    const MapSettings &s_;
    Output &out_;
    std::FILE *in_;
    std::string shown_;
    Pool pool_;
    std::vector<Block> slots_;
    std::vector<char> carry_;
    std::size_t carried_ = 0;
    long lines_ = 0; // lines written (the writer's)
    // Between the reading and the writing thread:
    std::mutex m_;
    std::condition_variable cv_;
    std::size_t submitted_ = 0, written_ = 0; // blocks
    bool ended_ = false, failed_ = false;
};

// ---- binary -----------------------------------------------------------------

std::size_t ReadFull(std::FILE *in, char *p, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        const std::size_t k = std::fread(p + got, 1, n - got, in);
        if (k == 0)
            break;
        got += k;
    }
    return got;
}

// The bytes of a binary input. A regular file is mapped window by window
// and its points read in place, one copy fewer than reading them into a
// buffer; other inputs (pipes, devices) are read into a buffer.
class BinarySource {
public:
    BinarySource(std::FILE *in, std::uint64_t base) : in_(in), pos_(base) {
        struct stat st;
        mapped_ = kLittleEndian && base % alignof(double) == 0 && fstat(fileno(in), &st) == 0 && S_ISREG(st.st_mode) &&
                  static_cast<std::uint64_t>(st.st_size) >= base;
        if (mapped_)
            size_ = static_cast<std::uint64_t>(st.st_size);
        else
            buf_.resize(2 * kBinaryPoints);
    }
    ~BinarySource() { Unmap(); }
    BinarySource(const BinarySource &) = delete;
    BinarySource &operator=(const BinarySource &) = delete;

    // Up to want bytes (a multiple of 16) at *p; fewer only at the end of
    // the input. False on a read error, with errno set.
    bool Next(std::size_t want, const double **p, std::size_t *got) {
        if (mapped_ && Window(want, p, got))
            return true;
        *got = ReadFull(in_, reinterpret_cast<char *>(buf_.data()), want);
        ToLittleEndian(buf_.data(), *got / 8); // the same swap reads them
        *p = buf_.data();
        return !std::ferror(in_);
    }
    bool AtEnd() { return mapped_ ? pos_ >= size_ : std::fgetc(in_) == EOF; }

private:
    static constexpr std::uint64_t kWindow = 16 << 20; // a multiple of the page size and of 16

    bool Window(std::size_t want, const double **p, std::size_t *got) {
        if (pos_ >= size_) {
            *got = 0;
            return true;
        }
        if (!map_ || pos_ < mapStart_ || pos_ + kPointBytes > mapStart_ + mapLength_) {
            Unmap();
            const std::uint64_t page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
            mapStart_ = pos_ / page * page;
            mapLength_ = static_cast<std::size_t>(std::min(kWindow, size_ - mapStart_));
            void *m = mmap(nullptr, mapLength_, PROT_READ, MAP_PRIVATE, fileno(in_), static_cast<off_t>(mapStart_));
            if (m == MAP_FAILED) { // read it instead, from where the mapping stopped
                mapped_ = false;
                buf_.resize(2 * kBinaryPoints);
                fseeko(in_, static_cast<off_t>(pos_), SEEK_SET); // a regular file: it seeks
                return false;
            }
            map_ = static_cast<const char *>(m);
            madvise(m, mapLength_, MADV_SEQUENTIAL | MADV_WILLNEED);
        }
        std::uint64_t avail = mapStart_ + mapLength_ - pos_;
        if (mapStart_ + mapLength_ < size_) // whole points only, but at the end
            avail -= avail % kPointBytes;
        *got = static_cast<std::size_t>(std::min<std::uint64_t>(want, avail));
        *p = reinterpret_cast<const double *>(map_ + (pos_ - mapStart_));
        pos_ += *got;
        return true;
    }
    void Unmap() {
        if (map_)
            munmap(const_cast<char *>(map_), mapLength_);
        map_ = nullptr;
    }

    std::FILE *in_;
    std::uint64_t pos_, size_ = 0;
    bool mapped_;
    std::vector<double> buf_;
    const char *map_ = nullptr;
    std::uint64_t mapStart_ = 0;
    std::size_t mapLength_ = 0;
};

// Reads points until the end of the input or, if count is not null, *count
// points; the offset of the first point is base.
bool MapBinary(std::FILE *in,
               const std::string &shown,
               const MapSettings &s,
               Output &out,
               std::uint64_t base,
               const std::uint64_t *count) {
    BinarySource source(in, base);
    std::vector<double> mapped(2 * kBinaryPoints);
    std::vector<char> text(s.outputFormat == Format::Text ? kBinaryPoints * (2 * kNumberChars + 2) : 0);
    std::uint64_t done = 0;
    while (!count || done < *count) {
        std::size_t want = kBinaryPoints * kPointBytes;
        if (count && *count - done < kBinaryPoints)
            want = static_cast<std::size_t>(*count - done) * kPointBytes;
        const double *src = nullptr;
        std::size_t got = 0;
        if (!source.Next(want, &src, &got)) {
            Error({shown, ": read error: ", std::strerror(errno)});
            return false;
        }
        const std::size_t n = got / kPointBytes;
        MapPoints(*s.transform, src, mapped.data(), n);
        if (s.svg) {
            std::size_t k = 0;
            for (; k < n && !s.svg->Full(); ++k)
                s.svg->Add(src[2 * k], src[2 * k + 1], mapped[2 * k], mapped[2 * k + 1]);
            s.svg->Skip(n - k);
        }
        bool written;
        if (s.outputFormat == Format::Text) {
            char *o = text.data();
            for (std::size_t i = 0; i < n; ++i) {
                o = FormatNumber(o, mapped[2 * i]);
                *o++ = ' ';
                o = FormatNumber(o, mapped[2 * i + 1]);
                *o++ = '\n';
            }
            written = out.Write(text.data(), static_cast<std::size_t>(o - text.data()));
        } else {
            ToLittleEndian(mapped.data(), 2 * n);
            written = out.Write(reinterpret_cast<const char *>(mapped.data()), n * kPointBytes);
        }
        if (!written)
            return false;
        done += n;
        if (got != want) {
            const std::uint64_t offset = base + done * kPointBytes;
            if (got % kPointBytes)
                Error({shown,
                       ": byte offset ",
                       std::to_string(offset),
                       ": incomplete point (",
                       std::to_string(got % kPointBytes),
                       " of 16 bytes)"});
            else if (count)
                Error({shown,
                       ": byte offset ",
                       std::to_string(offset),
                       ": file ends after ",
                       std::to_string(done),
                       " of ",
                       std::to_string(*count),
                       " points"});
            return got % kPointBytes == 0 && !count;
        }
    }
    if (count && !source.AtEnd()) {
        Error({shown,
               ": byte offset ",
               std::to_string(base + done * kPointBytes),
               ": data after the ",
               std::to_string(*count),
               " points of the header"});
        return false;
    }
    return true;
}

// The header of a NumPy .npy file: little-endian float64, C order, shape
// (N, 2); *offset and *count tell where the points start and how many.
bool ReadNpyHeader(std::FILE *in, const std::string &shown, std::uint64_t *offset, std::uint64_t *count) {
    unsigned char pre[12];
    auto bad = [&](const std::string &why) {
        Error({shown, ": not a NumPy file of shape (N, 2) and dtype '<f8': ", why});
        return false;
    };
    if (ReadFull(in, reinterpret_cast<char *>(pre), 10) != 10 || std::memcmp(pre, "\x93NUMPY", 6) != 0)
        return bad("no .npy magic");
    std::size_t length, start;
    if (pre[6] == 1) {
        length = pre[8] | static_cast<std::size_t>(pre[9]) << 8;
        start = 10;
    } else if (pre[6] == 2 || pre[6] == 3) {
        if (ReadFull(in, reinterpret_cast<char *>(pre + 10), 2) != 2)
            return bad("header cut off");
        length = pre[8] | static_cast<std::size_t>(pre[9]) << 8 | static_cast<std::size_t>(pre[10]) << 16 |
                 static_cast<std::size_t>(pre[11]) << 24;
        start = 12;
    } else {
        return bad("unknown format version " + std::to_string(pre[6]));
    }
    if (length > kMaxLine)
        return bad("header longer than " + std::to_string(kMaxLine) + " bytes");
    std::string h(length, '\0');
    if (ReadFull(in, h.data(), length) != length)
        return bad("header cut off");
    std::string flat; // the dictionary without blanks
    for (char c : h)
        if (c != ' ' && c != '\n')
            flat += c;
    if (flat.find("'descr':'<f8'") == std::string::npos)
        return bad("dtype is not '<f8'");
    if (flat.find("'fortran_order':False") == std::string::npos)
        return bad("not in C order");
    const std::string::size_type sh = flat.find("'shape':(");
    if (sh == std::string::npos)
        return bad("no shape");
    const char *p = flat.c_str() + sh + 9;
    std::uint64_t n = 0;
    const char *digits = p;
    while (*p >= '0' && *p <= '9' && p - digits < 19)
        n = n * 10 + static_cast<std::uint64_t>(*p++ - '0');
    if (p == digits || std::strncmp(p, ",2)", 3) != 0)
        return bad("shape is not (N, 2)");
    *offset = start + length;
    *count = n;
    return true;
}

} // namespace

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

bool Output::Finish() {
    if (!failed_ && std::fflush(f_) != 0)
        Fail(errno);
    if (f_ != stdout && std::fclose(f_) != 0)
        Fail(errno);
    f_ = stdout;
    return !failed_;
}

bool MapInput(const std::string &name, const MapSettings &s, Output &out) {
    const bool isStdin = name == "-";
    const std::string shown = ShownName(name, false);
    std::FILE *in = isStdin ? stdin : std::fopen(name.c_str(), "rb");
    if (!in) {
        Error({shown, ": cannot open: ", std::strerror(errno)});
        return false;
    }
    if (s.svg)
        s.svg->StartPath();
    bool ok;
    if (s.inputFormat == Format::Text) {
        ok = TextMapper(s, out, in, shown).Run();
    } else if (s.inputFormat == Format::Binary) {
        ok = MapBinary(in, shown, s, out, 0, nullptr);
    } else {
        std::uint64_t offset = 0, count = 0;
        ok = ReadNpyHeader(in, shown, &offset, &count) && MapBinary(in, shown, s, out, offset, &count);
    }
    if (!isStdin)
        std::fclose(in);
    return ok;
}

} // namespace mvmap
