// JSON text writer and the debug output of the JSON classes.
//
// Text is written through a raw pointer into room opened at the end of the output in large
// steps (strings ask for 6 bytes per code unit, the longest expansion); the output is cut
// back to what was written at the end. No value goes through a temporary string.

#include "corelib/json/zjsonwriter_p.h"

#include "corelib/io/zdebug.h"
#include "corelib/json/zjsonarray.h"
#include "corelib/json/zjsondocument.h"
#include "corelib/json/zjsonobject.h"
#include "corelib/json/zjsonvalue.h"
#include "corelib/text/zlocale_tools_p.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace ZJsonPrivate {

namespace {

const char hexDigits[] = "0123456789abcdef";

// Units below 0x80 that are written as they are: not a control, quote or backslash.
struct PlainAscii
{
    bool plain[128];
    constexpr PlainAscii() : plain()
    {
        for (int u = 0x20; u < 0x80; ++u)
            plain[u] = u != '"' && u != '\\';
    }
};
constexpr PlainAscii plainAscii;

inline bool isPlainAscii(uint u)
{
    return u < 0x80 && plainAscii.plain[u];
}

// Escapes one unit below 0x80; returns the new write position.
inline char *escapeAscii(char *out, uint u)
{
    if (isPlainAscii(u)) {
        *out++ = char(u);
        return out;
    }
    *out++ = '\\';
    switch (u) {
    case 0x08: *out++ = 'b'; break;
    case 0x09: *out++ = 't'; break;
    case 0x0a: *out++ = 'n'; break;
    case 0x0c: *out++ = 'f'; break;
    case 0x0d: *out++ = 'r'; break;
    case '"': *out++ = '"'; break;
    case '\\': *out++ = '\\'; break;
    default:
        *out++ = 'u';
        *out++ = '0';
        *out++ = '0';
        *out++ = hexDigits[u >> 4];
        *out++ = hexDigits[u & 0xf];
        break;
    }
    return out;
}

char *escapeLatin1(char *out, const uchar *s, int n)
{
    for (const uchar *e = s + n; s < e; ++s) {
        const uint u = *s;
        if (isPlainAscii(u)) {
            *out++ = char(u);
        } else if (u < 0x80) {
            out = escapeAscii(out, u);
        } else {
            *out++ = char(0xc0 | (u >> 6));
            *out++ = char(0x80 | (u & 0x3f));
        }
    }
    return out;
}

char *escapeUtf16(char *out, const ushort *s, int n)
{
    const ushort *e = s + n;
    while (s < e) {
        uint u = *s++;
        if (isPlainAscii(u)) {
            *out++ = char(u);
        } else if (u < 0x80) {
            out = escapeAscii(out, u);
        } else if (u < 0x800) {
            *out++ = char(0xc0 | (u >> 6));
            *out++ = char(0x80 | (u & 0x3f));
        } else if (u < 0xd800 || u > 0xdfff) {
            *out++ = char(0xe0 | (u >> 12));
            *out++ = char(0x80 | ((u >> 6) & 0x3f));
            *out++ = char(0x80 | (u & 0x3f));
        } else if (u < 0xdc00 && s < e && *s >= 0xdc00 && *s <= 0xdfff) {
            u = 0x10000 + ((u - 0xd800) << 10) + (*s++ - 0xdc00);
            *out++ = char(0xf0 | (u >> 18));
            *out++ = char(0x80 | ((u >> 12) & 0x3f));
            *out++ = char(0x80 | ((u >> 6) & 0x3f));
            *out++ = char(0x80 | (u & 0x3f));
        } else {
            // An unpaired surrogate has no UTF-8 form.
            *out++ = '?';
        }
    }
    return out;
}

// The end of the output: a write pointer into json, which is kept larger than what was
// written until finish() cuts it back.
class Output
{
public:
    Output(ZByteArray &json, zint64 expected) : m_json(json)
    {
        const int used = json.size();
        m_p = m_end = nullptr;
        open(used, expected);
    }

