#!/usr/bin/env python3
"""Generates the Unicode property tables of the core library from the UCD files.

Usage: gen_unicode_tables.py <ucd-dir> <out-source>

Design notes:
 1. One record per distinct combination of properties; a two-stage trie maps every
    code point to its record. Below 0x11000 the blocks hold 32 code points, above
    they hold 256; identical blocks are stored once.
 2. Case mappings are offsets from the code point. A mapping that is longer than one
    code unit or whose distance does not fit a signed 16-bit offset goes to the special
    case table (counted sequences), and the record keeps the index with a flag set.
 3. The generator fails (exit status 1) when the data does not give the sizes the
    lookup code was written for, so a changed data set cannot slip through silently.
 4. Each table is built by one function returning C++ text; a new table is one more
    entry in TABLE_BUILDERS.
"""

import sys
import os

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))

import zogen  # noqa: E402
import enums  # noqa: E402
import ucd  # noqa: E402

UCD_VERSION = "6.3.0"

# Sizes the lookup code and its callers rely on for this data version.
EXPECTED = {
    "records": 2010,
    "blocks32": 489,
    "blocks256": 48,
    "specialSequences": 101,
}

BMP_TRIE_LIMIT = 0x11000
BMP_BLOCK = 32
SUPP_BLOCK = 256
DECOMP_TRIE_LIMIT = 0x3400
DECOMP_LIMIT = 0x30000
DECOMP_SMALL_BLOCK = 16
DECOMP_BLOCK = 256
NO_ENTRY = 0xFFFF

# Field order of a property record (matches ZUnicodeTables::Properties).
FIELDS = ("category", "direction", "combiningClass", "joiningType", "digitValue",
          "mirrorOffset", "lowerCaseOffset", "upperCaseOffset", "titleCaseOffset",
          "caseFoldOffset", "caseSpecialFlags", "unicodeVersion", "quickCheck",
          "graphemeBreakClass", "wordBreakClass", "sentenceBreakClass",
          "lineBreakClass", "script")

SPECIAL_LOWER, SPECIAL_UPPER, SPECIAL_TITLE, SPECIAL_FOLD = 1, 2, 4, 8

QUICK_CHECK_FORMS = ("NFD_QC", "NFC_QC", "NFKD_QC", "NFKC_QC")
QUICK_CHECK_VALUES = {"Y": 0, "N": 1, "M": 3}

# Departures of the stored break classes from the data files.
WORD_BREAK_RENAMES = {"Format": "Extend"}
WORD_BREAK_OVERRIDES = {0x002E: "MidNum", 0x003A: "Other"}
SENTENCE_BREAK_RENAMES = {"Format": "Extend"}
# Line break resolution of LB1, leaving SA and SG as they are; NL breaks like BK.
LINE_BREAK_RENAMES = {"AI": "AL", "XX": "AL", "CJ": "NS", "NL": "BK"}


class GenError(Exception):
    pass


def lookup(table, name, what, cp):
    try:
        return table[name]
    except KeyError:
        raise GenError("unknown %s '%s' at U+%04X" % (what, name, cp))


class SpecialCaseTable:
    """Counted UTF-16 sequences; index 0 is the empty sequence. Equal sequences are shared."""

    def __init__(self):
        self.units = [0]
        self.positions = {}

    def add(self, cps):
        seq = tuple(zogen.utf16(cps))
        pos = self.positions.get(seq)
        if pos is None:
            pos = len(self.units)
            self.positions[seq] = pos
            self.units.append(len(seq))
            self.units.extend(seq)
        if pos > 0x7FFF:
            raise GenError("special case table exceeds a signed 16-bit index")
        return pos

    def count(self):
        return len(self.positions)


class UcdData:
    def __init__(self, root):
        p = lambda name: ucd.path(root, name)  # noqa: E731
        self.unicode_data = ucd.read_unicode_data(p("UnicodeData.txt"))
        self.bidi = ucd.read_ranged_property(p("extracted/DerivedBidiClass.txt"))
        self.joining = ucd.read_ranged_property(p("extracted/DerivedJoiningType.txt"))
        self.mirroring = ucd.read_bidi_mirroring(p("BidiMirroring.txt"))
        self.special_casing = ucd.read_special_casing(p("SpecialCasing.txt"))
        # Simple case folding: the common and the single-character foldings.
        self.case_folding = ucd.read_case_folding(p("CaseFolding.txt"), ("C", "S"))
        self.age = ucd.read_ranged_property(p("DerivedAge.txt"))
        self.quick_checks = ucd.read_quick_checks(p("DerivedNormalizationProps.txt"))
        self.scripts = ucd.read_ranged_property(p("Scripts.txt"))
        self.grapheme = ucd.read_ranged_property(p("auxiliary/GraphemeBreakProperty.txt"))
        self.word = ucd.read_ranged_property(p("auxiliary/WordBreakProperty.txt"))
        self.sentence = ucd.read_ranged_property(p("auxiliary/SentenceBreakProperty.txt"))
        self.line = ucd.read_ranged_property(p("LineBreak.txt"))


