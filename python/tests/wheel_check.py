"""pip install . and pip wheel . from a copy of the tree, offline, in virtual
environments with the system's site packages (Debian's setuptools, NumPy);
the wheel installed into a fresh environment and the Python suites, stubtest
and mypy run against that copy, outside the tree; pip uninstall leaves nothing.

    python3 wheel_check.py <source tree> <work directory> <directory of mivolane_testsupport>
"""
import os
import shutil
import subprocess
import sys
from pathlib import Path

SOURCE, WORK, SUPPORT = (Path(a).resolve() for a in sys.argv[1:4])
TESTS = SOURCE / "python" / "tests"
SUITES = ["test_matrix.py", "test_points.py", "test_idioms.py", "test_interop.py"]


def run(*command, cwd=WORK, env=None):
    print("+", " ".join(str(c) for c in command), flush=True)
    done = subprocess.run([str(c) for c in command], cwd=cwd, env=env)
    if done.returncode:
        sys.exit("wheel_check: failed (exit %d): %s" % (done.returncode, " ".join(str(c) for c in command)))


def output(*command, cwd=WORK, env=None):
    return subprocess.run([str(c) for c in command], cwd=cwd, env=env, check=True,
                          capture_output=True, text=True).stdout.strip()


def venv(name):
    path = WORK / name
    run(sys.executable, "-m", "venv", "--system-site-packages", path)
    return path / "bin" / "python"


def copy_tree():
    """The files a clone has: tracked ones and new ones git does not ignore."""
    tree = WORK / "tree"
    files = output("git", "ls-files", "-z", "--cached", "--others", "--exclude-standard", cwd=SOURCE)
    for name in filter(None, files.split("\0")):
        if (SOURCE / name).is_file():
            (tree / name).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(SOURCE / name, tree / name)
    return tree


def installed_files(python):
    site = output(python, "-c", "import sysconfig; print(sysconfig.get_paths()['platlib'])")
    return sorted(p.name for p in Path(site).iterdir() if p.name.startswith("mivolane"))


def check_import_and_uninstall(python):
    where = output(python, "-c", "import mivolane; print(mivolane.__file__)")
    if not where.startswith(str(python.parent.parent)):
        sys.exit("wheel_check: imported %s, not the copy in %s" % (where, python.parent.parent))
    run(python, "-m", "pip", "uninstall", "-y", "mivolane")
    if installed_files(python):
        sys.exit("wheel_check: pip uninstall left %s" % installed_files(python))


shutil.rmtree(WORK, ignore_errors=True)
WORK.mkdir(parents=True)
tree = copy_tree()
offline = ["--no-build-isolation", "--no-index", "--no-deps"]

# pip install . : imports from outside the tree, and uninstalls.
builder = venv("build-env")
run(builder, "-m", "pip", "install", *offline, tree)
check_import_and_uninstall(builder)

# pip wheel . : its name holds the module's version; installed into a fresh
# environment, it passes the suites there.
run(builder, "-m", "pip", "wheel", *offline, "-w", WORK / "dist", tree)
version = output(sys.executable, "-c", "import os; print(os.environ['MIVOLANE_PYTHON_VERSION'])")
wheels = list((WORK / "dist").glob("mivolane-%s-*.whl" % version))
if len(wheels) != 1:
    sys.exit("wheel_check: no single wheel of version %s in %s" % (version, os.listdir(WORK / "dist")))
python = venv("test-env")
run(python, "-m", "pip", "install", "--no-index", "--no-deps", wheels[0])
print("installed:", installed_files(python))
env = dict(os.environ, PYTHONPATH=str(SUPPORT))
run(python, "-m", "pytest", "-q", "-p", "no:cacheprovider", *[TESTS / s for s in SUITES], env=env)
run(python, "-m", "mypy.stubtest", "mivolane", "--allowlist", SOURCE / "python" / "stubtest-allowlist.txt")
run(python, "-m", "mypy", "--strict", "--cache-dir", WORK / "mypy-cache", TESTS / "typed_example.py")
check_import_and_uninstall(python)
print("wheel_check: passed")