    // Makes room for n more bytes.
    inline char *room(zint64 n)
    {
        if (m_end - m_p < n)
            open(int(m_p - m_json.data()), n);
        return m_p;
    }
    inline void advance(char *p) { m_p = p; }

    inline void put(char c) { *room(1) = c; ++m_p; }
    template <int N>
    inline void put(const char (&text)[N])
    {
        std::memcpy(room(N - 1), text, N - 1);
        m_p += N - 1;
    }

    void finish() { m_json.resize(int(m_p - m_json.constData())); }

private:
    void open(int used, zint64 n)
    {
        zint64 wanted = zint64(used) + n;
        if (wanted > INT_MAX - 1)
            zBadAlloc();
        const zint64 doubled = 2 * zint64(m_json.size());
        if (doubled > wanted)
            wanted = doubled > INT_MAX - 1 ? INT_MAX - 1 : doubled;
        // Reserved, so that cutting back at the end keeps the block.
        m_json.reserve(int(wanted));
        m_json.resize(int(wanted));
        m_p = m_json.data() + used;
        m_end = m_json.data() + m_json.size();
    }

    ZByteArray &m_json;
    char *m_p;
    char *m_end;
};

void writeString(Output &out, const char *text, bool latin1)
{
    if (latin1) {
        const Latin1Text t(text);
        char *p = out.room(6 * zint64(t.length()) + 2);
        *p++ = '"';
        p = escapeLatin1(p, reinterpret_cast<const uchar *>(t.data()), t.length());
        *p++ = '"';
        out.advance(p);
    } else {
        const Utf16Text t(text);
        char *p = out.room(6 * zint64(t.length()) + 2);
        *p++ = '"';
        p = escapeUtf16(p, t.data(), t.length());
        *p++ = '"';
        out.advance(p);
    }
}

inline void writeIndent(Output &out, int indent)
{
    if (indent > 0) {
        char *p = out.room(4 * zint64(indent));
        std::memset(p, ' ', size_t(4 * indent));
        out.advance(p + 4 * indent);
    }
}

void writeArrayContent(Output &out, const Array *a, int indent, bool compact);
void writeObjectContent(Output &out, const Object *o, int indent, bool compact);

void writeValue(Output &out, const Base *b, const Value &v, int indent, bool compact)
{
    switch (v.type()) {
    case ZJsonValue::Bool:
        if (v.toBoolean())
            out.put("true");
        else
            out.put("false");
        break;
    case ZJsonValue::Double:
        if (v.latinOrIntValue()) {
            // Small integers print the same as their double in 'g' form.
            out.advance(Writer::formatInteger(out.room(Writer::MaxIntegerLength), v.intValue()));
        } else {
            double d;
            std::memcpy(&d, reinterpret_cast<const char *>(b) + v.value(), 8);
            if (std::isfinite(d))
                out.advance(Writer::formatDouble(out.room(Writer::MaxDoubleLength), d));
            else
                out.put("null");
        }
        break;
    case ZJsonValue::String:
        writeString(out, reinterpret_cast<const char *>(b) + v.value(), v.latinOrIntValue());
        break;
    case ZJsonValue::Array:
        if (compact)
            out.put('[');
        else
            out.put("[\n");
        writeArrayContent(out, reinterpret_cast<const Array *>(reinterpret_cast<const char *>(b) + v.value()),
                          indent + (compact ? 0 : 1), compact);
        writeIndent(out, indent);
        out.put(']');
        break;
    case ZJsonValue::Object:
        if (compact)
            out.put('{');
        else
            out.put("{\n");
        writeObjectContent(out, reinterpret_cast<const Object *>(reinterpret_cast<const char *>(b) + v.value()),
                           indent + (compact ? 0 : 1), compact);
        writeIndent(out, indent);
        out.put('}');
        break;
    default:
        out.put("null");
        break;
    }
}

void writeArrayContent(Output &out, const Array *a, int indent, bool compact)
{
    if (!a || !a->length())
        return;
    const uint n = a->length();
    for (uint i = 0; i < n; ++i) {
        writeIndent(out, indent);
        writeValue(out, a, a->slotAt(int(i)), indent, compact);
        if (i + 1 == n) {
            if (!compact)
                out.put('\n');
            break;
        }
        if (compact)
            out.put(',');
        else
            out.put(",\n");
    }
}

void writeObjectContent(Output &out, const Object *o, int indent, bool compact)
{
    if (!o || !o->length())
        return;
    const uint n = o->length();
    for (uint i = 0; i < n; ++i) {
        const Entry *e = o->entryAt(int(i));
        writeIndent(out, indent);
        writeString(out, e->keyData(), e->value.latinKey());
        if (compact)
            out.put(':');
        else
            out.put(": ");
        writeValue(out, o, e->value, indent, compact);
        if (i + 1 == n) {
            if (!compact)
                out.put('\n');
            break;
        }
        if (compact)
            out.put(',');
        else
            out.put(",\n");
    }
}

} // namespace

