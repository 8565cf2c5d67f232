// mivolane-map: maps points through a transform composed on the command line.
// Built on the public header only; every coordinate it prints reads back as
// the very double that the library produced.
#include <mivolane/Decompose.h>
#include <mivolane/TransMatrix3.h>

#include "cli.h"
#include "files.h"
#include "input.h"
#include "messages.h"
#include "numtext.h"
#include "output.h"
#include "pipeline.h"
#include "svg_picture.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#ifndef MIVOLANE_VERSION
#  error "MIVOLANE_VERSION is set by the build from the project's version"
#endif

namespace {

using namespace mvmap;

const char kHelp[] =
#include "mivolane-map-help.inc"
    ;

// --help and --version: the text, and a message if it could not be written.
int Print(const std::string &text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        Error({"<stdout>: write error: ", std::strerror(errno ? errno : EIO)});
        return kInputError;
    }
    return 0;
}

std::string MatrixReport(CTransMatrix3 &t, const Options &o, const char *prefix) {
    std::string r;
    if (o.printMatrix) {
        r += std::string(prefix) + "matrix:\n";
        for (int i = 0; i < 3; ++i) {
            r += prefix;
            for (int j = 0; j < 3; ++j)
                r += "  " + NumberText(t.m[i][j]);
            r += "\n";
        }
        for (const std::string &fit : o.fitLines)
            r += prefix + fit + "\n";
    }
    if (o.printDeterminant)
        r += std::string(prefix) + "determinant: " + NumberText(t.Determinant()) + "\n";
    if (o.printShape) {
        r += std::string(prefix) + "diagonal: " + std::to_string(t.IsDiagnoal()) + "\n";
        r += std::string(prefix) + "identity: " + std::to_string(t.IsIdentity()) + "\n";
        r += std::string(prefix) + "unit-linear: " + std::to_string(t.IsSample()) + "\n";
    }
    if (o.printParts) {
        mivolane::Parts p;
        if (mivolane::Decompose(t, p))
            r += std::string(prefix) + "decomposition: tx " + NumberText(p.tx) + " ty " + NumberText(p.ty) + " angle " +
                 NumberText(p.angle) + " sx " + NumberText(p.sx) + " sy " + NumberText(p.sy) + " k " + NumberText(p.k) +
                 "\n";
        else
            r += std::string(prefix) + "decomposition: none (the last row is not 0 0 1, or an entry is not finite)\n";
        double largest = 0, smallest = 0, polar = 0;
        if (mivolane::SingularValues(t, largest, smallest))
            r += std::string(prefix) + "stretch: largest " + NumberText(largest) + " smallest " + NumberText(smallest) +
                 "\n";
        // The polar form has no rotation for a reflection, nor for what decompose refuses.
        if (mivolane::PolarAngle(t, polar))
            r += std::string(prefix) + "polar angle: " + NumberText(polar) + "\n";
        else if (mivolane::SingularValues(t, largest, smallest))
            r += std::string(prefix) + "polar angle: none (a reflection)\n";
    }
    return r;
}

// Refuses an input that is also an output, before anything is opened for
// writing: truncating it would lose the data before it is read.
bool DistinctFiles(const Options &o) {
    const FileId out = IdOf(o.output, 1), svg = o.svg.empty() ? FileId() : IdOf(o.svg, 1);
    for (const std::string &in : o.inputs) {
        const FileId id = IdOf(in, 0);
        for (const auto &w : {std::make_pair(&out, &o.output), std::make_pair(&svg, &o.svg)})
            if (id.SameAs(*w.first)) {
                Error({ShownName(in, false), ": the same file as the output ", ShownName(*w.second, true)});
                return false;
            }
    }
    if (svg.SameAs(out)) {
        Error({"--svg ", ShownName(o.svg, true), ": the same file as the output ", ShownName(o.output, true)});
        return false;
    }
    return true;
}

// An output named "-", or by a path to the pipe or file that standard
// output already writes (/dev/stdout): what goes there is mixed with
// whatever else standard output takes.
bool OnStdout(const std::string &name) {
    struct stat a, b;
    return name == "-" || (stat(name.c_str(), &a) == 0 && fstat(1, &b) == 0 && a.st_dev == b.st_dev &&
                           a.st_ino == b.st_ino && (S_ISFIFO(a.st_mode) || S_ISSOCK(a.st_mode) || S_ISREG(a.st_mode)));
}

// One per processor, at most 8: beyond that the one reading and writing
// thread is the limit, and more workers only contend.
unsigned DefaultThreads() {
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n < 1 ? 1 : n > 8 ? 8 : static_cast<unsigned>(n);
}

