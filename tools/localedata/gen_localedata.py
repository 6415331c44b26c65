#!/usr/bin/env python3
"""Generates the compiled-in locale tables of Zo5Core from the Unicode CLDR XML.

Usage: gen_localedata.py <cldr>/common <src>/corelib/text/zlocale.h <output .cpp>

Design notes:
 1. The enumerations are frozen: member names come from zlocale.h, codes from codes.py.
    CLDR locales, scripts and regions that they do not name are dropped.
 2. A CLDR value is resolved per leaf: the locale's file, its parents (parentLocales or
    truncation), then root; an alias met on the way restarts the lookup at the original
    locale with the rewritten path, as CLDR inheritance prescribes.
 3. Every locale file gives one record whose triple is completed through likelySubtags;
    a triple already taken by an earlier file is skipped.
 4. Records are grouped by language value; the first record of a language is the one the
    language alone completes to.  Record 0 is the fixed C locale; a zero record ends the table.
 5. Equal texts are stored once per table; every index must fit the record's field width.
"""

import os
import re
import sys
import xml.etree.ElementTree as ET

sys.dont_write_bytecode = True  # keep the source tree free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
import zogen  # noqa: E402
import codes  # noqa: E402

IGNORED_ATTRS = {'draft', 'references', 'numbers'}
BIDI_MARKS = {'\u200e', '\u200f', '\u061c', '\u202a', '\u202b', '\u202c', '\u202d', '\u202e'}
DAYS = ['sun', 'mon', 'tue', 'wed', 'thu', 'fri', 'sat']
DAY_OF_WEEK = {'mon': 1, 'tue': 2, 'wed': 3, 'thu': 4, 'fri': 5, 'sat': 6, 'sun': 7}


def fail(msg):
    sys.exit('gen_localedata.py: ' + msg)


# --- enumerations -----------------------------------------------------------------------

def parse_enum(header_text, name):
    m = re.search(r'enum\s+' + name + r'\s*:\s*ushort\s*\{(.*?)\};', header_text, re.S)
    if not m:
        fail('enum %s not found in the header' % name)
    members = []
    for member, value in re.findall(r'(\w+)\s*=\s*(\w+)\s*,', m.group(1)):
        if value.isdigit():
            if int(value) != len(members):
                fail('enum %s: %s is not in value order' % (name, member))
            members.append(member)
    return members


SPACED_LANGUAGES = {
    38: 'Western Frisian', 83: 'Nauru', 102: 'Southern Sotho', 167: 'Swiss German',
    168: 'Sichuan Yi', 170: 'Low German', 171: 'South Ndebele', 172: 'Northern Sotho',
    173: 'Northern Sami', 181: 'North Ndebele', 208: 'Koyra Chiini',
    212: 'Central Morocco Tamazight', 213: 'Koyraboro Senni', 224: 'Hiri Motu',
    250: 'Congo Swahili', 314: 'Standard Moroccan Tamazight',
}
COUNTRY_NAME_EXCEPTIONS = {149: 'Nauru', 244: 'Saint Barthelemy', 245: 'Saint Martin'}


# --- CLDR access ------------------------------------------------------------------------

STEP_RE = re.compile(r"([\w-]+)((?:\[@[\w-]+='[^']*'\])*)")
ATTR_RE = re.compile(r"\[@([\w-]+)='([^']*)'\]")


def parse_path(path):
    steps = []
    for part in path.split('/'):
        if part == '..':
            steps.append('..')
            continue
        m = STEP_RE.fullmatch(part)
        if not m:
            fail('bad CLDR path step ' + part)
        steps.append((m.group(1), dict(ATTR_RE.findall(m.group(2)))))
    return steps


def child(node, step):
    tag, attrs = step
    for c in node:
        if c.tag != tag:
            continue
        own = {k: v for k, v in c.attrib.items() if k not in IGNORED_ATTRS}
        if own == attrs:
            return c
    return None


def find(root, steps):
    node = root
    for s in steps:
        node = child(node, s)
        if node is None:
            return None
    return node


