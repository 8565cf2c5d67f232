"""Groups of the mivolane-map checks: what a transform gives (worked
examples, exact round trips, signed zeros and specials), bad lines and
commands, and the reports.
"""
import math
import os
import random
import re
import tempfile
from fractions import Fraction

from map_common import *  # the tool, its runners and the checks


# Pairs no affine map fits, whose least-squares coefficients are not short
# fractions: the rms bound is a rounded square root.
SKEWED = [(0, 0, 0, 0.1), (1, 0, 1, 0), (0, 1, 0, 1), (1, 1, 1, 2), (2, 1, 2, 1.3), (3, -1, 2.9, -0.7)]


# --- worked examples of composition order ----------------------------------
# (operations, input, exact expected output)
EXAMPLES = [
    ("translate 3 4 scale 2 2", "1 1\n", "8 10\n"),
    ("scale 2 2 translate 3 4", "1 1\n", "5 6\n"),
    ("translate 3 4 rotate 1.5707963267948966", "1 0\n", "-4 4\n"),
    ("rotate 1.5707963267948966 translate 3 4", "1 0\n", "3 5\n"),
    ("affine 1 2 3 4 5 6", "0 0\n1 0\n0 1\n", "5 6\n6 8\n8 10\n"),
    # a general matrix acts after the steps before it, like the others
    ("translate 3 4 matrix 2 0 0 0 2 0 0 0 1", "1 1\n", "8 10\n"),
    ("matrix 2 0 0 0 2 0 0 0 1 translate 3 4", "1 1\n", "5 6\n"),
    # projective divide by w = x + 1, and w = 0 left undivided
    ("matrix 1 0 0 0 1 0 1 0 1", "1 2\n-1 2\n", "0.5 1\n-1 2\n"),
    # 49 on the diagonal: X = 1 * (1.0 / 49) * 49 rounds below 1
    ("matrix 49 0 0 0 49 0 0 0 49", "1 1\n", "0.9999999999999999 0.9999999999999999\n"),
    # invert: (x, y) -> (2x + 1, 4y + 1) and back, every step exact
    ("scale 2 4 translate 1 1 invert", "3 5\n", "1 1\n"),
    ("translate 3 4 invert translate 3 4", "7 -2\n", "7 -2\n"),
    # rotate-deg turns by the exact angle: a quarter turn is exact, and
    # 30 degrees maps (2, 0) to (sqrt(3) correctly rounded, 1)
    ("rotate-deg 90", "1 0\n", "0 1\n"),
    ("rotate-deg 30", "2 0\n", "1.7320508075688772 1\n"),
    # input syntax: comments, blank lines, commas, tabs, CRLF, a last line without newline
    ("", "# corners\n\n1,2\r\n 3\t4  # note\n5 , 6\n+7 -8", "1 2\n3 4\n5 6\n7 -8\n"),
    ("xshear 0.5 yshear 2", "2 2\n", "3 8\n"),
]


