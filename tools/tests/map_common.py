"""What every group of the mivolane-map checks shares: the tool and how it
is run, the checks' record, bit comparisons, and the builders of binary and
.npy inputs. Read at import from the command line of map_tests.py.
"""
import os
import re
import struct
import subprocess
import sys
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
SKIP = 77  # CTest's SKIP_RETURN_CODE of the unprivileged group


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


def random_double(rng):
    kind = rng.random()
    if kind < 0.6:
        return struct.unpack("<d", struct.pack("<Q", rng.getrandbits(64)))[0]
    if kind < 0.9:
        return rng.uniform(-1e3, 1e3)
    return rng.choice([0.0, -0.0, 5e-324, -5e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
                       float("inf"), float("-inf"), 1.0, -1.0, 0.1])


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


NS = "{http://www.w3.org/2000/svg}"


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


def npy_bytes(data, n, header=None):
    header = header or "{'descr': '<f8', 'fortran_order': False, 'shape': (%d, 2), }" % n
    header += " " * ((64 - (10 + len(header) + 1) % 64) % 64) + "\n"
    return b"\x93NUMPY\x01\x00" + struct.pack("<H", len(header)) + header.encode() + data


def as_nobody():
    """Drops root's right to write anywhere, where the test runs as root."""
    if os.geteuid() == 0:
        os.setgid(65534)
        os.setuid(65534)