class Cldr:
    def __init__(self, common):
        self.common = common
        self.docs = {}
        self.supplemental = ET.parse(os.path.join(common, 'supplemental', 'supplementalData.xml')).getroot()
        self.parents = {}
        for p in self.supplemental.iter('parentLocale'):
            if p.get('component'):
                continue
            for loc in p.get('locales').split():
                self.parents[loc] = p.get('parent')
        likely = ET.parse(os.path.join(common, 'supplemental', 'likelySubtags.xml')).getroot()
        self.likely = [(e.get('from'), e.get('to')) for e in likely.iter('likelySubtag')]
        self.likely_map = dict(self.likely)
        ns = ET.parse(os.path.join(common, 'supplemental', 'numberingSystems.xml')).getroot()
        self.digits = {e.get('id'): e.get('digits') for e in ns.iter('numberingSystem')
                       if e.get('type') == 'numeric'}

    def doc(self, name):
        if name not in self.docs:
            path = os.path.join(self.common, 'main', name + '.xml')
            self.docs[name] = ET.parse(path).getroot() if os.path.exists(path) else None
        return self.docs[name]

    def chain(self, name):
        out = [name]
        while name != 'root':
            name = self.parents.get(name) or (name.rsplit('_', 1)[0] if '_' in name else 'root')
            out.append(name)
        return out

    def resolve(self, locale, path, depth=0):
        steps = parse_path(path) if isinstance(path, str) else path
        if depth > 20:
            fail('alias loop at ' + str(steps))
        docs = [d for d in (self.doc(n) for n in self.chain(locale)) if d is not None]
        for d in docs:
            node = find(d, steps)
            if node is not None:
                return node
        for d in docs:
            for k in range(len(steps) - 1, 0, -1):
                node = find(d, steps[:k])
                if node is None:
                    continue
                alias = node.find('alias')
                if alias is not None:
                    base = list(steps[:k])
                    for s in parse_path(alias.get('path')):
                        if s == '..':
                            base.pop()
                        else:
                            base.append(s)
                    return self.resolve(locale, base + steps[k:], depth + 1)
                break
        return None

    def text(self, locale, path, default=None):
        node = self.resolve(locale, path)
        if node is None or node.text is None:
            return default
        return node.text

    def complete(self, lang, script, region):
        keys = []
        if script and region:
            keys.append('%s_%s_%s' % (lang, script, region))
        if region:
            keys.append('%s_%s' % (lang, region))
        if script:
            keys.append('%s_%s' % (lang, script))
        keys.append(lang)
        for k in keys:
            if k in self.likely_map:
                l, s, r = self.likely_map[k].split('_')
                return lang, script or s, region or r
        return None


# --- conversions ------------------------------------------------------------------------

def symbol(text, fallback):
    """One UTF-16 unit: bidi marks dropped, the first remaining character kept."""
    if text is None:
        return ord(fallback)
    chars = [c for c in text if c not in BIDI_MARKS]
    if not chars or ord(chars[0]) > 0xFFFF:
        return ord(fallback)
    return ord(chars[0])


def convert_date_pattern(pattern):
    """CLDR date pattern -> the framework's date-time format language."""
    out = []
    i = 0
    n = len(pattern)
    while i < n:
        ch = pattern[i]
        if ch == "'":
            j = i + 1
            lit = ''
            while j < n:
                if pattern[j] == "'":
                    if j + 1 < n and pattern[j + 1] == "'":
                        lit += "'"
                        j += 2
                        continue
                    break
                lit += pattern[j]
                j += 1
            if j == i + 1:  # '' is a quote character
                out.append("''")
            else:
                out.append("'" + lit.replace("'", "''") + "'")
            i = j + 1
            continue
        if not ('a' <= ch <= 'z' or 'A' <= ch <= 'Z'):
            out.append(ch)
            i += 1
            continue
        j = i
        while j < n and pattern[j] == ch:
            j += 1
        count = j - i
        i = j
        if ch in 'yYu':
            out.append('yy' if count == 2 else 'yyyy')
        elif ch in 'ML':
            out.append({1: 'M', 2: 'MM', 3: 'MMM', 4: 'MMMM'}.get(count, 'MMM'))
        elif ch == 'd':
            out.append('dd' if count >= 2 else 'd')
        elif ch in 'Eec':
            out.append('dddd' if count == 4 else 'ddd')
        elif ch in 'hHms':
            out.append(ch * min(count, 2))
        elif ch == 'K':
            out.append('h' * min(count, 2))
        elif ch == 'k':
            out.append('H' * min(count, 2))
        elif ch == 'S':
            out.append('z')
        elif ch in 'abB':
            out.append('AP')
        elif ch in 'zZvVOXx':
            out.append('t')
        # Other fields (era, quarter, week numbers) have no counterpart and are dropped.
    return ''.join(out).strip()