char *Writer::formatInteger(char *out, int value)
{
    char digits[MaxIntegerLength];
    char *d = digits + sizeof(digits);
    uint magnitude = value < 0 ? 0u - uint(value) : uint(value);
    do {
        *--d = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0)
        *out++ = '-';
    const size_t n = size_t(digits + sizeof(digits) - d);
    std::memcpy(out, d, n);
    return out + n;
}

// The 'g' form with 17 significant digits in the C locale, laid out as the number
// conversions of the byte arrays do: trailing zeros dropped, the exponent form when the
// point would sit before -4 or after the 17th digit, at least two exponent digits.
char *Writer::formatDouble(char *out, double value)
{
    enum { Precision = 17 };
    int decpt = 0, sign = 0;
    char *end = nullptr, *buffer = nullptr;
    const char *digits = zdtoa(value, 2, Precision, &decpt, &sign, &end, &buffer);
    const int length = int(std::strlen(digits));
    // -0.0 prints without a minus.
    if (sign && value != 0.0)
        *out++ = '-';
    if (decpt != length && (decpt <= -4 || decpt > Precision)) {
        *out++ = digits[0];
        if (length > 1) {
            *out++ = '.';
            std::memcpy(out, digits + 1, size_t(length - 1));
            out += length - 1;
        }
        *out++ = 'e';
        int exp = decpt - 1;
        *out++ = exp < 0 ? '-' : '+';
        if (exp < 0)
            exp = -exp;
        if (exp < 10)
            *out++ = '0';
        out = formatInteger(out, exp);
    } else if (decpt <= 0) {
        *out++ = '0';
        *out++ = '.';
        std::memset(out, '0', size_t(-decpt));
        out += -decpt;
        std::memcpy(out, digits, size_t(length));
        out += length;
    } else if (decpt >= length) {
        std::memcpy(out, digits, size_t(length));
        out += length;
        std::memset(out, '0', size_t(decpt - length));
        out += decpt - length;
    } else {
        std::memcpy(out, digits, size_t(decpt));
        out += decpt;
        *out++ = '.';
        std::memcpy(out, digits + decpt, size_t(length - decpt));
        out += length - decpt;
    }
    std::free(buffer);
    return out;
}

ZByteArray Writer::escapeText(const ZString &s)
{
    ZByteArray out(int(6 * zint64(s.size()) > INT_MAX - 1 ? INT_MAX - 1 : 6 * zint64(s.size())), Zo::Uninitialized);
    char *end = escapeUtf16(out.data(), reinterpret_cast<const ushort *>(s.constData()), s.size());
    out.resize(int(end - out.constData()));
    out.squeeze();
    return out;
}

void Writer::valueToText(const Base *b, const Value &v, ZByteArray &json, int indent, bool compact)
{
    Output out(json, 64);
    writeValue(out, b, v, indent, compact);
    out.finish();
}

