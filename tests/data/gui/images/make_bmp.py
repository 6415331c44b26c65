#!/usr/bin/python3
"""Writes small BMP/DIB test files into bmp/ and, next to each, <name>.rgba: the pixels
Pillow decodes (u32 width, u32 height little-endian, then RGBA rows top first).

Pillow spreads 5- and 6-bit channels over 0..255; our reader puts them in the top bits,
so for those files the expected values are mapped back from Pillow's to ours."""
import io
import os
import struct

from PIL import Image

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bmp")
W, H = 7, 5


def pattern_rgb(x, y):
    return ((x * 37 + y * 11) & 0xFF, (x * 5 + y * 53) & 0xFF, (x * 91 + y * 7) & 0xFF)


def palette(n):
    return [((i * 47) & 0xFF, (i * 83 + 20) & 0xFF, (i * 29 + 200) & 0xFF) for i in range(n)]


def info_header(size, w, h, bits, comp, image_size=0, clr_used=0):
    return struct.pack("<IiiHHIIiiII", size, w, h, 1, bits, comp, image_size, 2835, 2835, clr_used, 0)


def file_header(total, offset):
    return b"BM" + struct.pack("<iHHi", total, 0, 0, offset)


def assemble(info, masks, table, rows):
    body = info + masks + table
    return file_header(14 + len(body) + len(rows), 14 + len(body)) + body + rows


def pad(row):
    return row + b"\0" * ((4 - len(row) % 4) % 4)


def save(name, data, fix=None):
    with open(os.path.join(OUT, name + ".bmp"), "wb") as f:
        f.write(data)
    im = Image.open(io.BytesIO(data))
    im.load()
    rgba = im.convert("RGBA")
    px = list(rgba.getdata())
    if fix:
        px = [fix(p) for p in px]
    with open(os.path.join(OUT, name + ".rgba"), "wb") as f:
        f.write(struct.pack("<II", rgba.width, rgba.height))
        for p in px:
            f.write(bytes(p))


def indexed_rows(bits, idx, w, h):
    rows = b""
    for y in reversed(range(h)):
        acc, n, row = 0, 0, bytearray()
        for x in range(w):
            acc = (acc << bits) | idx(x, y)
            n += bits
            if n == 8:
                row.append(acc)
                acc, n = 0, 0
        if n:
            row.append(acc << (8 - n))
        rows += pad(bytes(row))
    return rows


def table_bytes(cols, entry=4):
    return b"".join(bytes((b, g, r, 0)[:entry]) for (r, g, b) in cols)


def back(bits):
    # Pillow's v * 255 / max back to the n-bit value, placed in the top bits.
    mx = (1 << bits) - 1
    return lambda v: (round(v * mx / 255)) << (8 - bits)


