#!/usr/bin/env python3
"""Takes each Windows zone's standard UTC offset from its default IANA zone in the system's
tz database and writes one line per Windows zone: Windows id, default IANA id, offset seconds.

Usage: import_windows_offsets.py <windowsZones.xml> <output .txt> [year]

Run by hand when the zone data moves; the output is checked in under data/ so that the
build does not depend on the machine's tz database.

Design notes:
 1. The standard offset is read in the given year (default: the tz database's own year):
    mid-January and mid-July are probed and the probe whose daylight part is zero wins, so
    zones of both hemispheres give their winter offset.
 2. A zone with daylight saving in both probes (none in practice) takes January's
    offset minus its daylight part.
"""

import datetime
import os
import subprocess
import sys
import xml.etree.ElementTree as ET
import zoneinfo


def tzdata_version():
    try:
        out = subprocess.run(['dpkg-query', '-W', '-f=${Version}', 'tzdata'],
                             capture_output=True, text=True, check=True).stdout
        return out.strip()
    except (OSError, subprocess.CalledProcessError):
        return 'unknown'


def standard_offset(zone, year):
    tz = zoneinfo.ZoneInfo(zone)
    probes = [datetime.datetime(year, 1, 15, 12, tzinfo=datetime.timezone.utc),
              datetime.datetime(year, 7, 15, 12, tzinfo=datetime.timezone.utc)]
    for p in probes:
        local = p.astimezone(tz)
        if not local.dst():
            return int(local.utcoffset().total_seconds())
    local = probes[0].astimezone(tz)
    return int((local.utcoffset() - local.dst()).total_seconds())


def main():
    if len(sys.argv) not in (3, 4):
        raise SystemExit(__doc__)
    xml_path, output = sys.argv[1:3]
    version = tzdata_version()
    year = int(sys.argv[3]) if len(sys.argv) == 4 else int(version[:4])
    root = ET.parse(xml_path).getroot()
    defaults = {}
    for m in root.iter('mapZone'):
        if m.get('territory') == '001':
            defaults[m.get('other')] = m.get('type')
    lines = ['# Standard UTC offsets of the Windows zones, from their default IANA zones.',
             '# Made by tools/tzdata/import_windows_offsets.py from %s' % os.path.basename(xml_path),
             '# and the tz database of Debian package tzdata %s, read in %d.' % (version, year),
             '# Windows id<TAB>default IANA id<TAB>standard offset in seconds']
    for win in sorted(defaults):
        iana = defaults[win]
        lines.append('%s\t%s\t%d' % (win, iana, standard_offset(iana, year)))
    with open(output, 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