def group_examples():
    for ops, given, want in EXAMPLES:
        rc, out, err = run(ops.split(), given)
        check(rc == 0 and out == want and err == "",
              "%s on %r: got rc %d, %r, %r; want %r" % (ops, given, rc, out, err, want))
    # rotate-deg's cosine and sine are those of the exact angle, correctly
    # rounded (no rounded product with pi/180 is formed): exact at multiples
    # of 90 degrees and where the sine or cosine is 1/2. Rows of -m.
    for deg, rows in (("90", "0 -1 0|1 0 0"), ("-90", "0 1 0|-1 0 0"), ("180", "-1 -0 -0|0 -1 0"),
                      ("450", "0 -1 0|1 0 0"), ("30", "0.8660254037844386 -0.5 0|0.5 0.8660254037844386 0"),
                      ("150", "-0.8660254037844386 -0.5 -0|0.5 -0.8660254037844386 0"),
                      ("60", "0.5 -0.8660254037844386 0|0.8660254037844386 0.5 0"),
                      ("45", "0.7071067811865476 -0.7071067811865476 0|0.7071067811865476 0.7071067811865476 0")):
        rc, out, err = run(["-m", "rotate-deg", deg])
        got = "|".join(" ".join(line.split()) for line in out.splitlines()[1:3])
        check(rc == 0 and got == rows, "rotate-deg %s: rows %r, want %r" % (deg, got, rows))
    # fit KIND PAIRS: pairs on X = 3x - 4y + 7, Y = 4x + 3y - 2 give that
    # matrix exactly, by each kind; it composes as matrix does; no fit is an error.
    with tempfile.TemporaryDirectory() as d:
        pairs = os.path.join(d, "pairs.txt")
        with open(pairs, "w") as f:
            f.write("# x y X Y\n0 0 7 -2\n1 0 10 2\n\n0 1, 3 1\n1 1 6 5\n")
        for kind in ("affine", "similarity", "projective"):
            rc, out, err = run(["-m", "fit", kind, pairs])
            got = "|".join(" ".join(line.split()) for line in out.splitlines()[1:4])
            check(rc == 0 and got == "3 -4 7|4 3 -2|0 0 1", "fit %s: rc %d, rows %r, %r" % (kind, rc, got, err))
        rc, out, err = run(["fit", "affine", pairs, "translate", "1", "0"], "2 1\n")
        check(rc == 0 and out == "10 9\n", "fit then translate: %r %r" % (out, err))
        # -m prints each least-squares fit's rms bound after the matrix (none
        # for the exact fits); with points on the same stream, as a comment.
        noisy = os.path.join(d, "noisy.txt")
        with open(noisy, "w") as f:  # off the plane by (+-0.75, +-1): rms exactly 1.25
            for x in range(-3, 4):
                for y in range(-2, 3):
                    for s in (1, -1):
                        f.write("%d %d %r %r\n" % (x, y, 3 * x - 4 * y + 7 + 0.75 * s, 4 * x + 3 * y - 2 + s))
        line3 = os.path.join(d, "three.txt")  # three pairs: the exact fit, no rms
        with open(line3, "w") as f:
            f.write("0 0 7 -2\n1 0 10 2\n0 1 3 1\n")
        skewed = os.path.join(d, "skewed.txt")
        with open(skewed, "w") as f:
            f.write("".join("%r %r %r %r\n" % p for p in SKEWED))
        for args, want in ((["-m", "fit", "affine", noisy], ["fit affine %s: rms <= 1.25" % noisy]),
                           (["-m", "fit", "similarity", pairs], ["fit similarity %s: rms <= 0" % pairs]),
                           (["-m", "fit", "similarity", noisy, "fit", "affine", pairs],
                            ["fit similarity %s: rms <= 1.25" % noisy, "fit affine %s: rms <= 0" % pairs]),
                           (["-m", "fit", "projective", pairs], []), (["-m", "fit", "affine", line3], [])):
            rc, out, err = run(args)
            check(rc == 0 and out.splitlines()[4:] == want, "%s: rc %d, %r, %r" % (args, rc, out, err))
        rc, out, err = run(["-m", "-i", "-", "fit", "affine", noisy], "0 0\n")
        check(rc == 0 and out.splitlines()[4:] == ["# fit affine %s: rms <= 1.25" % noisy, "7 -2"],
              "the rms line beside points: %r" % out)
        # The bound is the exact rms of the printed coefficients rounded up: no
        # double below it is a bound.
        rc, out, err = run(["-m", "fit", "affine", skewed])
        lines = out.splitlines()
        shown = len(lines) == 5 and lines[4].startswith("fit affine %s: rms <= " % skewed)
        check(rc == 0 and shown, "-m fit affine %s: rc %d, %r, %r" % (skewed, rc, out, err))
        if shown:
            rows = [[Fraction(float(v)) for v in line.split()] for line in lines[1:4]]
            bound = float(lines[4].rsplit(" ", 1)[1])
            square = sum((rows[0][0] * x + rows[0][1] * y + rows[0][2] - X) ** 2 +
                         (rows[1][0] * x + rows[1][1] * y + rows[1][2] - Y) ** 2
                         for x, y, X, Y in SKEWED) / len(SKEWED)
            below = math.nextafter(bound, 0)
            check(Fraction(bound) ** 2 >= square > Fraction(below) ** 2,
                  "rms bound %r of %r: the exact rms squared is %s" % (bound, out, float(square)))
        line = os.path.join(d, "line.txt")
        with open(line, "w") as f:
            f.write("0 0 0 0\n1 1 1 0\n2 2 0 1\n")
        for args, code in ((["fit", "affine", line], 2), (["fit", "projective", pairs + "x"], 1),
                           (["fit", "projective", line], 2), (["fit", "conformal", pairs], 2), (["fit", "affine"], 2)):
            rc, out, err = run(args, "0 0\n")
            check(rc == code and out == "" and err.startswith("mivolane-map: "), "%s: rc %d, %r" % (args, rc, err))
        with open(line, "w") as f:
            f.write("0 0 0\n")
        rc, out, err = run(["fit", "affine", line], "0 0\n")
        check(rc == 1 and ":1: expected four numbers" in err, "a short pair line: rc %d, %r" % (rc, err))
    # rotate stays in radians: its quarter turn is that of the double nearest pi/2.
    rc, out, err = run(["rotate", "1.5707963267948966"], "1 0\n")
    check(out == "6.123233995736766e-17 1\n", "rotate 1.5707963267948966: %r" % out)