def main():
    os.makedirs(OUT, exist_ok=True)

    # Saved by Pillow: 1, 8 (palette and grey), 24 bits.
    rgb = Image.new("RGB", (W, H))
    rgb.putdata([pattern_rgb(x, y) for y in range(H) for x in range(W)])
    for name, im in (("rgb24", rgb), ("pal8", rgb.quantize(colors=40)),
                     ("grey8", rgb.convert("L")), ("mono1", rgb.convert("1"))):
        buf = io.BytesIO()
        im.save(buf, "BMP")
        save(name, buf.getvalue())

    # 1 bit with colour 0 black, colour 1 white.
    save("mono1_bw", assemble(info_header(40, 9, 3, 1, 0, clr_used=2), b"",
                              table_bytes([(0, 0, 0), (255, 255, 255)]),
                              indexed_rows(1, lambda x, y: (x + y) & 1, 9, 3)))
    # 4 bits, odd width.
    cols = palette(16)
    save("pal4", assemble(info_header(40, W, H, 4, 0), b"", table_bytes(cols),
                          indexed_rows(4, lambda x, y: (x * 3 + y) % 16, W, H)))
    # 8 bits top-down, a 256-entry table from colours used 0.
    cols = palette(256)
    rows = b"".join(pad(bytes((x * 31 + y * 17) & 0xFF for x in range(W))) for y in range(H))
    save("pal8_topdown", assemble(info_header(40, W, -H, 8, 0), b"", table_bytes(cols), rows))
    # The old 12-byte header with 3-byte table entries.
    cols = palette(256)
    old = struct.pack("<IhhHH", 12, W, H, 1, 8)
    rows = b"".join(pad(bytes((x * 9 + y) % 256 for x in range(W))) for y in reversed(range(H)))
    save("os2_8", assemble(old, b"", table_bytes(cols, 3), rows))

    # 16 bits 5-5-5 without compression.
    def px16(x, y):
        r, g, b = pattern_rgb(x, y)
        return (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3)
    rows = b"".join(pad(b"".join(struct.pack("<H", px16(x, y)) for x in range(W))) for y in reversed(range(H)))
    f5 = back(5)
    save("rgb16_555", assemble(info_header(40, W, H, 16, 0), b"", b"", rows),
         lambda p: (f5(p[0]), f5(p[1]), f5(p[2]), 255))

    # 16 bits 5-6-5 bit fields.
    def px565(x, y):
        r, g, b = pattern_rgb(x, y)
        return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)
    rows = b"".join(pad(b"".join(struct.pack("<H", px565(x, y)) for x in range(W))) for y in reversed(range(H)))
    f6 = back(6)
    save("bf16_565", assemble(info_header(40, W, H, 16, 3), struct.pack("<III", 0xF800, 0x07E0, 0x001F), b"", rows),
         lambda p: (f5(p[0]), f6(p[1]), f5(p[2]), 255))

    # 32 bits without compression: the fourth byte is ignored.
    def row32(y, alpha=lambda x, y: 0x5A):
        return b"".join(bytes((pattern_rgb(x, y)[2], pattern_rgb(x, y)[1], pattern_rgb(x, y)[0], alpha(x, y)))
                        for x in range(W))
    rows = b"".join(row32(y) for y in reversed(range(H)))
    save("rgb32", assemble(info_header(40, W, H, 32, 0), b"", b"", rows))

    # 32 bits with alpha, V4 and V5 headers.
    alpha = lambda x, y: (x * 40 + y * 9) & 0xFF
    rows = b"".join(row32(y, alpha) for y in reversed(range(H)))
    masks = struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    v4rest = struct.pack("<I", 0x73524742) + b"\0" * 36 + struct.pack("<III", 0, 0, 0)
    save("argb32_v4", assemble(info_header(108, W, H, 32, 3), masks + v4rest, b"", rows))
    save("argb32_v5", assemble(info_header(124, W, H, 32, 3), masks + v4rest + struct.pack("<IIII", 4, 0, 0, 0),
                               b"", rows))

    # Run-length data, 8 and 4 bits; runs, absolute runs and end of line. Pillow 9.4 misreads
    # deltas and odd 4-bit absolute runs, so those are checked by hand in the tests.
    cols = palette(16)
    rle8 = bytes([3, 5, 0, 4, 1, 2, 3, 4, 0, 0,       # row 0: run of 3, absolute 4
                  4, 9, 0, 0,                          # row 1: run of 4
                  0, 3, 7, 8, 9, 0, 2, 6, 0, 0,         # row 2: absolute 3 (+pad), run 2
                  7, 11, 0, 0,                         # row 3
                  7, 12, 0, 1])                        # row 4 and end
    save("rle8", assemble(info_header(40, W, H, 8, 1, len(rle8), 16), b"", table_bytes(cols), rle8))
    rle4 = bytes([3, 0x12, 0, 4, 0x34, 0x56, 0, 0,    # row 0: run 3, absolute 4
                  0, 4, 0x67, 0x89, 3, 0xA0, 0, 0,    # row 1: absolute 4, run 3
                  7, 0x1F, 0, 0,                      # row 2
                  6, 0xBC, 0, 0,                      # row 3: run 6
                  7, 0xDE, 0, 1])                     # row 4 and end
    save("rle4", assemble(info_header(40, W, H, 4, 2, len(rle4), 16), b"", table_bytes(cols), rle4))


if __name__ == "__main__":
    main()
