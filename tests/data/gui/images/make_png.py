#!/usr/bin/python3
"""Writes the PNG test files into png/.

Pillow writes the plain RGB, RGBA, palette and text cases; the colour types, bit depths and
chunks Pillow cannot produce (low-depth grey, 16-bit samples, Adam7 interlacing, gAMA, oFFs)
are assembled chunk by chunk here. Run it again after changing a case; the files are committed.
"""
import os
import struct
import zlib

from PIL import Image, PngImagePlugin

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "png")

W, H = 13, 11  # odd sizes so rows end mid-byte and every interlace pass is partial


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def channels(color_type):
    return {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[color_type]


def pack_row(samples, depth):
    if depth == 8:
        return bytes(samples)
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    out, acc, n = bytearray(), 0, 0
    for s in samples:
        acc = (acc << depth) | s
        n += depth
        if n == 8:
            out.append(acc)
            acc, n = 0, 0
    if n:
        out.append(acc << (8 - n))
    return bytes(out)


ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def raw_data(pixels, w, h, depth, interlace):
    """pixels[y][x] is a tuple of samples; rows use filter 0."""
    def rows(xs, ys):
        data = bytearray()
        for y in ys:
            samples = [s for x in xs for s in pixels[y][x]]
            data += b"\0" + pack_row(samples, depth)
        return data
    if not interlace:
        return rows(range(w), range(h))
    data = bytearray()
    for x0, y0, dx, dy in ADAM7:
        xs, ys = range(x0, w, dx), range(y0, h, dy)
        if len(xs) and len(ys):
            data += rows(xs, ys)
    return data


def write_png(name, color_type, depth, pixels, interlace=False, plte=None, trns=None,
              gama=None, phys=None, offs=None, texts=(), w=W, h=H, cut=0):
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, color_type, 0, 0, int(interlace)))
    if gama is not None:
        png += chunk(b"gAMA", struct.pack(">I", gama))
    if phys is not None:
        png += chunk(b"pHYs", struct.pack(">IIB", phys[0], phys[1], 1))
    if offs is not None:
        png += chunk(b"oFFs", struct.pack(">iiB", offs[0], offs[1], 0))
    if plte is not None:
        png += chunk(b"PLTE", b"".join(bytes(c) for c in plte))
    if trns is not None:
        png += chunk(b"tRNS", trns)
    for key, value in texts:
        png += chunk(b"tEXt", key.encode("latin-1") + b"\0" + value.encode("latin-1"))
    png += chunk(b"IDAT", zlib.compress(bytes(raw_data(pixels, w, h, depth, interlace)), 9))
    png += chunk(b"IEND", b"")
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(png[:len(png) - cut] if cut else png)


def grid(w, h, fn):
    return [[fn(x, y) for x in range(w)] for y in range(h)]


def main():
    os.makedirs(OUT, exist_ok=True)
    for f in os.listdir(OUT):
        os.remove(os.path.join(OUT, f))

    # Grey at every depth, plain, with a transparent grey, and interlaced.
    for depth in (1, 2, 4, 8, 16):
        top = (1 << depth) - 1
        px = grid(W, H, lambda x, y: ((x * 7 + y * 3) * 977 % (top + 1),))
        write_png("gray%d.png" % depth, 0, depth, px)
        write_png("gray%d_trns.png" % depth, 0, depth, px, trns=struct.pack(">H", top // 3 if depth > 1 else 1))
        write_png("gray%d_interlaced.png" % depth, 0, depth, px, interlace=True)
    write_png("gray1_trns0.png", 0, 1, grid(W, H, lambda x, y: ((x + y) % 2,)), trns=struct.pack(">H", 0))

    # Grey with alpha, RGB, RGB with alpha at 8 and 16 bits.
    for depth in (8, 16):
        top = (1 << depth) - 1
        s = lambda v: v * top // 255
        write_png("graya%d.png" % depth, 4, depth, grid(W, H, lambda x, y: (s(x * 19 % 256), s(y * 23 % 256))))
        rgb = grid(W, H, lambda x, y: (s(x * 19 % 256), s(y * 23 % 256), s((x * y * 5) % 256)))
        write_png("rgb%d.png" % depth, 2, depth, rgb)
        write_png("rgb%d_interlaced.png" % depth, 2, depth, rgb, interlace=True)
        write_png("rgb%d_trns.png" % depth, 2, depth, rgb, trns=struct.pack(">HHH", *rgb[2][3]))
        write_png("rgba%d.png" % depth, 6, depth,
                  grid(W, H, lambda x, y: (s(x * 19 % 256), s(y * 23 % 256), s(x * y % 256), s((x + y) * 17 % 256))))
        write_png("rgba%d_interlaced.png" % depth, 6, depth,
                  grid(W, H, lambda x, y: (s(x * 19 % 256), s(y * 23 % 256), s(x * y % 256), s((x + y) * 17 % 256))),
                  interlace=True)

    # Palettes at every depth, with partial transparency, interlaced, and with an index past the table.
    for depth in (1, 2, 4, 8):
        n = min(1 << depth, 20)
        plte = [((i * 53) % 256, (i * 101) % 256, (i * 197) % 256) for i in range(n)]
        px = grid(W, H, lambda x, y: ((x * 5 + y * 11) % n,))
        write_png("palette%d.png" % depth, 3, depth, px, plte=plte)
        write_png("palette%d_trns.png" % depth, 3, depth, px, plte=plte, trns=bytes([0, 128, 255][:n]))
        write_png("palette%d_interlaced.png" % depth, 3, depth, px, plte=plte, interlace=True)
    write_png("palette8_outofrange.png", 3, 8, grid(W, H, lambda x, y: ((x + y) % 6,)),
              plte=[(255, 0, 0), (0, 255, 0), (0, 0, 255)])

    # Chunks: gamma, resolution, offset, texts (one with runs of spaces).
    rgb = grid(W, H, lambda x, y: (x * 19 % 256, y * 23 % 256, 77))
    write_png("rgb8_gamma.png", 2, 8, rgb, gama=45455)
    write_png("rgb8_chunks.png", 2, 8, rgb, phys=(3780, 7560), offs=(10, -4),
              texts=[("Title", "A   spaced    title "), ("Author", "Zo")])
    write_png("rgb100.png", 2, 8, grid(100, 100, lambda x, y: (x * 2, y * 2, (x + y) % 256)),
              phys=(4000, 2000), offs=(20, 40), w=100, h=100)
    write_png("rgb100_interlaced.png", 2, 8, grid(100, 100, lambda x, y: (x * 2, y * 2, (x + y) % 256)),
              w=100, h=100, interlace=True)
    write_png("rgb8_cut.png", 2, 8, rgb, cut=4)

    # Files written by Pillow's own encoder.
    im = Image.new("RGB", (W, H))
    im.putdata([(x * 19 % 256, y * 23 % 256, (x ^ y) * 9 % 256) for y in range(H) for x in range(W)])
    info = PngImagePlugin.PngInfo()
    info.add_text("Comment", "made by Pillow")
    info.add_itxt("Caption", "gr\u00fc\u00dfe \u263a", lang="en")
    im.save(os.path.join(OUT, "pillow_rgb.png"), pnginfo=info)
    im.convert("RGBA").save(os.path.join(OUT, "pillow_rgba.png"))
    im.convert("P", palette=Image.ADAPTIVE, colors=16).save(os.path.join(OUT, "pillow_p.png"))
    im.convert("L").save(os.path.join(OUT, "pillow_l.png"))
    im.convert("1").save(os.path.join(OUT, "pillow_1.png"))


if __name__ == "__main__":
    main()
