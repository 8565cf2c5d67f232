// mivolane-map: maps points through a transform composed on the command line.
// Built on the public header only; every coordinate it prints reads back as
// the very double that the library produced.
#include <mivolane/TransMatrix3.h>

#include "numtext.h"
#include "svg_picture.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#ifndef MIVOLANE_VERSION
#  define MIVOLANE_VERSION "unknown"
#endif

namespace {

using mvmap::NumberStatus;

const char *const kProg = "mivolane-map";
const int kInputError = 1; // a point file could not be read or has a bad line; a write failed
const int kUsageError = 2; // the command line is wrong, or asks to invert a singular transform

// The double nearest to pi / 180. rotate-deg forms degrees * kRadiansPerDegree,
// one rounded product, so 90 gives 1.5707963267948966, the double nearest pi / 2.
const double kRadiansPerDegree = 0.017453292519943295;

const char kHelp[] = R"(Usage: mivolane-map [OPTION]... [OPERATION]... [-- FILE...]

Composes a plane transform from OPERATIONs, applied to a point in the order
given (each one acts after those before it), and maps points through it.

Operations (numbers are decimal, e.g. -1.5, 2e-3, inf, nan):
  translate TX TY    move by (TX, TY)
  scale SX SY        multiply x by SX and y by SY
  rotate RADIANS     turn about the origin, positive from +x toward +y
  rotate-deg DEGREES as rotate, with RADIANS = DEGREES * (pi/180), where
                     pi/180 is the double 0.017453292519943295 and the product
                     is rounded once; rotate-deg 90 is rotate 1.5707963267948966.
                     Quarter turns are not exact: cos(1.5707963267948966) is
                     about 6.1e-17, not 0. For an exact quarter turn use
                     affine 0 1 -1 0 0 0.
  xshear H           (x, y) -> (x + H*y, y)
  yshear H           (x, y) -> (x, y + H*x)
  affine A B C D E F (x, y) -> (A*x + C*y + E, B*x + D*y + F)
  matrix M00 M01 M02 M10 M11 M12 M20 M21 M22
                     the general 3x3 matrix, rows first: (x, y) -> (X/W, Y/W)
                     with (X, Y, W) = M . (x, y, 1); W = 0 or NaN leaves X, Y
                     undivided. Composing recomputes all nine entries, so an
                     inf entry meets a 0 and gives NaN.
  invert             replace the transform so far by its inverse (an error if
                     its determinant is 0 or NaN)

Input and output:
  -i, --input FILE   read points from FILE ('-' is standard input); may be
                     repeated, files are read in order. FILEs after '--' are
                     inputs too. Default: standard input.
  -o, --output FILE  write the mapped points to FILE (default: standard output)

  A point file has one point per line: two numbers separated by blanks or by
  one comma ("1.5 -2", "1.5,-2", "1.5, -2"). Blank lines are skipped and '#'
  starts a comment that runs to the end of the line. CRLF line ends are fine.
  Each point is written as "X Y" in the shortest decimal form that reads back
  as the same double, so output can be fed back in exactly. A negative zero is
  written -0, infinities inf and -inf, NaNs nan or -nan (payload not shown).
  Numbers too large for a double (1e999) or too small to be anything but zero
  (1e-400) are rejected, not rounded to inf or 0.

Reports (printed to standard output before any points):
  -m, --print-matrix the composed matrix, one row per line
  -d, --determinant  its determinant
  -s, --shape        the shape predicates, each 1 or 0, every entry within
                     1e-6 (a NaN entry passes, an infinite one fails):
                       diagonal     the off-diagonal entries are 0 (IsDiagnoal)
                       identity     the matrix is the identity (IsIdentity)
                       unit-linear  each of m00 m01 m10 m11 is 0, +1 or -1
                                    (IsSample)
  With a report option and no input named, no points are read. When points
  go to standard output as well, report lines start with "# ", so the whole
  output is still a valid point file.

Picture:
  --svg FILE         also draw an SVG picture: the input points and a reference
                     grid before (grey) and after (coloured) the transform, the
                     axes and a legend. The picture keeps the first 10000
                     points in memory (see --svg-limit); the mapped output is
                     streamed as without --svg. On an error no picture is
                     left.
  --svg-lines        join the points of each input file by a polyline
  --svg-polygon      join them by a closed polygon
  --svg-limit N      draw at most N points (default 10000)

