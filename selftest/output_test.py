#!/usr/bin/env python3
"""What mivolane-selftest prints reaches standard output, or the run fails:
run as output_test.py VECTORS COMMAND..., where COMMAND runs the program
(behind an emulator in a cross build).

Each case sends standard output somewhere that fails (a full disk, a
closed descriptor) and wants exit status 2 with the write error told; the
pipe cases show that the same runs pass where the output is taken.
"""
import os
import re
import subprocess
import sys

VECTORS = sys.argv[1]
COMMAND = sys.argv[2:]

# (arguments, where standard output goes, exit status, stderr pattern)
CASES = [
    ([VECTORS], "full", 2, rb"^mivolane-selftest: <stdout>: write error: No space left on device\n$"),
    (["--help"], "full", 2, rb"^mivolane-selftest: <stdout>: write error: No space left on device\n$"),
    (["--version"], "full", 2, rb"^mivolane-selftest: <stdout>: write error: No space left on device\n$"),
    ([VECTORS], "closed", 2, rb"^mivolane-selftest: <stdout>: write error: Bad file descriptor\n$"),
    (["--help"], "closed", 2, rb"^mivolane-selftest: <stdout>: write error: Bad file descriptor\n$"),
    (["--version"], "closed", 2, rb"^mivolane-selftest: <stdout>: write error: Bad file descriptor\n$"),
    ([VECTORS], "pipe", 0, rb"^$"),
    (["--help"], "pipe", 0, rb"^$"),
]


def run(args, where):
    out = open("/dev/full", "wb") if where == "full" else subprocess.PIPE
    closed = (lambda: os.close(1)) if where == "closed" else None
    try:
        p = subprocess.run(COMMAND + args, stdout=out, stderr=subprocess.PIPE, preexec_fn=closed, timeout=600)
    finally:
        if where == "full":
            out.close()
    return p.returncode, p.stdout or b"", p.stderr


failures = []
for args, where, status, pattern in CASES:
    rc, out, err = run(args, where)
    printed = where != "pipe" or out != b""
    if rc != status or not printed or re.search(pattern, err) is None:
        failures.append("%s to %s: exit %d (want %d), stderr %r" % (args[-1:], where, rc, status, err[-300:]))
for f in failures:
    print("FAIL:", f)
print("selftest output: %s" % ("FAILED" if failures else "ok"))
sys.exit(1 if failures else 0)
