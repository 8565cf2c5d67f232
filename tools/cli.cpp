/*
 * Turns the argument vector into an Options record in one pass from left to right. An option sets
 * a field, while an operation is applied at once to the transform built so far, so the order of
 * operations decides the result. The handlers share one cursor into argv and move it over the
 * values they take. They return 0 to go on; any other status means the problem has been reported,
 * and parsing stops there with the options only partly filled. The caption grows alongside the
 * transform, and checks that depend on the whole command line wait until the pass is over.
 */
#include "cli.h"

#include "messages.h"
#include "numtext.h"
#include "operations.h"

#include <cmath>
#include <cstring>
#include <sys/stat.h>

namespace mvmap {

namespace {

// The picture's caption lists the operations up to this length and then
// counts the rest; -m prints the whole transform.
const std::size_t kCaptionChars = 160;
const unsigned long long kMaxThreads = 256;
const unsigned long long kMaxSvgPoints = 100000000; // 4 GB of kept points

// Joins the parts into one message and returns kUsageError, so that a handler can report and fail
// in a single return statement.
int Usage(std::initializer_list<std::string_view> parts) {
    std::string m;
    for (std::string_view p : parts)
        m.append(p.data(), p.size());
    Error({m, " (try 'mivolane-map --help')"});
    return kUsageError;
}

// Accepts npy for input only. On an unknown name *f keeps its value.
bool ParseFormat(std::string_view s, bool input, Format *f) {
    if (s == "text")
        *f = Format::Text;
    else if (s == "binary")
        *f = Format::Binary;
    else if (s == "npy" && input)
        *f = Format::Npy;
    else
        return false;
    return true;
}

// Between handlers i_ stands on the last argument consumed, and the loop in Run steps past it. A
// handler that takes values must therefore leave i_ on its final value, not after it. The Options
// object belongs to the caller.
class Parser {
public:
    Parser(int argc, char **argv, Options *o) : argc_(argc), argv_(argv), o_(o) {}

    // Help and version return at once, so what follows them is not checked, but an error before
    // them wins. An argument goes to Option if it starts with a dash and the next character is
    // neither a digit nor a point; "-5", "-.5" and a lone "-" go to Step, which can then report a
    // stray negative number as a number.
    Command Run(int *status) {
        o_->caption = kProgram;
        for (i_ = 1; i_ < argc_; ++i_) {
            const std::string_view a = argv_[i_];
            if (a == "--") {
                o_->inputs.insert(o_->inputs.end(), argv_ + i_ + 1, argv_ + argc_);
                break;
            }
            if (a == "-h" || a == "--help")
                return Command::Help;
            if (a == "-V" || a == "--version")
                return Command::Version;
            *status = a.size() > 1 && a[0] == '-' && !(a[1] >= '0' && a[1] <= '9') && a[1] != '.' ? Option(a) : Step(a);
            if (*status != 0)
                return Command::Exit;
        }
        // Checked only after the loop because --svg may come after the options that depend on it.
        if (o_->svg.empty() && pictureOption_) {
            *status = Usage({pictureOption_, " without --svg FILE"});
            return Command::Exit;
        }
        if (omitted_ > 0)
            o_->caption += " ... (" + std::to_string(omitted_) + " more operations)";
        return Command::Map;
    }

private:
    // The value after option a, or null (reported) when there is none.
    const char *Value(std::string_view a, const char *what) {
        // The next argument is taken whatever it looks like, so a file name may begin with a dash.
        if (i_ + 1 >= argc_) {
            Usage({a, ": missing ", what});
            return nullptr;
        }
        return argv_[++i_];
    }

    // Reads the value of option a into *n and returns 0, or reports and returns kUsageError. Both
    // bounds are inclusive; ParseCount enforces max, and min is tested here.
    int Count(std::string_view a, unsigned long long min, unsigned long long max, unsigned long long *n) {
        const char *v = Value(a, "N");
        if (!v)
            return kUsageError;
        if (!ParseCount(v, max, n) || *n < min)
            return Usage({a,
                          ": expected a count from ",
                          std::to_string(min),
                          " to ",
                          std::to_string(max),
                          ", got ",
                          Quote(v, std::strlen(v))});
        return 0;
    }