def convert_currency_pattern(pattern):
    out = re.sub(r"'([^']*)'", r'\1', pattern)
    out = re.sub(r'[#0-9@][#0-9@,.]*', '%1', out)
    out = re.sub(r'\u00a4+', '%2', out)
    return out


def list_pattern(p):
    return p.replace('{0}', '%1').replace('{1}', '%2') if p else '%1, %2'


# --- text tables ------------------------------------------------------------------------

class TextTable:
    def __init__(self, name, limit=0xFFFF):
        self.name = name
        self.limit = limit
        self.units = []
        self.seen = {}

    def add(self, text):
        if not text:
            return (0, 0)
        if text in self.seen:
            return self.seen[text]
        units = utf16(text)
        entry = (len(self.units), len(units))
        if entry[0] > self.limit or entry[1] > self.limit:
            fail('table %s overflows its %d-unit index' % (self.name, self.limit))
        self.units.extend(units)
        self.seen[text] = entry
        return entry


def utf16(text):
    return zogen.utf16(ord(c) for c in text)


# --- records ----------------------------------------------------------------------------

C_MONTHS_SHORT = 'Jan;Feb;Mar;Apr;May;Jun;Jul;Aug;Sep;Oct;Nov;Dec;'
C_MONTHS_LONG = 'January;February;March;April;May;June;July;August;September;October;November;December;'
C_DAYS_SHORT = 'Sun;Mon;Tue;Wed;Thu;Fri;Sat;'
C_DAYS_LONG = 'Sunday;Monday;Tuesday;Wednesday;Thursday;Friday;Saturday;'