# --- correct rounding, forward and back ------------------------------------
def group_exact_rounding():
    # The row (3, 0, -3 + 2^-51) at x = 1 + 2^-52: exactly 5 * 2^-52, where
    # TransformPoint rounds 3 x first and gives 6 * 2^-52.
    ops = "matrix 3 0 -2.9999999999999996 0 1 0 0 0 1".split()
    for options, want in (([], "1.3322676295501878e-15 1\n"), (["--exact-rounding"], "1.1102230246251565e-15 1\n")):
        for binary in (False, True):
            extra = ["--input-format", "binary"] if binary else []
            given = pack([(1 + 2.0**-52, 1.0)]) if binary else b"1.0000000000000002 1\n"
            rc, out, err = limited(options + extra + ops, given)
            check(rc == 0 and out.decode() == want and err == b"", "%s %s: %r %r" % (options, extra, out, err))
    # Back by solving: the exact image comes back to its point; a point on
    # the vanishing line of w = x + 1 has none (nan nan).
    rc, out, err = run("--inverse matrix 2 0 5 0 4 -7 0 0 4".split(), "2.75 9.25\n")
    check(rc == 0 and out == "3 11\n", "--inverse: %r %r" % (out, err))
    rc, out, err = run("--inverse matrix 1 0 0 0 1 0 1 0 1".split(), "1 5\n0.5 5\n")
    check(rc == 0 and out == "nan nan\n1 10\n", "--inverse without a preimage: %r %r" % (out, err))


# --- exactness of the printed numbers --------------------------------------
def group_roundtrip():
    """The tool's output read back gives exactly the doubles of the affine map
    X = (x*a + y*c) + e, Y = (x*b + y*d) + f (w = 1, so q = 1), which Python's
    binary64 arithmetic (no fused multiply-add) computes the same way."""
    rng = random.Random(20261222)
    a, b, c, d, e, f = 0.1, -0.7, 3.0000000000000004, 1e-3, -2.5, 1e300
    pts = []
    for _ in range(3000):
        x, y = random_double(rng), random_double(rng)
        if x != x or y != y:
            continue
        pts.append((x, y))
    text = "".join("%r %r\n" % p for p in pts)
    rc, out, err = run(["affine"] + [repr(v) for v in (a, b, c, d, e, f)], text)
    check(rc == 0 and err == "", "roundtrip run failed: rc %d %s" % (rc, err))
    got = points(out)
    check(len(got) == len(pts), "roundtrip: %d points in, %d out" % (len(pts), len(got)))
    bad = 0
    for (x, y), (gx, gy) in zip(pts, got):
        wx = ((x * a + y * c) + e) * 1.0
        wy = ((x * b + y * d) + f) * 1.0
        if not (same(gx, wx) and same(gy, wy)):
            bad += 1
            if bad <= 5:
                failures.append("roundtrip (%r, %r): got (%r, %r), want (%r, %r)" % (x, y, gx, gy, wx, wy))
    # Printed text is shortest: it is what Python's repr (also shortest) reads back.
    for line in out.splitlines()[:200]:
        for t in line.split():
            v = float(t)
            # repr may add ".0" where the tool writes no point; %.17g would be far longer
            check(v != v or len(t) <= len(repr(v)), "%r is not a shortest round-trip form" % t)