    // Handles one option together with its value. Repeated inputs add up, whereas for the other
    // options that take a value the last one given stands.
    int Option(std::string_view a) {
        const char *v = nullptr;
        unsigned long long n = 0;
        if (a == "-i" || a == "--input") {
            if (!(v = Value(a, "FILE")))
                return kUsageError;
            o_->inputs.emplace_back(v);
        } else if (a == "-o" || a == "--output") {
            if (!(v = Value(a, "FILE")))
                return kUsageError;
            o_->output = v;
        } else if (a == "--svg") {
            if (!(v = Value(a, "FILE")))
                return kUsageError;
            // An empty name has to be refused, since an empty svg field means that no picture is
            // wanted.
            if (!*v)
                return Usage({a, ": empty FILE"});
            o_->svg = v;
        } else if (a == "--svg-limit") {
            if (int s = Count(a, 0, kMaxSvgPoints, &n))
                return s;
            o_->svgLimit = static_cast<std::size_t>(n);
            pictureOption_ = "--svg-limit";
        } else if (a == "-j" || a == "--threads") {
            if (int s = Count(a, 1, kMaxThreads, &n))
                return s;
            o_->threads = static_cast<unsigned>(n);
        } else if (a == "-b" || a == "--binary") {
            o_->inputFormat = o_->outputFormat = Format::Binary;
        } else if (a == "--input-format" || a == "--output-format") {
            const bool input = a == "--input-format";
            if (!(v = Value(a, "FORMAT")))
                return kUsageError;
            if (!ParseFormat(v, input, input ? &o_->inputFormat : &o_->outputFormat))
                return Usage({a,
                              ": expected ",
                              input ? "text, binary or npy" : "text or binary",
                              ", got ",
                              Quote(v, std::strlen(v))});
        } else if (a == "--svg-lines") {
            o_->svgShape = SvgShape::Polyline;
            pictureOption_ = "--svg-lines";
        } else if (a == "--svg-polygon") {
            o_->svgShape = SvgShape::Polygon;
            pictureOption_ = "--svg-polygon";
        } else if (a == "-m" || a == "--print-matrix") {
            o_->printMatrix = true;
        } else if (a == "--exact-rounding") {
            // Inverse is left alone, so giving --inverse and --exact-rounding in either order ends
            // in Mapping::Inverse.
            if (o_->mapping == Mapping::Rule)
                o_->mapping = Mapping::Exact;
        } else if (a == "--inverse") {
            o_->mapping = Mapping::Inverse;
        } else if (a == "-d" || a == "--determinant") {
            o_->printDeterminant = true;
        } else if (a == "-s" || a == "--shape") {
            o_->printShape = true;
        } else if (a == "--decompose") {
            o_->printParts = true;
        } else {
            return Usage({"unknown option ", Quote(a.data(), a.size())});
        }
        return 0;
    }

    // fit KIND PAIRS: the fitted matrix composed as matrix is (it acts last).
    int Fit() {
        if (i_ + 2 >= argc_)
            return Usage({"fit: expected KIND (affine, similarity or projective) and a file of point pairs"});
        const std::string_view kind = argv_[++i_];
        const char *path = argv_[++i_];
        if (kind != "affine" && kind != "similarity" && kind != "projective")
            return Usage(
                {"fit: unknown kind ", Quote(kind.data(), kind.size()), " (affine, similarity or projective)"});
        CTransMatrix3 f;
        double rms;
        std::string why;
        bool unreadable = false;
        // The two failures differ in exit status: an unreadable file gives kInputError, any other
        // problem kUsageError.
        if (!FitPairs(kind, path, &f, &rms, &why, &unreadable)) {
            Error({why});
            return unreadable ? kInputError : kUsageError;
        }
        // When rms is NaN there is no bound to show, so no line is recorded for the fit.
        if (!std::isnan(rms))
            o_->fitLines.push_back("fit " + std::string(kind) + " " + ShownName(path, false) +
                                   ": rms <= " + NumberText(rms));
        f.Mult(o_->transform);
        o_->transform = f;
        lastOp_ = "fit";
        const std::string step = std::string(" fit ") + std::string(kind) + " " + path;
        // Once one step has been left out, later ones are too, even if they are short enough. The
        // caption thus stays an unbroken beginning of the operations, and the count covers the
        // rest.
        if (omitted_ == 0 && o_->caption.size() + step.size() <= kCaptionChars)
            o_->caption += step;
        else
            ++omitted_;
        return 0;
    }

