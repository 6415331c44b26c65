#!/usr/bin/python3
"""Writes small PBM/PGM/PPM test files into ppm/ and, next to each, <name>.rgba: the
pixels Pillow decodes (u32 width, u32 height little-endian, then RGBA rows top first).
For maxima other than 255 Pillow's grey is mapped to ours (i * 255 / m, truncated)."""
import io
import os
import struct

from PIL import Image

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ppm")
W, H = 11, 4


def sample(x, y, c, maximum):
    return (x * 7 + y * 13 + c * 29) % (maximum + 1)


def save(name, data, fix=None):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
    im = Image.open(io.BytesIO(data))
    im.load()
    if fix:
        px = [fix(v) for v in im.getdata()]
    else:
        px = list(im.convert("RGBA").getdata())
    with open(os.path.join(OUT, name + ".rgba"), "wb") as f:
        f.write(struct.pack("<II", im.width, im.height))
        for p in px:
            f.write(bytes(p))


def grey_to(maximum, pillow_max):
    # Pillow keeps (or scales to) pillow_max; our table entry for sample s is s * 255 / m.
    def fix(v):
        s = round(v * maximum / pillow_max)
        g = s * 255 // maximum
        return (g, g, g, 255)
    return fix


def main():
    os.makedirs(OUT, exist_ok=True)
    bits = [[(x * 3 + y) % 5 < 2 for x in range(W)] for y in range(H)]

    # Type 1 with a comment, type 4 by Pillow.
    text = "P1\n# plain bitmap\n%d %d\n" % (W, H) + "\n".join(
        " ".join("1" if b else "0" for b in row) for row in bits) + "\n"
    save("plain.pbm", text.encode())
    mono = Image.new("1", (W, H))
    mono.putdata([0 if b else 255 for row in bits for b in row])
    buf = io.BytesIO()
    mono.save(buf, "PPM")
    save("raw.pbm", buf.getvalue())

    # Grey maps: maxima 1, 15, 255 as text; 15, 255 and 65535 raw.
    for maximum in (1, 15, 255):
        rows = [[sample(x, y, 0, maximum) for x in range(W)] for y in range(H)]
        text = "P2\n%d %d\n%d\n" % (W, H, maximum) + "\n".join(" ".join(map(str, r)) for r in rows) + "\n"
        save("plain_m%d.pgm" % maximum, text.encode(), grey_to(maximum, 255))
    for maximum in (15, 255):
        raw = b"P5\n%d %d\n%d\n" % (W, H, maximum) + bytes(
            sample(x, y, 0, maximum) for y in range(H) for x in range(W))
        save("raw_m%d.pgm" % maximum, raw, grey_to(maximum, 255) if maximum != 255 else None)
    wide = Image.new("I", (W, H))
    wide.putdata([sample(x, y, 0, 65535) * 997 % 65536 for y in range(H) for x in range(W)])
    buf = io.BytesIO()
    wide.save(buf, "PPM")

    def wide_fix(v):
        g = ((v + 1) * 256) // 65536 - 1
        g = max(g, 0)
        return (g, g, g, 255)
    save("raw_m65535.pgm", buf.getvalue(), wide_fix)

    # Pixel maps: text with maxima 255 and 15 (scaled), raw by Pillow, raw 16-bit by hand.
    for maximum in (255, 15):
        rows = [[" ".join(str(sample(x, y, c, maximum)) for c in range(3)) for x in range(W)] for y in range(H)]
        text = "P3\n%d %d %d\n" % (W, H, maximum) + "\n".join("  ".join(r) for r in rows) + "\n"

        # Text pixel maps with a maximum up to 255 keep their samples unscaled.
        def fix(p, maximum=maximum):
            return tuple(round(v * maximum / 255) for v in p[:3]) + (255,)
        save("plain_m%d.ppm" % maximum, text.encode(), fix if maximum != 255 else None)
    rgb = Image.new("RGB", (W, H))
    rgb.putdata([tuple(sample(x, y, c, 255) for c in range(3)) for y in range(H) for x in range(W)])
    buf = io.BytesIO()
    rgb.save(buf, "PPM")
    save("raw.ppm", buf.getvalue())
    # Pillow rounds v / 257, we take (v + 1) * 256 / 65536 - 1: they agree on 0, 65535 and on
    # s * 256 + 255 for s from 128 to 254.
    def wide(x, y, c):
        k = (x + c) % 5
        return 0 if k == 0 else 65535 if k == 1 else (128 + sample(x, y, c, 255) % 127) * 256 + 255
    samples = [[wide(x, y, c) for x in range(W) for c in range(3)] for y in range(H)]
    raw16 = b"P6\n%d %d\n65535\n" % (W, H) + b"".join(struct.pack(">%dH" % (3 * W), *r) for r in samples)
    save("raw_m65535.ppm", raw16)


if __name__ == "__main__":
    main()
