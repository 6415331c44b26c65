#!/usr/bin/env python3
"""Generates the canonical composition table and the normalisation corrections.

Usage: gen_composition_table.py <ucd-dir> <out-source>

Design notes:
 1. The table is keyed by the second code point of a pair. A two-stage index gives,
    for that code point, an offset into the list area (0xFFFF: no compositions).
    Below 0x3100 the first stage is indexed by cp / 32 and the blocks hold 32 entries;
    from 0x3100 to 0x11FFF it is indexed by 392 + (cp - 0x3100) / 256 and the blocks
    hold 256 entries. Identical blocks are stored once. Nothing from 0x12000 on.
 2. At an offset the list area holds a count n, then n entries sorted by the first
    code point: (first, composite) as two units when the first code point is in the
    BMP, as two surrogate pairs (four units) when it is supplementary. One list never
    mixes the two kinds; the generator fails when a second code point would need both.
 3. The pairs are the primary composites: two-character canonical decompositions whose
    composite is not Full_Composition_Exclusion. Hangul syllables are computed.
 4. The corrections come from NormalizationCorrections.txt, each with the version value
    (ZChar::UnicodeVersion) of the release that made it.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))

import zogen  # noqa: E402
import enums  # noqa: E402
import ucd  # noqa: E402

SMALL_LIMIT = 0x3100
SMALL_BLOCK = 32
LIMIT = 0x12000
BLOCK = 256
NO_ENTRY = 0xFFFF

# Sizes the lookup code was checked against for this data version.
EXPECTED_PAIRS = 933
EXPECTED_CORRECTIONS = 6


class GenError(Exception):
    pass


def read_full_composition_exclusions(path):
    excluded = set()
    for fields in ucd._lines(path):
        if len(fields) >= 2 and fields[1] == "Full_Composition_Exclusion":
            first, last = ucd._range(fields[0])
            excluded.update(range(first, last + 1))
    return excluded


def read_corrections(path):
    versions = enums.index(enums.UNICODE_VERSIONS)
    result = []
    for fields in ucd._lines(path):
        cp, original = int(fields[0], 16), int(fields[1], 16)
        release = ".".join(fields[3].split(".")[:2])
        if release not in versions:
            raise GenError("unknown correction version %s at U+%04X" % (fields[3], cp))
        if original > 0xFFFF >= cp:
            raise GenError("correction of U+%04X is longer in UTF-16" % cp)
        result.append((cp, original, versions[release]))
    return result


def primary_composites(unicode_data, excluded):
    pairs = []
    for cp, e in sorted(unicode_data.items()):
        if not e.decomposition or e.decomposition.startswith("<") or cp in excluded:
            continue
        parts = [int(x, 16) for x in e.decomposition.split()]
        if len(parts) == 2:
            pairs.append((parts[0], parts[1], cp))
    return pairs


def composition_table(pairs):
    by_second = {}
    for first, second, composite in pairs:
        if second >= LIMIT:
            raise GenError("second code point U+%04X beyond the indexed range" % second)
        by_second.setdefault(second, []).append((first, composite))

    lists = []
    offset_of = {}
    for second in sorted(by_second):
        entries = sorted(by_second[second])
        wide = entries[0][0] > 0xFFFF
        if any((first > 0xFFFF) != wide for first, _ in entries):
            raise GenError("U+%04X composes with BMP and supplementary first code points"
                           % second)
        offset_of[second] = len(lists)
        lists.append(len(entries))
        for first, composite in entries:
            if wide:
                lists.extend(zogen.utf16([first]) + zogen.utf16([composite]))
            else:
                if composite > 0xFFFF:
                    raise GenError("BMP pair U+%04X U+%04X has a supplementary composite"
                                   % (first, second))
                lists.extend((first, composite))
    if len(lists) >= NO_ENTRY:
        raise GenError("composition list exceeds 16-bit offsets")

    def blocks(first, limit, size):
        return [tuple(offset_of.get(c, NO_ENTRY) for c in range(b, b + size))
                for b in range(first, limit, size)]
    all_blocks = blocks(0, SMALL_LIMIT, SMALL_BLOCK) + blocks(SMALL_LIMIT, LIMIT, BLOCK)
    index = [0] * len(all_blocks)
    positions = {}
    for i, block in enumerate(all_blocks):
        pos = positions.get(block)
        if pos is None:
            pos = len(index)
            positions[block] = pos
            index.extend(block)
        index[i] = pos
    if len(index) > 0x10000:
        raise GenError("composition index exceeds 16-bit positions")
    return index, lists


def generate(ucd_dir, source_path):
    unicode_data = ucd.read_unicode_data(ucd.path(ucd_dir, "UnicodeData.txt"))
    excluded = read_full_composition_exclusions(
        ucd.path(ucd_dir, "DerivedNormalizationProps.txt"))
    corrections = read_corrections(ucd.path(ucd_dir, "NormalizationCorrections.txt"))
    pairs = primary_composites(unicode_data, excluded)
    if len(pairs) != EXPECTED_PAIRS or len(corrections) != EXPECTED_CORRECTIONS:
        raise GenError("unexpected data: %d compositions (expected %d), %d corrections "
                       "(expected %d)" % (len(pairs), EXPECTED_PAIRS, len(corrections),
                                          EXPECTED_CORRECTIONS))
    index, lists = composition_table(pairs)

    rows = ["const NormalizationCorrection normalizationCorrections[] = {"]
    for cp, original, version in corrections:
        rows.append("    { 0x%X, 0x%X, %d }," % (cp, original, version))
    rows.append("};\n")

    source = "".join([
        "// Generated from the Unicode Character Database by\n",
        "// tools/unicode/gen_composition_table.py; do not edit.\n",
        "#include \"corelib/text/zstring_normalize_p.h\"\n\n",
        "namespace ZUnicodeTables {\n\n",
        zogen.c_array("const unsigned short compositionIndex[]", index) + "\n",
        "\n",
        zogen.c_array("const unsigned short compositionList[]", lists) + "\n",
        "\n",
        "\n".join(rows),
        "\nconst int normalizationCorrectionCount = %d;\n" % len(corrections),
        "\n} // namespace ZUnicodeTables\n",
    ])
    zogen.write_if_changed(source_path, source)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    try:
        generate(argv[1], argv[2])
    except (GenError, ucd.UcdError) as e:
        sys.stderr.write("gen_composition_table: error: %s\n" % e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