class Generator:
    def __init__(self, cldr, languages, scripts, countries):
        self.cldr = cldr
        self.lang_value = {c: i for i, c in enumerate(codes.LANGUAGE_CODES) if i >= 2}
        self.script_value = {c: i for i, (c, _) in enumerate(codes.SCRIPTS) if i >= 1}
        self.country_value = {c: i for i, c in enumerate(codes.COUNTRY_CODES) if i >= 1}
        self.tables = {name: TextTable(name) for name in (
            'list_pattern_part', 'date_format', 'time_format', 'months', 'days', 'am', 'pm',
            'currency_symbol', 'currency_display_name', 'endonyms')}
        self.tables['currency_format'] = TextTable('currency_format', 0xFF)
        self.languages, self.scripts, self.countries = languages, scripts, countries
        self.load_supplemental()

    def load_supplemental(self):
        sup = self.cldr.supplemental
        self.region_currency = {}
        for region in sup.find('currencyData').iter('region'):
            for cur in region.iter('currency'):
                if cur.get('to') is None and cur.get('tender') != 'false':
                    self.region_currency[region.get('iso3166')] = cur.get('iso4217')
                    break
        self.fractions = {}
        for info in sup.find('currencyData').find('fractions').iter('info'):
            self.fractions[info.get('iso4217')] = (int(info.get('digits')), int(info.get('rounding')))
        self.week = {}
        for kind in ('firstDay', 'weekendStart', 'weekendEnd'):
            table = {}
            for e in sup.find('weekData').iter(kind):
                if e.get('alt'):
                    continue
                for t in e.get('territories').split():
                    table[t] = DAY_OF_WEEK[e.get('day')]
            self.week[kind] = table

    def map_triple(self, lang, script, region):
        return (self.lang_value.get(lang), self.script_value.get(script), self.country_value.get(region))

    def names(self, loc, base, kind, items):
        parts = []
        for key in items:
            v = self.cldr.text(loc, "%s/%s[@type='%s']" % (base, kind, key))
            if v is None:
                return None
            parts.append(v + ';')
        return ''.join(parts)

    def c_record(self):
        t = self.tables
        r = dict(language=1, script=0, country=0, decimal=ord('.'), group=ord(','), list=ord(';'),
                 percent=ord('%'), zero=ord('0'), minus=ord('-'), plus=ord('+'), exponential=ord('e'),
                 qs=0x22, qe=0x22, aqs=0x27, aqe=0x27)
        for k in ('lp_start', 'lp_mid', 'lp_end', 'lp_two'):
            r[k] = t['list_pattern_part'].add('%1, %2')
        r['sdate'] = t['date_format'].add('d MMM yyyy')
        r['ldate'] = t['date_format'].add('dddd, d MMMM yyyy')
        r['stime'] = t['time_format'].add('HH:mm:ss')
        r['ltime'] = t['time_format'].add('HH:mm:ss t')
        r['sa_short_m'] = r['short_m'] = t['months'].add(C_MONTHS_SHORT)
        r['sa_long_m'] = r['long_m'] = t['months'].add(C_MONTHS_LONG)
        r['sa_narrow_m'] = t['months'].add('J;F;M;A;M;J;J;A;S;O;N;D;')
        r['narrow_m'] = t['months'].add('1;2;3;4;5;6;7;8;9;10;11;12;')
        r['sa_short_d'] = r['short_d'] = t['days'].add(C_DAYS_SHORT)
        r['sa_long_d'] = r['long_d'] = t['days'].add(C_DAYS_LONG)
        r['sa_narrow_d'] = t['days'].add('S;M;T;W;T;F;S;')
        r['narrow_d'] = t['days'].add('7;1;2;3;4;5;6;')
        r['am'] = t['am'].add('AM')
        r['pm'] = t['pm'].add('PM')
        r['cur_code'] = ''
        r['cur_symbol'] = (0, 0)
        r['cur_name'] = t['currency_display_name'].add(';;;;;;;')
        r['cur_format'] = t['currency_format'].add('%1%2')
        r['cur_neg_format'] = (0, 0)
        r['lang_endonym'] = r['country_endonym'] = (0, 0)
        r.update(cur_digits=2, cur_rounding=1, first_day=1, weekend_start=6, weekend_end=7)
        return r

    def record(self, loc, lang, script, region, explicit_script):
        c, t = self.cldr, self.tables
        r = dict(language=self.lang_value[lang], script=self.script_value[script],
                 country=self.country_value[region])
        ns = c.text(loc, 'numbers/defaultNumberingSystem', 'latn')
        digits = c.digits.get(ns)
        if not digits or len(digits) != 10 or any(ord(d) > 0xFFFF for d in digits) \
                or any(ord(digits[i]) != ord(digits[0]) + i for i in range(10)):
            ns, digits = 'latn', '0123456789'
        sym = "numbers/symbols[@numberSystem='%s']/" % ns
        r['decimal'] = symbol(c.text(loc, sym + 'decimal'), '.')
        r['group'] = symbol(c.text(loc, sym + 'group'), ',')
        r['list'] = symbol(c.text(loc, sym + 'list'), ';')
        r['percent'] = symbol(c.text(loc, sym + 'percentSign'), '%')
        r['zero'] = ord(digits[0])
        r['minus'] = symbol(c.text(loc, sym + 'minusSign'), '-')
        r['plus'] = symbol(c.text(loc, sym + 'plusSign'), '+')
        e = symbol(c.text(loc, sym + 'exponential'), 'e')
        r['exponential'] = ord(chr(e).lower()) if e < 0x80 else e
        r['qs'] = symbol(c.text(loc, 'delimiters/quotationStart'), '"')
        r['qe'] = symbol(c.text(loc, 'delimiters/quotationEnd'), '"')
        r['aqs'] = symbol(c.text(loc, 'delimiters/alternateQuotationStart'), "'")
        r['aqe'] = symbol(c.text(loc, 'delimiters/alternateQuotationEnd'), "'")

        lp = "listPatterns/listPattern/listPatternPart[@type='%s']"
        r['lp_start'] = t['list_pattern_part'].add(list_pattern(c.text(loc, lp % 'start')))
        r['lp_mid'] = t['list_pattern_part'].add(list_pattern(c.text(loc, lp % 'middle')))
        r['lp_end'] = t['list_pattern_part'].add(list_pattern(c.text(loc, lp % 'end')))
        r['lp_two'] = t['list_pattern_part'].add(list_pattern(c.text(loc, lp % '2')))

        cal = "dates/calendars/calendar[@type='gregorian']/"
        df = cal + "dateFormats/dateFormatLength[@type='%s']/dateFormat/pattern"
        tf = cal + "timeFormats/timeFormatLength[@type='%s']/timeFormat/pattern"
        r['sdate'] = t['date_format'].add(convert_date_pattern(c.text(loc, df % 'short', '')))
        r['ldate'] = t['date_format'].add(convert_date_pattern(c.text(loc, df % 'full', '')))
        r['stime'] = t['time_format'].add(convert_date_pattern(c.text(loc, tf % 'short', '')))
        r['ltime'] = t['time_format'].add(convert_date_pattern(c.text(loc, tf % 'long', '')))

        months = [str(i) for i in range(1, 13)]
        for key, ctx, width in (('sa_short_m', 'stand-alone', 'abbreviated'),
                                ('sa_long_m', 'stand-alone', 'wide'),
                                ('sa_narrow_m', 'stand-alone', 'narrow'),
                                ('short_m', 'format', 'abbreviated'),
                                ('long_m', 'format', 'wide'),
                                ('narrow_m', 'format', 'narrow')):
            base = cal + "months/monthContext[@type='%s']/monthWidth[@type='%s']" % (ctx, width)
            r[key] = t['months'].add(self.names(loc, base, 'month', months))
        for key, ctx, width in (('sa_short_d', 'stand-alone', 'abbreviated'),
                                ('sa_long_d', 'stand-alone', 'wide'),
                                ('sa_narrow_d', 'stand-alone', 'narrow'),
                                ('short_d', 'format', 'abbreviated'),
                                ('long_d', 'format', 'wide'),
                                ('narrow_d', 'format', 'narrow')):
            base = cal + "days/dayContext[@type='%s']/dayWidth[@type='%s']" % (ctx, width)
            r[key] = t['days'].add(self.names(loc, base, 'day', DAYS))
        dp = cal + "dayPeriods/dayPeriodContext[@type='format']/dayPeriodWidth[@type='abbreviated']/dayPeriod[@type='%s']"
        r['am'] = t['am'].add(c.text(loc, dp % 'am'))
        r['pm'] = t['pm'].add(c.text(loc, dp % 'pm'))

        code = self.region_currency.get(region, '')
        r['cur_code'] = code
        if code:
            cur = "numbers/currencies/currency[@type='%s']/" % code
            r['cur_symbol'] = t['currency_symbol'].add(c.text(loc, cur + 'symbol', code))
            names = [c.text(loc, cur + 'displayName', '')]
            for count in ('zero', 'one', 'two', 'few', 'many', 'other'):
                names.append(c.text(loc, cur + "displayName[@count='%s']" % count, ''))
            r['cur_name'] = t['currency_display_name'].add(''.join(n + ';' for n in names))
        else:
            r['cur_symbol'] = (0, 0)
            r['cur_name'] = t['currency_display_name'].add(';;;;;;;')
        pattern = c.text(loc, "numbers/currencyFormats[@numberSystem='%s']/currencyFormatLength/"
                              "currencyFormat[@type='standard']/pattern" % ns, '\u00a4#,##0.00')
        pos, _, neg = pattern.partition(';')
        r['cur_format'] = t['currency_format'].add(convert_currency_pattern(pos))
        r['cur_neg_format'] = t['currency_format'].add(convert_currency_pattern(neg)) if neg else (0, 0)

        ln = "localeDisplayNames/languages/language[@type='%s']"
        keys = ['%s_%s' % (lang, region)] + (['%s_%s' % (lang, script)] if explicit_script else []) + [lang]
        endonym = None
        for k in keys:
            endonym = c.text(loc, ln % k)
            if endonym:
                break
        r['lang_endonym'] = t['endonyms'].add(endonym)
        r['country_endonym'] = t['endonyms'].add(
            c.text(loc, "localeDisplayNames/territories/territory[@type='%s']" % region))

        digits_, rounding = self.fractions.get(code, self.fractions['DEFAULT'])
        # CLDR writes 0 for "no rounding increment"; the record uses 1, as the C locale does.
        r['cur_digits'] = min(digits_, 3)
        r['cur_rounding'] = min(max(rounding, 1), 7)
        r['first_day'] = self.week['firstDay'].get(region, self.week['firstDay']['001'])
        r['weekend_start'] = self.week['weekendStart'].get(region, self.week['weekendStart']['001'])
        r['weekend_end'] = self.week['weekendEnd'].get(region, self.week['weekendEnd']['001'])
        return r

    def build_records(self):
        c = self.cldr
        files = sorted(f[:-4] for f in os.listdir(os.path.join(c.common, 'main')) if f.endswith('.xml'))
        by_language = {}
        seen = set()
        for loc in files:
            if loc == 'root':
                continue
            parts = loc.split('_')
            lang, script, region = parts[0], '', ''
            rest = parts[1:]
            if rest and len(rest[0]) == 4 and rest[0].isalpha():
                script = rest.pop(0)
            if rest and (len(rest[0]) == 2 and rest[0].isalpha() or len(rest[0]) == 3 and rest[0].isdigit()):
                region = rest.pop(0)
            if rest or lang not in self.lang_value:
                continue  # variants and languages outside the enumeration
            full = c.complete(lang, script, region)
            if full is None:
                continue
            l, s, r = self.map_triple(*full)
            if l is None or s is None or r is None or (l, s, r) in seen:
                continue
            seen.add((l, s, r))
            by_language.setdefault(l, []).append(self.record(loc, full[0], full[1], full[2], bool(script)))
        records = [self.c_record()]
        for l in sorted(by_language):
            recs = by_language[l]
            full = c.complete(codes.LANGUAGE_CODES[l], '', '')
            if full:
                target = self.map_triple(*full)
                recs.sort(key=lambda r: (r['language'], r['script'], r['country']) != target)
            records.extend(recs)
        return records

    def build_likely(self):
        pairs = []
        for frm, to in self.cldr.likely:
            f = frm.split('_')
            lang = 0 if f[0] == 'und' else self.lang_value.get(f[0])
            script = country = 0
            for p in f[1:]:
                if len(p) == 4:
                    script = self.script_value.get(p)
                else:
                    country = self.country_value.get(p)
            if lang is None or script is None or country is None:
                continue
            nonzero = sum(1 for v in (lang, script, country) if v)
            if nonzero == 0 or nonzero == 3 or (lang == 0 and script and country):
                continue
            t = to.split('_')
            if len(t) != 3:
                continue
            target = self.map_triple(*t)
            if None in target:
                continue
            pairs.append(((lang, script, country), target))
        return pairs


