#!/usr/bin/python3
"""An independent model of geo rectangles on whole degrees: containment from the definition
(a latitude band and a longitude arc that may cross the date line; a box touching a pole holds
that pole at every longitude) and intersection by searching the whole-degree lattice, exact for
boxes with whole-degree edges. Prints one case a line:
  C top left bottom right lat lon inside
  I top left bottom right top left bottom right intersects
  U top left bottom right top left bottom right  top left bottom right  n lat lon ...
    (the smallest box covering both, then n lattice points of the two boxes)
  E top left bottom right lat lon n lat lon ...               (n lattice points of the box)"""
import random
import sys

def in_arc(lon, left, right):
    if left <= right:
        return left <= lon <= right
    return lon >= left or lon <= right

def contains(box, lat, lon):
    top, left, bottom, right = box
    if not bottom <= lat <= top:
        return False
    if abs(lat) == 90:
        return True
    return in_arc(lon, left, right)

def lattice(box, step):
    top, left, bottom, right = box
    pts = []
    for lat in range(bottom, top + 1, step):
        for lon in range(-180, 180, step):
            if contains(box, lat, lon):
                pts.append((lat, lon))
    return pts

def intersects(a, b):
    lo, hi = max(a[2], b[2]), min(a[0], b[0])
    return any(contains(a, lat, lon) and contains(b, lat, lon)
               for lat in range(lo, hi + 1) for lon in range(-180, 180))

def union_lon(a, b):
    """The longitudes of the smallest box covering both, from the half-degree points that neither
    covers: no gap gives the whole circle; of two gaps the larger stays outside (equal: whole)."""
    free = [not in_arc(x + 0.5, a[1], a[3]) and not in_arc(x + 0.5, b[1], b[3]) for x in range(-180, 180)]
    if not any(free):
        return -180, 180
    # Runs of free points around the circle, starting after a covered point.
    first = free.index(False)
    runs, start = [], None
    for i in range(first, first + 361):
        f = free[i % 360] if i < first + 360 else False
        if f and start is None:
            start = i
        elif not f and start is not None:
            runs.append((start, i - start))
            start = None
    if len(runs) > 2:
        raise SystemExit("two arcs leave at most two gaps")
    if len(runs) == 2 and runs[0][1] == runs[1][1]:
        return -180, 180
    gs, gl = max(runs, key=lambda r: r[1])
    gap_from, gap_to = (gs % 360) - 180, ((gs + gl) % 360) - 180  # the gap is (gap_from, gap_to)
    left = gap_to
    right = 180 if gap_from == -180 else gap_from
    return left, right

def rnd_box(rng):
    bottom = rng.randint(-90, 89)
    top = rng.randint(bottom, min(90, bottom + rng.choice([5, 30, 180])))
    if rng.random() < 0.15:
        top = 90
    elif rng.random() < 0.15:
        bottom = -90
    left = rng.randint(-179, 179)
    right = rng.randint(-179, 179)  # right < left crosses the date line
    if left == right:
        right = left + 1 if left < 179 else -179
    return (top, left, bottom, right)

def fmt(*vals):
    return " ".join(str(v) for v in vals)

rng = random.Random(int(sys.argv[1]) if len(sys.argv) > 1 else 1)
count = int(sys.argv[2]) if len(sys.argv) > 2 else 200
for _ in range(count):
    a, b = rnd_box(rng), rnd_box(rng)
    lat = rng.choice([rng.randint(-90, 90), 90, -90, a[0], a[2]])
    lon = rng.choice([rng.randint(-179, 179), a[1], a[3], 180])
    print(fmt("C", *a, lat, lon, int(contains(a, lat, lon))))
    print(fmt("I", *a, *b, int(intersects(a, b))))
    pts = lattice(a, 7) + lattice(b, 7)
    ul, ur = union_lon(a, b)
    print(fmt("U", *a, *b, max(a[0], b[0]), ul, min(a[2], b[2]), ur, len(pts), *[v for p in pts for v in p]))
    pts = lattice(a, 7)
    print(fmt("E", *a, lat, lon, len(pts), *[v for p in pts for v in p]))
