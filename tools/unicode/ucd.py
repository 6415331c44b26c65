"""Readers for the Unicode Character Database text files.

Every reader returns plain Python data keyed by code point, so that each table
of the generator can be built (and checked) on its own.
"""

import os

MAX_CODE_POINT = 0x10FFFF


class UcdError(Exception):
    pass


def _lines(path):
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.split("#", 1)[0].strip()
            if line:
                yield [field.strip() for field in line.split(";")]


def _range(text):
    if ".." in text:
        first, last = text.split("..")
        return int(first, 16), int(last, 16)
    cp = int(text, 16)
    return cp, cp


def read_ranged_property(path, field=1):
    """A file of 'range ; value' lines: a dict code point -> value (unlisted points absent)."""
    values = {}
    for fields in _lines(path):
        first, last = _range(fields[0])
        for cp in range(first, last + 1):
            values[cp] = fields[field]
    return values


class UnicodeDataEntry:
    __slots__ = ("category", "combining", "bidi", "decomposition", "digit",
                 "upper", "lower", "title")


def read_unicode_data(path):
    """UnicodeData.txt with its First/Last ranges expanded."""
    entries = {}
    range_start = None
    for fields in _lines(path):
        cp = int(fields[0], 16)
        e = UnicodeDataEntry()
        e.category = fields[2]
        e.combining = int(fields[3])
        e.bidi = fields[4]
        e.decomposition = fields[5]
        # The digit field: set for decimal digits and for other digits such as superscripts.
        e.digit = int(fields[7]) if fields[7] else -1
        e.upper = int(fields[12], 16) if fields[12] else None
        e.lower = int(fields[13], 16) if fields[13] else None
        e.title = int(fields[14], 16) if fields[14] else None
        name = fields[1]
        if name.endswith(", First>"):
            range_start = cp
            continue
        if name.endswith(", Last>"):
            if range_start is None:
                raise UcdError("range end without start at %04X" % cp)
            for c in range(range_start, cp + 1):
                entries[c] = e
            range_start = None
            continue
        entries[cp] = e
    return entries


def read_special_casing(path):
    """Unconditional entries of SpecialCasing.txt: cp -> (lower, title, upper) code point lists."""
    result = {}
    for fields in _lines(path):
        if len(fields) > 4 and fields[4]:
            continue  # language- or context-dependent: not a property of the character alone
        cp = int(fields[0], 16)
        seqs = [[int(x, 16) for x in f.split()] for f in fields[1:4]]
        result[cp] = tuple(seqs)
    return result


def read_case_folding(path, statuses):
    """CaseFolding.txt entries whose status is in `statuses`: cp -> code point list."""
    result = {}
    for fields in _lines(path):
        if fields[1] in statuses:
            result[int(fields[0], 16)] = [int(x, 16) for x in fields[2].split()]
    return result


def read_bidi_mirroring(path):
    return {int(f[0], 16): int(f[1], 16) for f in _lines(path)}


def read_quick_checks(path):
    """DerivedNormalizationProps.txt: property name -> {cp: 'N' or 'M'}."""
    result = {}
    for fields in _lines(path):
        if len(fields) < 3 or not fields[1].endswith("_QC"):
            continue
        first, last = _range(fields[0])
        table = result.setdefault(fields[1], {})
        for cp in range(first, last + 1):
            table[cp] = fields[2]
    return result


def path(root, name):
    p = os.path.join(root, name)
    if not os.path.exists(p):
        raise UcdError("missing data file " + p)
    return p
