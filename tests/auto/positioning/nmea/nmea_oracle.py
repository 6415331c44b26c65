#!/usr/bin/python3
"""Random NMEA 0183 sentences of six types from several talkers, rendered and read back by
pynmea2, which is the oracle of the parser's fields. Some lines get a wrong checksum, empty
fields or a field padded to about 1,000 bytes. One line per sentence, tab-separated:
hex of the line, accepted (0/1), latitude, longitude, time in ms of the day, date as
d-m-yy, ground speed in m/s, direction, altitude ("nan" or "-" where the sentence has none)."""
import random
import sys

import pynmea2

rng = random.Random(int(sys.argv[1]) if len(sys.argv) > 1 else 1)
count = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
talkers = ["GP", "GN", "GL"]


def dm(value, width):
    deg = int(abs(value))
    minutes = (abs(value) - deg) * 60
    return "%0*d%07.4f" % (width, deg, minutes)


def hhmmss():
    return "%02d%02d%02d.%02d" % (rng.randrange(24), rng.randrange(60), rng.randrange(60), rng.randrange(100))


def fields_for(kind):
    lat = rng.uniform(-89.99, 89.99)
    lon = rng.uniform(-179.99, 179.99)
    latf, ns = dm(lat, 2), "N" if lat >= 0 else "S"
    lonf, ew = dm(lon, 3), "E" if lon >= 0 else "W"
    if kind == "GGA":
        return [hhmmss(), latf, ns, lonf, ew, str(rng.randrange(3)), "08", "%.1f" % rng.uniform(0.5, 5),
                "%.1f" % rng.uniform(-100, 3000), "M", "46.9", "M", "", ""]
    if kind == "RMC":
        return [hhmmss(), rng.choice("AV"), latf, ns, lonf, ew, "%.1f" % rng.uniform(0, 200),
                "%.1f" % rng.uniform(0, 359), "%02d%02d%02d" % (rng.randint(1, 28), rng.randint(1, 12), rng.randrange(100)),
                "%.1f" % rng.uniform(0, 20), rng.choice("EW")]
    if kind == "GLL":
        return [latf, ns, lonf, ew, hhmmss()[:6], rng.choice("AV"), "A"]
    if kind == "VTG":
        return ["%.1f" % rng.uniform(0, 359), "T", "%.1f" % rng.uniform(0, 359), "M", "%.1f" % rng.uniform(0, 50),
                "N", "%.1f" % rng.uniform(0, 90), "K"]
    if kind == "ZDA":
        return [hhmmss(), "%02d" % rng.randint(1, 28), "%02d" % rng.randint(1, 12), "%04d" % rng.randint(1990, 2090), "00", "00"]
    # GSA
    return ["A", str(rng.randint(1, 3))] + ["%02d" % rng.randint(1, 32) for _ in range(12)] + \
        ["%.1f" % rng.uniform(0.5, 5), "%.1f" % rng.uniform(0.5, 5), "%.1f" % rng.uniform(0.5, 5)]


def num(value):
    return "nan" if value is None else repr(float(value))


def time_ms(t):
    return (t.hour * 3600 + t.minute * 60 + t.second) * 1000 + t.microsecond // 10000 * 10


for _ in range(count):
    kind = rng.choice(["GGA", "RMC", "GLL", "VTG", "ZDA", "GSA"])
    fields = fields_for(kind)
    mode = rng.random()
    if mode < 0.1:
        # Empty fields in place.
        for i in rng.sample(range(len(fields)), k=min(3, len(fields))):
            fields[i] = ""
    elif mode < 0.12 and kind == "GGA":
        fields[8] = fields[8] + "0" * 950   # a field padded to about 1,000 bytes
    line = str(pynmea2.types.talker.__dict__[kind](rng.choice(talkers), kind, fields))
    if rng.random() < 0.05:
        last = line[-1]
        line = line[:-1] + ("0" if last != "0" else "1")   # wrong checksum
    line += "\r\n"
    try:
        parsed = pynmea2.parse(line.strip(), check=True)
        accepted = 1
    except pynmea2.ChecksumError:
        parsed, accepted = None, 0
    out = [line.encode().hex(), str(accepted)]
    lat = lon = t = date = speed = course = alt = None
    if parsed is not None and mode >= 0.1:
        if kind in ("GGA", "RMC", "GLL"):
            lat, lon = parsed.latitude, parsed.longitude
        if kind in ("GGA", "RMC", "ZDA") or kind == "GLL":
            t = parsed.timestamp
        if kind == "RMC":
            d = parsed.datestamp
            date = "%d-%d-%02d" % (d.day, d.month, d.year % 100)
            speed = parsed.spd_over_grnd * 1.852 / 3.6
            course = parsed.true_course
        if kind == "ZDA":
            date = "%d-%d-%02d" % (parsed.day, parsed.month, parsed.year % 100)
        if kind == "VTG":
            speed = parsed.spd_over_grnd_kmph / 3.6
            course = parsed.true_track
        if kind == "GGA":
            alt = parsed.altitude
    out += [num(lat), num(lon), str(time_ms(t)) if t is not None else "-", date or "-", num(speed), num(course), num(alt)]
    print("\t".join(out))