  -h, --help         show this help
  -V, --version      show the version

Exit status: 0 on success; 1 if an input file cannot be read or has a bad
line (the message names file and line; points before it have been written),
or output cannot be written; 2 for a bad command line or an invert of a
singular transform. Errors go to standard error.

Examples:
  echo "1 1" | mivolane-map translate 3 4 scale 2 2      # 8 10
  echo "1 1" | mivolane-map scale 2 2 translate 3 4      # 5 6
  echo "1 0" | mivolane-map translate 3 4 rotate 1.5707963267948966   # -4 4
  mivolane-map -m -d -s rotate-deg 30 translate 1 0
  mivolane-map affine 1 2 3 4 5 6 -i corners.txt -o mapped.txt
  mivolane-map translate 3 4 rotate-deg 90 invert -- mapped.txt
  mivolane-map --svg f.svg --svg-polygon rotate-deg 30 xshear 0.5 -i f.txt
)";

struct Operation {
    const char *name;
    int arity;
    const char *args; // for messages
};

const Operation kOperations[] = {
    {"translate", 2, "TX TY"},
    {"scale", 2, "SX SY"},
    {"rotate", 1, "RADIANS"},
    {"rotate-deg", 1, "DEGREES"},
    {"xshear", 1, "H"},
    {"yshear", 1, "H"},
    {"affine", 6, "A B C D E F"},
    {"matrix", 9, "M00 M01 M02 M10 M11 M12 M20 M21 M22"},
    {"invert", 0, ""},
};

void Error(const char *fmt, const std::string &a = "", const std::string &b = "") {
    std::fprintf(stderr, "%s: ", kProg);
    std::fprintf(stderr, fmt, a.c_str(), b.c_str());
    std::fputc('\n', stderr);
}

int UsageError(const std::string &message) {
    Error("%s (try 'mivolane-map --help')", message);
    return kUsageError;
}

