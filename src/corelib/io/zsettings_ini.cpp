// Keys and values in INI text.
//  1. Keys keep [A-Za-z0-9_.-] as they are, turn "/" into "\" (groups) and every other
//     unit (and a final "/") into "%XX" or "%UXXXX"; surrogates are escaped unit by unit.
//  2. Values escape controls (and, without a codec, everything from 0x7F up) as C escapes;
//     a value holding ";", "," or "=" or starting or ending with a space is quoted.
//  3. Values that are not plain text travel as "@Type(...)" text forms; a text that itself
//     starts with "@" gets a second "@".

#include "corelib/io/zsettings_ini_p.h"

#include "corelib/codecs/ztextcodec.h"
#include "corelib/io/zbuffer.h"
#include "corelib/io/zdatastream.h"
#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "corelib/tools/zsize.h"

namespace ZSettingsIni {

namespace {

const char hexDigits[] = "0123456789ABCDEF";

// Escape letter of the value reader and the character it stands for.
const char escapeCodes[][2] = {
    {'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'},
    {'v', '\v'}, {'"', '"'}, {'?', '?'}, {'\'', '\''}, {'\\', '\\'},
};

// Value of a hex digit (either case), or -1.
inline int hexValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

inline void appendLowerHex(ZByteArray &result, uint c)
{
    char buf[8];
    int n = 0;
    do {
        buf[n++] = "0123456789abcdef"[c & 0xF];
        c >>= 4;
    } while (c);
    while (n)
        result.append(buf[--n]);
}

} // namespace

void escapeIniKey(const ZString &key, ZByteArray &result)
{
    result.reserve(result.size() + key.size() * 3 / 2);
    for (int i = 0; i < key.size(); ++i) {
        const uint ch = key.at(i).unicode();
        // A backslash before "=" would escape it, and the line would lose its key: a
        // final "/" (a key read from "%2F") is written as an escape instead.
        if (ch == '/' && i + 1 < key.size()) {
            result += '\\';
        } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_'
                   || ch == '-' || ch == '.') {
            result += char(ch);
        } else if (ch <= 0xFF) {
            result += '%';
            result += hexDigits[ch / 16];
            result += hexDigits[ch % 16];
        } else {
            result += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                result += hexDigits[(ch >> shift) & 0xF];
        }
    }
}

bool unescapeIniKey(const ZByteArray &bytes, int from, int to, ZString &result)
{
    bool lowercaseOnly = true;
    int i = from;
    result.reserve(result.size() + (to - from));
    while (i < to) {
        const char ch = bytes.at(i);
        if (ch == '\\') {
            result += ZLatin1Char('/');
            ++i;
            continue;
        }
        if (ch != '%' || i == to - 1) {
            if (ch >= 'A' && ch <= 'Z')
                lowercaseOnly = false;
            result += ZLatin1Char(ch);
            ++i;
            continue;
        }

        int numDigits = 2;
        int firstDigitPos = i + 1;
        if (bytes.at(i + 1) == 'U') {
            ++firstDigitPos;
            numDigits = 4;
        }
        if (firstDigitPos + numDigits > to) {
            result += ZLatin1Char('%');
            ++i;
            continue;
        }
        bool ok;
        const ushort code = bytes.mid(firstDigitPos, numDigits).toUShort(&ok, 16);
        if (!ok) {
            result += ZLatin1Char('%');
            ++i;
            continue;
        }
        const ZChar c(code);
        if (c.isUpper())
            lowercaseOnly = false;
        result += c;
        i = firstDigitPos + numDigits;
    }
    return lowercaseOnly;
}

