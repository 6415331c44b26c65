#!/usr/bin/env python3
"""Generates the hashed rule table of the public-suffix test.

Usage: gen_suffix_table.py <public_suffix_list.dat> <out-source>

Design notes:
 1. Every rule of the list (plain, "*." wildcard and "!" exception rules, both sections)
    is stored as written there: lower case, Unicode (not ACE), UTF-8 with a NUL after it.
 2. There are as many buckets as rules; a rule lives in bucket zo_hash(rule as UTF-16)
    modulo the rule count. index[b] is the offset of bucket b's first string and
    index[count] the total size, so bucket b's strings lie in [index[b], index[b + 1]).
 3. The strings are kept in two blocks of at most BLOCK_LIMIT bytes each (string
    literals stay small enough for every compiler); the split falls between buckets, so
    a bucket is read from one block only. firstBlockSize is where the second one starts.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))

import zogen  # noqa: E402

BLOCK_LIMIT = 65521


class GenError(Exception):
    pass


def read_rules(path):
    # A rule is the first word of a line that is not a comment.
    rules = []
    seen = set()
    with zogen.open_text(path, 'utf-8') as f:
        for number, line in enumerate(f, 1):
            words = line.split()
            if not words or words[0].startswith('//'):
                continue
            rule = words[0]
            if rule != rule.lower():
                raise GenError('%s:%d: rule %r is not in lower case' % (path, number, rule))
            if rule in seen:
                raise GenError('%s:%d: rule %r listed twice' % (path, number, rule))
            seen.add(rule)
            rules.append(rule)
    if not rules:
        raise GenError('%s: no rules' % path)
    return rules


def zo_hash(text):
    # The core library's string hash over UTF-16 units.
    h = 0
    for unit in zogen.utf16(ord(c) for c in text):
        h = ((h << 4) + unit) & 0xFFFFFFFF
        h ^= (h & 0xF0000000) >> 23
        h &= 0x0FFFFFFF
    return h


def build(rules):
    count = len(rules)
    buckets = [[] for _ in range(count)]
    for rule in rules:
        buckets[zo_hash(rule) % count].append(rule.encode('utf-8') + b'\0')
    index = []
    data = bytearray()
    first_block = None
    for bucket in buckets:
        size = sum(len(s) for s in bucket)
        if first_block is None and len(data) + size > BLOCK_LIMIT:
            first_block = len(data)
        index.append(len(data))
        for s in bucket:
            data += s
    index.append(len(data))
    if first_block is None:
        first_block = len(data)
    if len(data) - first_block > BLOCK_LIMIT:
        raise GenError('%d bytes of rules do not fit in two blocks' % len(data))
    return buckets, index, bytes(data), first_block


def literal_lines(buckets, start, stop):
    # One line per bucket with strings, for a readable diff when the list changes.
    lines = []
    offset = 0
    for bucket in buckets:
        size = sum(len(s) for s in bucket)
        if start <= offset < stop and bucket:
            lines.append('    ' + zogen.c_string(b''.join(bucket)))
        offset += size
    return lines or ['    ""']


def generate(list_path, source_path):
    rules = read_rules(list_path)
    buckets, index, data, first_block = build(rules)
    source = '\n'.join([
        '// Generated from %s by' % os.path.basename(list_path),
        '// tools/publicsuffix/gen_suffix_table.py; do not edit.',
        '',
        'namespace ZPublicSuffixTable {',
        '',
        'extern const unsigned int bucketCount;',
        'extern const unsigned int firstBlockSize;',
        'extern const unsigned int bucketOffsets[];',
        'extern const char firstBlock[];',
        'extern const char secondBlock[];',
        '',
        'const unsigned int bucketCount = %d;' % len(rules),
        'const unsigned int firstBlockSize = %d;' % first_block,
        '',
        zogen.c_array('const unsigned int bucketOffsets[%d]' % len(index), index),
        '',
        'const char firstBlock[] =',
    ] + literal_lines(buckets, 0, first_block) + [
        '    ;',
        '',
        'const char secondBlock[] =',
    ] + literal_lines(buckets, first_block, len(data)) + [
        '    ;',
        '',
        '} // namespace ZPublicSuffixTable',
        '',
    ])
    zogen.write_if_changed(source_path, source)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    try:
        generate(argv[1], argv[2])
    except GenError as e:
        sys.stderr.write('gen_suffix_table: error: %s\n' % e)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