    // Applies one operation with its numbers to the transform. "fit" is handled first because its
    // arguments are words, not numbers.
    int Step(std::string_view a) {
        if (a == "fit")
            return Fit();
        const Operation *op = FindOperation(a);
        double ignored;
        // A number where an operation should start usually means too many arguments, so the
        // message names the operation before it. With no earlier operation it is reported as
        // unknown below.
        if (!op && lastOp_ && ParseNumber(a.data(), a.data() + a.size(), &ignored) == NumberStatus::Ok)
            return Usage({"unexpected number ", Quote(a.data(), a.size()), " after ", lastOp_, " and its arguments"});
        // The file system is consulted only to choose a more helpful message; an existing file is
        // still an error here.
        struct stat st;
        if (!op && stat(std::string(a).c_str(), &st) == 0)
            return Usage(
                {"unknown operation ", Quote(a.data(), a.size()), "; an input file is named with -i FILE or after --"});
        if (!op)
            return Usage({"unknown operation ", Quote(a.data(), a.size())});
        lastOp_ = op->name;
        double v[kMaxArity];
        int got = 0;
        // Exactly arity arguments are consumed, fewer only if argv ends. They bypass the dash test
        // in Run, so negative numbers need no special form.
        for (; got < op->arity && i_ + 1 < argc_; ++got) {
            const char *s = argv_[++i_];
            NumberStatus st = ParseNumber(s, s + std::strlen(s), &v[got]);
            if (st != NumberStatus::Ok)
                return Usage({a,
                              ": ",
                              st == NumberStatus::OutOfRange ? "number out of range of a double " : "malformed number ",
                              Quote(s, std::strlen(s)),
                              " (expected ",
                              op->args,
                              ")"});
        }
        if (got < op->arity)
            return Usage(
                {a, ": expected ", std::to_string(op->arity), " numbers (", op->args, "), got ", std::to_string(got)});
        if (!op->apply(o_->transform, v)) { // only invert fails
            Error({a, ": ", InverseProblem(o_->transform)});
            return kUsageError;
        }
        std::string step = std::string(" ") + op->name;
        // The caption repeats the arguments as typed. i_ is on the last of them: with arity 2 and
        // i_ at 7, the loop reads argv_[6] and argv_[7].
        for (int k = 0; k < op->arity; ++k)
            step += std::string(" ") + argv_[i_ - op->arity + 1 + k];
        if (omitted_ == 0 && o_->caption.size() + step.size() <= kCaptionChars)
            o_->caption += step;
        else
            ++omitted_;
        return 0;
    }

    int argc_;
    char **argv_;
    Options *o_;
    int i_ = 1;
    const char *lastOp_ = nullptr; // for the message on a surplus argument
    const char *pictureOption_ = nullptr; // an option that means nothing without --svg
    unsigned long long omitted_ = 0; // operations left out of the caption
};

} // namespace

// Writes *out only on success. Leading zeros are accepted but count towards the 20 characters,
// which is the length of the largest 64-bit value.
bool ParseCount(std::string_view s, unsigned long long max, unsigned long long *out) {
    if (s.empty() || s.size() > 20)
        return false;
    unsigned long long n = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        const unsigned d = static_cast<unsigned>(c - '0');
        // Tests n * 10 + d <= max without computing it, so nothing can overflow; d > max comes
        // first to keep max - d from wrapping. With max 256 and n 25, digit 6 passes as 250 / 10
        // is 25, and digit 7 fails as 249 / 10 is 24.
        if (d > max || n > (max - d) / 10)
            return false;
        n = n * 10 + d;
    }
    *out = n;
    return true;
}

Command ParseArguments(int argc, char **argv, Options *o, int *status) {
    *status = 0;
    return Parser(argc, argv, o).Run(status);
}

} // namespace mvmap
