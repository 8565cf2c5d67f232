"""Groups of the mivolane-map checks: nothing lost (old files, points, a file
cut while it is read), no crash and no leftover, and what only an
unprivileged user can show.
"""
import os
import struct
import subprocess
import sys
import tempfile

from map_common import *  # the tool, its runners and the checks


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
    p = subprocess.run([sys.executable, os.path.join(HERE, "map_tests.py"), tool, "unprivileged"], capture_output=True,
                       timeout=60)
    check(p.returncode == SKIP and b"SKIP" in p.stdout, "unprivileged group, tool under a mode-0700 directory: rc %d %r"
          % (p.returncode, p.stdout + p.stderr))
    subprocess.run(["rm", "-rf", closed])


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
        # A sanitizer's runtime owns the faults, and TSan takes SIGPIPE and SIGSYS
        # as synchronous too: sent from outside, they may crash it (seen: SIGSEGV).
        faults = ("SIGILL", "SIGTRAP", "SIGABRT", "SIGBUS", "SIGFPE", "SIGSEGV", "SIGPIPE", "SIGSYS")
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