class Tables:
    def __init__(self, data):
        self.data = data
        self.special = SpecialCaseTable()
        self.record_of = []       # code point -> record number
        self.records = []         # record number -> tuple of FIELDS
        self.build_properties()

    def case_offset(self, cp, mapping, flag):
        """(offset, flag or 0) for one mapping given as a list of code points."""
        if len(mapping) == 1:
            diff = mapping[0] - cp
            if -0x8000 <= diff <= 0x7FFF:
                return diff, 0
        if cp > 0xFFFF:
            raise GenError("special case mapping for U+%04X above the BMP" % cp)
        return self.special.add(mapping), flag

    def build_properties(self):
        d = self.data
        cat = enums.index(enums.CATEGORIES)
        direction = enums.index(enums.DIRECTIONS)
        joining = enums.index(enums.JOINING_TYPES)
        version = enums.index(enums.UNICODE_VERSIONS)
        script = enums.index(enums.SCRIPTS)
        gb = enums.index(enums.GRAPHEME_BREAK)
        wb = enums.index(enums.WORD_BREAK)
        sb = enums.index(enums.SENTENCE_BREAK)
        lb = enums.index(enums.LINE_BREAK)

        record_numbers = {}
        for cp in range(ucd.MAX_CODE_POINT + 1):
            e = d.unicode_data.get(cp)
            category = cat["Cn"]
            combining = 0
            digit = -1
            lower = upper = title = [cp]
            if e is not None:
                category = lookup(cat, e.category, "category", cp)
                combining = e.combining
                digit = e.digit
                if e.lower is not None:
                    lower = [e.lower]
                if e.upper is not None:
                    upper = [e.upper]
                # An empty title case field means the title case is the upper case.
                title = [e.title] if e.title is not None else upper
            special = d.special_casing.get(cp)
            if special is not None:
                s_lower, s_title, s_upper = special
                # Single code point entries repeat the simple mappings.
                if len(s_lower) > 1:
                    lower = s_lower
                if len(s_title) > 1:
                    title = s_title
                if len(s_upper) > 1:
                    upper = s_upper
            fold = d.case_folding.get(cp, [cp])

            flags = 0
            lower_off, f = self.case_offset(cp, lower, SPECIAL_LOWER)
            flags |= f
            upper_off, f = self.case_offset(cp, upper, SPECIAL_UPPER)
            flags |= f
            title_off, f = self.case_offset(cp, title, SPECIAL_TITLE)
            flags |= f
            fold_off, f = self.case_offset(cp, fold, SPECIAL_FOLD)
            flags |= f

            mirror_off = d.mirroring[cp] - cp if cp in d.mirroring else 0
            if not -0x8000 <= mirror_off <= 0x7FFF:
                raise GenError("mirror offset out of range at U+%04X" % cp)

            qc = 0
            for form, name in enumerate(QUICK_CHECK_FORMS):
                value = d.quick_checks.get(name, {}).get(cp, "Y")
                qc |= QUICK_CHECK_VALUES[value] << (2 * form)

            word = d.word.get(cp, "Other")
            word = WORD_BREAK_OVERRIDES.get(cp, WORD_BREAK_RENAMES.get(word, word))
            sentence = d.sentence.get(cp, "Other")
            sentence = SENTENCE_BREAK_RENAMES.get(sentence, sentence)
            line = d.line.get(cp, "XX")
            line = LINE_BREAK_RENAMES.get(line, line)

            rec = (
                category,
                lookup(direction, d.bidi.get(cp, "L"), "bidi class", cp),
                combining,
                lookup(joining, d.joining.get(cp, "U"), "joining type", cp),
                digit,
                mirror_off,
                lower_off, upper_off, title_off, fold_off,
                flags,
                lookup(version, d.age.get(cp, ""), "age", cp),
                qc,
                lookup(gb, d.grapheme.get(cp, "Other"), "grapheme break", cp),
                lookup(wb, word, "word break", cp),
                lookup(sb, sentence, "sentence break", cp),
                lookup(lb, line, "line break", cp),
                lookup(script, d.scripts.get(cp, "Unknown"), "script", cp),
            )
            n = record_numbers.get(rec)
            if n is None:
                n = len(self.records)
                record_numbers[rec] = n
                self.records.append(rec)
            self.record_of.append(n)

    def property_trie(self):
        """(trie entries, distinct 32-blocks, distinct 256-blocks)."""
        def blocks(first, limit, size):
            return [tuple(self.record_of[b:b + size]) for b in range(first, limit, size)]
        small = blocks(0, BMP_TRIE_LIMIT, BMP_BLOCK)
        large = blocks(BMP_TRIE_LIMIT, ucd.MAX_CODE_POINT + 1, SUPP_BLOCK)
        index_len = len(small) + len(large)
        trie = [0] * index_len
        positions = {}
        for i, block in enumerate(small + large):
            pos = positions.get(block)
            if pos is None:
                pos = len(trie)
                positions[block] = pos
                trie.extend(block)
            trie[i] = pos
        if len(trie) > 0x10000:
            raise GenError("property trie exceeds 16-bit positions")
        return trie, len(set(small)), len(set(large)), len(small), len(large)

    def decomposition(self):
        """(trie, table): single-step mappings with their tag, Hangul syllables left out."""
        tags = enums.index(enums.DECOMPOSITIONS)
        entry_of = {}
        table = []
        shared = {}
        for cp, e in self.data.unicode_data.items():
            if not e.decomposition or cp >= DECOMP_LIMIT:
                continue
            parts = e.decomposition.split()
            tag = "canonical"
            if parts[0].startswith("<"):
                tag = parts[0][1:-1]
                parts = parts[1:]
            units = zogen.utf16([int(x, 16) for x in parts])
            if len(units) > 0xFF:
                raise GenError("decomposition too long at U+%04X" % cp)
            key = (lookup(tags, tag, "decomposition tag", cp), tuple(units))
            pos = shared.get(key)
            if pos is None:
                pos = len(table)
                shared[key] = pos
                table.append(key[0] | (len(units) << 8))
                table.extend(units)
            entry_of[cp] = pos
        if len(table) >= NO_ENTRY:
            raise GenError("decomposition table exceeds 16-bit positions")

        def blocks(first, limit, size):
            return [tuple(entry_of.get(c, NO_ENTRY) for c in range(b, b + size))
                    for b in range(first, limit, size)]
        all_blocks = (blocks(0, DECOMP_TRIE_LIMIT, DECOMP_SMALL_BLOCK)
                      + blocks(DECOMP_TRIE_LIMIT, DECOMP_LIMIT, DECOMP_BLOCK))
        trie = [0] * len(all_blocks)
        positions = {}
        for i, block in enumerate(all_blocks):
            pos = positions.get(block)
            if pos is None:
                pos = len(trie)
                positions[block] = pos
                trie.extend(block)
            trie[i] = pos
        if len(trie) > 0x10000:
            raise GenError("decomposition trie exceeds 16-bit positions")
        return trie, table