int Run(Options &o) {
    const bool report = o.printMatrix || o.printDeterminant || o.printShape || o.printParts;
    const bool readPoints = !o.inputs.empty() || !report;
    if (o.inputs.empty() && readPoints)
        o.inputs.emplace_back("-");
    const bool pointsToStdout = readPoints && OnStdout(o.output);
    if (!o.svg.empty() && OnStdout(o.svg) && (pointsToStdout || report)) {
        Error({"--svg ",
               o.svg == "-" ? "-" : ShownName(o.svg, true),
               ": standard output already takes the ",
               pointsToStdout ? "points" : "reports",
               " (try 'mivolane-map --help')"});
        return kUsageError;
    }
    if (report && pointsToStdout && o.outputFormat == Format::Binary) {
        Error({"reports and binary points cannot share standard output (try 'mivolane-map --help')"});
        return kUsageError;
    }
    if (!DistinctFiles(o))
        return kUsageError;

    // Every input is opened, and its header read, before an output is
    // touched: a run that fails before its first point leaves them as they
    // were. Named files after the first are closed again once checked and
    // opened anew when reached, so a long list needs one descriptor;
    // standard input stays open, and named again it is checked when reached.
    std::vector<Input> inputs(o.inputs.size());
    bool stdinOpened = false;
    for (std::size_t k = 0; k < o.inputs.size(); ++k) {
        const bool isStdin = o.inputs[k] == "-";
        if (isStdin && std::exchange(stdinOpened, true))
            continue;
        if (!OpenInput(o.inputs[k], o.inputFormat, &inputs[k]))
            return kInputError;
        if (k > 0 && !isStdin)
            CloseInput(inputs[k]);
    }

    std::unique_ptr<SvgPicture> svg;
    PictureFile picture;
    if (!o.svg.empty()) {
        if (!picture.Open(o.svg)) // fail before mapping, not after
            return kInputError;
        svg = std::make_unique<SvgPicture>(o.svgLimit, o.svgShape, o.caption);
    }
    std::FILE *outFile = stdout;
    if (o.output != "-" && !(outFile = std::fopen(o.output.c_str(), "wb"))) {
        Error({ShownName(o.output, true), ": cannot create: ", std::strerror(errno)});
        return kInputError;
    }
    Output out(outFile, ShownName(o.output, true));
    int status = 0;
    if (report) {
        const std::string r = MatrixReport(o.transform, o, pointsToStdout ? "# " : "");
        if (outFile == stdout) {
            out.Write(r.data(), r.size());
        } else if (std::fputs(r.c_str(), stdout) == EOF || std::fflush(stdout) != 0) {
            Error({"<stdout>: write error: ", std::strerror(errno)});
            status = kInputError;
        }
    }
    const MapSettings settings{
        &o.transform, o.inputFormat, o.outputFormat, o.threads ? o.threads : DefaultThreads(), svg.get(), o.mapping};
    for (std::size_t k = 0; k < inputs.size(); ++k)
        if (status != 0 || out.Failed() || (inputs[k].fd < 0 && !OpenInput(o.inputs[k], o.inputFormat, &inputs[k])) ||
            !MapInput(inputs[k], settings, out)) {
            status = kInputError;
            break;
        }
    if (!out.Finish())
        status = kInputError;
    if (svg && status == 0) {
        svg->Write(picture.Stream(), o.transform);
        if (!picture.Commit())
            status = kInputError;
    }
    return status; // the picture of a failed run is discarded
}

// Written without allocating: there may be no memory for a message.
int OutOfMemory() {
    static const char m[] = "mivolane-map: out of memory\n";
    if (write(2, m, sizeof m - 1) < 0) {
        // nothing more to tell
    }
    return kInputError;
}

int Main(int argc, char **argv) {
    Options o;
    int status = 0;
    switch (ParseArguments(argc, argv, &o, &status)) {
    case Command::Help:
        return Print(kHelp);
    case Command::Version:
        return Print(std::string(kProgram) + " " + MIVOLANE_VERSION + "\n");
    case Command::Exit:
        return status;
    case Command::Map:
        break;
    }
    return Run(o);
}

} // namespace

// The temporary picture is removed as the stack unwinds; the points
// written before stay, as after any other error.
int main(int argc, char **argv) {
    GuardStandardDescriptors();
    try {
        return Main(argc, argv);
    } catch (const std::bad_alloc &) {
        return OutOfMemory();
    }
}