// Applies one operation; v holds its arguments.
void Apply(CTransMatrix3 &t, const std::string &op, const double *v) {
    if (op == "translate") {
        t.Translate(v[0], v[1]);
    } else if (op == "scale") {
        t.Scale(v[0], v[1]);
    } else if (op == "rotate") {
        t.Rotate(v[0]);
    } else if (op == "rotate-deg") {
        t.Rotate(v[0] * kRadiansPerDegree);
    } else if (op == "xshear") {
        t.XShear(v[0]);
    } else if (op == "yshear") {
        t.YShear(v[0]);
    } else if (op == "affine") {
        t.Affine(v[0], v[1], v[2], v[3], v[4], v[5]);
    } else if (op == "matrix") {
        // The new step acts last: t <- G . t. Mult multiplies from the
        // right, so it runs on a copy of G with t as its argument.
        CTransMatrix3 g(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
        g.Mult(t);
        t = g;
    }
}

// Buffered writer of "X Y" lines; the buffer is flushed when nearly full.
class PointWriter {
public:
    PointWriter(std::FILE *f, std::string name) : f_(f), name_(std::move(name)), buf_(1 << 20) {}
    void Put(double x, double y) {
        if (buf_.size() - used_ < 2 * mvmap::kNumberChars + 2)
            Flush();
        char *p = buf_.data() + used_;
        p = mvmap::FormatNumber(p, x);
        *p++ = ' ';
        p = mvmap::FormatNumber(p, y);
        *p++ = '\n';
        used_ = static_cast<std::size_t>(p - buf_.data());
    }
    void Text(const std::string &s) {
        Flush();
        Write(s.data(), s.size());
    }
    void Flush() {
        Write(buf_.data(), used_);
        used_ = 0;
    }
    // Flushes and closes (standard output is only flushed); false on any failure so far.
    bool Finish() {
        Flush();
        if (std::fflush(f_) != 0)
            failed_ = true;
        if (f_ != stdout && std::fclose(f_) != 0)
            failed_ = true;
        if (failed_)
            Error("%s: write error: %s", name_, std::strerror(errno ? errno : EIO));
        return !failed_;
    }

private:
    void Write(const char *p, std::size_t n) {
        if (!failed_ && n && std::fwrite(p, 1, n, f_) != n)
            failed_ = true;
    }
    std::FILE *f_;
    std::string name_;
    std::vector<char> buf_;
    std::size_t used_ = 0;
    bool failed_ = false;
};

// Reads one point file line by line in large blocks; false after reporting
// the first bad line or a read error.
bool MapFile(const std::string &name, const CTransMatrix3 &t, PointWriter &out, mvmap::SvgPicture *svg) {
    const bool isStdin = name == "-";
    const std::string shown = isStdin ? "<stdin>" : name;
    std::FILE *in = isStdin ? stdin : std::fopen(name.c_str(), "rb");
    if (!in) {
        Error("%s: cannot open: %s", shown, std::strerror(errno));
        return false;
    }
    if (svg)
        svg->StartPath();

    std::vector<char> buf(1 << 20);
    std::size_t have = 0;
    long lineNo = 0;
    bool ok = true, eof = false;
    auto line = [&](const char *first, const char *last) {
        ++lineNo;
        double x, y;
        mvmap::LineResult r = mvmap::ParsePointLine(first, last, &x, &y);
        if (r.status == mvmap::LineStatus::Empty)
            return true;
        if (r.status == mvmap::LineStatus::Ok) {
            double mx, my;
            t.TransformPoint(x, y, &mx, &my);
            out.Put(mx, my);
            if (svg)
                svg->Add(x, y, mx, my);
            return true;
        }
        out.Flush(); // the good points first, then the message
        std::fflush(stdout);
        const std::string where = shown + ":" + std::to_string(lineNo);
        switch (r.status) {
        case mvmap::LineStatus::Ok:
        case mvmap::LineStatus::Empty:
            break;
        case mvmap::LineStatus::FieldCount:
            Error("%s: expected 2 numbers, got %s", where, std::to_string(r.fields));
            break;
        case mvmap::LineStatus::Malformed:
            Error("%s: malformed number %s", where, mvmap::Quote(r.bad, r.badLength));
            break;
        case mvmap::LineStatus::OutOfRange:
            Error("%s: number out of range of a double %s", where, mvmap::Quote(r.bad, r.badLength));
            break;
        case mvmap::LineStatus::EmptyField:
            Error("%s: empty field (a comma with no number on one side)%s", where);
            break;
        }
        return false;
    };
    while (ok && !eof) {
        std::size_t n = std::fread(buf.data() + have, 1, buf.size() - have, in);
        have += n;
        if (n == 0) {
            if (std::ferror(in)) {
                Error("%s: read error: %s", shown, std::strerror(errno));
                ok = false;
                break;
            }
            eof = true;
        }
        const char *base = buf.data();
        std::size_t start = 0;
        while (ok) {
            const void *nl = std::memchr(base + start, '\n', have - start);
            if (!nl)
                break;
            std::size_t end = static_cast<std::size_t>(static_cast<const char *>(nl) - base);
            ok = line(base + start, base + end);
            start = end + 1;
        }
        if (ok && eof && start < have) // a last line without a newline
            ok = line(base + start, base + have);
        std::memmove(buf.data(), buf.data() + start, have - start);
        have -= start;
        if (have == buf.size()) // one very long line
            buf.resize(2 * buf.size());
    }
    if (!isStdin)
        std::fclose(in);
    return ok;
}

std::string MatrixReport(CTransMatrix3 &t, bool matrix, bool det, bool shape, const char *prefix) {
    std::string r;
    if (matrix) {
        r += std::string(prefix) + "matrix:\n";
        for (int i = 0; i < 3; ++i) {
            r += prefix;
            for (int j = 0; j < 3; ++j)
                r += "  " + mvmap::NumberText(t.m[i][j]);
            r += "\n";
        }
    }
    if (det)
        r += std::string(prefix) + "determinant: " + mvmap::NumberText(t.Determinant()) + "\n";
    if (shape) {
        r += std::string(prefix) + "diagonal: " + std::to_string(t.IsDiagnoal()) + "\n";
        r += std::string(prefix) + "identity: " + std::to_string(t.IsIdentity()) + "\n";
        r += std::string(prefix) + "unit-linear: " + std::to_string(t.IsSample()) + "\n";
    }
    return r;
}

} // namespace

