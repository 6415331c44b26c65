#!/usr/bin/env python3
"""Writes the core library's built-in MIME database collection.

Usage: gen_mime_resource.py <definitions .xml> <output .cpp>

zorcc links the core library, so it cannot make a source of that same library; this
writes the one-file collection in zorcc's compiled form (version 1: tree, names,
payload) instead. The file is stored compressed: a 4-byte big-endian length, then a zlib
stream. initMimeDatabaseResource/cleanupMimeDatabaseResource register it, and two static
objects call them when the library is loaded and unloaded.
"""

import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
import zogen  # noqa: E402

# Must agree with ZMIME_BUILTIN_DATABASE_PATH (src/corelib/mimetypes/zmimeprovider_p.h).
PATH = ['zo-project.org', 'zmime', 'freedesktop.org.xml']
LANGUAGE_C = 1


def name_hash(name):
    # zo_hash over UTF-16 code units
    data = name.encode('utf-16-be')
    units = struct.unpack('>%dH' % (len(data) // 2), data)
    h = 0
    for u in units:
        h = ((h << 4) + u) & 0xffffffff
        h ^= (h & 0xf0000000) >> 23
        h &= 0x0fffffff
    return h


def c_array(name, data):
    lines = ['static const unsigned char %s[] = {' % name]
    for i in range(0, len(data), 16):
        lines.append('  ' + ' '.join('0x%02x,' % b for b in data[i:i + 16]))
    lines.append('};\n')
    return '\n'.join(lines)


def main():
    source, output = sys.argv[1], sys.argv[2]
    with open(source, 'rb') as f:
        content = f.read()
    packed = struct.pack('>I', len(content)) + zlib.compress(content, 9)

    names = b''
    tree = b''
    # One directory per level, each with one child, then the file: indices 0..3 breadth first.
    tree += struct.pack('>IHII', 0, 2, 1, 1)
    for depth, part in enumerate(PATH):
        offset = len(names)
        units = part.encode('utf-16-be')
        names += struct.pack('>HI', len(units) // 2, name_hash(part)) + units
        if depth + 1 < len(PATH):
            tree += struct.pack('>IHII', offset, 2, 1, depth + 2)
        else:
            tree += struct.pack('>IHHHI', offset, 1, 0, LANGUAGE_C, 0)
    payload = struct.pack('>I', len(packed)) + packed

    text = ('// The built-in MIME database, written by tools/mimetypes/gen_mime_resource.py from\n'
            '// %s. Do not edit.\n\n'
            '#include "corelib/io/zresource.h"\n'
            '#include "corelib/mimetypes/zmimedatabase_resource_p.h"\n\n'
            % os.path.basename(source))
    text += c_array('zmime_resource_tree', tree) + '\n'
    text += c_array('zmime_resource_names', names) + '\n'
    text += c_array('zmime_resource_payload', payload) + '\n'
    text += '''int initMimeDatabaseResource()
{
    zRegisterResourceData(1, zmime_resource_tree, zmime_resource_names, zmime_resource_payload);
    return 1;
}

int cleanupMimeDatabaseResource()
{
    zUnregisterResourceData(1, zmime_resource_tree, zmime_resource_names, zmime_resource_payload);
    return 1;
}

namespace {

// Registers the collection while the library is loaded; a second object removes it when
// the library's static objects are destroyed.
struct MimeResourceInitializer {
    MimeResourceInitializer() { initMimeDatabaseResource(); }
} mimeResourceInitializer;

struct MimeResourceCleanup {
    ~MimeResourceCleanup() { cleanupMimeDatabaseResource(); }
} mimeResourceCleanup;

} // namespace
'''
    zogen.write_if_changed(output, text)


if __name__ == '__main__':
    main()
