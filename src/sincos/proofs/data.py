"""What the proofs read, as data: the constants of ../bounds.txt (name,
value lines: an integer or a hexadecimal float; # to the end of a line a
comment), from which the build writes the header the code includes; and the
generated tables' values in ../tables.txt (gen/gen_tables.cpp data: a row a
line, the table's name and then its values)."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def _lines(path):
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            words = line.split("#", 1)[0].split()
            if words:
                yield number, words


def bounds(path=os.path.join(HERE, "..", "bounds.txt")):
    values = {}
    for number, words in _lines(path):
        if len(words) != 2:
            raise SystemExit(f"{path}:{number}: not a name and a value: {' '.join(words)!r}")
        name, text = words
        values[name] = float.fromhex(text) if "p" in text else int(text)
    return values


def tables(path=os.path.join(HERE, "..", "tables.txt")):
    """{name: [row, ...]}, each row a list of floats (hexadecimal floats) or
    of integers (hexadecimal limbs)."""
    rows = {}
    for _, (name, *values) in _lines(path):
        rows.setdefault(name, []).append([float.fromhex(v) if "p" in v else int(v, 16) for v in values])
    return rows
