#!/usr/bin/python3
"""Independent spherical great-circle formulas (haversine distance, initial bearing,
destination) and, where python3-geographiclib is present, the WGS84 geodesic distance.
Prints one line per random case: inputs, then results, each with 17 significant digits."""
import math
import random
import sys

R = 6371.0072 * 1000
try:
    from geographiclib.geodesic import Geodesic
    wgs84 = Geodesic.WGS84
except ImportError:
    wgs84 = None

def dist(la1, lo1, la2, lo2):
    p1, p2 = math.radians(la1), math.radians(la2)
    dp, dl = math.radians(la2 - la1), math.radians(lo2 - lo1)
    h = math.sin(dp / 2) ** 2 + math.cos(p1) * math.cos(p2) * math.sin(dl / 2) ** 2
    return 2 * math.asin(math.sqrt(h)) * R

def bearing(la1, lo1, la2, lo2):
    p1, p2 = math.radians(la1), math.radians(la2)
    dl = math.radians(lo2 - lo1)
    a = math.degrees(math.atan2(math.sin(dl) * math.cos(p2),
                                math.cos(p1) * math.sin(p2) - math.sin(p1) * math.cos(p2) * math.cos(dl)))
    f, w = math.modf(a)
    return math.fmod(int(w + 360), 360) + f

def destination(la, lo, d, az):
    p1, l1, t, r = math.radians(la), math.radians(lo), math.radians(az), d / R
    p2 = math.asin(math.sin(p1) * math.cos(r) + math.cos(p1) * math.sin(r) * math.cos(t))
    l2 = l1 + math.atan2(math.sin(t) * math.sin(r) * math.cos(p1), math.cos(r) - math.sin(p1) * math.sin(p2))
    lat, lon = math.degrees(p2), math.degrees(l2)
    if lon > 180:
        lon -= 360
    elif lon < -180:
        lon += 360
    return lat, lon

rng = random.Random(int(sys.argv[1]) if len(sys.argv) > 1 else 1)
count = int(sys.argv[2]) if len(sys.argv) > 2 else 500
for _ in range(count):
    la1, lo1 = rng.uniform(-89.9, 89.9), rng.uniform(-180, 180)
    la2, lo2 = rng.uniform(-89.9, 89.9), rng.uniform(-180, 180)
    d, az = rng.uniform(0, 2e7), rng.uniform(-360, 720)
    dl, dlo = destination(la1, lo1, d, az)
    g = wgs84.Inverse(la1, lo1, la2, lo2)["s12"] if wgs84 else float("nan")
    vals = [la1, lo1, la2, lo2, d, az, dist(la1, lo1, la2, lo2), bearing(la1, lo1, la2, lo2), dl, dlo, g]
    print(" ".join("%.17g" % v for v in vals))