def c_array(type_name, name, values):
    return zogen.c_array("const %s %s[]" % (type_name, name), values) + "\n"


def enum_checks():
    out = []
    for field, table in enums.ALL.items():
        for value, (_, enumerator) in enumerate(table):
            out.append("static_assert(%s == %d, \"%s\");" % (enumerator, value, field))
    return "\n".join(out) + "\n"


def generate(ucd_dir, source_path):
    data = UcdData(ucd_dir)
    t = Tables(data)
    trie, blocks32, blocks256, index32, index256 = t.property_trie()
    dtrie, dtable = t.decomposition()

    found = {
        "records": len(t.records),
        "blocks32": blocks32,
        "blocks256": blocks256,
        "specialSequences": t.special.count(),
    }
    wrong = ["%s: %d (expected %d)" % (k, found[k], v) for k, v in EXPECTED.items()
             if found[k] != v]
    if wrong:
        raise GenError("the UCD %s data gives unexpected table sizes: %s"
                       % (UCD_VERSION, "; ".join(wrong)))

    records = ["const Properties propertyRecords[] = {"]
    for rec in t.records:
        records.append("    { " + ", ".join(str(v) for v in rec) + " },")
    records.append("};\n")

    source = "".join([
        "// Generated from the Unicode Character Database %s by\n" % UCD_VERSION,
        "// tools/unicode/gen_unicode_tables.py; do not edit.\n",
        "#include \"corelib/text/zunicodetables_p.h\"\n\n",
        "namespace ZUnicodeTables {\n\n",
        enum_checks(), "\n",
        c_array("unsigned short", "propertyTrie", trie),
"\n",
        "\n".join(records),
"\n",
        c_array("unsigned short", "specialCaseTable", t.special.units),
        "\n",
        c_array("unsigned short", "decompositionTrie", dtrie),
        "\n",
        c_array("unsigned short", "decompositionTable", dtable),
        "\n",
        "".join("const uint %s = %d;\n" % (name, value) for name, value in (
            ("propertyTrieSize", len(trie)),
            ("propertyRecordCount", len(t.records)),
            ("specialCaseTableSize", len(t.special.units)),
            ("decompositionTrieSize", len(dtrie)),
            ("decompositionTableSize", len(dtable)))),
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
        sys.stderr.write("gen_unicode_tables: error: %s\n" % e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
