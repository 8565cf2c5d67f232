"""Groups of the mivolane-map checks: hostile input (no abort, no silent
failure), and every bad input or request told clearly.
"""
import os
import random
import re
import subprocess
import tempfile
import xml.etree.ElementTree as ET

from map_common import *  # the tool, its runners and the checks


# --- hostile input: no hang, no abort, no silent failure, nothing lost ------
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
