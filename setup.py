"""pip install . : setuptools runs the project's own CMake build, so the
exactness flags keep their one source (cmake/MivolaneFlags.cmake), checks that
every compiled file got them, and packs the module with the two libraries it
links (in mivolane.libs/, found through the module's RUNPATH) and its stubs."""
import json
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent
EXACT_FLAGS = ("-ffp-contract=off", "-frounding-math")


def module_version():
    """The module's one version, set in python/CMakeLists.txt."""
    text = (ROOT / "python" / "CMakeLists.txt").read_text(encoding="utf-8")
    return re.search(r"^set\(MIVOLANE_PYTHON_VERSION ([0-9.]+)\)", text, re.M).group(1)


def check_exact_flags(build):
    commands = json.loads((build / "compile_commands.json").read_text(encoding="utf-8"))
    lacking = [c["file"] for c in commands if not all(f in c["command"].split() for f in EXACT_FLAGS)]
    if not commands or lacking:
        sys.exit("setup.py: compiled without %s: %s" % (" ".join(EXACT_FLAGS), ", ".join(lacking) or "nothing"))


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = Path(self.build_temp).resolve() / "cmake"
        stage = Path(self.build_temp).resolve() / "stage"
        shutil.rmtree(stage, ignore_errors=True)
        generator = ["-G", "Ninja"] if shutil.which("ninja") else []
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build), *generator,
                        "-DCMAKE_BUILD_TYPE=Release", "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON",
                        "-DPython3_EXECUTABLE=" + sys.executable, "-DMIVOLANE_REQUIRE_PYTHON=ON",
                        "-DMIVOLANE_BUILD_TESTS=OFF", "-DMIVOLANE_BUILD_EXAMPLES=OFF", "-DMIVOLANE_BUILD_TOOLS=OFF",
                        "-DCMAKE_INSTALL_PREFIX=" + str(stage), "-DCMAKE_INSTALL_LIBDIR=mivolane.libs",
                        "-DMIVOLANE_PYTHON_INSTALL_DIR=."], check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "mivolane_python"], check=True)
        check_exact_flags(build)
        for component in ("runtime", "c_runtime", "python"):
            subprocess.run(["cmake", "--install", str(build), "--component", component], check=True)
        # The module and its stubs into the wheel's root; of the libraries,
        # the files their sonames name (a wheel holds no symbolic links).
        out = Path(self.get_ext_fullpath(ext.name)).parent
        out.mkdir(parents=True, exist_ok=True)
        for module in stage.glob("mivolane.*.so"):
            shutil.copy2(module, out / module.name)
        shutil.copytree(stage / "mivolane-stubs", out / "mivolane-stubs", dirs_exist_ok=True)
        (out / "mivolane.libs").mkdir(parents=True, exist_ok=True)
        for library in (stage / "mivolane.libs").iterdir():
            if re.search(r"\.so\.[0-9]+$", library.name):
                shutil.copyfile(library, out / "mivolane.libs" / library.name)

setup(
    version=module_version(),
    ext_modules=[Extension("mivolane", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    zip_safe=False,
)
