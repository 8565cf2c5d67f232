#!/usr/bin/env python3
"""Checks of mivolane-map, run by CTest as: map_tests.py TOOL GROUP [RSVG].

Each group is one CTest test; the groups live in map_*.py by what they
check, and share map_common.py. Doubles are compared by bit pattern; a
printed coordinate must read back as exactly the double that was expected.
"""
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree

import map_basic
import map_hostile
import map_loss
import map_streams
import map_svg
from map_common import GROUP, failures

GROUPS = {name[len("group_"):]: fn for module in (map_basic, map_svg, map_streams, map_hostile, map_loss)
          for name, fn in vars(module).items() if name.startswith("group_")}

if __name__ == "__main__":
    GROUPS[GROUP.replace("-", "_")]()
    for f in failures:
        print("FAIL:", f)
    print("%s: %s" % (GROUP, "FAILED" if failures else "ok"))
    sys.exit(1 if failures else 0)