void Writer::arrayContentToText(const Array *a, ZByteArray &json, int indent, bool compact)
{
    Output out(json, a ? zint64(a->size) : 16);
    writeArrayContent(out, a, indent, compact);
    out.finish();
}

void Writer::objectContentToText(const Object *o, ZByteArray &json, int indent, bool compact)
{
    Output out(json, o ? zint64(o->size) : 16);
    writeObjectContent(out, o, indent, compact);
    out.finish();
}

namespace {

// The text of an array or object document: its brackets around its content.
template <typename Container, typename WriteContent>
void containerToText(const Container *c, ZByteArray &json, int indent, bool compact, char open,
                     char close, WriteContent writeContent)
{
    Output out(json, c ? zint64(c->size) : 16);
    out.put(open);
    if (!compact)
        out.put('\n');
    writeContent(out, c, indent + (compact ? 0 : 1), compact);
    writeIndent(out, indent);
    out.put(close);
    if (!compact)
        out.put('\n');
    out.finish();
}

} // namespace

void Writer::objectToText(const Object *o, ZByteArray &json, int indent, bool compact)
{
    containerToText(o, json, indent, compact, '{', '}', writeObjectContent);
}

void Writer::arrayToText(const Array *a, ZByteArray &json, int indent, bool compact)
{
    containerToText(a, json, indent, compact, '[', ']', writeArrayContent);
}

} // namespace ZJsonPrivate

using ZJsonPrivate::Writer;

ZDebug operator<<(ZDebug dbg, const ZJsonDocument &o)
{
    if (!o.d) {
        dbg << "ZJsonDocument()";
        return dbg;
    }
    ZByteArray json;
    const ZJsonPrivate::Base *root = o.d->root();
    if (root->isArray())
        Writer::arrayToText(static_cast<const ZJsonPrivate::Array *>(root), json, 0, true);
    else
        Writer::objectToText(static_cast<const ZJsonPrivate::Object *>(root), json, 0, true);
    dbg.nospace() << "ZJsonDocument(" << json.constData() << ')';
    return dbg.space();
}

ZDebug operator<<(ZDebug dbg, const ZJsonObject &o)
{
    if (!o.o) {
        dbg << "ZJsonObject()";
        return dbg;
    }
    ZByteArray json;
    Writer::objectToText(o.o, json, 0, true);
    dbg.nospace() << "ZJsonObject(" << json.constData() << ')';
    return dbg.space();
}

ZDebug operator<<(ZDebug dbg, const ZJsonArray &a)
{
    if (!a.a) {
        dbg << "ZJsonArray()";
        return dbg;
    }
    ZByteArray json;
    Writer::arrayToText(a.a, json, 0, true);
    dbg.nospace() << "ZJsonArray(" << json.constData() << ')';
    return dbg.space();
}

ZDebug operator<<(ZDebug dbg, const ZJsonValue &o)
{
    switch (o.t) {
    case ZJsonValue::Undefined:
        dbg.nospace() << "ZJsonValue(undefined)";
        break;
    case ZJsonValue::Null:
        dbg.nospace() << "ZJsonValue(null)";
        break;
    case ZJsonValue::Bool:
        dbg.nospace() << "ZJsonValue(bool, " << o.toBool() << ')';
        break;
    case ZJsonValue::Double:
        dbg.nospace() << "ZJsonValue(double, " << o.toDouble() << ')';
        break;
    case ZJsonValue::String:
        dbg.nospace() << "ZJsonValue(string, " << o.toString() << ')';
        break;
    case ZJsonValue::Array:
        dbg.nospace() << "ZJsonValue(array, ";
        dbg << o.toArray();
        dbg.nospace() << ')';
        break;
    case ZJsonValue::Object:
        dbg.nospace() << "ZJsonValue(object, ";
        dbg << o.toObject();
        dbg.nospace() << ')';
        break;
    }
    return dbg.space();
}