void escapeIniValue(const ZString &str, ZByteArray &result, const ZTextCodec *codec)
{
    const bool useCodec = codec && !str.startsWith(ZLatin1String("@ByteArray("))
                          && !str.startsWith(ZLatin1String("@Variant("));
    const int start = result.size();
    result.reserve(start + str.size() * 3 / 2);

    // Characters for the codec are encoded in runs, so that a surrogate pair reaches the
    // codec whole instead of as two lone halves.
    const ZChar *const units = str.unicode();
    int runStart = -1;
    ZTextCodec::ConverterState state(ZTextCodec::HeaderDone);
    auto flushRun = [&](int end) {
        if (runStart >= 0) {
            result += codec->fromUnicode(units + runStart, end - runStart, &state);
            runStart = -1;
        }
    };

    bool needsQuotes = false;
    bool escapeNextIfDigit = false;
    for (int i = 0; i < str.size(); ++i) {
        const uint ch = units[i].unicode();
        if (ch == ';' || ch == ',' || ch == '=')
            needsQuotes = true;

        if (escapeNextIfDigit
            && ((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F'))) {
            result += "\\x";
            appendLowerHex(result, ch);
            continue;
        }

        escapeNextIfDigit = false;
        const char *escape = nullptr;
        switch (ch) {
        case '\0':
            escape = "\\0";
            escapeNextIfDigit = true;
            break;
        case '\a': escape = "\\a"; break;
        case '\b': escape = "\\b"; break;
        case '\f': escape = "\\f"; break;
        case '\n': escape = "\\n"; break;
        case '\r': escape = "\\r"; break;
        case '\t': escape = "\\t"; break;
        case '\v': escape = "\\v"; break;
        case '"': escape = "\\\""; break;
        case '\\': escape = "\\\\"; break;
        default: break;
        }
        if (escape) {
            flushRun(i);
            result += escape;
        } else if (ch <= 0x1F || (ch >= 0x7F && !useCodec)) {
            flushRun(i);
            result += "\\x";
            appendLowerHex(result, ch);
            escapeNextIfDigit = true;
        } else if (useCodec) {
            if (runStart < 0)
                runStart = i;
        } else {
            result += char(ch);
        }
    }
    flushRun(str.size());

    // A tab is always written as an escape, which the reader keeps, so only raw spaces at
    // either end need the quotes.
    if (needsQuotes
        || (result.size() > start && (result.at(start) == ' ' || result.at(result.size() - 1) == ' '))) {
        result.insert(start, '"');
        result += '"';
    }
}

void escapeIniValueList(const ZStringList &strs, ZByteArray &result, const ZTextCodec *codec)
{
    if (strs.isEmpty()) {
        result += "@Invalid()";
        return;
    }
    for (int i = 0; i < strs.size(); ++i) {
        if (i != 0)
            result += ", ";
        escapeIniValue(strs.at(i), result, codec);
    }
}

bool unescapeIniValue(const ZByteArray &bytes, int from, int to, ZString &stringResult, ZStringList &listResult,
                      const ZTextCodec *codec)
{
    enum State { SkipBlanks, Normal, Hex, Octal, End };

    const char *const data = bytes.constData();
    bool isList = false;
    bool inQuotes = false;
    bool valueQuoted = false;
    // Unsigned so that a long run of digits wraps instead of overflowing; only the low
    // 16 bits become the character.
    uint escapeVal = 0;
    int i = from;
    State state = SkipBlanks;
    // Blanks that an escape wrote are content, not padding: trimming stops in front of
    // the last escaped character, so a value ending in "\t" keeps its tab.
    int escapedEnd = 0;
    auto chopUnescapedBlanks = [&]() {
        int n = stringResult.size();
        while (n > escapedEnd && (stringResult.at(n - 1) == ZLatin1Char(' ')
                                  || stringResult.at(n - 1) == ZLatin1Char('\t')))
            --n;
        stringResult.truncate(n);
    };

    auto appendEscaped = [&]() {
        stringResult += ZChar(ushort(escapeVal & 0xFFFF));
        escapedEnd = stringResult.size();
    };

    while (state != End) {
        switch (state) {
        case SkipBlanks:
            while (i < to && (data[i] == ' ' || data[i] == '\t'))
                ++i;
            state = Normal;
            break;

        case Normal:
            if (i >= to) {
                state = End;
                break;
            }
            switch (data[i]) {
            case '\\': {
                ++i;
                if (i >= to) {
                    state = End;
                    break;
                }
                const char ch = data[i++];
                bool known = false;
                for (const auto &e : escapeCodes) {
                    if (e[0] == ch) {
                        stringResult += ZLatin1Char(e[1]);
                        escapedEnd = stringResult.size();
                        known = true;
                        break;
                    }
                }
                if (known)
                    break;
                if (ch == 'x') {
                    escapeVal = 0;
                    if (i >= to)
                        state = End;
                    else if (hexValue(data[i]) >= 0)
                        state = Hex;
                } else if (ch >= '0' && ch <= '7') {
                    escapeVal = uint(ch - '0');
                    state = Octal;
                } else if (ch == '\n' || ch == '\r') {
                    if (i < to && (data[i] == '\n' || data[i] == '\r') && data[i] != ch)
                        ++i;
                }
                // Anything else: backslash and letter are dropped.
                break;
            }
            case '"':
                ++i;
                valueQuoted = true;
                inQuotes = !inQuotes;
                if (!inQuotes)
                    state = SkipBlanks;
                break;
            case ',':
                if (!inQuotes) {
                    if (!valueQuoted)
                        chopUnescapedBlanks();
                    if (!isList) {
                        isList = true;
                        listResult.clear();
                    }
                    listResult.append(stringResult);
                    stringResult.clear();
                    escapedEnd = 0;
                    valueQuoted = false;
                    ++i;
                    state = SkipBlanks;
                    break;
                }
                [[fallthrough]];
            default: {
                int j = i + 1;
                while (j < to && data[j] != '\\' && data[j] != '"' && data[j] != ',')
                    ++j;
                if (codec) {
                    // Each run is decoded as the middle of a text: a U+FEFF that starts
                    // it is a character, not a byte-order mark to drop.
                    ZTextCodec::ConverterState runState(ZTextCodec::HeaderDone);
                    stringResult += codec->toUnicode(data + i, j - i, &runState);
                    if (runState.pendingCount)
                        stringResult += codec->toUnicode(nullptr, 0, &runState);
                } else
                    stringResult.append(ZString::fromLatin1(data + i, j - i));
                i = j;
                break;
            }
            }
            break;

        case Hex: {
            if (i >= to) {
                appendEscaped();
                state = End;
                break;
            }
            const int digit = hexValue(data[i]);
            if (digit >= 0) {
                escapeVal = escapeVal * 16 + uint(digit);
                ++i;
            } else {
                appendEscaped();
                state = Normal;
            }
            break;
        }

        case Octal:
            if (i >= to) {
                appendEscaped();
                state = End;
                break;
            }
            if (data[i] >= '0' && data[i] <= '7') {
                escapeVal = escapeVal * 8 + uint(data[i] - '0');
                ++i;
            } else {
                appendEscaped();
                state = Normal;
            }
            break;

        case End:
            break;
        }
    }

    if (!valueQuoted)
        chopUnescapedBlanks();
    if (isList)
        listResult.append(stringResult);
    return isList;
}

void chopTrailingBlanks(ZString &str)
{
    int n = str.size();
    while (n > 0 && (str.at(n - 1) == ZLatin1Char(' ') || str.at(n - 1) == ZLatin1Char('\t')))
        --n;
    str.truncate(n);
}

ZString variantToText(const ZVariant &v)
{
    ZString result;
    switch (v.userType()) {
    case ZMetaType::UnknownType:
        result = ZLatin1String("@Invalid()");
        break;
    case ZMetaType::ZByteArray: {
        const ZByteArray a = v.toByteArray();
        result = ZLatin1String("@ByteArray(");
        result += ZString::fromLatin1(a.constData(), a.size());
        result += ZLatin1Char(')');
        break;
    }
    case ZMetaType::Bool:
    case ZMetaType::Int:
    case ZMetaType::UInt:
    case ZMetaType::LongLong:
    case ZMetaType::ULongLong:
    case ZMetaType::Double:
    case ZMetaType::ZString:
        result = v.toString();
        if (result.startsWith(ZLatin1Char('@')))
            result.prepend(ZChar(ZLatin1Char('@')));
        break;
    case ZMetaType::ZRect: {
        const ZRect r = v.toRect();
        result = ZLatin1String("@Rect(") + ZString::number(r.x()) + ZLatin1Char(' ') + ZString::number(r.y())
                 + ZLatin1Char(' ') + ZString::number(r.width()) + ZLatin1Char(' ') + ZString::number(r.height())
                 + ZLatin1Char(')');
        break;
    }
    case ZMetaType::ZSize: {
        const ZSize s = v.toSize();
        result = ZLatin1String("@Size(") + ZString::number(s.width()) + ZLatin1Char(' ')
                 + ZString::number(s.height()) + ZLatin1Char(')');
        break;
    }
    case ZMetaType::ZPoint: {
        const ZPoint p = v.toPoint();
        result = ZLatin1String("@Point(") + ZString::number(p.x()) + ZLatin1Char(' ') + ZString::number(p.y())
                 + ZLatin1Char(')');
        break;
    }
    default: {
        ZByteArray a;
        {
            ZDataStream s(&a, ZIODevice::WriteOnly);
            s.setVersion(7);
            s << v;
        }
        result = ZLatin1String("@Variant(");
        result += ZString::fromLatin1(a.constData(), a.size());
        result += ZLatin1Char(')');
        break;
    }
    }
    return result;
}

ZVariant textToVariant(const ZString &s)
{
    if (s.startsWith(ZLatin1Char('@')) && s.endsWith(ZLatin1Char(')'))) {
        if (s.startsWith(ZLatin1String("@ByteArray("))) {
            return ZVariant(s.mid(11, s.size() - 12).toLatin1());
        } else if (s.startsWith(ZLatin1String("@Variant("))) {
            const ZByteArray a = s.mid(9).toLatin1();
            ZDataStream stream(a);
            stream.setVersion(7);
            ZVariant result;
            stream >> result;
            return result;
        } else if (s.startsWith(ZLatin1String("@Rect("))) {
            const ZStringList args = splitTextFormArguments(s, 5);
            if (args.size() == 4)
                return ZVariant(ZRect(args.at(0).toInt(), args.at(1).toInt(), args.at(2).toInt(), args.at(3).toInt()));
        } else if (s.startsWith(ZLatin1String("@Size("))) {
            const ZStringList args = splitTextFormArguments(s, 5);
            if (args.size() == 2)
                return ZVariant(ZSize(args.at(0).toInt(), args.at(1).toInt()));
        } else if (s.startsWith(ZLatin1String("@Point("))) {
            const ZStringList args = splitTextFormArguments(s, 6);
            if (args.size() == 2)
                return ZVariant(ZPoint(args.at(0).toInt(), args.at(1).toInt()));
        } else if (s == ZLatin1String("@Invalid()")) {
            return ZVariant();
        }
    }
    if (s.startsWith(ZLatin1String("@@")))
        return ZVariant(s.mid(1));
    return ZVariant(s);
}

ZStringList variantListToTexts(const ZVariantList &l)
{
    ZStringList result;
    result.reserve(l.size());
    for (const ZVariant &v : l)
        result.append(variantToText(v));
    return result;
}

ZVariant textsToVariant(const ZStringList &l)
{
    ZStringList copy = l;
    for (int i = 0; i < copy.size(); ++i) {
        const ZString &s = l.at(i);
        if (!s.startsWith(ZLatin1Char('@')))
            continue;
        if (s.size() > 1 && s.at(1) == ZLatin1Char('@')) {
            copy[i].remove(0, 1);
        } else {
            ZVariantList variants;
            variants.reserve(l.size());
            for (const ZString &t : l)
                variants.append(textToVariant(t));
            return ZVariant(variants);
        }
    }
    return ZVariant(copy);
}

// Only the last character closes the form; a ")" earlier in a hand-edited text is part of
// its argument, so such a text never matches and stays a text.
ZStringList splitTextFormArguments(const ZString &s, int idx)
{
    ZStringList result;
    const int last = s.size() - 1;
    ZString item;
    for (int i = idx + 1; i <= last; ++i) {
        const ZChar c = s.at(i);
        if (i == last && c == ZLatin1Char(')')) {
            result.append(item);
        } else if (c == ZLatin1Char(' ')) {
            result.append(item);
            item.clear();
        } else {
            item += c;
        }
    }
    return result;
}

} // namespace ZSettingsIni
