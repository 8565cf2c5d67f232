"""Groups of the mivolane-map checks: long streams in flat memory, binary and
.npy points, the same bytes on every thread count, no hang on any input.
"""
import os
import random
import re
import struct
import subprocess
import tempfile

from map_common import *  # the tool, its runners and the checks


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


# --- binary points -----------------------------------------------------------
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


# --- no hang ------------------------------------------------------------------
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
