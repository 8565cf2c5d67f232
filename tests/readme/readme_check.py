#!/usr/bin/env python3
"""Runs the blocks of Markdown documents, in order, in one fresh clone of the tree.

    readme_check.py [--with root,long] [--list] SOURCE_TREE WORK_DIR DOC.md...

Every ```sh fence must be preceded by a mark, an HTML comment on the line
before it:

    <!-- readme-check: run -->        run the block; it must exit with 0
    <!-- readme-check: expect -->     a transcript: each "$ command" line is
                                      run and its standard output must be
                                      the lines shown below it, exactly
    <!-- readme-check: root -->       run only with --with root, as root
    <!-- readme-check: leg -->        each line is "cmake --workflow --preset
                                      NAME" for a leg that .ci/run runs: CI
                                      runs this very text as that leg
    <!-- readme-check: long -->       run only with --with long
    <!-- readme-check: skip: why -->  never run; the reason is printed

A fence of any other language may carry `<!-- readme-check: file: PATH -->`:
its text is written to PATH, relative to the top of the clone, when the
check reaches it, for the blocks after it to build and run.

The documents share one clone (git clone of SOURCE_TREE's committed state),
as a user who reads them one after the other shares one tree: what one
builds, the next may use. Every block runs from the top of the clone, with
HOME pointing into the work directory, so an install to "$HOME/.local"
stays in there. Run as root, the check works in a directory under /tmp that
a plain user can reach, and runs every block but the root ones as the user
nobody. A block that fails, an output that differs, or a fence without a
mark fails the check.
"""
import argparse
import os
import pwd
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

MARK = re.compile(r"^<!--\s*readme-check:\s*([a-z]+)(?::\s*(.*?))?\s*-->\s*$")
FENCE = re.compile(r"^```(\S*)\s*$")
KINDS = {"run", "expect", "root", "leg", "long", "skip"}
SHELLS = {"sh", "bash", "console", "shell"}
WORKFLOW = re.compile(r"^cmake --workflow --preset ([\w-]+)\s*(#.*)?$")
USER = "nobody"


def blocks(path):
    """(line number, mark, argument, body lines) of every marked fence."""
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
        mark = MARK.match(lines[start - 1]) if start > 0 else None
        if lang in SHELLS:
            if not mark or mark.group(1) not in KINDS:
                errors.append("%s:%d: shell block without a readme-check mark" % (path, start + 1))
            else:
                found.append((start + 1, mark.group(1), mark.group(2) or "", lines[start + 1:j]))
        elif mark and mark.group(1) == "file" and mark.group(2):
            found.append((start + 1, "file", mark.group(2), lines[start + 1:j]))
        elif mark:
            errors.append("%s:%d: a %s block takes only the mark 'file: PATH'" % (path, start + 1, lang))
        i = j + 1
    return found, errors


def ci_legs(source):
    """The workflow presets .ci/run runs as its legs."""
    text = open(os.path.join(source, ".ci", "run"), encoding="utf-8").read()
    legs = set()
    for m in re.finditer(r"^\s*legs\+?=\(([^)]*)\)", text, re.M):
        legs.update(shlex.split(m.group(1)))
    return legs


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


