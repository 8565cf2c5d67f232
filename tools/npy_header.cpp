/*
 * Checks a .npy header and reports how long it is and how many points it announces. ReadNpyHeader
 * takes the length from the fixed bytes in front, reads exactly that much text and hands it to
 * NpyDict, which walks it once with a single cursor. A refusal comes back from the parser as a
 * reason, and ReadNpyHeader wraps it in the message.
 */
#include "npy_header.h"

#include "input.h"
#include "messages.h"
#include "numtext.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace mvmap {

namespace {

// The header's dictionary, a Python literal such as
// {'descr': '<f8', 'fortran_order': False, 'shape': (3, 2), }, read as one.
class NpyDict {
public:
    // Keeps pointers into s and copies nothing, so the text must outlive the parser.
    explicit NpyDict(std::string_view s) : p_(s.data()), end_(s.data() + s.size()) {}

    // Empty when the header is one NumPy could have written; else why not.
    std::string Parse() {
        if (!Take('{'))
            return "the header is not a dictionary";
        bool seen[3] = {false, false, false};
        // Testing for the brace here lets the dictionary end after a trailing comma, as NumPy
        // writes it.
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
            // k chooses the reader for the value, since each key allows one type only.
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
        // Without this test a missing fortran_order would pass as the default false.
        if (!seen[0] || !seen[1] || !seen[2])
            return std::string("no ") + (!seen[0] ? "descr" : !seen[1] ? "fortran_order" : "shape");
        if (descr != "<f8")
            return "dtype is not '<f8'";
        if (fortran)
            return "not in C order";
        // shape[1] means something only when dims is 2: (3,) gives dims 1, and (3, 2, 1) gives 3,
        // so both are refused.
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
    // On a mismatch only blanks are consumed, so the caller can try another character at the same
    // place.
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
        // The closing quote must be of the same kind as the opening one.
        const char quote = *p_++, *first = p_;
        while (p_ != end_ && *p_ != quote && *p_ != '\\')
            ++p_;
        if (p_ == end_ || *p_ != quote)
            return false; // no escapes in a header NumPy writes
        // The text ends before the closing quote, and the cursor moves past it.
        s->assign(first, p_++);
        return true;
    }
    bool Bool(bool *b) {
        Blank();
        for (const std::string_view w : {"False", "True"})
            if (static_cast<std::size_t>(end_ - p_) >= w.size() && std::string_view(p_, w.size()) == w) {
                p_ += w.size();
                *b = w == "True";
                // A letter or digit right after the word makes it another word: Falsey is refused.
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
                // Tests before multiplying, as n * 10 + d would wrap silently. With n =
                // 1844674407370955161, d = 5 gives exactly UINT64_MAX and passes, while d = 6
                // lowers the limit to 1844674407370955160 and is refused.
                if (n > (UINT64_MAX - d) / 10)
                    return false;
                n = n * 10 + d;
            }
            // No digits means a sign, a name or a stray comma, as in (,).
            if (p_ == digits)
                return false;
            if (p_ != end_ && (*p_ == 'L' || *p_ == 'l'))
                ++p_;
            // Only two sizes are stored, but dims counts on, so that Parse can refuse a longer
            // shape.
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

    // The next unread character and the end of the text; p_ only moves forward.
    const char *p_, *end_;
};

} // namespace

bool ReadNpyHeader(int fd, const std::string &shown, std::uint64_t *headerBytes, std::uint64_t *count) {
    unsigned char pre[12];
    auto bad = [&](const std::string &why) {
        Error({shown, ": not a NumPy file of shape (N, 2) and dtype '<f8': ", why});
        return false;
    };
    auto readError = [&] {
        Error({shown, ": read error: ", std::strerror(errno)});
        return false;
    };
    // Ten bytes hold the magic, two version bytes and the two length bytes of version 1.
    ssize_t got = ReadFull(fd, reinterpret_cast<char *>(pre), 10);
    if (got < 0)
        return readError();
    // The magic is compared as far as the file goes: a short file that
    // starts with it has its header cut off.
    const std::size_t compared = std::min<std::size_t>(static_cast<std::size_t>(got), 6);
    // Comparing zero bytes would succeed, so an empty input needs its own test.
    if (got == 0 || std::memcmp(pre, "\x93NUMPY", compared) != 0)
        return bad("no .npy magic");
    if (got != 10)
        return bad("header cut off");
    std::size_t length, start;
    if (pre[6] == 1) {
        // The length is little-endian: bytes 0x76 0x00 give 118, and with the 10 in front the
        // header takes 128 bytes.
        length = pre[8] | static_cast<std::size_t>(pre[9]) << 8;
        start = 10;
    } else if (pre[6] == 2 || pre[6] == 3) {
        // Later versions have a four-byte length, whose upper half is still unread.
        if ((got = ReadFull(fd, reinterpret_cast<char *>(pre + 10), 2)) != 2)
            return got < 0 ? readError() : bad("header cut off");
        length = pre[8] | static_cast<std::size_t>(pre[9]) << 8 | static_cast<std::size_t>(pre[10]) << 16 |
                 static_cast<std::size_t>(pre[11]) << 24;
        start = 12;
    } else {
        return bad("unknown format version " + std::to_string(pre[6]));
    }
    // Four length bytes can claim almost 4 GiB, so the limit is applied before the string is
    // allocated.
    if (length > kMaxLine)
        return bad("header longer than " + std::to_string(kMaxLine) + " bytes");
    std::string h(length, '\0');
    if ((got = ReadFull(fd, h.data(), length)) != static_cast<ssize_t>(length))
        return got < 0 ? readError() : bad("header cut off");
    NpyDict d(h);
    const std::string why = d.Parse();
    if (!why.empty())
        return bad(why);
    *headerBytes = start + length;
    *count = d.shape[0];
    // Exactly start + length bytes have been read, so fd now stands at the first point.
    return true;
}

} // namespace mvmap
