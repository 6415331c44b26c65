"""Pieces shared by the build-time table generators.

Design notes:
 1. Every generator is run as `<script> <input>... <output>` and finishes with
    write_if_changed(), which leaves an unchanged output untouched so that nothing
    downstream rebuilds.
 2. When ZO_GEN_DEPFILE names a file, write_if_changed() also writes there a depfile of
    every file the run read (data files, the script and the modules it imported), so the
    build reruns a generator exactly when one of them changes.
 3. Every file is opened with an explicit encoding; ".gz" files are read decompressed.
"""

import gzip
import os
import re
import sys
from collections import namedtuple

_read_paths = set()
_prefixes = tuple(os.path.join(p, '') for p in {sys.prefix, sys.base_prefix})


def _record_opens(event, args):
    # Only reads count as inputs; the interpreter's own library is not part of the build.
    if event != 'open' or not isinstance(args[0], (str, bytes)):
        return
    mode = args[1] or 'r'
    if any(c in mode for c in 'wax+'):
        return
    path = os.path.abspath(os.fsdecode(args[0]))
    if not path.startswith(_prefixes) and '__pycache__' not in path:
        _read_paths.add(path)


sys.addaudithook(_record_opens)


def open_text(path, encoding):
    """A text stream of `path`, decompressed when it ends in ".gz"."""
    if path.endswith('.gz'):
        return gzip.open(path, 'rt', encoding=encoding)
    return open(path, encoding=encoding)


# --- glibc charmaps -----------------------------------------------------------------------

CharmapEntry = namedtuple('CharmapEntry', 'chars bytes irreversible commented')

_CHARMAP_LINE = re.compile(
    r'^(%IRREVERSIBLE%|% *)?((?:<U[0-9A-Fa-f]{4,8}>)+)\s+((?:/x[0-9a-fA-F]{2})+)(?=\s)')


def read_charmap(path):
    """The one-to-one mapping lines of a glibc charmap's CHARMAP section, in file order.

    `chars` and `bytes` are lists of ints. `irreversible` marks a mapping that only decodes;
    `commented` one that the file keeps behind a "%" (for example an older edition's).
    Range lines ("<U3400>..<U4DB5>") are not one-to-one and are left out.
    """
    entries = []
    in_map = False
    with open_text(path, 'utf-8') as f:
        for line in f:
            if line.startswith('CHARMAP'):
                in_map = True
            elif line.startswith('END CHARMAP'):
                break
            elif in_map:
                m = _CHARMAP_LINE.match(line)
                if m:
                    prefix = m.group(1)
                    entries.append(CharmapEntry(
                        [int(u, 16) for u in re.findall(r'<U([0-9A-Fa-f]+)>', m.group(2))],
                        [int(b, 16) for b in m.group(3).split('/x')[1:]],
                        prefix == '%IRREVERSIBLE%',
                        prefix is not None and prefix != '%IRREVERSIBLE%'))
    if not entries:
        raise SystemExit('%s: no charmap entries' % path)
    return entries


# --- mapping tables ("0x.. <tab> 0x.... # comment") ---------------------------------------

def read_pairs(path, columns=(0, 1)):
    """The hex values in `columns` of each mapping line, as tuples of ints.

    Lines with fewer fields (a byte with no character, a lead byte) are left out.
    """
    rows = []
    need = max(columns) + 1
    with open_text(path, 'utf-8') as f:
        for line in f:
            fields = line.split('#', 1)[0].split()
            if len(fields) >= need:
                rows.append(tuple(int(fields[c], 16) for c in columns))
    return rows


# --- C++ output ---------------------------------------------------------------------------

def utf16(code_points):
    units = []
    for cp in code_points:
        if cp > 0xFFFF:
            units.append((cp >> 10) + 0xD7C0)
            units.append((cp & 0x3FF) + 0xDC00)
        else:
            units.append(cp)
    return units


def array_lines(values, fmt='%s', per_line=16, indent='    '):
    """The values `per_line` to a line, each followed by a comma."""
    return [indent + ', '.join(fmt % v for v in values[i:i + per_line]) + ','
            for i in range(0, len(values), per_line)]


def c_array(decl, values, fmt='%s', per_line=16):
    """`decl = { ... };` without a final newline."""
    return '\n'.join(['%s = {' % decl] + array_lines(values, fmt, per_line) + ['};'])


def c_string(data):
    """A C string literal of `data` (bytes, or ASCII text); other bytes as octal escapes."""
    if isinstance(data, str):
        data = data.encode('ascii')
    out = []
    for b in data:
        if 0x20 <= b < 0x7f and chr(b) not in '"\\?':
            out.append(chr(b))
        else:
            out.append('\\%03o' % b)
    return '"' + ''.join(out) + '"'


def _inputs():
    paths = set(_read_paths)
    for module in list(sys.modules.values()):
        f = getattr(module, '__file__', None)
        if f:
            f = os.path.abspath(f)
            if not f.startswith(_prefixes):
                paths.add(f)
    return sorted(paths)


def _write_depfile(path, output):
    def esc(p):
        return p.replace('\\', '\\\\').replace(' ', '\\ ').replace('#', '\\#').replace('$', '$$')
    out = os.path.abspath(output)
    deps = [p for p in _inputs() if p != out and os.path.isfile(p)]
    text = esc(out) + ':' + ''.join(' \\\n  ' + esc(p) for p in deps) + '\n'
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


def write_if_changed(path, text, encoding='utf-8'):
    """Writes `text` to `path` unless the file already holds it; replaces it atomically."""
    data = text.encode(encoding)
    try:
        with open(path, 'rb') as f:
            unchanged = f.read() == data
    except OSError:
        unchanged = False
    if not unchanged:
        tmp = path + '.tmp'
        with open(tmp, 'wb') as f:
            f.write(data)
        os.replace(tmp, path)
    depfile = os.environ.get('ZO_GEN_DEPFILE')
    if depfile:
        _write_depfile(depfile, path)