# --- signed zeros and special values ----------------------------------------
SPECIALS = [
    # (operations, input, output pattern)
    ("scale -1 -1", "0 0\n", r"-0 -0\n"),     # (-0 + -0) + -0 keeps the sign
    ("", "-0 -0\n", r"0 0\n"),                 # the identity's + 0 turns -0 into +0
    ("", "inf 1\n", r"inf -?nan\n"),           # inf * 0 in the y numerator, w NaN
    ("", "-INF Infinity\n", r"-?nan -?nan\n"),
    ("", "nan 1\n", r"-?nan -?nan\n"),
    ("", "1e-310 4.9e-324\n", r"1e-310 5e-324\n"),   # subnormals pass
    ("", "1.7976931348623157e308 -1.7976931348623157e308\n",
     r"1\.7976931348623157e\+308 -1\.7976931348623157e\+308\n"),
    ("scale 1e300 1e300", "1e300 -1e300\n", r"inf -inf\n"),
    # composed onto the identity, inf * 0 makes m20 and m21 NaN: w NaN, undivided
    ("matrix 1 0 0 0 1 0 0 0 inf", "3 -3\n", r"3 -3\n"),
    ("matrix 1 0 0 0 1 0 0 0 -2", "4 6\n", r"-2 -3\n"),
    ("matrix 1 0 0 0 1 0 0 0 nan", "3 -3\n", r"3 -3\n"),   # w NaN: undivided
    ("translate inf 0", "1 1\n", r"-?nan 1\n"),     # m00 = 1 + inf * 0
]


def group_specials():
    for ops, given, pattern in SPECIALS:
        rc, out, err = run(ops.split(), given)
        check(rc == 0 and re.fullmatch(pattern, out) is not None and err == "",
              "%s on %r: got rc %d %r %r, want /%s/" % (ops, given, rc, out, err, pattern))


# --- bad input ---------------------------------------------------------------
# (arguments, stdin or file text, exit status, stderr pattern, stdout wanted)
BAD_LINES = [
    ("1 2\n3 1.5x\n", r"pts\.txt:2: malformed number '1\.5x'"),
    ("abc 2\n", r"pts\.txt:1: malformed number 'abc'"),
    ("0x10 2\n", r"pts\.txt:1: malformed number '0x10'"),
    ("1e 2\n", r"pts\.txt:1: malformed number '1e'"),
    ("--1 2\n", r"pts\.txt:1: malformed number '--1'"),
    ("1 2\n\n# c\n5\n", r"pts\.txt:4: expected 2 numbers, got 1"),
    ("1 2 3\n", r"pts\.txt:1: expected 2 numbers, got 3"),
    ("1,2,3\n", r"pts\.txt:1: expected 2 numbers, got 3"),
    ("1,,2\n", r"pts\.txt:1: empty field"),
    ("1 2,\n", r"pts\.txt:1: empty field"),
    (",1 2\n", r"pts\.txt:1: empty field"),
    ("1e999 2\n", r"pts\.txt:1: number out of range of a double '1e999'"),
    ("1 -1e-400\n", r"pts\.txt:1: number out of range of a double '-1e-400'"),
    ("1 2\x00\n", r"pts\.txt:1: malformed number '2\?'"),
]