# --- output -----------------------------------------------------------------------------

def units_array(units):
    return '\n'.join(zogen.array_lines(units, '0x%04x', 12)) if units else '    0'


def name_pool(names):
    pool = bytearray()
    index = []
    for n in names:
        index.append(len(pool))
        pool += n.encode('latin-1') + b'\0'
    if len(pool) > 0xFFFF:
        fail('name pool too large')
    return pool, index


def write_output(path, gen, records, likely, languages, scripts, countries):
    out = []
    w = out.append
    w('// Generated by tools/localedata/gen_localedata.py from the Unicode CLDR data. Do not edit.\n')
    w('#include "corelib/text/zlocale_data_p.h"\n')

    def pair(p):
        return '%d, %d' % p

    w('const ZLocaleData locale_data[] = {')
    for r in records:
        cur = (r['cur_code'].encode('ascii') + b'\0\0\0')[:3]
        fields = [str(r['language']), str(r['script']), str(r['country'])]
        fields += ['0x%04x' % r[k] for k in ('decimal', 'group', 'list', 'percent', 'zero', 'minus', 'plus',
                                             'exponential', 'qs', 'qe', 'aqs', 'aqe')]
        fields += [pair(r[k]) for k in ('lp_start', 'lp_mid', 'lp_end', 'lp_two', 'sdate', 'ldate', 'stime',
                                        'ltime', 'sa_short_m', 'sa_long_m', 'sa_narrow_m', 'short_m', 'long_m',
                                        'narrow_m', 'sa_short_d', 'sa_long_d', 'sa_narrow_d', 'short_d',
                                        'long_d', 'narrow_d', 'am', 'pm')]
        fields.append('{%d, %d, %d}' % tuple(cur))
        fields += [pair(r['cur_symbol']), pair(r['cur_name']), pair(r['cur_format']),
                   pair(r['cur_neg_format']), pair(r['lang_endonym']), pair(r['country_endonym'])]
        fields += [str(r[k]) for k in ('cur_digits', 'cur_rounding', 'first_day', 'weekend_start',
                                       'weekend_end')]
        w('    { ' + ', '.join(fields) + ' },')
    w('    {}')
    w('};\n')
    w('const zsizetype locale_data_count = %d;\n' % len(records))

    index = [0] * len(languages)
    for i, r in reversed(list(enumerate(records))):
        if i and r['language'] >= 2:
            index[r['language']] = i
    w('const zuint16 locale_index[] = {')
    out.extend(zogen.array_lines(index, '%d', 16))
    w('};\n')

    w('const ZLocaleId likely_subtags[] = {')
    for a, b in likely:
        w('    { %d, %d, %d }, { %d, %d, %d },' % (a + b))
    w('};\n')
    w('const zsizetype likely_subtags_count = %d;\n' % len(likely))

    lang_codes = b''.join((c.encode('ascii') + b'\0')[:3] for c in codes.LANGUAGE_CODES) + b'\0'
    w('const unsigned char language_code_list[] = %s;\n' % zogen.c_string(lang_codes))
    script_codes = b''.join(c.encode('ascii') for c, _ in codes.SCRIPTS)
    w('const unsigned char script_code_list[] = %s;\n' % zogen.c_string(script_codes))
    country_codes = b''.join((c.encode('ascii') + b'\0')[:3] for c in codes.COUNTRY_CODES) + b'\0'
    w('const unsigned char country_code_list[] = %s;\n' % zogen.c_string(country_codes))

    for name, names in (('language', languages), ('script', scripts), ('country', countries)):
        pool, idx = name_pool(names)
        w('const char %s_name_list[] =' % name)
        for i in range(0, len(pool), 96):
            w('    ' + zogen.c_string(pool[i:i + 96]))
        w(';\n')
        w('const zuint16 %s_name_index[] = {' % name)
        out.extend(zogen.array_lines(idx, '%d', 12))
        w('};\n')

    for name, table in gen.tables.items():
        w('const char16_t %s_data[] = {' % name)
        w(units_array(table.units))
        w('};\n')

    zogen.write_if_changed(path, '\n'.join(out), encoding='ascii')


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    cldr_dir, header_path, output = sys.argv[1:]
    with zogen.open_text(header_path, 'utf-8') as f:
        header = f.read()
    languages = parse_enum(header, 'Language')
    script_members = parse_enum(header, 'Script')
    countries = parse_enum(header, 'Country')
    if len(languages) != len(codes.LANGUAGE_CODES) or len(script_members) != len(codes.SCRIPTS) \
            or len(countries) != len(codes.COUNTRY_CODES):
        fail('zlocale.h and codes.py disagree on the number of values')
    for i, (_, display) in enumerate(codes.SCRIPTS):
        if i and script_members[i] != display.replace(' ', '') + 'Script':
            fail('script %d: member %s does not match %s' % (i, script_members[i], display))

    language_names = ['Default', 'C'] + [SPACED_LANGUAGES.get(i, n) for i, n in enumerate(languages)][2:]
    script_names = ['Default'] + [d for _, d in codes.SCRIPTS[1:]]
    country_names = ['Default'] + [COUNTRY_NAME_EXCEPTIONS.get(i, n) for i, n in enumerate(countries)][1:]

    cldr = Cldr(cldr_dir)
    gen = Generator(cldr, languages, script_members, countries)
    records = gen.build_records()
    likely = gen.build_likely()
    write_output(output, gen, records, likely, language_names, script_names, country_names)


if __name__ == '__main__':
    main()