class Runner:
    """Runs commands in the clone, as the plain user where the check is root."""

    def __init__(self, clone, env, as_user):
        self.clone, self.env, self.user = clone, env, None
        if as_user:
            pw = pwd.getpwnam(USER)
            self.user = dict(user=pw.pw_uid, group=pw.pw_gid, extra_groups=[])

    def run(self, command, root=False, split=False):
        who = {} if root or not self.user else self.user
        return subprocess.run(["bash", "-euo", "pipefail", "-c", command] if not split
                              else ["bash", "-o", "pipefail", "-c", command],
                              cwd=self.clone, env=self.env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE if split else subprocess.STDOUT,
                              text=True, **who)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--with", dest="enabled", default="",
                    help="comma-separated marks to run as well: root, long")
    ap.add_argument("--list", action="store_true", help="list the blocks and their marks, run nothing")
    ap.add_argument("source")
    ap.add_argument("work")
    ap.add_argument("docs", nargs="+", help="paths of the documents, relative to the tree, in order")
    a = ap.parse_args()
    enabled = {w for w in a.enabled.split(",") if w}

    if a.list:
        status = 0
        for doc in a.docs:
            found, errors = blocks(os.path.join(a.source, doc))
            for e in errors:
                print(e)
                status = 1
            for line, kind, reason, _ in found:
                print("%s:%d: %s%s" % (doc, line, kind, ": " + reason if reason else ""))
        return status

    dirty = subprocess.run(["git", "-C", a.source, "status", "--porcelain", "--untracked-files=no"],
                           stdout=subprocess.PIPE, text=True).stdout
    if dirty:
        print("note: uncommitted changes in %s are not in the clone" % a.source)
    as_user = os.geteuid() == 0
    shutil.rmtree(a.work, ignore_errors=True)
    os.makedirs(a.work)
    work = a.work
    if as_user:
        # A clone under /root (mode 0700) is out of the plain user's reach.
        work = tempfile.mkdtemp(prefix="mivolane-readme-", dir="/tmp")
        os.chmod(work, 0o755)
        with open(os.path.join(a.work, "where"), "w") as f:
            f.write(work + "\n")
        print("note: running in %s, as %s but for the root blocks" % (work, USER))
    clone, home = os.path.join(work, "mivolane"), os.path.join(work, "home")
    os.makedirs(home)
    subprocess.run(["git", "clone", "--quiet", a.source, clone], check=True)
    # apt-get in a root block waits for the dpkg lock as a user would, rather
    # than failing at once when another job on the machine holds it.
    apt_config = os.path.join(work, "apt.conf")
    with open(apt_config, "w") as f:
        f.write('DPkg::Lock::Timeout "900";\n')
    if as_user:
        subprocess.run(["chown", "-R", "%s:" % USER, clone, home], check=True)
    env = dict(os.environ, HOME=home, APT_CONFIG=apt_config)
    for name in ("CXXFLAGS", "CFLAGS", "LDFLAGS", "PKG_CONFIG_PATH", "PYTHONPATH", "LD_LIBRARY_PATH"):
        env.pop(name, None)
    runner = Runner(clone, env, as_user)
    legs = ci_legs(clone)

    failed = ran = 0
    for doc in a.docs:
        # The document as committed, the one beside the commands it shows.
        if not os.path.exists(os.path.join(clone, doc)):
            failed += 1
            print("FAIL %s: not in the clone (commit it)" % doc)
            continue
        found, errors = blocks(os.path.join(clone, doc))
        for e in errors:
            print(e.replace(clone + os.sep, ""))
        if errors:
            failed += 1
            continue
        for line, kind, reason, body in found:
            where = "%s:%d" % (doc, line)
            if kind == "skip":
                print("SKIP %s: %s" % (where, reason))
                continue
            if kind == "file":
                print("FILE %s: %s" % (where, reason))
                r = runner.run('mkdir -p "$(dirname "$1")" && cat > "$1"'.replace("$1", shlex.quote(reason))
                               + " <<'MIVOLANE_README_EOF'\n" + "\n".join(body) + "\nMIVOLANE_README_EOF")
                if r.returncode != 0:
                    failed += 1
                    print(r.stdout[-4000:] + "FAIL %s: cannot write %s" % (where, reason))
                continue
            if kind == "leg":
                bad = [b for b in body if b.strip() and not (WORKFLOW.match(b) and WORKFLOW.match(b).group(1) in legs)]
                if bad:
                    failed += 1
                    print("FAIL %s: not a workflow that .ci/run runs as a leg: %s" % (where, bad[0]))
                else:
                    print("LEG  %s: .ci/run runs it" % where)
                continue
            if kind in ("root", "long") and kind not in enabled:
                print("SKIP %s: marked %s (run with --with %s)" % (where, kind, kind))
                continue
            if kind == "root" and os.geteuid() != 0:
                print("SKIP %s: needs root" % where)
                continue
            ran += 1
            if kind != "expect":
                print("RUN  %s%s" % (where, " (root)" if kind == "root" else ""), flush=True)
                start = time.monotonic()
                r = runner.run("\n".join(body), root=kind == "root")
                print("     %.1f s" % (time.monotonic() - start))
                if r.returncode != 0:
                    failed += 1
                    print(r.stdout[-4000:])
                    print("FAIL %s: exit status %d" % (where, r.returncode))
                continue
            for command, want in transcript(body):
                print("RUN  %s: $ %s" % (where, command), flush=True)
                r = runner.run(command, split=True)
                got = r.stdout.rstrip("\n").split("\n") if r.stdout else []
                if r.returncode != 0 or got != want:
                    failed += 1
                    print("FAIL %s: $ %s (exit status %d)" % (where, command, r.returncode))
                    print("  expected:\n" + "".join("    %s\n" % w for w in want), end="")
                    print("  got:\n" + "".join("    %s\n" % g for g in got), end="")
                    if r.stderr:
                        print("  stderr:\n" + r.stderr[-2000:])
    print("%s: %d blocks run, %d failed" % (", ".join(a.docs), ran, failed))
    if as_user:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
