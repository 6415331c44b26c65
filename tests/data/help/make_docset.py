"""Writes a documentation set of 200 pages and its help project file into a folder.

Pages are Latin-1 (declared by an XML declaration), UTF-8 (declared by a meta element) or
Shift_JIS (meta element); titles carry entities and markup. Three filter sections, two custom
filters, nested contents and keywords. Prints one line per page: its path, then the title as
a browser shows it (entities resolved, tags dropped, white space collapsed).
With --plant every page also carries the search words of PLANTS that its number selects,
and each line gets a third column: those words, joined by "|".
Usage: make_docset.py <folder> [--plant]
"""

import html
import os
import re
import sys

ENCODINGS = [('iso-8859-1', 'xml', 'Gr\u00fc\u00dfe'), ('utf-8', 'meta', 'Caf\u00e9 \u263a'),
             ('shift_jis', 'meta', '\u65e5\u672c\u8a9e')]

# (words, pages that carry them): whole words, a phrase, the same words apart, wildcard stems.
PLANTS = [('kiwi', lambda i: i % 6 == 0), ('quick help', lambda i: i % 8 == 0),
          ('quick other help', lambda i: i % 8 == 4), ('zetaone', lambda i: i % 10 == 0),
          ('zetatwo', lambda i: i % 10 == 5), ('solo', lambda i: i == 37)]


def planted(i):
    return [words for words, selects in PLANTS if selects(i)]


def page(i, plant=False):
    enc, how, word = ENCODINGS[i % 3]
    title = 'Page %d &amp; <b>%s</b> &eacute;t&eacute;' % (i, word)
    head = ''
    if how == 'xml':
        head = '<?xml version="1.0" encoding="%s"?>\n' % enc.upper()
    meta = '<meta http-equiv="Content-Type" content="text/html; charset=%s">' % enc if how == 'meta' else ''
    links = ' '.join('<a href="p%03d.html#s">next</a>' % ((i + k) % 200) for k in (1, 7))
    extra = ''.join('<p>%s.</p>' % words for words in planted(i)) if plant else ''
    body = '<html><head>%s<title>%s</title></head><body><h1>%s</h1><p>%s %s</p>%s</body></html>' % (
        meta, title, word, word * 20, links, extra)
    shown = re.sub(r'\s+', ' ', html.unescape(re.sub(r'<[^>]*>', '', title))).strip()
    return 'p%03d.html' % i, (head + body).encode(enc), shown


def main():
    root = sys.argv[1]
    plant = '--plant' in sys.argv[2:]
    os.makedirs(root, exist_ok=True)
    sections = {0: [], 1: [], 2: []}
    for i in range(200):
        name, data, shown = page(i, plant)
        with open(os.path.join(root, name), 'wb') as f:
            f.write(data)
        sections[i % 3].append((i, name))
        print('%s\t%s' % (name, shown) + ('\t' + '|'.join(planted(i)) if plant else ''))
    attrs = [['zo', '5.3'], ['zo', 'extra'], ['other']]
    out = ['<?xml version="1.0" encoding="UTF-8"?>', '<ZoHelpProject version="1.0">',
           '<namespace>org.zo.docset</namespace>', '<virtualFolder>docset</virtualFolder>',
           '<customFilter name="Zo 5.3"><filterAttribute>zo</filterAttribute>'
           '<filterAttribute>5.3</filterAttribute></customFilter>',
           '<customFilter name="Other"><filterAttribute>other</filterAttribute></customFilter>',
           '<metaData name="generator" value="make_docset.py"/>']
    for s in range(3):
        out.append('<filterSection>')
        out += ['<filterAttribute>%s</filterAttribute>' % a for a in attrs[s]]
        out.append('<toc><section title="Section %d" ref="%s">' % (s, sections[s][0][1]))
        for n, (i, name) in enumerate(sections[s][1:]):
            out.append('<section title="Entry %d" ref="%s#s">' % (i, name))
            if n % 5 == 0:
                out.append('<section title="Deep %d" ref="%s"/>' % (i, name))
            out.append('</section>')
        out.append('</section></toc><keywords>')
        for i, name in sections[s]:
            out.append('<keyword name="Word %d" id="id.%d" ref="%s#s"/>' % (i % 50, i, name))
        out.append('</keywords><files>')
        out += ['<file>%s</file>' % name for _, name in sections[s]]
        out.append('</files></filterSection>')
    out.append('</ZoHelpProject>')
    with open(os.path.join(root, 'docset.zhp'), 'w', encoding='utf-8') as f:
        f.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main()
