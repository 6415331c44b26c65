#!/usr/bin/python3
"""Writes the JPEG test files and Pillow's decoding of each.

Run with /usr/bin/python3 (Debian's python3-pil). For every file x.jpg it writes x.rgba:
Pillow's pixels as RGBA bytes, row after row, the reference the tests compare with.
"""

import os
import random

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "jpeg")


def gradient(mode, w, h):
    im = Image.new("RGB", (w, h))
    im.putdata([((x * 255) // max(1, w - 1), (y * 255) // max(1, h - 1), ((x + y) * 7) & 255)
                for y in range(h) for x in range(w)])
    return im.convert(mode)


def save(im, name, **options):
    path = os.path.join(OUT, name)
    im.save(path, "JPEG", **options)
    back = Image.open(path)
    back.load()
    with open(os.path.splitext(path)[0] + ".rgba", "wb") as f:
        f.write(back.convert("RGBA").tobytes())


def main():
    os.makedirs(OUT, exist_ok=True)
    save(gradient("RGB", 33, 17), "rgb_q90.jpg", quality=90)
    save(gradient("RGB", 16, 16), "rgb_444.jpg", quality=75, subsampling=0)
    save(gradient("RGB", 31, 9), "rgb_progressive.jpg", quality=60, progressive=True)
    save(gradient("L", 19, 13), "grey.jpg", quality=85)
    save(gradient("CMYK", 12, 10), "cmyk.jpg", quality=95)
    rnd = random.Random(3)
    noise = Image.new("RGB", (8, 8))
    noise.putdata([(rnd.randrange(256), rnd.randrange(256), rnd.randrange(256)) for _ in range(64)])
    save(noise, "noise_q100.jpg", quality=100)
    save(Image.new("RGB", (1, 1), (200, 10, 30)), "single.jpg")


if __name__ == "__main__":
    main()
