"""Groups of the mivolane-map checks: the SVG picture, as written and as
rendered.
"""
import os
import struct
import subprocess
import tempfile
import xml.etree.ElementTree as ET

from map_common import *  # the tool, its runners and the checks


# --- the SVG picture ---------------------------------------------------------
def group_svg():
    with tempfile.TemporaryDirectory() as tmp:
        svg = os.path.join(tmp, "f.svg")
        rc, out, err = run(["--svg", svg, "--svg-polygon", "rotate-deg", "30", "xshear", "0.5", "-i", SAMPLE])
        check(rc == 0 and len(out.splitlines()) == 10, "svg run: rc %d %r" % (rc, err))
        root = ET.parse(svg).getroot()
        groups = {g.get("id"): g for g in root.iter(NS + "g")}
        for gid in ("before-grid", "after-grid", "axes", "after-axes", "before-shape", "after-shape", "legend"):
            check(gid in groups, "svg lacks group %s" % gid)
        if failures:
            return
        check(len(groups["before-grid"].findall(NS + "polyline")) >= 6, "before grid too thin")
        check(len(groups["after-grid"].findall(NS + "polyline")) >= 4, "after grid too thin")
        check(len(groups["after-axes"].findall(NS + "polyline")) == 2, "images of the two axes")
        for gid in ("before-shape", "after-shape"):
            check(len(groups[gid].findall(NS + "circle")) == 10, "%s: one dot per point" % gid)
            check(len(groups[gid].findall(NS + "polygon")) == 1, "%s: one closed outline" % gid)
        texts = " ".join(t.text or "" for t in root.iter(NS + "text"))
        for word in ("before", "after", "x'", "y'", "rotate-deg 30 xshear 0.5"):
            check(word in texts, "svg text lacks %r" % word)
        # A mapped point is drawn where the before point's image is: the
        # after dots are not the before dots.
        before = {(c.get("cx"), c.get("cy")) for c in groups["before-shape"].iter(NS + "circle")}
        after = {(c.get("cx"), c.get("cy")) for c in groups["after-shape"].iter(NS + "circle")}
        check(len(before & after) <= 1, "after dots repeat the before dots")
        # The limit caps what is drawn, not what is mapped.
        rc, out, err = run(["--svg", svg, "--svg-limit", "3", "-i", SAMPLE])
        root = ET.parse(svg).getroot()
        dots = sum(1 for _ in root.iter(NS + "circle"))
        texts = " ".join(t.text or "" for t in root.iter(NS + "text"))
        check(rc == 0 and len(out.splitlines()) == 10 and dots == 6 and "first 3 of 10" in texts,
              "svg limit: %d dots, %r" % (dots, texts))
        # An unwritable picture fails before any point is mapped; a bad input
        # leaves no picture of part of it behind.
        rc, out, err = run(["--svg", os.path.join(tmp, "no", "f.svg")], "1 1\n")
        check(rc == 1 and out == "" and "f.svg: cannot create" in err, "unwritable svg: %d %r" % (rc, err))
        os.remove(svg)
        rc, out, err = run(["--svg", svg], "1 1\n1 x\n")
        check(rc == 1 and not os.path.exists(svg), "svg left after a bad line")
        # The legend explains the images of the axes in their own colour.
        run(["--svg", svg, "rotate", "0.5", "-i", SAMPLE])
        root = ET.parse(svg).getroot()
        colour = {t.text: t.get("fill") for t in root.iter(NS + "text")}
        axes_colour = {l.get("stroke") for g in root.iter(NS + "g") if g.get("id") == "after-axes"
                       for l in g.iter(NS + "polyline")}
        check(colour.get("x', y': images of the axes") in axes_colour, "legend of the axes' images: %r, drawn in %r"
              % ([(k, v) for k, v in colour.items() if "axes" in (k or "")], axes_colour))
        # A horizon across the grid: the view fits the points, the grid's image is clipped to it.
        square = os.path.join(tmp, "square.txt")
        open(square, "w").write("-3 -3\n3 -3\n3 3\n-3 3\n")
        rc, out, err = run(["--svg", svg, "matrix", "1", "0", "0", "0", "1", "0", "0.5", "0", "1", "-i", square])
        root = ET.parse(svg).getroot()
        xs = [float(c.get("cx")) for g in root.iter(NS + "g") if g.get("id") == "after-shape"
              for c in g.iter(NS + "circle")]
        width = float(root.get("width"))
        check(rc == 0 and len(xs) == 4 and max(xs) - min(xs) > width / 3,
              "projective view: mapped points span %.0f of %.0f pixels" % (max(xs) - min(xs), width))
        # A projective map whose horizon crosses the grid still gives a valid picture.
        rc, out, err = run(["--svg", svg, "--svg-lines", "matrix", "1", "0", "0", "0", "1", "0", "0.3", "0", "-1",
                            "-i", SAMPLE])
        check(rc == 0 and ET.parse(svg).getroot().tag == NS + "svg", "projective svg")


