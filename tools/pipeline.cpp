#include "pipeline.h"

#include "block_mapper.h"
#include "messages.h"
#include "numtext.h"
#include "thread_pool.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace mvmap {

namespace {

const std::size_t kTextBlock = 64 << 10; // bytes of text per block
// Bytes of binary points per block: large where they are only copied and
// mapped, small where each point's text is 4 times their size.
const std::size_t kBinaryBlock = 1 << 20, kBinaryTextBlock = 64 << 10;
// Blocks in flight at most, whatever -j says: beyond it more threads only
// cost memory, and -j 256 stays a few megabytes.
const std::size_t kMaxSlots = 32;

// Whether a read would return at once; a pipe that waits for its writer
// does not, and what was read so far is written out then (tail -f).
bool Ready(int fd) {
    pollfd p = {fd, POLLIN, 0};
    return poll(&p, 1, 0) != 0;
}

std::string Offset(std::uint64_t at) { return ": byte offset " + std::to_string(at) + ": "; }

class Mapper {
public:
    Mapper(const MapSettings &s, Output &out, Input &in)
        : s_(s), out_(out), in_(in), pool_(Workers(s), &Mapper::MapJob, &s) {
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
    static void MapJob(Job *j, const void *settings) {
        const MapSettings &s = *static_cast<const MapSettings *>(settings);
        MapBlock(static_cast<Block &>(*j), *s.transform, s.inputFormat, s.outputFormat, s.mapping);
    }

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
        if (!StartThread(&writer, &Mapper::WriterMain, this, 0))
            return RunInline();
        bool more = true;
        std::size_t submitted = 0;
        while (more) {
            {
                Lock l(m_);
                cv_.Wait(l, [&] { return failed_ || submitted - written_ < slots; });
                if (failed_)
                    break;
            }
            Block &b = slots_[submitted % slots];
            more = Fill(b);
            if (b.size) {
                pool_.Submit(&b);
                Lock l(m_);
                submitted_ = ++submitted;
                cv_.NotifyAll();
            }
        }
        {
            Lock l(m_);
            ended_ = true;
            cv_.NotifyAll();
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
                Lock l(m_);
                cv_.Wait(l, [&] { return k < submitted_ || ended_; });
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
            Lock l(m_);
            ++written_;
            failed_ = !ok;
            cv_.NotifyAll();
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
            MapBlock(b, *s_.transform, s_.inputFormat, s_.outputFormat, s_.mapping);
        }
    }

    // The picture's points are taken again from the block (there are at
    // most its limit); beyond that they are only counted.
    void Picture(Block &b) {
        std::size_t added = 0;
        auto add = [&](double x, double y) {
            double m[2];
            MapPoint(*s_.transform, s_.mapping, x, y, &m[0], &m[1]);
            s_.svg->Add(x, y, m[0], m[1]);
            ++added;
        };
        if (s_.inputFormat == Format::Text) {
            const char *p = b.In() + b.start, *end = b.In() + b.pos;
            std::string ignored; // [start, pos) has no bad line
            double xy[2];
            while (p != end && !s_.svg->Full()) {
                const TextLine line = NextPointLine(&p, end, xy, &ignored);
                if (line == TextLine::Bad)
                    break;
                if (line == TextLine::Point)
                    add(xy[0], xy[1]);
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
    Mutex m_;
    CondVar cv_;
    std::size_t submitted_ = 0, written_ = 0; // blocks
    bool ended_ = false, failed_ = false, outOfMemory_ = false;
};

} // namespace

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