BAD_COMMANDS = [
    (["frobnicate"], r"unknown operation 'frobnicate'"),
    (["translate", "1", "2", "3"], r"unexpected number '3' after translate"),
    (["translate", "1"], r"translate: expected 2 numbers \(TX TY\), got 1"),
    (["matrix", "1", "0", "0"], r"matrix: expected 9 numbers .*got 3"),
    (["rotate"], r"rotate: expected 1 numbers \(RADIANS\), got 0"),
    (["scale", "2", "1.5x"], r"scale: malformed number '1\.5x'"),
    (["rotate-deg", "1e999"], r"rotate-deg: number out of range of a double '1e999'"),
    (["--frob"], r"unknown option '--frob'"),
    (["-i"], r"-i: missing FILE"),
    (["--svg"], r"--svg: missing FILE"),
    (["--svg-limit", "-3"], r"--svg-limit: expected a count"),
    (["scale", "0", "1", "invert"], r"invert: the transform so far is singular \(determinant 0\)"),
    (["matrix", "nan", "0", "0", "0", "1", "0", "0", "0", "1", "invert"], r"invert: .*singular \(determinant -?nan\)"),
]


def group_errors():
    with tempfile.TemporaryDirectory() as tmp:
        for text, pattern in BAD_LINES:
            with open(os.path.join(tmp, "pts.txt"), "w") as f:
                f.write(text)
            rc, out, err = run(["translate", "1", "0", "-i", "pts.txt"], cwd=tmp)
            check(rc == 1 and re.search("^mivolane-map: " + pattern, err) is not None,
                  "bad line %r: rc %d, stderr %r, want /%s/" % (text, rc, err, pattern))
            # Only the good lines before the bad one are written.
            good = re.match(r"pts\.txt:(\d+):", pattern.replace("\\", ""))
            before = [l for l in text.split("\n")[: int(good.group(1)) - 1] if l and not l.startswith("#")]
            check(len(out.splitlines()) == len(before), "bad line %r: wrote %r" % (text, out))
        for args, pattern in BAD_COMMANDS:
            rc, out, err = run(args, "1 1\n")
            check(rc == 2 and out == "" and re.search("^mivolane-map: " + pattern, err) is not None,
                  "%s: rc %d, stdout %r, stderr %r, want /%s/" % (args, rc, out, err, pattern))
        # Files that cannot be read; the message names the file.
        for name, pattern in (("missing.txt", r"missing\.txt: cannot open: No such file"),
                              (tmp, re.escape(tmp) + r": read error: Is a directory")):
            rc, out, err = run(["-i", name])
            check(rc == 1 and re.search(pattern, err) is not None, "%s: rc %d %r" % (name, rc, err))
        rc, out, err = run(["-o", os.path.join(tmp, "no", "such", "dir")], "1 1\n")
        check(rc == 1 and "cannot create" in err, "unwritable output: rc %d %r" % (rc, err))
        if os.path.exists("/dev/full"):
            rc, out, err = run(["-o", "/dev/full"], "1 1\n")
            check(rc == 1 and "write error" in err, "full disk: rc %d %r" % (rc, err))
        # Line numbers stay right across the reader's blocks and past a line
        # of the longest length allowed.
        for text, line in (("0.5 0.25\n" * 200000 + "1 2 3\n", 200001),
                           ("# " + "x" * (65536 - 2) + "\n1 1\n1\n", 3)):
            with open(os.path.join(tmp, "long.txt"), "w") as f:
                f.write(text)
            rc, out, err = run(["-i", os.path.join(tmp, "long.txt")])
            check(rc == 1 and ("long.txt:%d: expected 2 numbers" % line) in err
                  and len(out.splitlines()) == line - 1 - (line == 3),
                  "long input: rc %d, %d lines out, %r" % (rc, len(out.splitlines()), err))
        # Standard input is named as such.
        rc, out, err = run([], "1 2 3\n")
        check(rc == 1 and "<stdin>:1: expected 2 numbers, got 3" in err, "stdin name: %r" % err)


