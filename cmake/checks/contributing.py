# CONTRIBUTING.md's map against the tree: every tracked folder and its
# subfolders are in the tree table, every package of .ci/packages.txt in the
# package table, and neither table names what is gone.
#   python3 contributing.py <source dir>
import re
import subprocess
import sys

source = sys.argv[1]


def section(text, heading):
    """The table rows under '## heading', up to the next heading of that level."""
    body = text.split("\n## " + heading + "\n", 1)[1].split("\n## ", 1)[0]
    return [line for line in body.splitlines() if line.startswith("| ")]


def named(rows, column):
    return {name for row in rows for name in re.findall(r"`([^`]+)`", row.split("|")[column])}


with open(source + "/CONTRIBUTING.md", encoding="utf-8") as f:
    text = f.read()
files = subprocess.run(["git", "ls-files"], cwd=source, check=True, capture_output=True, text=True).stdout
folders = {"/".join(path.split("/")[:depth]) + "/" for path in files.splitlines()
           for depth in (1, 2) if path.count("/") >= depth}
with open(source + "/.ci/packages.txt", encoding="utf-8") as f:
    packages = {line.split("#")[0].strip() for line in f} - {""}

tree = {n for n in named(section(text, "The tree"), 1) if n.endswith("/")}
table = named(section(text, "Packages"), 2)
problems = (["folder %s is not in the tree table" % d for d in sorted(folders - tree)]
            + ["the tree table names %s, which the tree has not" % d for d in sorted(tree - folders)]
            + ["package %s (.ci/packages.txt) is not in the package table" % p for p in sorted(packages - table)]
            + ["the package table names %s, which .ci/packages.txt has not" % p for p in sorted(table - packages)])
for problem in problems:
    print("CONTRIBUTING.md: " + problem)
if problems:
    sys.exit(1)
print("CONTRIBUTING.md names all %d folders and %d packages" % (len(folders), len(packages)))