int main(int argc, char **argv) {
    CTransMatrix3 t;
    std::vector<std::string> inputs;
    std::string output, svgPath, caption = kProg;
    bool printMatrix = false, printDet = false, printShape = false;
    mvmap::SvgShape svgShape = mvmap::SvgShape::Points;
    std::size_t svgLimit = 10000;
    std::string lastOp; // for the message on a surplus argument

    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string *v) {
            if (i + 1 >= argc)
                return false;
            *v = argv[++i];
            return true;
        };
        if (a == "--") {
            inputs.insert(inputs.end(), argv + i + 1, argv + argc);
            break;
        } else if (a == "-h" || a == "--help") {
            std::fputs(kHelp, stdout);
            return std::fflush(stdout) == 0 ? 0 : kInputError;
        } else if (a == "-V" || a == "--version") {
            std::printf("%s %s\n", kProg, MIVOLANE_VERSION);
            return std::fflush(stdout) == 0 ? 0 : kInputError;
        } else if (a == "-i" || a == "--input") {
            std::string v;
            if (!value(&v))
                return UsageError(a + ": missing FILE");
            inputs.push_back(v);
        } else if (a == "-o" || a == "--output") {
            if (!value(&output))
                return UsageError(a + ": missing FILE");
        } else if (a == "--svg") {
            if (!value(&svgPath))
                return UsageError(a + ": missing FILE");
        } else if (a == "--svg-limit") {
            std::string v;
            if (!value(&v))
                return UsageError(a + ": missing N");
            char *end = nullptr;
            errno = 0;
            unsigned long long n = std::strtoull(v.c_str(), &end, 10);
            if (v.empty() || v[0] == '-' || *end || errno)
                return UsageError(a + ": expected a count, got '" + v + "'");
            svgLimit = static_cast<std::size_t>(n);
        } else if (a == "--svg-lines") {
            svgShape = mvmap::SvgShape::Polyline;
        } else if (a == "--svg-polygon") {
            svgShape = mvmap::SvgShape::Polygon;
        } else if (a == "-m" || a == "--print-matrix") {
            printMatrix = true;
        } else if (a == "-d" || a == "--determinant") {
            printDet = true;
        } else if (a == "-s" || a == "--shape") {
            printShape = true;
        } else if (a.size() > 1 && a[0] == '-' && !(a[1] >= '0' && a[1] <= '9') && a[1] != '.') {
            return UsageError("unknown option '" + a + "'");
        } else {
            const Operation *op = nullptr;
            for (const Operation &o : kOperations)
                if (a == o.name)
                    op = &o;
            double ignored;
            if (!op && !lastOp.empty() &&
                mvmap::ParseNumber(a.data(), a.data() + a.size(), &ignored) == NumberStatus::Ok)
                return UsageError("unexpected number '" + a + "' after " + lastOp + " and its arguments");
            if (!op)
                return UsageError("unknown operation " + mvmap::Quote(a.data(), a.size()));
            lastOp = a;
            double v[9];
            int got = 0;
            for (; got < op->arity && i + 1 < argc; ++got) {
                const char *s = argv[++i];
                NumberStatus st = mvmap::ParseNumber(s, s + std::strlen(s), &v[got]);
                if (st != NumberStatus::Ok) {
                    std::string q = mvmap::Quote(s, std::strlen(s));
                    return UsageError(
                        a + ": " +
                        (st == NumberStatus::OutOfRange ? "number out of range of a double " : "malformed number ") +
                        q + " (expected " + op->args + ")");
                }
            }
            if (got < op->arity)
                return UsageError(a + ": expected " + std::to_string(op->arity) + " numbers (" + op->args + "), got " +
                                  std::to_string(got));
            if (a == "invert") {
                double d = t.Determinant();
                if (d == 0 || std::isnan(d)) {
                    Error("invert: the transform so far is singular (determinant %s)", mvmap::NumberText(d));
                    return kUsageError;
                }
                t.Invert();
            } else {
                Apply(t, a, v);
            }
            caption += " " + a;
            for (int k = 0; k < op->arity; ++k)
                caption += std::string(" ") + argv[i - op->arity + 1 + k];
        }
    }

    const bool report = printMatrix || printDet || printShape;
    const bool readPoints = !inputs.empty() || !report;
    if (inputs.empty() && readPoints)
        inputs.push_back("-");

    std::unique_ptr<mvmap::SvgPicture> svg;
    std::FILE *svgFile = nullptr;
    if (!svgPath.empty()) {
        svgFile = std::fopen(svgPath.c_str(), "w"); // fail before mapping, not after
        if (!svgFile) {
            Error("%s: cannot create: %s", svgPath, std::strerror(errno));
            return kInputError;
        }
        svg.reset(new mvmap::SvgPicture(svgLimit, svgShape, caption));
    }

    std::FILE *outFile = stdout;
    if (!output.empty() && output != "-") {
        outFile = std::fopen(output.c_str(), "wb");
        if (!outFile) {
            Error("%s: cannot create: %s", output, std::strerror(errno));
            return kInputError;
        }
    }
    PointWriter out(outFile, outFile == stdout ? "<stdout>" : output);
    if (report) {
        std::string r = MatrixReport(t, printMatrix, printDet, printShape, readPoints && outFile == stdout ? "# " : "");
        if (outFile == stdout) {
            out.Text(r);
        } else {
            std::fputs(r.c_str(), stdout);
        }
    }

    int status = 0;
    for (const std::string &name : inputs)
        if (!MapFile(name, t, out, svg.get())) {
            status = kInputError;
            break;
        }
    if (!out.Finish())
        status = kInputError;
    if (outFile != stdout && std::fflush(stdout) != 0) {
        Error("%s: write error: %s", "<stdout>", std::strerror(errno));
        status = kInputError;
    }
    if (svg && status != 0) { // no picture of a partial input
        std::fclose(svgFile);
        std::remove(svgPath.c_str());
    } else if (svg && !svg->Write(svgFile, t)) {
        Error("%s: cannot write: %s", svgPath, std::strerror(errno));
        status = kInputError;
    }
    return status;
}