# --- reports, files and options ---------------------------------------------
def group_reports():
    rc, out, err = run(["-m", "-d", "-s", "translate", "3", "4", "scale", "2", "2"])
    want = ("matrix:\n  2  0  6\n  0  2  8\n  0  0  1\n"
            "determinant: 4\ndiagonal: 0\nidentity: 0\nunit-linear: 0\n")
    check(rc == 0 and out == want, "report: %r" % out)
    rc, out, err = run(["--decompose", "scale", "2", "-1", "xshear", "3", "rotate-deg", "90", "translate", "5", "-0.5"])
    check(rc == 0 and out == "decomposition: tx 5 ty -0.5 angle 90 sx 2 sy -1 k -1.5\n"
          "stretch: largest 3.7024591736438324 smallest 0.540181513475453\npolar angle: none (a reflection)\n",
          "decompose: %r" % out)
    # A rotation by 30 degrees after the stretch diag(3, 2): the polar form gives back both exactly.
    rc, out, err = run(["--decompose", "rotate-deg", "30", "scale", "3", "2"])
    check(rc == 0 and out.endswith("\nstretch: largest 3 smallest 2\npolar angle: 30\n"), "polar: %r" % out)
    rc, out, err = run(["--decompose", "matrix", "1", "0", "0", "0", "1", "0", "0", "1", "1"])
    check(rc == 0 and out == "decomposition: none (the last row is not 0 0 1, or an entry is not finite)\n",
          "projective decompose: %r" % out)
    rc, out, err = run(["-s"])
    check(out == "diagonal: 1\nidentity: 1\nunit-linear: 1\n", "identity shape: %r" % out)
    rc, out, err = run(["-s", "rotate-deg", "90"])
    check(out == "diagonal: 0\nidentity: 0\nunit-linear: 1\n", "quarter turn shape: %r" % out)
    rc, out, err = run(["-s", "scale", "-1", "3"])
    check(out == "diagonal: 1\nidentity: 0\nunit-linear: 0\n", "scaling shape: %r" % out)
    # The inverse keeps the signs that its formula gives its zeros.
    rc, out, err = run(["-m", "-d", "scale", "2", "4", "translate", "1", "1", "invert"])
    check(out == "matrix:\n  0.5  -0  -0.5\n  -0  0.25  -0.25\n  0  -0  1\ndeterminant: 0.125\n",
          "inverse report: %r" % out)
    # With points on the same stream the report is commented out.
    rc, out, err = run(["-m", "-i", "-", "scale", "2", "2"], "1 1\n")
    check(out == "# matrix:\n#   2  0  0\n#   0  2  0\n#   0  0  1\n2 2\n", "mixed report: %r" % out)
    with tempfile.TemporaryDirectory() as tmp:
        a, b, o = (os.path.join(tmp, n) for n in ("a.txt", "b.txt", "o.txt"))
        open(a, "w").write("1 1\n")
        open(b, "w").write("2 2\n")
        rc, out, err = run(["-d", "-i", a, "-o", o, "scale", "3", "3", "-i", "-", "--", b], "9 9\n")
        check(rc == 0 and out == "determinant: 9\n" and open(o).read() == "3 3\n27 27\n6 6\n",
              "files in order: rc %d %r %r" % (rc, out, open(o).read()))
    rc, out, err = run(["--version"])
    check(out == "mivolane-map %s\n" % os.environ["MIVOLANE_VERSION"], "version: %r" % out)
    rc, out, err = run(["--help"])
    for word in ("translate TX TY", "rotate-deg", "matrix M00", "invert", "--svg", "IsDiagnoal", "IsSample",
                 "Exit status", "Examples", "'#'"):
        check(rc == 0 and word in out, "--help lacks %r" % word)
    # The man page beside the tool, written by hand, names every option and
    # operation --help names, and no other, and the version.
    man = open(os.path.join(os.path.dirname(TOOL), "mivolane-map.1")).read()
    plain = re.sub(r"\\f[BIR]", "", man).replace("\\-", "-").replace("\\e", "\\")
    option = r"(?<![\w-])--?[a-zA-Z][\w-]*"
    for what, pattern in (("options", option), ("operations", r"(?m)^(?:  |\.TP\n)([a-z][a-z-]+)(?= [A-Z]| {2,}|\n|$)")):
        in_help = set(re.findall(pattern, out.split("Input and output:")[0] if what == "operations" else out))
        in_man = set(re.findall(pattern, plain.split(".SH INPUT AND OUTPUT")[0] if what == "operations" else plain))
        check(in_help == in_man and len(in_help) > 8, "%s: --help only %s, man page only %s"
              % (what, sorted(in_help - in_man), sorted(in_man - in_help)))
    check('"Mivolane %s"' % os.environ["MIVOLANE_VERSION"] in man, "man page version")
