#!/usr/bin/env python3
"""Compares the hexadecimal and quoted dumps of the test library with a re-implementation here,
on random input.  conversions_check.py <helper program>"""
import random
import subprocess
import sys


def hex_dump(data):
    shown = " ".join("%02X" % b for b in data[:50])
    return shown + (" ..." if len(data) > 50 else "")


def pretty(units):
    out = '"'
    cut = False
    escapes = {0x08: "\\b", 0x09: "\\t", 0x0A: "\\n", 0x0C: "\\f", 0x0D: "\\r", 0x5C: "\\\\", 0x22: '\\"'}
    for u in units:
        if len(out) > 245:
            cut = True
            break
        if u in escapes:
            out += escapes[u]
        elif 0x20 <= u <= 0x7E:
            out += chr(u)
        else:
            out += "\\u%04X" % u
    return out + '"' + ("..." if cut else "")


def main():
    rng = random.Random(20261217)
    cases = []
    for _ in range(1500):
        n = rng.choice([0, 1, 2, 49, 50, 51, rng.randrange(0, 400)])
        data = bytes(rng.randrange(256) for _ in range(n))
        cases.append(("H", list(data), hex_dump(data)))
    for _ in range(1500):
        n = rng.choice([0, 1, 80, 81, 82, 245, 246, rng.randrange(0, 400)])
        pool = rng.choice([range(0x20, 0x7F), range(0, 0x80), range(0, 0x10000)])
        units = [rng.choice(pool) for _ in range(n)]
        cases.append(("U", units, pretty(units)))
    stdin = "".join("%s %s\n" % (kind, " ".join("%x" % v for v in values)) for kind, values, _ in cases)
    out = subprocess.run([sys.argv[1]], input=stdin.encode(), stdout=subprocess.PIPE, check=True).stdout
    got = out.decode("ascii").split("\n")
    failures = 0
    for (kind, values, expected), actual in zip(cases, got):
        if actual != expected:
            failures += 1
            if failures <= 5:
                print("mismatch for %s %s:\n  got      %s\n  expected %s" % (kind, values[:20], actual, expected))
    if len(got) - 1 != len(cases):
        print("helper printed %d lines for %d cases" % (len(got) - 1, len(cases)))
        failures += 1
    print("%d passed, %d failed" % (len(cases) - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
