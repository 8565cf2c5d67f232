#!/usr/bin/env python3
"""Checks of mivolane-map, run by CTest as: map_tests.py TOOL GROUP [RSVG].

Each group is one CTest test. Doubles are compared by bit pattern; a printed
coordinate must read back as exactly the double that was expected.
"""
import os
import random
import re
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

TOOL = sys.argv[1]
GROUP = sys.argv[2]
RSVG = sys.argv[3] if len(sys.argv) > 3 else ""
# Under sanitizers the runtime caps memory itself (an address-space limit
# would refuse its shadow memory).
SANITIZED = bool(os.environ.get("MIVOLANE_MAP_TEST_SANITIZED"))
# Under qemu-user a cap on the heap or the address space holds the emulator
# too, which needs room for its code buffer and the guest's memory: the runs
# are made, uncapped.
EMULATED = bool(os.environ.get("MIVOLANE_MAP_TEST_EMULATED"))
HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLE = os.path.join(HERE, "..", "samples", "f.txt")
failures = []


def run(args, stdin="", cwd=None):
    p = subprocess.run([TOOL] + args, input=stdin.encode(), capture_output=True, cwd=cwd, timeout=120)
    return p.returncode, p.stdout.decode(), p.stderr.decode()


def check(cond, what):
    if not cond:
        failures.append(what)


def bits(v):
    return struct.unpack("<Q", struct.pack("<d", v))[0]


def same(a, b):
    """Bit-equal, except that any NaN matches any NaN."""
    if a != a and b != b:
        return True
    return bits(a) == bits(b)


def points(text):
    out = []
    for line in text.splitlines():
        if line.startswith("#"):
            continue
        fields = line.split(" ")
        check(len(fields) == 2, "output line %r is not 'X Y'" % line)
        out.append(tuple(float(f) for f in fields))
    return out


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
    # rotate stays in radians: its quarter turn is that of the double nearest pi/2.
    rc, out, err = run(["rotate", "1.5707963267948966"], "1 0\n")
    check(out == "6.123233995736766e-17 1\n", "rotate 1.5707963267948966: %r" % out)


# --- exactness of the printed numbers --------------------------------------
def random_double(rng):
    kind = rng.random()
    if kind < 0.6:
        return struct.unpack("<d", struct.pack("<Q", rng.getrandbits(64)))[0]
    if kind < 0.9:
        return rng.uniform(-1e3, 1e3)
    return rng.choice([0.0, -0.0, 5e-324, -5e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
                       float("inf"), float("-inf"), 1.0, -1.0, 0.1])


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


# --- the SVG picture ---------------------------------------------------------
NS = "{http://www.w3.org/2000/svg}"


def group_svg():
    with tempfile.TemporaryDirectory() as tmp:
        svg = os.path.join(tmp, "f.svg")
        rc, out, err = run(["--svg", svg, "--svg-polygon", "rotate-deg", "30", "xshear", "0.5", "-i", SAMPLE])
        check(rc == 0 and len(out.splitlines()) == 10, "svg run: rc %d %r" % (rc, err))
        root = ET.parse(svg).getroot()
        groups = {g.get("id"): g for g in root.iter(NS + "g")}
        for gid in ("before-grid", "after-grid", "axes", "after-axes", "before-shape", "after-shape", "legend"):
            check(gid in groups, "svg lacks group %s" % gid)
        if failures:
            return
        check(len(groups["before-grid"].findall(NS + "polyline")) >= 6, "before grid too thin")
        check(len(groups["after-grid"].findall(NS + "polyline")) >= 4, "after grid too thin")
        check(len(groups["after-axes"].findall(NS + "polyline")) == 2, "images of the two axes")
        for gid in ("before-shape", "after-shape"):
            check(len(groups[gid].findall(NS + "circle")) == 10, "%s: one dot per point" % gid)
            check(len(groups[gid].findall(NS + "polygon")) == 1, "%s: one closed outline" % gid)
        texts = " ".join(t.text or "" for t in root.iter(NS + "text"))
        for word in ("before", "after", "x'", "y'", "rotate-deg 30 xshear 0.5"):
            check(word in texts, "svg text lacks %r" % word)
        # A mapped point is drawn where the before point's image is: the
        # after dots are not the before dots.
        before = {(c.get("cx"), c.get("cy")) for c in groups["before-shape"].iter(NS + "circle")}
        after = {(c.get("cx"), c.get("cy")) for c in groups["after-shape"].iter(NS + "circle")}
        check(len(before & after) <= 1, "after dots repeat the before dots")
        # The limit caps what is drawn, not what is mapped.
        rc, out, err = run(["--svg", svg, "--svg-limit", "3", "-i", SAMPLE])
        root = ET.parse(svg).getroot()
        dots = sum(1 for _ in root.iter(NS + "circle"))
        texts = " ".join(t.text or "" for t in root.iter(NS + "text"))
        check(rc == 0 and len(out.splitlines()) == 10 and dots == 6 and "first 3 of 10" in texts,
              "svg limit: %d dots, %r" % (dots, texts))
        # An unwritable picture fails before any point is mapped; a bad input
        # leaves no picture of part of it behind.
        rc, out, err = run(["--svg", os.path.join(tmp, "no", "f.svg")], "1 1\n")
        check(rc == 1 and out == "" and "f.svg: cannot create" in err, "unwritable svg: %d %r" % (rc, err))
        os.remove(svg)
        rc, out, err = run(["--svg", svg], "1 1\n1 x\n")
        check(rc == 1 and not os.path.exists(svg), "svg left after a bad line")
        # The legend explains the images of the axes in their own colour.
        run(["--svg", svg, "rotate", "0.5", "-i", SAMPLE])
        root = ET.parse(svg).getroot()
        colour = {t.text: t.get("fill") for t in root.iter(NS + "text")}
        axes_colour = {l.get("stroke") for g in root.iter(NS + "g") if g.get("id") == "after-axes"
                       for l in g.iter(NS + "polyline")}
        check(colour.get("x', y': images of the axes") in axes_colour, "legend of the axes' images: %r, drawn in %r"
              % ([(k, v) for k, v in colour.items() if "axes" in (k or "")], axes_colour))
        # A horizon across the grid: the view fits the points, the grid's image is clipped to it.
        square = os.path.join(tmp, "square.txt")
        open(square, "w").write("-3 -3\n3 -3\n3 3\n-3 3\n")
        rc, out, err = run(["--svg", svg, "matrix", "1", "0", "0", "0", "1", "0", "0.5", "0", "1", "-i", square])
        root = ET.parse(svg).getroot()
        xs = [float(c.get("cx")) for g in root.iter(NS + "g") if g.get("id") == "after-shape"
              for c in g.iter(NS + "circle")]
        width = float(root.get("width"))
        check(rc == 0 and len(xs) == 4 and max(xs) - min(xs) > width / 3,
              "projective view: mapped points span %.0f of %.0f pixels" % (max(xs) - min(xs), width))
        # A projective map whose horizon crosses the grid still gives a valid picture.
        rc, out, err = run(["--svg", svg, "--svg-lines", "matrix", "1", "0", "0", "0", "1", "0", "0.3", "0", "-1",
                            "-i", SAMPLE])
        check(rc == 0 and ET.parse(svg).getroot().tag == NS + "svg", "projective svg")


