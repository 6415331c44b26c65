#!/usr/bin/env python3
"""Generates the code-page table of the table-driven single-byte codec.

Usage: gen_simplecodec_tables.py <data dir> <output .cpp>

<data dir> is the project's data/ folder: the rows are read from the Unicode mapping
tables in unicode-mappings/ and from the tables in codecs/. The rows below are the one
list of the codec's names, aliases, MIB numbers and sources; their order is the row
index, which is part of the codec's interface.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
import zogen  # noqa: E402

NONE = 0xFFFD  # a byte with no character

ISO = 'unicode-mappings/ISO8859/'
WIN = 'unicode-mappings/VENDORS/MICSFT/WINDOWS/'
PC = 'unicode-mappings/VENDORS/MICSFT/PC/'
MAC = 'unicode-mappings/VENDORS/MICSFT/MAC/'
MISC = 'unicode-mappings/VENDORS/MISC/'
OWN = 'codecs/'

# (name, aliases, mib, [(file, first byte, last byte)], {byte: value or NONE})
# Bytes not covered by a source have no character.
ROWS = [
    ('KOI8-R', ['csKOI8R'], 2084, [(MISC + 'KOI8-R.TXT', 0x80, 0xFF)], {}),
    ('KOI8-U', ['KOI8-RU'], 2088, [(MISC + 'KOI8-U.TXT', 0x80, 0xFF)], {}),
    ('ISO-8859-2', ['latin2', 'iso-ir-101', 'csISOLatin2'], 5, [(ISO + '8859-2.TXT', 0x80, 0xFF)], {}),
    ('ISO-8859-3', ['latin3', 'iso-ir-109', 'csISOLatin3'], 6, [(ISO + '8859-3.TXT', 0x80, 0xFF)], {}),
    ('ISO-8859-4', ['latin4', 'iso-ir-110', 'csISOLatin4'], 7, [(ISO + '8859-4.TXT', 0x80, 0xFF)], {}),
    ('ISO-8859-5', ['cyrillic', 'iso-ir-144', 'csISOLatinCyrillic'], 8, [(ISO + '8859-5.TXT', 0x80, 0xFF)], {}),
    ('ISO-8859-6', ['ISO-8859-6-I', 'ECMA-114', 'ASMO-708', 'arabic', 'iso-ir-127', 'csISOLatinArabic'], 82,
     [(ISO + '8859-6.TXT', 0x80, 0xFF)], {}),
    # The 2003 additions (euro, drachma, ypogegrammeni) are not part of this codec.
    ('ISO-8859-7', ['ECMA-118', 'greek', 'iso-ir-126', 'csISOLatinGreek'], 10, [(ISO + '8859-7.TXT', 0x80, 0xFF)],
     {0xA4: NONE, 0xA5: NONE, 0xAA: NONE}),
    # The older Hebrew table: overline at 0xAF, no direction marks.
    ('ISO-8859-8', ['ISO 8859-8-I', 'iso-ir-138', 'hebrew', 'csISOLatinHebrew'], 85, [(ISO + '8859-8.TXT', 0x80, 0xFF)],
     {0xAF: 0x203E, 0xFD: NONE, 0xFE: NONE}),
    ('ISO-8859-9', ['iso-ir-148', 'latin5', 'csISOLatin5'], 12, [(ISO + '8859-9.TXT', 0x80, 0xFF)], {}),
    ('ISO-8859-10', ['iso-ir-157', 'latin6', 'ISO-8859-10:1992', 'csISOLatin6'], 13, [(ISO + '8859-10.TXT', 0x80, 0xFF)], {}),
    ('ISO-8859-13', [], 109, [(ISO + '8859-13.TXT', 0x80, 0xFF)], {}),
    ('ISO-8859-14', ['iso-ir-199', 'latin8', 'iso-celtic'], 110, [(ISO + '8859-14.TXT', 0x80, 0xFF)], {}),
    ('ISO-8859-16', ['iso-ir-226', 'latin10'], 112, [(ISO + '8859-16.TXT', 0x80, 0xFF)], {}),
    ('IBM850', ['CP850', 'csPC850Multilingual'], 2009, [(PC + 'CP850.TXT', 0x80, 0xFF)], {}),
    ('IBM874', ['CP874'], -874, [(WIN + 'CP874.TXT', 0x80, 0xFF)], {}),
    ('IBM866', ['CP866', 'csIBM866'], 2086, [(PC + 'CP866.TXT', 0x80, 0xFF)], {}),
    ('windows-1250', ['CP1250'], 2250, [(WIN + 'CP1250.TXT', 0x80, 0xFF)], {}),
    ('windows-1251', ['CP1251'], 2251, [(WIN + 'CP1251.TXT', 0x80, 0xFF)], {}),
    ('windows-1252', ['CP1252'], 2252, [(WIN + 'CP1252.TXT', 0x80, 0xFF)], {}),
    ('windows-1253', ['CP1253'], 2253, [(WIN + 'CP1253.TXT', 0x80, 0xFF)], {}),
    ('windows-1254', ['CP1254'], 2254, [(WIN + 'CP1254.TXT', 0x80, 0xFF)], {}),
    ('windows-1255', ['CP1255'], 2255, [(WIN + 'CP1255.TXT', 0x80, 0xFF)], {}),
    ('windows-1256', ['CP1256'], 2256, [(WIN + 'CP1256.TXT', 0x80, 0xFF)], {}),
    ('windows-1257', ['CP1257'], 2257, [(WIN + 'CP1257.TXT', 0x80, 0xFF)], {}),
    ('windows-1258', ['CP1258'], 2258, [(WIN + 'CP1258.TXT', 0x80, 0xFF)], {}),
    ('macintosh', ['Apple Roman', 'MacRoman'], -168, [(MAC + 'ROMAN.TXT', 0x80, 0xFF)], {}),
    ('WINSAMI2', ['WS2'], -165, [(OWN + 'WINSAMI2.TXT', 0x80, 0xFF)], {}),
    # Thai: the vendor's C1 range, and no-break space left out.
    ('TIS-620', ['ISO 8859-11'], 2259, [(WIN + 'CP874.TXT', 0x80, 0x9F), (ISO + '8859-11.TXT', 0xA1, 0xFB)], {}),
    ('hp-roman8', ['roman8', 'csHPRoman8'], 2004, [(OWN + 'HP-ROMAN8.TXT', 0xA0, 0xFF)], {}),
]

MAX_ALIASES = 6  # seven slots, the list ends at the first null one


def read_mapping(path):
    """Byte -> code point of a mapping table; undefined bytes are absent."""
    table = {}
    for byte, code in zogen.read_pairs(path):
        if byte > 0xFF or code > 0xFFFF:
            raise SystemExit('%s: unexpected mapping 0x%X 0x%X' % (path, byte, code))
        table[byte] = code
    return table


def build_row(datadir, sources, fixes):
    values = [NONE] * 128
    for path, first, last in sources:
        table = read_mapping(datadir + '/' + path)
        for byte in range(first, last + 1):
            if byte in table:
                values[byte - 0x80] = table[byte]
    for byte, value in fixes.items():
        values[byte - 0x80] = value
    return values


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    datadir, out = sys.argv[1], sys.argv[2]
    lines = [
        '// Generated by tools/codecs/gen_simplecodec_tables.py from data/unicode-mappings and',
        '// data/codecs. Do not edit.',
        '#include "corelib/codecs/zsimplecodec_p.h"',
        '',
        'const ZSimpleCodecRow zSimpleCodecRows[ZSimpleCodecRowCount] = {',
    ]
    for name, aliases, mib, sources, fixes in ROWS:
        if len(aliases) > MAX_ALIASES:
            raise SystemExit('%s: too many aliases' % name)
        values = build_row(datadir, sources, fixes)
        slots = [zogen.c_string(a) for a in aliases] + ['nullptr'] * (MAX_ALIASES + 1 - len(aliases))
        lines.append('    { %s, { %s }, %d, {' % (zogen.c_string(name), ', '.join(slots), mib))
        lines += zogen.array_lines(values, '0x%04x', 8, indent='        ')
        lines.append('    } },')
    lines.append('};')
    lines.append('')
    text = '\n'.join(lines)
    if len(ROWS) != 30:
        raise SystemExit('expected 30 rows')
    zogen.write_if_changed(out, text)


if __name__ == '__main__':
    main()
