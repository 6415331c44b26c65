"""The help file text extraction, written again from its rules, as the oracle of the tests.

Usage: plaintext.py <inputs> <outputs> [count seed]
With count and seed, first writes that many random markup texts to <inputs>. Inputs and
outputs are UTF-8 texts separated by NUL bytes.
"""

import html.entities
import random
import sys

ENTITIES = dict(html.entities.name2codepoint)
ENTITIES.update({'AMP': 0x26, 'GT': 0x3E, 'LT': 0x3C, 'QUOT': 0x22, 'apos': 0x27, 'percnt': 0x25})
CP1252 = [0x20AC, 0x81, 0x201A, 0x192, 0x201E, 0x2026, 0x2020, 0x2021, 0x2C6, 0x2030, 0x160,
          0x2039, 0x152, 0x8D, 0x17D, 0x8F, 0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
          0x2013, 0x2014, 0x2DC, 0x2122, 0x161, 0x203A, 0x153, 0x9D, 0x17E, 0x178]


def reference(text, pos):
    """(replacement, new position) for the reference whose name starts at pos."""
    start, name = pos, ''
    while pos < len(text):
        c = text[pos]
        pos += 1
        if c.isspace() or pos - start > 9:
            return ' ', start
        if c == ';':
            pos -= 1
            break
        name += c
    if name in ENTITIES:
        return chr(ENTITIES[name]), pos
    if len(name) > 1 and name[0] == '#':
        digits, base = name[1:], 10
        if digits[:1].lower() == 'x':
            digits, base = digits[1:], 16
        try:
            value = int(digits, base) if digits and digits.isalnum() else -1
        except ValueError:
            value = -1
        if 0 <= value <= 0xFFFFFFFF:
            if 128 <= value < 160:
                value = CP1252[value - 128]
            if value == 0 or value > 0x10FFFF or 0xD800 <= value <= 0xDFFF:
                value = 0xFFFD
            return chr(value), pos
    return ' ', start


def plain(text):
    out, pos, in_text, run = [], 0, True, 0
    while pos < len(text):
        c = text[pos]
        pos += 1
        if c in '<&':
            if c == '<':
                if run > 1:
                    out.append(' ')
            else:
                r, pos = reference(text, pos)
                out.append(r)
            run, in_text = 0, False
        elif c in '>;' and not in_text:
            in_text = True
        elif not in_text:
            continue
        elif c.isalnum() or c.isprintable():
            out.append(c.lower())
            run += 1
        else:
            if run > 1:
                out.append(' ')
            run = 0
    return ''.join(out)


PIECES = ['<p>', '</p>', '<br>', '<!-- c > d -->', '&amp;', '&AMP;', '&Amp;', '&eacute;', '&euro;',
          '&thetasym;', '&zwnj;', '&#65;', '&#x42;', '&#X43;', '&#150;', '&#x1D11E;', '&#;', '&#x;',
          '&#0;', '&#xD800;', '&#x110000;', '&#99999999999;', '&abcdefghi;', '&', ';', '>', '<',
          '#', 'x', 'Word', 'AT&T', 'ab', 'a', ' ', '  ', '\n', '\t', 'Gr\u00fc\u00dfe', '\u00c4']


def main():
    inputs, outputs = sys.argv[1], sys.argv[2]
    if len(sys.argv) > 3:
        rng = random.Random(int(sys.argv[4]))
        texts = [''.join(rng.choice(PIECES) for _ in range(rng.randint(0, 40)))
                 for _ in range(int(sys.argv[3]))]
        with open(inputs, 'wb') as f:
            f.write(b'\0'.join(t.encode('utf-8') for t in texts))
    with open(inputs, 'rb') as f:
        texts = f.read().split(b'\0')
    with open(outputs, 'wb') as f:
        f.write(b'\0'.join(plain(t.decode('utf-8')).encode('utf-8', 'surrogatepass') for t in texts))


if __name__ == '__main__':
    main()
