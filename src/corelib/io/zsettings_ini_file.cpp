// INI files: lines, sections and the writer.
//  1. A logical line ends at a line break or a ";" outside double quotes; a backslash
//     escapes the next byte (a CR LF pair counts as one), so values may span lines.
//  2. Loading only cuts the file into sections (raw bytes per section name); a section
//     is parsed into keys at first use. Every line and header advances one position
//     counter, so parsed keys remember their file order.
//  3. The writer groups keys by their first path element, orders sections by their
//     smallest key position and keys by position, and ends every line with CR LF.

#include "corelib/io/zsettings_ini_p.h"

#include "corelib/io/ziodevice.h"

#include <algorithm>

namespace ZSettingsIni {

namespace {

enum : uchar { Blank = 0x1, Special = 0x2 };

struct IniByteClasses
{
    uchar table[256] = {};
    constexpr IniByteClasses()
    {
        table[uchar('\t')] = Blank;
        table[uchar(' ')] = Blank;
        table[uchar('\n')] = Blank | Special;
        table[uchar('\r')] = Blank | Special;
        table[uchar('"')] = Special;
        table[uchar(';')] = Special;
        table[uchar('=')] = Special;
        table[uchar('\\')] = Special;
    }
};

constexpr IniByteClasses byteClasses;

bool equalsIgnoringAsciiCase(const ZByteArray &a, const char *b)
{
    const int n = int(strlen(b));
    return a.size() == n && zstrnicmp(a.constData(), b, uint(n)) == 0;
}

// All of bytes or nothing: a short write loses data as surely as a failed one.
bool writeAll(ZIODevice &device, const ZByteArray &bytes)
{
    return device.write(bytes) == bytes.size();
}

} // namespace

bool nextIniLine(const ZByteArray &data, int &dataPos, int &lineStart, int &lineLen, int &equalsPos)
{
    const int dataLen = data.size();
    const char *const d = data.constData();
    const uchar *const classes = byteClasses.table;

    equalsPos = -1;
    lineStart = dataPos;
    while (lineStart < dataLen && (classes[uchar(d[lineStart])] & Blank))
        ++lineStart;

    int i = lineStart;
    bool inQuotes = false;
    while (i < dataLen) {
        while (!(classes[uchar(d[i])] & Special)) {
            if (++i == dataLen)
                goto done;
        }

        const char ch = d[i++];
        if (ch == '=') {
            if (!inQuotes && equalsPos == -1)
                equalsPos = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            if (i == lineStart + 1) {
                ++lineStart;
            } else if (!inQuotes) {
                --i;
                goto done;
            }
        } else if (ch == '\\') {
            if (i < dataLen) {
                const char ch2 = d[i++];
                if (i < dataLen) {
                    const char ch3 = d[i];
                    if ((ch2 == '\n' && ch3 == '\r') || (ch2 == '\r' && ch3 == '\n'))
                        ++i;
                }
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else { // ';'
            if (i == lineStart + 1) {
                while (i < dataLen && d[i] != '\n' && d[i] != '\r')
                    ++i;
                lineStart = i;
            } else if (!inQuotes) {
                --i;
                goto done;
            }
        }
    }

done:
    dataPos = i;
    lineLen = i - lineStart;
    return lineLen > 0;
}

bool splitIniSections(const ZByteArray &data, ZUnparsedSettingsMap &sections)
{
    ZString currentSection;
    int currentSectionStart = 0;
    int dataPos = 0;
    int lineStart;
    int lineLen;
    int equalsPos;
    int position = 0;
    int sectionPosition = 0;
    bool ok = true;

    auto flush = [&](int end) {
        ZByteArray &entry = sections[ZSettingsMapKey(currentSection, Zo::CaseInsensitive, sectionPosition)];
        if (!entry.isEmpty())
            entry += '\n';
        entry += data.mid(currentSectionStart, end - currentSectionStart);
    };

    while (nextIniLine(data, dataPos, lineStart, lineLen, equalsPos)) {
        if (data.at(lineStart) == '[') {
            flush(lineStart);
            ++position;
            sectionPosition = position;

            ZByteArray name;
            const int idx = data.indexOf(']', lineStart);
            if (idx == -1 || idx >= lineStart + lineLen) {
                ok = false;
                name = data.mid(lineStart + 1, lineLen - 1);
            } else {
                name = data.mid(lineStart + 1, idx - lineStart - 1);
            }
            name = name.trimmed();

            currentSection.clear();
            if (equalsIgnoringAsciiCase(name, "general")) {
                // the root section
            } else {
                if (equalsIgnoringAsciiCase(name, "%general"))
                    currentSection = ZString::fromLatin1(name.constData() + 1, name.size() - 1);
                else
                    unescapeIniKey(name, 0, name.size(), currentSection);
                currentSection += ZLatin1Char('/');
            }
            currentSectionStart = dataPos;
        }
        ++position;
    }

    flush(data.size());
    return ok;
}

bool parseIniSection(const ZSettingsMapKey &section, const ZByteArray &data, ZParsedSettingsMap &map,
                     const ZTextCodec *codec)
{
    const ZString &sectionName = section.givenKey;
    const bool sectionIsLowercase = (static_cast<const ZString &>(section) == sectionName);
    int position = section.position;
    bool ok = true;

    ZString key;
    ZString str;
    ZStringList strList;
    int dataPos = 0;
    int lineStart;
    int lineLen;
    int equalsPos;

    while (nextIniLine(data, dataPos, lineStart, lineLen, equalsPos)) {
        if (equalsPos == -1) {
            if (data.at(lineStart) != ';')
                ok = false;
            continue;
        }

        int keyEnd = equalsPos;
        while (keyEnd > lineStart && (data.at(keyEnd - 1) == ' ' || data.at(keyEnd - 1) == '\t'))
            --keyEnd;

        key = sectionName;
        const bool keyIsLowercase = unescapeIniKey(data, lineStart, keyEnd, key) && sectionIsLowercase;

        const int valueStart = equalsPos + 1;
        const int valueEnd = lineStart + lineLen;
        str.clear();
        str.reserve(valueEnd - valueStart);
        strList.clear();
        const bool isList = unescapeIniValue(data, valueStart, valueEnd, str, strList, codec);
        const ZVariant value = isList ? textsToVariant(strList) : textToVariant(str);

        map.insert(ZSettingsMapKey(key, keyIsLowercase ? Zo::CaseSensitive : Zo::CaseInsensitive, position), value);
        ++position;
    }
    return ok;
}

bool writeIniText(ZIODevice &device, const ZParsedSettingsMap &map, const ZTextCodec *codec)
{
    typedef ZMap<ZString, ZIniSectionBucket> BucketMap;
    BucketMap buckets;

    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const ZSettingsMapKey &mapKey = it.key();
        ZString section;
        ZString key = mapKey.givenKey;
        const int slash = key.indexOf(ZLatin1Char('/'));
        if (slash != -1) {
            section = key.left(slash);
            key.remove(0, slash + 1);
        }

        ZIniSectionBucket &bucket = buckets[section];
        // Unsigned, so an unknown position (-1) never wins over a known one.
        if (uint(mapKey.position) < uint(bucket.position))
            bucket.position = mapKey.position;
        bucket.keyMap[ZIniOrderedKey(key, mapKey.position)] = it.value();
    }

    ZList<ZIniOrderedKey> order;
    order.reserve(buckets.size());
    for (auto it = buckets.constBegin(); it != buckets.constEnd(); ++it)
        order.append(ZIniOrderedKey(it.key(), it.value().position));
    std::sort(order.begin(), order.end());

    bool first = true;
    for (const ZIniOrderedKey &sectionKey : order) {
        ZByteArray escaped;
        escapeIniKey(sectionKey.key, escaped);

        ZByteArray header;
        if (!first)
            header += "\r\n";
        first = false;
        if (escaped.isEmpty())
            header += "[General]";
        else if (equalsIgnoringAsciiCase(escaped, "general"))
            header += "[%General]";
        else {
            header += '[';
            header += escaped;
            header += ']';
        }
        header += "\r\n";
        // A lost header would put the keys that follow into the wrong section.
        if (!writeAll(device, header))
            return false;

        const ZIniSectionBucket &bucket = *buckets.constFind(sectionKey.key);
        ZByteArray line;
        for (auto it = bucket.keyMap.constBegin(); it != bucket.keyMap.constEnd(); ++it) {
            line.clear();
            escapeIniKey(it.key().key, line);
            line += '=';
            const ZVariant &value = it.value();
            const int type = value.userType();
            if (type == ZMetaType::ZStringList || (type == ZMetaType::ZVariantList && value.toList().size() != 1))
                escapeIniValueList(variantListToTexts(value.toList()), line, codec);
            else
                escapeIniValue(variantToText(value), line, codec);
            line += "\r\n";
            if (!writeAll(device, line))
                return false;
        }
    }
    return true;
}

} // namespace ZSettingsIni
