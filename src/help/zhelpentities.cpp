#include "help/zhelpentities_p.h"

#include "corelib/codecs/ztextcodec.h"
#include "corelib/io/ztextstream.h"
#include "corelib/text/zbytearray.h"
#include "help/zhelputilities.h"

#include <cstring>

namespace {

// Numeric references 128..159 as windows-1252 reads those bytes; its five holes map to
// themselves.
const uint windows1252Codes[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Ordinal comparison of a name with a table row's Latin-1 name.
int compareName(const ZString &name, const char *row)
{
    const int rowLength = int(std::strlen(row));
    const int n = name.size() < rowLength ? name.size() : rowLength;
    for (int i = 0; i < n; ++i) {
        const ushort a = name.at(i).unicode();
        const ushort b = uchar(row[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    return name.size() == rowLength ? 0 : (name.size() < rowLength ? -1 : 1);
}

} // namespace

namespace ZHelpHtml {

ZChar lookupNamedEntity(const ZString &name)
{
    int lo = 0;
    int hi = zHelpNamedEntityCount;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (compareName(name, zHelpNamedEntities[mid].name) > 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < zHelpNamedEntityCount && compareName(name, zHelpNamedEntities[lo].name) == 0)
        return ZChar(zHelpNamedEntities[lo].code);
    return ZChar();
}

ZString readEntityReference(const ZString &text, int &pos)
{
    const int start = pos;
    const int n = text.size();
    ZString name;
    while (pos < n) {
        const ZChar c = text.at(pos++);
        // At most eight characters fit before the ';'.
        if (c.isSpace() || pos - start > 9) {
            pos = start;
            return ZString(ZLatin1Char(' '));
        }
        if (c == ZLatin1Char(';')) {
            --pos;
            break;
        }
        name.append(c);
    }

    const ZChar named = lookupNamedEntity(name);
    if (!named.isNull())
        return ZString(named);

    if (name.size() > 1 && name.at(0) == ZLatin1Char('#')) {
        name.remove(0, 1);
        int base = 10;
        if (!name.isEmpty() && name.at(0).toLower() == ZLatin1Char('x')) {
            name.remove(0, 1);
            base = 16;
        }
        bool ok = false;
        uint value = name.toUInt(&ok, base);
        if (ok) {
            if (value >= 128 && value < 160)
                value = windows1252Codes[value - 128];
            // No UTF-16 form, or no character: the replacement character stands for it.
            if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
                value = 0xFFFD;
            if (value > 0xFFFF) {
                const ushort pair[2] = { ushort(0xD800 + (value - 0x10000) / 0x400),
                                         ushort(0xDC00 + (value - 0x10000) % 0x400) };
                return ZString::fromUtf16(pair, 2);
            }
            return ZString(ZChar(ushort(value)));
        }
    }
    pos = start;
    return ZString(ZLatin1Char(' '));
}

ZString plainTextOfHtml(const ZString &html)
{
    ZString out;
    out.reserve(html.size());
    const int n = html.size();
    bool pendingBlank = false;
    auto put = [&](const ZString &s) {
        for (const ZChar c : s) {
            if (c.isSpace() && c.unicode() != 0xA0) {
                pendingBlank = !out.isEmpty();
                continue;
            }
            if (pendingBlank)
                out.append(ZLatin1Char(' '));
            pendingBlank = false;
            out.append(c);
        }
    };
    int pos = 0;
    while (pos < n) {
        const ZChar c = html.at(pos++);
        if (c == ZLatin1Char('<')) {
            const int end = html.indexOf(ZLatin1Char('>'), pos);
            pos = end < 0 ? n : end + 1;
        } else if (c == ZLatin1Char('&')) {
            int p = pos;
            const ZString ref = readEntityReference(html, p);
            if (p == pos) {
                // Not a reference: the ampersand is text.
                put(ZString(c));
            } else {
                put(ref);
                pos = p < n && html.at(p) == ZLatin1Char(';') ? p + 1 : p;
            }
        } else {
            put(ZString(c));
        }
    }
    return out;
}

ZString decodeDocument(const ZByteArray &data)
{
    ZTextStream stream(data, ZIODevice::ReadOnly);
    ZTextCodec *codec = ZTextCodec::codecForName(ZHelpUtilities::charsetOfData(data).toLatin1());
    stream.setCodec(codec ? codec : ZTextCodec::codecForName("UTF-8"));
    return stream.readAll();
}

bool mightBeRichText(const ZString &text)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != ZLatin1Char('<'))
            continue;
        const ZChar next = text.at(i + 1);
        if (next.isLetter() || next == ZLatin1Char('/') || next == ZLatin1Char('!'))
            return true;
    }
    return false;
}

} // namespace ZHelpHtml