def png_colours(path, skip_bottom):
    """Counts of the exact RGB colours in an 8-bit RGB or RGBA PNG, as
    rsvg-convert writes it, leaving out the bottom rows (the legend)."""
    import zlib
    data = open(path, "rb").read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", "%s is not a PNG" % path)
    pos, idat, width, height, bpp = 8, b"", 0, 0, 4
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
            check(depth == 8 and ctype in (2, 6), "PNG is not 8-bit RGB or RGBA")
            bpp = 3 if ctype == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw, stride, prev, counts = zlib.decompress(idat), width * bpp, bytearray(width * bpp), {}
    for y in range(height):
        f, row = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = row[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1:
                row[i] = (row[i] + a) & 255
            elif f == 2:
                row[i] = (row[i] + b) & 255
            elif f == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif f == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        for i in range(0, stride if y < height - skip_bottom else 0, bpp):
            key = bytes(row[i:i + 3])
            counts[key] = counts.get(key, 0) + 1
        prev = row
    return counts


def on_blend(pixel, colour):
    """True where a pixel is the colour over white at 60 % to 100 % coverage,
    as anti-aliased lines leave it."""
    alphas = [(255 - p) / (255 - c) for p, c in zip(pixel, colour) if c < 250]
    return bool(alphas) and max(alphas) - min(alphas) < 0.06 and 0.6 <= min(alphas) and max(alphas) <= 1.05 \
        and all(p >= 250 for p, c in zip(pixel, colour) if c >= 250)


def group_svg_render():
    """The picture renders, and the rendered pixels show the grid and the
    shape both before and after in their colours."""
    colours = {"before shape": "7a7068", "before grid": "d8d0c4", "after shape": "d9480f",
               "after grid": "a9c9ec", "images of the axes": "1f5fa8"}
    with tempfile.TemporaryDirectory() as tmp:
        svg, png = os.path.join(tmp, "f.svg"), os.path.join(tmp, "f.png")
        for ops in (["rotate-deg", "30", "xshear", "0.5"],
                    ["matrix", "1", "0", "0", "0", "1", "0", "0.1", "0", "2"],
                    ["scale", "0", "0"]):
            rc, out, err = run(["--svg", svg, "--svg-polygon", "-i", SAMPLE] + ops)
            p = subprocess.run([RSVG, svg, "-o", png], capture_output=True)
            check(rc == 0 and p.returncode == 0 and p.stderr == b"",
                  "%s: rsvg-convert rc %d %r" % (ops, p.returncode, p.stderr))
            if failures:
                return
            counts = png_colours(png, 70)  # the legend strip is 70 pixels high
            for what, hexrgb in colours.items():
                least = 300  # a grid or an outline covers 500 pixels and more, labels fewer than 100
                if ops[0] == "scale" and what != "before shape" and what != "before grid":
                    if what != "after shape":
                        continue  # everything maps to the origin: no lines after
                    least = 10    # one dot
                n = sum(k for rgb, k in counts.items() if on_blend(rgb, bytes.fromhex(hexrgb)))
                check(n >= least, "%s: the rendered picture has %d pixels of the %s colour" % (ops, n, what))


# --- flat memory on a long stream --------------------------------------------
def group_streaming():
    """A million points are mapped with the heap capped at 16 MiB: nothing is
    kept per point (two doubles per point alone would be 16 MB). The cap is on
    the data segment, since a child's peak RSS starts from its parent's."""
    import resource
    limit = 16 << 20

    def cap():
        if not (SANITIZED or EMULATED):
            resource.setrlimit(resource.RLIMIT_DATA, (limit, limit))

    with tempfile.TemporaryDirectory() as tmp:
        big, out = os.path.join(tmp, "big"), os.path.join(tmp, "out")
        with open(big, "w") as f:
            for k in range(0, 1000000, 10000):
                f.write("".join("%d.5 -%d.25\n" % (i, i) for i in range(k, k + 10000)))
        with open(big, "rb") as i, open(out, "wb") as o:
            p = subprocess.run([TOOL, "-j", "1", "rotate", "0.3", "translate", "1", "2"], stdin=i, stdout=o,
                               stderr=subprocess.PIPE, preexec_fn=cap)
        with open(out, "rb") as f:
            lines = f.read().count(b"\n")
        check(p.returncode == 0 and lines == 1000000,
              "under a %d MiB heap cap: exit %d, %d of 1000000 points, %r"
              % (limit >> 20, p.returncode, lines, p.stderr[-300:]))


# --- hostile input: no hang, no abort, no silent failure, nothing lost ------
MEMORY_MB = 1024


def limited(args, stdin=b"", timeout=30, cwd=None, stdin_file=None, preexec=None, env=None, memory_mb=MEMORY_MB,
            stdout_file=None):
    """Runs the tool under a time limit and a memory cap, so that a regression
    fails instead of hanging or swapping. Returns (rc, stdout, stderr) as
    bytes; rc is None on a timeout."""
    import resource
    env = dict(os.environ if env is None else env)
    if SANITIZED:
        caps = "hard_rss_limit_mb=%d:allocator_may_return_null=1" % memory_mb
        for var in ("ASAN_OPTIONS", "TSAN_OPTIONS"):
            env[var] = (env.get(var, "") + ":" + caps).lstrip(":")

    def setup():
        if not (SANITIZED or EMULATED):
            resource.setrlimit(resource.RLIMIT_AS, (memory_mb << 20, memory_mb << 20))
        if preexec:
            preexec()
    try:
        p = subprocess.run([TOOL] + args, input=None if stdin_file else stdin, stdin=stdin_file,
                           stdout=stdout_file or subprocess.PIPE, stderr=subprocess.PIPE, cwd=cwd, timeout=timeout,
                           preexec_fn=setup, env=env)
    except subprocess.TimeoutExpired:
        return None, b"", b"timeout"
    return p.returncode, p.stdout or b"", p.stderr


def svg_sane(path, what):
    """A picture that parses, has finite numbers only, and renders."""
    try:
        data = open(path, "rb").read()
    except OSError as e:
        check(False, "%s: no picture (%s)" % (what, e))
        return None
    if len(data) > (4 << 20):
        check(False, "%s: picture of %d bytes" % (what, len(data)))
        return None
    check(re.search(rb'="[^"]*(nan|inf)', data, re.I) is None, "%s: a non-finite number in the picture" % what)
    try:
        root = ET.fromstring(data)
    except ET.ParseError as e:
        check(False, "%s: picture does not parse: %s" % (what, e))
        return None
    if RSVG:
        try:
            p = subprocess.run([RSVG, path, "-o", path + ".png"], capture_output=True, timeout=60)
            check(p.returncode == 0 and p.stderr == b"", "%s: rsvg-convert rc %d %r" % (what, p.returncode, p.stderr))
        except subprocess.TimeoutExpired:
            check(False, "%s: rsvg-convert took over a minute" % what)
        if os.path.exists(path + ".png"):
            os.remove(path + ".png")
    return root


def dots(root, gid):
    return [c for g in root.iter(NS + "g") if g.get("id") == gid for c in g.iter(NS + "circle")]


def group_hostile():
    with tempfile.TemporaryDirectory() as tmp:
        svg = os.path.join(tmp, "p.svg")
        # 1, 2, 4: huge, spread and tiny views; every finite point is drawn,
        # both before and after, and the numbers stay finite.
        for ops, text, n in (([], "1.73e308 0\n", 1), (["scale", "1.73e308", "1"], "1 1\n", 1),
                             ([], "1e308 1e308\n-1e308 -1e308\n", 2), ([], "5e-324 5e-324\n", 1),
                             ([], "5e-324 0\n", 1), ([], "1.7e308 1.7e308\n", 1),
                             ([], "1.7976931348623157e308 -1.7976931348623157e308\n-5e-324 0\n", 2),
                             (["scale", "0", "0"], "0 0\n", 1)):
            what = "%s on %r" % (ops, text)
            rc, out, err = limited(["--svg", svg] + ops, text.encode())
            check(rc == 0, "%s: rc %s %r" % (what, rc, err[-200:]))
            root = svg_sane(svg, what)
            if root is not None:
                check(len(dots(root, "before-shape")) == n and len(dots(root, "after-shape")) == n,
                      "%s: %d, %d dots, want %d each" % (what, len(dots(root, "before-shape")),
                                                         len(dots(root, "after-shape")), n))
        # Non-finite points are left out and counted in the legend.
        rc, out, err = limited(["--svg", svg, "--svg-lines"], b"inf 1\n1 1\nnan nan\n2 3\n1e300 1\n",
                               cwd=tmp)
        root = svg_sane(svg, "non-finite points")
        if root is not None:
            legend = " ".join(t.text or "" for t in root.iter(NS + "text"))
            check(rc == 0 and "not finite, left out: 2 input, 2 mapped points" in legend,
                  "non-finite count: rc %s, %r" % (rc, legend))
            check(len(dots(root, "before-shape")) == 3, "finite input points drawn")
        # 3: no newline at all: an error at line 1, in bounded memory.
        zero = open("/dev/zero", "rb")
        for args, stdin, name in ((["-j", "4"], zero, "<stdin>"), (["-i", "/dev/zero"], None, "/dev/zero"),
                                  (["-i", "/dev/full"], None, "/dev/full")):
            rc, out, err = limited(args, stdin_file=stdin)
            check(rc == 1 and ("%s:1: line longer than 65536 bytes" % name).encode() in err,
                  "no newline %s: rc %s %r" % (name, rc, err[-200:]))
        zero.close()
        rng = random.Random(11)
        junk = bytes(rng.choice([c for c in range(256) if c != 10]) for _ in range(300000))
        rc, out, err = limited([], b"1 1\n2 2\n" + junk)
        check(rc == 1 and out == b"1 1\n2 2\n" and b"<stdin>:3: line longer than 65536 bytes" in err,
              "random bytes: rc %s %r %r" % (rc, out[:40], err[-200:]))
        for length, ok in ((65536, True), (65537, False)):
            line = b"1 " + b" " * (length - 3) + b"2\n"
            rc, out, err = limited([], b"0 0\n" + line + b"3 3\n")
            check((rc == 0 and out == b"0 0\n1 2\n3 3\n") if ok else
                  (rc == 1 and out == b"0 0\n" and b"<stdin>:2: line longer" in err),
                  "line of %d bytes: rc %s %r %r" % (length, rc, out, err))
        # 5: --help and --version to a full disk.
        if os.path.exists("/dev/full"):
            for opt in ("--help", "--version"):
                with open("/dev/full", "wb") as full:
                    p = subprocess.run([TOOL, opt], stdout=full, stderr=subprocess.PIPE, timeout=30)
                check(p.returncode == 1 and b"write error: No space left" in p.stderr,
                      "%s to a full disk: rc %d %r" % (opt, p.returncode, p.stderr))
        # 6: with standard output closed the picture never takes descriptor 1.
        os.remove(svg)
        rc, out, err = limited(["--svg", svg], b"1 1\n", preexec=lambda: os.close(1), cwd=tmp)
        check(rc == 1 and b"<stdout>: write error" in err and not os.path.exists(svg),
              "closed stdout: rc %s %r, picture left: %s" % (rc, err, os.path.exists(svg)))
        o = os.path.join(tmp, "o.txt")
        rc, out, err = limited(["--svg", svg, "-o", o], b"1 1\n", preexec=lambda: os.close(1))
        check(rc == 0 and open(o).read() == "1 1\n" and open(svg).read().startswith("<?xml"),
              "closed stdout, points to a file: rc %s %r" % (rc, err))
        # 7: the same file as input and output is refused before writing.
        s = os.path.join(tmp, "s.txt")
        for args, std in ((["-i", s, "-o", s], {}), (["-i", s, "--svg", s], {}),
                          (["-i", s, "--svg", os.path.join(tmp, ".", "s.txt")], {}),
                          (["-o", s], {"stdin": s}), ([], {"stdin": s, "stdout": s}),
                          (["--svg", s], {"stdin": s, "stdout": o})):
            open(s, "w").write("1 1\n")
            files = {k: open(v, "rb" if k == "stdin" else "ab") for k, v in std.items()}
            p = subprocess.run([TOOL] + args, stderr=subprocess.PIPE, timeout=30,
                               stdin=files.get("stdin", subprocess.DEVNULL),
                               stdout=files.get("stdout", subprocess.PIPE))
            for f in files.values():
                f.close()
            check(p.returncode == 2 and b"the same file as the output" in p.stderr and open(s).read() == "1 1\n",
                  "same file %s %s: rc %d %r, input now %r" % (args, std, p.returncode, p.stderr, open(s).read()))
        n = os.path.join(tmp, "new.txt")
        rc, out, err = limited(["--svg", n, "-o", os.path.join(tmp, "..", os.path.basename(tmp), "new.txt")],
                               b"1 1\n")
        check(rc == 2 and not os.path.exists(n), "--svg f -o f (new f): rc %s %r" % (rc, err))
        rc, out, err = limited(["-i", "/dev/null", "-o", "/dev/null"])
        check(rc == 0, "a device as input and output is allowed: rc %s %r" % (rc, err))
        # 8: stop at the first write error, with a message, on endless input.
        if os.path.exists("/dev/full"):
            yes = subprocess.Popen(["yes", "1 1"], stdout=subprocess.PIPE)
            with open("/dev/full", "wb") as full:
                try:
                    p = subprocess.run([TOOL], stdin=yes.stdout, stdout=full, stderr=subprocess.PIPE, timeout=30)
                    rc, err = p.returncode, p.stderr
                except subprocess.TimeoutExpired:
                    rc, err = None, b"timeout"
            yes.kill()
            yes.wait()
            yes.stdout.close()
            check(rc == 1 and b"<stdout>: write error: No space left" in err, "endless input to /dev/full: %s %r"
                  % (rc, err))
        # 9: the picture replaces its target only when it is complete, with
        # the target's mode, or 0666 less the umask for a new one.
        open(svg, "w").write("OLD")
        os.chmod(svg, 0o640)
        rc, out, err = limited(["--svg", svg], b"1 1\n1 x\n")
        kept = open(svg).read() if os.path.exists(svg) else None
        check(rc == 1 and kept == "OLD", "failed run kept the old picture: %r" % kept)
        rc, out, err = limited(["--svg", svg], b"1 1\n")
        check(rc == 0 and open(svg).read().startswith("<?xml") and os.stat(svg).st_mode & 0o7777 == 0o640,
              "picture replaced with mode %o" % (os.stat(svg).st_mode & 0o7777))
        for mask, mode in ((0o022, 0o644), (0o027, 0o640)):
            fresh = os.path.join(tmp, "fresh%o.svg" % mask)
            rc, out, err = limited(["--svg", fresh], b"1 1\n", preexec=lambda m=mask: os.umask(m))
            check(rc == 0 and os.stat(fresh).st_mode & 0o7777 == mode,
                  "new picture under umask %o: mode %o" % (mask, os.stat(fresh).st_mode & 0o7777))
        link = os.path.join(tmp, "link.svg")
        os.symlink("p.svg", link)
        open(svg, "w").write("OLD")
        rc, out, err = limited(["--svg", link], b"2 2\n")
        check(rc == 0 and os.path.islink(link) and open(svg).read().startswith("<?xml"),
              "through a symbolic link its target is replaced, the link stays")
        if os.path.exists("/dev/full"):
            rc, out, err = limited(["--svg", "/dev/full"], b"1 1\n")
            check(rc == 1 and b"/dev/full: write error: No space left" in err, "picture to a full disk: %r" % err)
        fifo = os.path.join(tmp, "fifo")
        os.mkfifo(fifo)
        cat = subprocess.Popen(["cat", fifo], stdout=subprocess.PIPE)
        rc, out, err = limited(["--svg", fifo], b"1 1\n")
        got = cat.communicate(timeout=30)[0]
        check(rc == 0 and got.startswith(b"<?xml") and b"</svg>" in got, "picture into a FIFO: rc %s" % rc)
        # A failed run leaves a FIFO or a device where it was (never removed).
        cat = subprocess.Popen(["cat", fifo], stdout=subprocess.PIPE)
        rc, out, err = limited(["--svg", fifo], b"1 x\n")
        cat.communicate(timeout=30)
        check(rc == 1 and os.path.exists(fifo), "a failed run removed the FIFO it drew into")
        # A signal that ends the run removes the temporary picture.
        import signal
        import time
        p = subprocess.Popen([TOOL, "--svg", svg], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
        p.stdin.write(b"1 1\n")
        p.stdin.flush()
        time.sleep(0.5)
        p.send_signal(signal.SIGTERM)
        check(p.wait(timeout=30) == -signal.SIGTERM, "SIGTERM: rc %s" % p.returncode)
        p.stdin.close()
        r, wfd = os.pipe()
        os.close(r)
        p = subprocess.run([TOOL, "--svg", svg], input=b"1 1\n" * 200000, stdout=wfd, stderr=subprocess.PIPE,
                           timeout=60, preexec_fn=lambda: signal.signal(signal.SIGPIPE, signal.SIG_DFL))
        os.close(wfd)
        check(p.returncode == -signal.SIGPIPE, "SIGPIPE: rc %s %r" % (p.returncode, p.stderr))
        leftovers = [f for f in os.listdir(tmp) if f.startswith(".")]
        check(leftovers == [], "temporary files left: %r" % leftovers)
        # --svg - is standard output, refused when points or reports go there.
        rc, out, err = limited(["--svg", "-", "-o", o], b"1 1\n")
        check(rc == 0 and out.startswith(b"<?xml") and open(o).read() == "1 1\n" and not os.path.exists(
            os.path.join(tmp, "-")), "--svg - with -o: rc %s %r" % (rc, err))
        for args in (["--svg", "-"], ["--svg", "-", "-m"], ["--svg", "-", "-o", "-"]):
            rc, out, err = limited(args, b"1 1\n", cwd=tmp)
            check(rc == 2 and out == b"" and b"--svg -: standard output already takes" in err,
                  "%s: rc %s %r" % (args, rc, err))
        # 10: numeric options are read by one strict routine.
        for args in (["--svg-limit", " -5"], ["--svg-limit", "-5"], ["--svg-limit", "+5"], ["--svg-limit", "5 "],
                     ["--svg-limit", ""], ["--svg-limit", "1e3"], ["--svg-limit", "0x10"],
                     ["--svg-limit", "99999999999999999999"], ["-j", "0"], ["-j", "-1"], ["-j", " 2"],
                     ["--threads", "100000"]):
            rc, out, err = limited(args, b"1 1\n")
            check(rc == 2 and b": expected a count from" in err, "%s: rc %s %r" % (args, rc, err))
        rc, out, err = limited(["--svg", svg, "--svg-limit", "007", "-j", "3"], b"1 1\n")
        check(rc == 0 and out == b"1 1\n", "plain counts are accepted: %s %r" % (rc, err))
        # 11: the caption stays short however many operations; -m has them all.
        ops = ["translate", "0", "0"] * 10000
        rc, out, err = limited(["--svg", svg] + ops, b"1 1\n")
        root = svg_sane(svg, "10000 operations")
        if root is not None:
            longest = max(len(t.text or "") for t in root.iter())
            check(rc == 0 and longest < 400 and "more operations" in ET.tostring(root).decode(),
                  "caption of %d characters" % longest)
        # File names with control characters are quoted in messages.
        for name, shown in (("a\nb", b"'a\\nb'"), ("\x1b[31m", b"'\\x1b[31m'"), ("it's", b"'it\\'s'")):
            rc, out, err = limited(["-i", name], cwd=tmp)
            check(rc == 1 and err.startswith(b"mivolane-map: " + shown + b": cannot open") and err.count(b"\n") == 1,
                  "name %r shown as %r" % (name, err))


# --- binary points -----------------------------------------------------------
def pack(pts):
    return b"".join(struct.pack("<dd", x, y) for x, y in pts)


def unpack(data):
    return [struct.unpack_from("<dd", data, k) for k in range(0, len(data) - len(data) % 16, 16)]


def npy(pts, descr="<f8", shape=None, version=1):
    shape = shape if shape is not None else "(%d, 2)" % len(pts)
    header = "{'descr': '%s', 'fortran_order': False, 'shape': %s, }" % (descr, shape)
    pre = 10 if version == 1 else 12
    header += " " * ((64 - (pre + len(header) + 1) % 64) % 64) + "\n"
    size = struct.pack("<H", len(header)) if version == 1 else struct.pack("<I", len(header))
    return b"\x93NUMPY" + bytes([version, 0]) + size + header.encode() + pack(pts)


def group_binary():
    """Binary points give exactly the doubles of the affine map (as in the
    roundtrip group), signalling NaNs and infinities included, in every
    combination of input and output format."""
    rng = random.Random(5)
    a, b, c, d, e, f = 0.1, -0.7, 3.0000000000000004, 1e-3, -2.5, 1e300
    ops = ["affine"] + [repr(v) for v in (a, b, c, d, e, f)]
    pts = [(random_double(rng), random_double(rng)) for _ in range(70000)]  # more than one read
    want = [(((x * a + y * c) + e) * 1.0, ((x * b + y * d) + f) * 1.0) for x, y in pts]

    def agree(got, what):
        bad = [k for k, (g, w) in enumerate(zip(got, want)) if not (same(g[0], w[0]) and same(g[1], w[1]))]
        check(len(got) == len(want) and not bad, "%s: %d points, %d differ (first %s)"
              % (what, len(got), len(bad), bad[:1]))

    with tempfile.TemporaryDirectory() as tmp:
        src, dst = os.path.join(tmp, "in.bin"), os.path.join(tmp, "out.bin")
        open(src, "wb").write(pack(pts))
        rc, out, err = run(ops + ["-b", "-i", src, "-o", dst])
        check(rc == 0 and err == "", "binary: rc %d %r" % (rc, err))
        agree(unpack(open(dst, "rb").read()), "binary to binary")
        p = subprocess.run([TOOL] + ops + ["--input-format", "binary"], input=pack(pts), capture_output=True)
        agree([tuple(float(v) for v in l.split()) for l in p.stdout.decode().splitlines()], "binary to text")
        text = "".join("%r %r\n" % q for q in pts)
        p = subprocess.run([TOOL] + ops + ["--output-format", "binary", "-j", "4"], input=text.encode(),
                           capture_output=True)
        agree(unpack(p.stdout), "text to binary")
        for version in (1, 2):
            open(src, "wb").write(npy(pts, version=version))
            rc, out, err = run(ops + ["--input-format", "npy", "--output-format", "binary", "-i", src, "-o", dst])
            check(rc == 0, "npy v%d: rc %d %r" % (version, rc, err))
            agree(unpack(open(dst, "rb").read()), "npy v%d" % version)
        # A signalling NaN is a NaN after mapping (bit patterns of NaNs are not kept).
        snan = struct.unpack("<d", struct.pack("<Q", 0x7ff0000000000001))[0]
        p = subprocess.run([TOOL, "-b"], input=pack([(snan, 1.0)]), capture_output=True)
        got = unpack(p.stdout)
        check(len(got) == 1 and got[0][0] != got[0][0], "signalling NaN in: %r" % got)
        # A partial last point is an error at its offset; every whole point before it is written.
        for extra in (1, 8, 15):
            data = pack(pts[:1000]) + b"\x01" * extra
            p = subprocess.run([TOOL, "-b"] + ops, input=data, capture_output=True)
            check(p.returncode == 1 and len(p.stdout) == 16000 and
                  ("<stdin>: byte offset 16000: incomplete point (%d of 16 bytes)" % extra).encode() in p.stderr,
                  "partial point of %d bytes: rc %d, %d bytes out, %r" % (extra, p.returncode, len(p.stdout),
                                                                          p.stderr))
        # Bad .npy files: the reason is named; a short file keeps the points it has.
        for data, pattern in ((npy(pts[:3], descr=">f8"), b"dtype is not '<f8'"),
                              (npy(pts[:3], descr="<f4"), b"dtype is not '<f8'"),
                              (npy(pts[:3], shape="(3, 3)"), b"shape is not \\(N, 2\\)"),
                              (npy(pts[:3], shape="(6,)"), b"shape is not \\(N, 2\\)"),
                              (b"\x93NUMPX" + npy(pts[:3])[6:], b"no .npy magic"),
                              (b"", b"no .npy magic"),
                              (npy(pts[:3])[:20], b"header cut off"),
                              # the magic is there, the rest of the header is not
                              (b"\x93NUMPY\x02\x00\x10", b"header cut off"),
                              (b"\x93NUMPY\x01\x00\x76", b"header cut off"),
                              (b"\x93NU", b"header cut off"),
                              (npy(pts[:3], shape="(5, 2)"), b"byte offset 176: file ends after 3 of 5 points"),
                              (npy(pts[:3], shape="(2, 2)"), b"byte offset 160: data after the 2 points")):
            p = subprocess.run([TOOL, "--input-format", "npy"], input=data, capture_output=True)
            check(p.returncode == 1 and re.search(b"^mivolane-map: <stdin>: .*" + pattern, p.stderr),
                  "npy %r: rc %d %r" % (pattern, p.returncode, p.stderr))
        p = subprocess.run([TOOL, "--input-format", "npy"], input=npy(pts[:3], shape="(5, 2)"), capture_output=True)
        check(len(p.stdout.splitlines()) == 3, "short npy keeps its 3 points: %r" % p.stdout)
        if os.path.exists("/dev/full"):
            rc, out, err = run(["-b", "-i", src, "-o", "/dev/full"])
            check(rc == 1 and "/dev/full: write error" in err, "binary to a full disk: %d %r" % (rc, err))
        for args in (["--input-format", "npz"], ["--output-format", "npy"]):
            rc, out, err = run(args)
            check(rc == 2 and "expected" in err, "%s: rc %d %r" % (args, rc, err))
        rc, out, err = run(["-b", "-m", "-i", "-"])
        check(rc == 2 and "cannot share standard output" in err, "binary points and a report on stdout: %r" % err)


# --- text on several threads -------------------------------------------------
def group_threads():
    """The output is the same bytes for every thread count, in input order;
    an error names its line with exactly the lines before it written; memory
    stays bounded with eight threads."""
    import resource
    rng = random.Random(9)
    lines = []
    for k in range(300000):
        r = rng.random()
        lines.append("# c\n" if r < 0.01 else "\n" if r < 0.02 else "%r,%r\n" % (rng.uniform(-1e6, 1e6), k * 0.5)
                     if r < 0.5 else "%d %d\n" % (k, -k))
    text = "".join(lines).encode()
    ops = ["rotate", "0.3", "translate", "1", "2"]
    outs = {}
    for j in ("1", "2", "3", "8", "16"):
        p = subprocess.run([TOOL, "-j", j] + ops, input=text, capture_output=True, timeout=120)
        outs[j] = p.stdout
        check(p.returncode == 0 and p.stderr == b"", "-j %s: rc %d %r" % (j, p.returncode, p.stderr))
    check(len(set(outs.values())) == 1 and outs["1"].count(b"\n") == sum(1 for l in lines if l[0] not in "#\n"),
          "outputs differ between thread counts")
    good = outs["1"].split(b"\n")
    for bad_line, junk in ((250001, "1 2 3\n"), (123457, "1 " + " " * 70000 + "2\n"), (3, "x\n")):
        data = ("".join(lines[:bad_line - 1]) + junk + "".join(lines[bad_line - 1:])).encode()
        for j in ("1", "8"):
            p = subprocess.run([TOOL, "-j", j] + ops, input=data, capture_output=True, timeout=120)
            before = sum(1 for l in lines[:bad_line - 1] if l[0] not in "#\n")
            check(p.returncode == 1 and re.match(b"mivolane-map: <stdin>:%d: " % bad_line, p.stderr)
                  and p.stdout == b"\n".join(good[:before]) + (b"\n" if before else b""),
                  "-j %s error at line %d: rc %d, %d lines out (want %d), %r"
                  % (j, bad_line, p.returncode, p.stdout.count(b"\n"), before, p.stderr[:200]))
    limit = 48 << 20

    def cap():
        if not (SANITIZED or EMULATED):
            resource.setrlimit(resource.RLIMIT_DATA, (limit, limit))
    with tempfile.TemporaryDirectory() as tmp:
        big = os.path.join(tmp, "big")
        with open(big, "wb") as f:
            for _ in range(4):
                f.write(text)
        with open(big, "rb") as i:
            p = subprocess.run([TOOL, "-j", "8"] + ops, stdin=i, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               preexec_fn=cap, timeout=120)
        check(p.returncode == 0 and p.stdout == outs["1"] * 4, "-j 8 under a %d MiB heap cap: rc %d %r"
              % (limit >> 20, p.returncode, p.stderr[-200:]))
    # Binary points to text are formatted on the threads -j asks for, as text is.
    for args in (["--input-format", "binary"], []):
        p = subprocess.Popen([TOOL, "-j", "4"] + args, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        p.stdin.write(struct.pack("<dd", 1.0, 1.0) if args else b"1 1\n")
        p.stdin.flush()
        got = read_ready(p.stdout, 4)
        tasks = len(os.listdir("/proc/%d/task" % p.pid))
        p.stdin.close()
        p.stdout.read()
        p.wait(timeout=30)
        check(got == b"1 1\n" and tasks >= 5, "%s -j 4: %d threads, %r" % (args or "text", tasks, got))

# --- faults found under hostile use, one group per class ---------------------
def wait_for(cond, seconds=10):
    import time
    end = time.time() + seconds
    while time.time() < end:
        if cond():
            return True
        time.sleep(0.02)
    return False


def read_ready(f, n, seconds=10):
    """Up to n bytes of a pipe that arrive within the time, without its end."""
    import select
    got = b""
    while len(got) < n and select.select([f], [], [], seconds)[0]:
        k = os.read(f.fileno(), n - len(got))
        if not k:
            break
        got += k
    return got


def group_hang():
    """No input hangs the tool, and points read so far are written while the
    input waits for more (tail -f)."""
    last = b" " * 65533 + b"1 2"  # a last line of the longest length, no newline
    cases = [  # (what, input, output)
        ("a last line of 65536 bytes", last, b"1 2\n"),
        ("that line past the first block", b"0 0\n" * 20000 + last, b"0 0\n" * 20000 + b"1 2\n"),
        ("a longest line past the first block", b"0 0\n" * 20000 + last + b"\n3 3\n",
         b"0 0\n" * 20000 + b"1 2\n3 3\n"),
    ]
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.txt")
        for what, data, want in cases:
            open(src, "wb").write(data)
            for j in ("1", "4"):
                for how in ("file", "pipe"):
                    args = ["-j", j] + (["-i", src] if how == "file" else [])
                    rc, out, err = limited(args, data if how == "pipe" else b"", timeout=20)
                    check(rc == 0 and out == want, "%s, -j %s, %s: rc %s, %d bytes out, %r"
                          % (what, j, how, rc, len(out), err[-200:]))
    one = struct.pack("<dd", 1.0, 1.0)
    for args, given, want in ((["-j", "1"], b"1 1\n", b"1 1\n"), (["-j", "4"], b"1 1\n", b"1 1\n"),
                              (["-b"], one, one), (["--input-format", "binary", "-j", "4"], one, b"1 1\n")):
        p = subprocess.Popen([TOOL] + args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        p.stdin.write(given)
        p.stdin.flush()
        got = read_ready(p.stdout, len(want))
        p.stdin.close()
        rest = p.stdout.read()
        p.wait(timeout=30)
        check(got == want and rest == b"" and p.returncode == 0,
              "%s: %r written while the input waits (want %r), rc %s" % (args, got, want, p.returncode))


def npy_bytes(data, n, header=None):
    header = header or "{'descr': '<f8', 'fortran_order': False, 'shape': (%d, 2), }" % n
    header += " " * ((64 - (10 + len(header) + 1) % 64) % 64) + "\n"
    return b"\x93NUMPY\x01\x00" + struct.pack("<H", len(header)) + header.encode() + data


def as_nobody():
    """Drops root's right to write anywhere, where the test runs as root."""
    if os.geteuid() == 0:
        os.setgid(65534)
        os.setuid(65534)


def group_loss():
    """No point and no old file is lost: large .npy files, outputs created only
    when the inputs are open, outputs that are one file through links refused,
    input read from where it stands and to its real end, a file cut ahead of
    the reader told."""
    with tempfile.TemporaryDirectory() as tmp:
        os.chmod(tmp, 0o755)
        src, dst = os.path.join(tmp, "in.npy"), os.path.join(tmp, "out.bin")
        n = 1048600  # past 16 MiB of data
        data = struct.pack("<dd", 1.5, -2.0) * n
        open(src, "wb").write(npy_bytes(data, n))
        rc, out, err = limited(["--input-format", "npy", "--output-format", "binary", "-i", src, "-o", dst])
        got = open(dst, "rb").read() if os.path.exists(dst) else b""
        check(rc == 0 and got == data, ".npy of %d points: rc %s, %d of %d bytes, %r" % (n, rc, len(got), len(data),
                                                                                       err[-200:]))
        os.remove(src)
        # A run that fails before its first point leaves an existing output as it was.
        old = os.path.join(tmp, "old.txt")
        good = os.path.join(tmp, "good.txt")
        open(good, "w").write("1 1\n")
        open(os.path.join(tmp, "bad.npy"), "wb").write(npy_bytes(b"", 0, "{'descr': '<f4'}"))
        for args in (["-i", "missing.txt"], ["-i", good, "-i", "missing.txt"], ["-i", tmp],
                     ["--input-format", "npy", "-i", "bad.npy"], ["--input-format", "npy", "-i", good]):
            for out_opt in (["-o", old], ["--svg", old]):
                open(old, "w").write("OLD")
                rc, out, err = limited(args + out_opt, cwd=tmp)
                check(rc == 1 and open(old).read() == "OLD", "%s %s: rc %s, the old file now %r, %r"
                      % (args, out_opt, rc, open(old).read()[:20], err))
        linked_outputs(tmp)
        truncated_ahead(tmp)
        unprivileged_skips(tmp)
        # Input from where it stands: a redirected file after a read of 16 bytes.
        pts = [(1.0, 2.0), (3.0, 4.0), (5.0, 6.0)]
        bin_src = os.path.join(tmp, "in.bin")
        open(bin_src, "wb").write(pack(pts))
        open(src, "wb").write(npy(pts))
        for args, path, skip, want in ((["-b"], bin_src, 16, pack(pts[1:])),
                                       (["-b", "-i", "-", "-i", "-"], bin_src, 0, pack(pts)),
                                       ([], good, 0, b"1 1\n"), (["-i", "-", "-i", "-"], good, 0, b"1 1\n"),
                                       (["--input-format", "npy", "--output-format", "binary"], src, 0, pack(pts))):
            with open(path, "rb") as f:
                f.seek(skip)
                rc, out, err = limited(args, stdin_file=f)
            check(rc == 0 and out == want, "%s from byte %d: rc %s, %d bytes, want %d, %r"
                  % (args, skip, rc, len(out), len(want), err))
        # Inputs are checked before the output is made, yet a long list needs
        # no descriptor per file.
        import resource
        few = lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (16, 16))
        rc, out, err = limited(["-i", good] * 200, preexec=few)
        check(rc == 0 and out == b"1 1\n" * 200, "200 inputs under 16 descriptors: rc %s, %d lines, %r"
              % (rc, out.count(b"\n"), err[-200:]))
        # A file whose size reads 0 (as in /proc) is read to its real end. The
        # tool's own command line, padded to whole points, is the input.
        base = [TOOL, "--input-format", "binary", "--output-format", "binary", "-i", "/proc/self/cmdline",
                "translate", "0", "0"]
        length = sum(len(a) + 1 for a in base)
        pad = (16 - length % 16) % 16
        args = base[1:-1] + ["0" * (1 + pad)]
        rc, out, err = limited(args)
        check(rc == 0 and len(out) == length + pad, "/proc/self/cmdline as binary: rc %s, %d bytes, want %d, %r"
              % (rc, len(out), length + pad, err))


# Outputs that are one file through symbolic links, dangling ones included:
# refused before anything is written. (what, links NAME -> TARGET, arguments)
LINKED_OUTPUTS = [
    ("the picture a link to new points", {"pic.svg": "pts.txt"}, ["-o", "pts.txt", "--svg", "pic.svg"]),
    ("two dangling links to one file", {"a": "t", "b": "t"}, ["-o", "a", "--svg", "b"]),
    ("-o LINK --svg TARGET", {"l": "t"}, ["-o", "l", "--svg", "t"]),
    ("-o TARGET --svg LINK", {"l": "t"}, ["-o", "t", "--svg", "l"]),
    ("a link from a subdirectory", {"sub/l": "../t"}, ["-o", "t", "--svg", "sub/l"]),
    ("a chain of two links", {"l1": "l2", "l2": "t"}, ["-o", "l1", "--svg", "t"]),
]


def tree_state(top):
    """Every name under top with its link target or its contents."""
    state = {}
    for d, dirs, files in os.walk(top):
        for n in dirs + files:
            path = os.path.join(d, n)
            state[os.path.relpath(path, top)] = ("link", os.readlink(path)) if os.path.islink(path) else \
                ("dir",) if os.path.isdir(path) else ("file", open(path, "rb").read())
    return state


def linked_outputs(tmp):
    for what, links, args in LINKED_OUTPUTS:
        top = os.path.join(tmp, "links")
        os.mkdir(top)
        for name, target in links.items():
            os.makedirs(os.path.dirname(os.path.join(top, name)), exist_ok=True)
            os.symlink(target, os.path.join(top, name))
        before = tree_state(top)
        rc, out, err = limited(args, b"1 1\n", cwd=top)
        after = tree_state(top)
        check(rc == 2 and out == b"" and b"the same file as the output" in err and after == before,
              "%s: rc %s, %r, now %r" % (what, rc, err, sorted(set(after.items()) - set(before.items()))))
        subprocess.run(["rm", "-rf", top])
    # Dangling links to two files are two outputs.
    top = os.path.join(tmp, "links")
    os.mkdir(top)
    os.symlink("t1", os.path.join(top, "a"))
    os.symlink("t2", os.path.join(top, "b"))
    rc, out, err = limited(["-o", "a", "--svg", "b"], b"1 1\n", cwd=top)
    check(rc == 0 and open(os.path.join(top, "t1")).read() == "1 1\n" and
          open(os.path.join(top, "t2")).read().startswith("<?xml"), "links to two files: rc %s %r" % (rc, err))
    subprocess.run(["rm", "-rf", top])


# A file cut by another process ahead of the reader (which stands at most a
# few MiB in, behind a full pipe): an error at the offset where it now ends,
# with every point before it written. (what, arguments, a point, its output, cut)
ONE = struct.pack("<dd", 1.0, 2.0)
TRUNCATED_AHEAD = [
    ("text to text", [], b"1 2\n", b"1 2\n", 8 << 20),
    ("text to binary", ["--output-format", "binary"], b"1 2\n", ONE, 8 << 20),
    ("binary to text", ["--input-format", "binary"], ONE, b"1 2\n", 8 << 20),
    ("binary to binary", ["-b"], ONE, ONE, 8 << 20),
    ("text, cut inside a line", [], b"1 2\n", b"1 2\n", (8 << 20) + 2),
]


def reader_position(pid, path):
    """The offset of the descriptor with which process pid reads path."""
    for fd in os.listdir("/proc/%d/fd" % pid):
        try:
            if os.readlink("/proc/%d/fd/%s" % (pid, fd)) == path:
                return int(open("/proc/%d/fdinfo/%s" % (pid, fd)).read().split()[1])
        except OSError:
            pass
    return None


def truncated_ahead(tmp):
    src = os.path.join(tmp, "cut.in")
    for what, args, point, mapped, cut in TRUNCATED_AHEAD:
        open(src, "wb").write(point * ((12 << 20) // len(point)))
        p = subprocess.Popen([TOOL] + args + ["-i", src], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        first = read_ready(p.stdout, len(mapped))
        wait_for(lambda: False, 0.3)  # the tool now waits on the full pipe
        at = reader_position(p.pid, src)
        os.truncate(src, cut)
        out = first + p.stdout.read()
        err = p.stderr.read()
        p.wait(timeout=60)
        want = ("mivolane-map: %s: byte offset %d: the file was truncated while it was read\n" % (src, cut)).encode()
        check(p.returncode == 1 and err == want and out == mapped * (cut // len(point)) and at is not None and at < cut,
              "%s, cut at %d ahead of the reader at %s: rc %s, %d bytes out (want %d), %r"
              % (what, cut, at, p.returncode, len(out), len(mapped) * (cut // len(point)), err[-200:]))
    os.remove(src)


def unprivileged_skips(tmp):
    """Where the unprivileged user cannot reach the tool (a tree under a
    mode-0700 directory, run as root), its group is a skip, not a failure."""
    if os.geteuid() != 0:
        return
    closed = os.path.join(tmp, "closed")
    os.mkdir(closed, 0o700)
    tool = os.path.join(closed, "mivolane-map")
    subprocess.run(["cp", TOOL, tool], check=True)
    p = subprocess.run([sys.executable, os.path.abspath(__file__), tool, "unprivileged"], capture_output=True,
                       timeout=60)
    check(p.returncode == SKIP and b"SKIP" in p.stdout, "unprivileged group, tool under a mode-0700 directory: rc %d %r"
          % (p.returncode, p.stdout + p.stderr))
    subprocess.run(["rm", "-rf", closed])


SKIP = 77  # CTest's SKIP_RETURN_CODE of the unprivileged group


def group_unprivileged():
    """What only a user without root's rights can show: no temporary picture
    can be made beside the old one, so it stays and nothing is mapped. A
    skip, told, where that user cannot reach the tool."""
    if os.geteuid() == 0:
        try:
            reached = limited(["--version"], preexec=as_nobody)[0] == 0
        except OSError:
            reached = False
        if not reached:
            print("SKIP: user %d cannot run %s (a directory above it is closed to others)" % (65534, TOOL))
            sys.exit(SKIP)
    with tempfile.TemporaryDirectory() as tmp:
        os.chmod(tmp, 0o755)
        # No temporary picture can be made beside the old one: it stays, and nothing is mapped.
        ro = os.path.join(tmp, "ro")
        os.mkdir(ro)
        pic = os.path.join(ro, "p.svg")
        open(pic, "w").write("OLD")
        os.chmod(pic, 0o666)
        os.chmod(ro, 0o555)
        rc, out, err = limited(["--svg", pic], b"1 1\n1 x\n", preexec=as_nobody)
        check(rc == 1 and out == b"" and open(pic).read() == "OLD" and b"cannot create a temporary" in err,
              "unwritable directory: rc %s, picture %r, %r" % (rc, open(pic).read()[:20], err))
        os.chmod(ro, 0o755)


def group_crash():
    """No crash and no leftover: a file truncated while it is read, memory
    running out, every signal that ends the tool."""
    import resource
    import signal
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.bin")
        open(src, "wb").write(struct.pack("<dd", 1.0, 2.0) * (1 << 20))  # 16 MiB
        p = subprocess.Popen([TOOL, "-b", "-i", src], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        first = read_ready(p.stdout, 16)
        wait_for(lambda: False, 0.3)  # the tool now waits on the full pipe
        os.truncate(src, 16007)
        rest = p.stdout.read()
        err = p.stderr.read()
        p.wait(timeout=30)
        check(p.returncode == 1 and first and b"byte offset 16007: the file was truncated" in err,
              "input truncated while read: rc %s, %d bytes out, %r" % (p.returncode, len(first + rest), err))
        svg = os.path.join(tmp, "p.svg")
        if not (SANITIZED or EMULATED):  # the cap is what is tested
            for what, args, memory, rc_want, out_want in (
                    ("a picture larger than memory", ["--svg", svg, "--svg-limit", "100000000", "--input-format",
                                                      "binary", "-i", "/dev/zero", "-o", os.devnull], 400, 1, None),
                    ("256 threads for one point", ["-j", "256"], 195, 0, b"1 1\n")):
                open(svg, "w").write("OLD")
                rc, out, err = limited(args, b"1 1\n", memory_mb=memory, timeout=60)
                check(rc == rc_want and (out_want is None or out == out_want) and
                      (rc == 0 or b"mivolane-map: out of memory\n" == err) and open(svg).read() == "OLD",
                      "%s under %d MB: rc %s, %r, %r" % (what, memory, rc, out[:40], err[-200:]))
        names = ["SIGHUP", "SIGINT", "SIGQUIT", "SIGILL", "SIGTRAP", "SIGABRT", "SIGBUS", "SIGFPE", "SIGUSR1",
                 "SIGSEGV", "SIGUSR2", "SIGPIPE", "SIGALRM", "SIGTERM", "SIGXCPU", "SIGXFSZ", "SIGVTALRM", "SIGPROF",
                 "SIGSYS", "SIGPWR", "SIGRTMIN", "SIGRTMAX"]
        faults = ("SIGILL", "SIGTRAP", "SIGABRT", "SIGBUS", "SIGFPE", "SIGSEGV")  # a sanitizer's runtime owns these
        for name in names:
            # qemu-user takes a fault signal as its own crash, keeps the real-time ones,
            # and on 32-bit ARM may end the guest before its handler runs: natively only.
            if not hasattr(signal, name) or (SANITIZED and name in faults) or EMULATED:
                continue
            sig = getattr(signal, name)
            def default_action(sig=sig):  # a shell's background job ignores INT and QUIT; the tool keeps that
                resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
                signal.signal(sig, signal.SIG_DFL)
            p = subprocess.Popen([TOOL, "--svg", svg], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                 preexec_fn=default_action)
            made = wait_for(lambda: any(f.startswith(".") for f in os.listdir(tmp)))
            p.send_signal(sig)
            try:
                rc = p.wait(timeout=30)
            except subprocess.TimeoutExpired:
                p.kill()
                rc = "still running %r" % p.wait()
            p.stdin.close()
            leftovers = [f for f in os.listdir(tmp) if f.startswith(".")]
            check(made and rc == -sig and leftovers == [], "%s: rc %s, temporary files left: %r"
                  % (name, rc, leftovers))
            for f in leftovers:
                os.remove(os.path.join(tmp, f))


NPY_HEADERS = [  # (header, accepted, message)
    ('{"descr": "<f8", "fortran_order": False, "shape": (2, 2)}', True, ""),
    ("{'descr':\t'<f8',\t'fortran_order':\tFalse,\t'shape':\t(2,\t2),\t}", True, ""),
    ("{'descr': '<f8', 'fortran_order': False, 'shape': (2L, 2L), }", True, ""),
    ("{'shape': (2, 2), 'fortran_order': False, 'descr': '<f8'}", True, ""),
    ("{'descr': '<f4', 'fortran_order': False, 'shape': (2, 2), 'x': \"'descr':'<f8'\"}", False, "unexpected key"),
    ("{'descr': '<f4', 'fortran_order': False, 'shape': (2, 2), 'descr': '<f8'}", False, "key 'descr' given twice"),
    ("{'descr': '<f8', 'fortran_order': True, 'shape': (2, 2)}", False, "not in C order"),
    ("{'descr': '<f8', 'fortran_order': False, 'shape': (2, 2, 1)}", False, r"shape is not \(N, 2\)"),
    ("{'descr': '<f8', 'fortran_order': Falsey, 'shape': (2, 2)}", False, "malformed value of 'fortran_order'"),
    ("{'descr': '<f8', 'shape': (2, 2)}", False, "no fortran_order"),
    ("{'descr': '<f8', 'fortran_order': False, 'shape': (2, 2)} x", False, "text after"),
    ("['descr', '<f8']", False, "the header is not a dictionary"),
]


# Standard output and pipes named by path. A picture into a pipe is written
# in place; an output that mixes two kinds of data on standard output is
# refused. (what, arguments, exit status, stdout pattern, stderr pattern);
# {fd} is a pipe's write end, {o} a file.
MATRIX = b"# matrix:\n#   1  0  0\n#   0  1  0\n#   0  0  1\n"
PICTURE_STREAMS = [
    ("--svg /dev/fd/N of a pipe", ["--svg", "/dev/fd/{fd}"], 0, rb"1 1\n", rb""),
    ("--svg /dev/stdout into a pipe, points to a file", ["--svg", "/dev/stdout", "-o", "{o}"], 0,
     rb"<\?xml .*</svg>\n", rb""),
    ("-o /dev/stdout --svg -", ["-o", "/dev/stdout", "--svg", "-"], 2, rb"",
     rb"mivolane-map: --svg -: standard output already takes the points \(try 'mivolane-map --help'\)\n"),
    ("-o /dev/stdout --svg /dev/stdout", ["-o", "/dev/stdout", "--svg", "/dev/stdout"], 2, rb"",
     rb"mivolane-map: --svg /dev/stdout: standard output already takes the points .*\n"),
    ("-o /dev/stdout with binary points and a report", ["-o", "/dev/stdout", "-b", "-m", "-i", "-"], 2, rb"",
     rb"mivolane-map: reports and binary points cannot share standard output .*\n"),
    ("-o /dev/stdout with a report", ["-o", "/dev/stdout", "-m", "-i", "-"], 0, re.escape(MATRIX) + rb"1 1\n",
     rb""),
]


def picture_streams(tmp):
    o = os.path.join(tmp, "streams.txt")
    for what, template, rc_want, out_pattern, err_pattern in PICTURE_STREAMS:
        to_pipe, to_file = ("{%s}" % k in " ".join(template) for k in ("fd", "o"))
        r, w = os.pipe()
        args = [a.format(fd=w, o=o) for a in template]
        p = subprocess.Popen([TOOL] + args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             pass_fds=(w,))
        os.close(w)
        out, err = p.communicate(b"1 1\n", timeout=30)
        piped = b""
        while True:
            k = os.read(r, 1 << 16)
            if not k:
                break
            piped += k
        os.close(r)
        drawn = not to_pipe or (piped.startswith(b"<?xml") and piped.endswith(b"</svg>\n"))
        check(p.returncode == rc_want and re.fullmatch(out_pattern, out, re.S) and re.fullmatch(err_pattern, err)
              and drawn and (rc_want != 0 or not to_file or open(o).read() == "1 1\n"),
              "%s: rc %s, stdout %r, stderr %r, %d bytes through the pipe" % (what, p.returncode, out[:60], err,
                                                                              len(piped)))


def group_clarity():
    """Every bad input or request is told, and named clearly: an inverse out
    of range, long and linked picture names, .npy headers parsed as
    dictionaries, a byte order mark, a directory, a file name without -i, a
    picture option without a picture."""
    for scale, pattern in (("1e-160", rb"underflows to 1e-320: its inverse cannot be computed"),
                           ("1e160", rb"overflows to inf: its inverse cannot be computed"),
                           ("1e-200", rb"underflows to 0 \(it is not singular\)"),
                           ("0", rb"singular \(determinant 0\)")):
        rc, out, err = limited(["scale", scale, scale, "invert"], b"1 1\n")
        check(rc == 2 and out == b"" and re.search(b"^mivolane-map: invert: .*" + pattern, err),
              "scale %s %s invert: rc %s %r %r" % (scale, scale, rc, out, err))
    with tempfile.TemporaryDirectory() as tmp:
        longest = os.path.join(tmp, "p" * 246 + ".svg")
        rc, out, err = limited(["--svg", longest], b"1 1\n")
        check(rc == 0 and open(longest).read().startswith("<?xml"), "a 250-character name: rc %s %r" % (rc, err))
        dangling, target = os.path.join(tmp, "dangling.svg"), os.path.join(tmp, "target.svg")
        os.symlink("target.svg", dangling)
        rc, out, err = limited(["--svg", dangling], b"1 1\n")
        check(rc == 0 and os.path.islink(dangling) and open(target).read().startswith("<?xml"),
              "a dangling link: rc %s, still a link: %s" % (rc, os.path.islink(dangling)))
        loop = os.path.join(tmp, "loop.svg")
        os.symlink("loop.svg", loop)
        rc, out, err = limited(["--svg", loop], b"1 1\n")
        check(rc == 1 and out == b"" and os.path.islink(loop) and b"Too many levels of symbolic links" in err,
              "a link loop: rc %s, %r, still a link: %s" % (rc, err, os.path.islink(loop)))
        r, w = os.pipe()
        p = subprocess.run([TOOL, "--svg", "/dev/stdout"], input=b"1 1\n", stdout=w, stderr=subprocess.PIPE,
                           timeout=30)
        os.close(w)
        got = os.read(r, 1 << 16)
        os.close(r)
        check(p.returncode == 2 and got == b"" and b"standard output already takes the points" in p.stderr,
              "--svg /dev/stdout with points on a pipe: rc %s, %r, %r" % (p.returncode, got[:40], p.stderr))
        picture_streams(tmp)
        src = os.path.join(tmp, "h.npy")
        for header, ok, pattern in NPY_HEADERS:
            open(src, "wb").write(npy_bytes(pack([(1.0, 2.0), (3.0, 4.0)]), 2, header))
            rc, out, err = limited(["--input-format", "npy", "-i", src])
            check((rc == 0 and out == b"1 2\n3 4\n") if ok else
                  (rc == 1 and re.search(b"not a NumPy file .*: " + pattern.encode(), err)),
                  "npy header %r: rc %s %r %r" % (header, rc, out, err))
        open(os.path.join(tmp, "sq.npy"), "wb").write(b"")
        for args, stdin, rc_want, pattern in (
                ([], b"\xef\xbb\xbf1 2\n", 0, b""),
                (["--input-format", "npy", "-i", tmp], b"", 1, b": read error: Is a directory"),
                (["sq.npy"], b"", 2, b"unknown operation 'sq.npy'; an input file is named with -i FILE or after --"),
                (["frob"], b"", 2, b"unknown operation 'frob' \\(try"),
                (["--svg-polygon"], b"1 1\n", 2, b"--svg-polygon without --svg FILE"),
                (["--svg-lines"], b"1 1\n", 2, b"--svg-lines without --svg FILE"),
                (["--svg-limit", "5"], b"1 1\n", 2, b"--svg-limit without --svg FILE")):
            rc, out, err = limited(args, stdin, cwd=tmp)
            check(rc == rc_want and (rc != 0 or out == b"1 2\n") and re.search(pattern, err),
                  "%s on %r: rc %s %r %r" % (args, stdin, rc, out, err))


GROUPS = {name[len("group_"):]: fn for name, fn in globals().items() if name.startswith("group_")}

if __name__ == "__main__":
    GROUPS[GROUP.replace("-", "_")]()
    for f in failures:
        print("FAIL:", f)
    print("%s: %s" % (GROUP, "FAILED" if failures else "ok"))
    sys.exit(1 if failures else 0)