def png_colours(path, skip_bottom):
    """Counts of the exact RGB colours in an 8-bit RGB or RGBA PNG, as
    rsvg-convert writes it, leaving out the bottom rows (the legend)."""
    import zlib
    data = open(path, "rb").read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", "%s is not a PNG" % path)
    pos, idat, width, height, bpp = 8, b"", 0, 0, 4
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
            check(depth == 8 and ctype in (2, 6), "PNG is not 8-bit RGB or RGBA")
            bpp = 3 if ctype == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw, stride, prev, counts = zlib.decompress(idat), width * bpp, bytearray(width * bpp), {}
    for y in range(height):
        f, row = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = row[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1:
                row[i] = (row[i] + a) & 255
            elif f == 2:
                row[i] = (row[i] + b) & 255
            elif f == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif f == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        for i in range(0, stride if y < height - skip_bottom else 0, bpp):
            key = bytes(row[i:i + 3])
            counts[key] = counts.get(key, 0) + 1
        prev = row
    return counts


def on_blend(pixel, colour):
    """True where a pixel is the colour over white at 60 % to 100 % coverage,
    as anti-aliased lines leave it."""
    alphas = [(255 - p) / (255 - c) for p, c in zip(pixel, colour) if c < 250]
    return bool(alphas) and max(alphas) - min(alphas) < 0.06 and 0.6 <= min(alphas) and max(alphas) <= 1.05 \
        and all(p >= 250 for p, c in zip(pixel, colour) if c >= 250)


def group_svg_render():
    """The picture renders, and the rendered pixels show the grid and the
    shape both before and after in their colours."""
    colours = {"before shape": "7a7068", "before grid": "d8d0c4", "after shape": "d9480f",
               "after grid": "a9c9ec", "images of the axes": "1f5fa8"}
    with tempfile.TemporaryDirectory() as tmp:
        svg, png = os.path.join(tmp, "f.svg"), os.path.join(tmp, "f.png")
        for ops in (["rotate-deg", "30", "xshear", "0.5"],
                    ["matrix", "1", "0", "0", "0", "1", "0", "0.1", "0", "2"],
                    ["scale", "0", "0"]):
            rc, out, err = run(["--svg", svg, "--svg-polygon", "-i", SAMPLE] + ops)
            p = subprocess.run([RSVG, svg, "-o", png], capture_output=True)
            check(rc == 0 and p.returncode == 0 and p.stderr == b"",
                  "%s: rsvg-convert rc %d %r" % (ops, p.returncode, p.stderr))
            if failures:
                return
            counts = png_colours(png, 70)  # the legend strip is 70 pixels high
            for what, hexrgb in colours.items():
                least = 300  # a grid or an outline covers 500 pixels and more, labels fewer than 100
                if ops[0] == "scale" and what != "before shape" and what != "before grid":
                    if what != "after shape":
                        continue  # everything maps to the origin: no lines after
                    least = 10    # one dot
                n = sum(k for rgb, k in counts.items() if on_blend(rgb, bytes.fromhex(hexrgb)))
                check(n >= least, "%s: the rendered picture has %d pixels of the %s colour" % (ops, n, what))
