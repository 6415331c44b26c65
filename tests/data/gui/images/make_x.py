#!/usr/bin/python3
"""Writes the X bitmap and X pixmap test files and Pillow's decoding of each.

Run with /usr/bin/python3 (Debian's python3-pil). For every file x.xbm or x.xpm it writes
x.rgba: Pillow's pixels as RGBA bytes, row after row, the reference the tests compare with.
Pillow writes the bitmaps; the pixmaps are written here by hand (Pillow only reads them).
"""

import io
import os
import random

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))


def reference(path):
    im = Image.open(path)
    im.load()
    with open(os.path.splitext(path)[0] + ".rgba", "wb") as f:
        f.write(im.convert("RGBA").tobytes())


def make_xbm():
    d = os.path.join(HERE, "xbm")
    os.makedirs(d, exist_ok=True)
    rnd = random.Random(7)
    for w, h in ((1, 1), (8, 3), (10, 2), (17, 5), (33, 9)):
        im = Image.new("1", (w, h))
        im.putdata([rnd.choice((0, 255)) for _ in range(w * h)])
        path = os.path.join(d, "rand_%dx%d.xbm" % (w, h))
        im.save(path)
        reference(path)
    # Upper-case digits and two bytes on a line.
    path = os.path.join(d, "upper.xbm")
    with open(path, "w") as f:
        f.write("#define upper_width 12\n#define upper_height 3\n"
                "static unsigned char upper_bits[] = {\n"
                "0xFF, 0x0A,\n0x81, 0x08, 0xC3,\n0x0F };\n")
    reference(path)


def xpm_text(w, h, colors, rows, name="t"):
    cpp = len(colors[0][0])
    lines = ["/* XPM */", "static char *%s[] = {" % name,
             '"%d %d %d %d",' % (w, h, len(colors), cpp)]
    lines += ['"%s %s",' % (k, v) for k, v in colors]
    lines += ['"%s",' % r for r in rows[:-1]] + ['"%s"' % rows[-1], "};"]
    return "\n".join(lines) + "\n"


def write_xpm(name, text, expected=None):
    """Pillow decodes one character per pixel only; other files carry the script's pixels."""
    d = os.path.join(HERE, "xpm")
    os.makedirs(d, exist_ok=True)
    path = os.path.join(d, name + ".xpm")
    with open(path, "w", encoding="latin-1") as f:
        f.write(text)
    if expected is None:
        reference(path)
    else:
        with open(os.path.splitext(path)[0] + ".rgba", "wb") as f:
            f.write(bytes(expected))


def expected_rgba(colors, rows):
    cpp = len(colors[0][0])
    table = {}
    for k, v in colors:
        v = v.split()[1]
        table[k] = (0, 0, 0, 0) if v.lower() == "none" else tuple(
            int(v[i:i + 2], 16) for i in (1, 3, 5)) + (255,)
    out = []
    for r in rows:
        for i in range(0, len(r), cpp):
            out += table[r[i:i + cpp]]
    return out


def make_xpm():
    rnd = random.Random(11)
    # One character per pixel, hexadecimal and named colours and a transparent one.
    colors = [(".", "c None"), ("#", "c #FF0000"), ("a", "c #00ff00"), ("b", "c #0000FF"),
              ("c", "c #123456"), ("d", "c #ffffff")]
    keys = [k for k, _ in colors]
    w, h = 13, 7
    rows = ["".join(rnd.choice(keys) for _ in range(w)) for _ in range(h)]
    write_xpm("cpp1", xpm_text(w, h, colors, rows))
    # Two characters per pixel, 40 grey levels.
    colors = [("%c%c" % (65 + i // 8, 97 + i % 8), "c #%02x%02x%02x" % (i * 6, i * 6, i * 6))
              for i in range(40)]
    keys = [k for k, _ in colors]
    w, h = 9, 11
    rows = ["".join(rnd.choice(keys) for _ in range(w)) for _ in range(h)]
    write_xpm("cpp2", xpm_text(w, h, colors, rows), expected_rgba(colors, rows))
    # 300 colours, three characters per pixel: read into 32-bit pixels, one transparent.
    colors = [("%c%c%c" % (97 + i // 100, 97 + (i // 10) % 10, 48 + i % 10),
               "c None" if i == 5 else "c #%02x%02x%02x" % (i % 256, (i * 7) % 256, (i * 13) % 256))
              for i in range(300)]
    keys = [k for k, _ in colors]
    w, h = 20, 16
    rows = ["".join(keys[(x + y * w) % 300] for x in range(w)) for y in range(h)]
    write_xpm("many", xpm_text(w, h, colors, rows), expected_rgba(colors, rows))


if __name__ == "__main__":
    make_xbm()
    make_xpm()
