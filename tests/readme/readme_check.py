#!/usr/bin/env python3
"""Runs the shell blocks of a Markdown document in a fresh clone of the tree.

    readme_check.py [--with root,windows,long] [--list] SOURCE_TREE DOC.md WORK_DIR

Every ```sh fence in DOC.md must be preceded by a mark, an HTML comment on
the line before it:

    <!-- readme-check: run -->        run the block; it must exit with 0
    <!-- readme-check: expect -->     a transcript: each "$ command" line is
                                      run and its standard output must be
                                      the lines shown below it, exactly
    <!-- readme-check: root -->       run only with --with root, as root
    <!-- readme-check: windows -->    run only with --with windows
    <!-- readme-check: long -->       run only with --with long
    <!-- readme-check: skip: why -->  never run; the reason is printed

The blocks run in order, in one clone (git clone of SOURCE_TREE's committed
state) inside WORK_DIR, each from the top of the clone, with HOME pointing
into WORK_DIR, so an install to "$HOME/.local" stays in there. A block that
fails, an output that differs, or a fence without a mark fails the check.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys

MARK = re.compile(r"^<!--\s*readme-check:\s*([a-z]+)(?::\s*(.*?))?\s*-->\s*$")
FENCE = re.compile(r"^```(\S*)\s*$")
KINDS = {"run", "expect", "root", "windows", "long", "skip"}
SHELLS = {"sh", "bash", "console", "shell"}


def blocks(path):
    """(line number, mark, reason, body lines) of every shell fence."""
    lines = open(path, encoding="utf-8").read().split("\n")
    found, errors = [], []
    i = 0
    while i < len(lines):
        m = FENCE.match(lines[i])
        if not m or not m.group(1):
            i += 1
            continue
        start, lang = i, m.group(1)
        j = i + 1
        while j < len(lines) and lines[j].strip() != "```":
            j += 1
        if lang in SHELLS:
            mark = MARK.match(lines[start - 1]) if start > 0 else None
            if not mark or mark.group(1) not in KINDS:
                errors.append("%s:%d: shell block without a readme-check mark" % (path, start + 1))
            else:
                found.append((start + 1, mark.group(1), mark.group(2) or "", lines[start + 1:j]))
        i = j + 1
    return found, errors


def transcript(body):
    """[(command, expected output lines)] of an expect block."""
    steps = []
    for line in body:
        if line.startswith("$ "):
            steps.append((line[2:], []))
        elif steps:
            steps[-1][1].append(line)
        else:
            raise ValueError("expect block does not start with '$ '")
    return steps


def shell(command, cwd, env):
    return subprocess.run(["bash", "-euo", "pipefail", "-c", command], cwd=cwd, env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--with", dest="enabled", default="",
                    help="comma-separated marks to run as well: root, windows, long")
    ap.add_argument("--list", action="store_true", help="list the blocks and their marks, run nothing")
    ap.add_argument("source")
    ap.add_argument("doc", help="path of the document, relative to the tree")
    ap.add_argument("work")
    a = ap.parse_args()
    enabled = {w for w in a.enabled.split(",") if w}

    if a.list:
        found, errors = blocks(os.path.join(a.source, a.doc))
        for e in errors:
            print(e)
        for line, kind, reason, _ in found:
            print("%s:%d: %s%s" % (a.doc, line, kind, ": " + reason if reason else ""))
        return 1 if errors else 0

    dirty = subprocess.run(["git", "-C", a.source, "status", "--porcelain", "--untracked-files=no"],
                           stdout=subprocess.PIPE, text=True).stdout
    if dirty:
        print("note: uncommitted changes in %s are not in the clone" % a.source)
    shutil.rmtree(a.work, ignore_errors=True)
    clone, home = os.path.join(a.work, "mivolane"), os.path.join(a.work, "home")
    os.makedirs(home)
    subprocess.run(["git", "clone", "--quiet", a.source, clone], check=True)
    # apt-get in a root block waits for the dpkg lock as a user would, rather
    # than failing at once when another job on the machine holds it.
    apt_config = os.path.join(a.work, "apt.conf")
    with open(apt_config, "w") as f:
        f.write('DPkg::Lock::Timeout "900";\n')
    env = dict(os.environ, HOME=home, APT_CONFIG=apt_config)
    env.pop("CXXFLAGS", None)

    # The document as committed, the one beside the commands it shows.
    found, errors = blocks(os.path.join(clone, a.doc))
    for e in errors:
        print(e.replace(clone + os.sep, ""))
    if errors:
        return 1

    failed = ran = 0
    for line, kind, reason, body in found:
        where = "%s:%d" % (a.doc, line)
        if kind == "skip":
            print("SKIP %s: %s" % (where, reason))
            continue
        if kind in ("root", "windows", "long") and kind not in enabled:
            print("SKIP %s: marked %s (run with --with %s)" % (where, kind, kind))
            continue
        if kind == "root" and os.geteuid() != 0:
            print("SKIP %s: needs root" % where)
            continue
        ran += 1
        if kind != "expect":
            print("RUN  %s" % where, flush=True)
            r = shell("\n".join(body), clone, env)
            if r.returncode != 0:
                failed += 1
                print(r.stdout[-4000:])
                print("FAIL %s: exit status %d" % (where, r.returncode))
            continue
        for command, want in transcript(body):
            print("RUN  %s: $ %s" % (where, command), flush=True)
            r = subprocess.run(["bash", "-o", "pipefail", "-c", command], cwd=clone, env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            got = r.stdout.rstrip("\n").split("\n") if r.stdout else []
            if r.returncode != 0 or got != want:
                failed += 1
                print("FAIL %s: $ %s (exit status %d)" % (where, command, r.returncode))
                print("  expected:\n" + "".join("    %s\n" % w for w in want), end="")
                print("  got:\n" + "".join("    %s\n" % g for g in got), end="")
                if r.stderr:
                    print("  stderr:\n" + r.stderr[-2000:])
    print("%s: %d blocks run, %d failed" % (a.doc, ran, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
