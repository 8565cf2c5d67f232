# Imported by the ship checks: Debian's interpreter imports the module from
# the directory given (not the source tree), which must load the libraries
# in the directory given second, and maps a few points.
#   python3 python_import.py <site directory> <library directory>
import os
import sys

sys.path.insert(0, sys.argv[1])
import numpy as np  # noqa: E402
import mivolane  # noqa: E402

site, libdir = (os.path.realpath(p) for p in sys.argv[1:3])
assert os.path.dirname(os.path.realpath(mivolane.__file__)) == site, mivolane.__file__
t = mivolane.TransMatrix3().translate(3, 4).scale(2, 2)
assert t.map_points(np.array([[1.0, 1.0], [0.0, -1.0]])).tolist() == [[8, 10], [6, 6]]
with open("/proc/self/maps") as maps:
    libs = {os.path.realpath(line.split()[-1]) for line in maps if "libMivolane" in line}
want = {os.path.realpath(os.path.join(libdir, n)) for n in ("libMivolane.so.2", "libMivolaneC.so.1")}
assert libs == want, libs
print("import mivolane %s from %s: ok, loads %s" % (mivolane.__version__, site, " ".join(sorted(libs))))
