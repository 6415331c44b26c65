// JSON text writer and the debug output of the JSON classes.
//
// Escaping writes into raw room opened at the end of the output (6 bytes per code unit,
// the longest expansion) and cuts the output back afterwards, so that no text is
// converted to a ZString on the way.

#include "corelib/json/zjsonwriter_p.h"

#include "corelib/io/zdebug.h"
#include "corelib/json/zjsonarray.h"
#include "corelib/json/zjsondocument.h"
#include "corelib/json/zjsonobject.h"
#include "corelib/json/zjsonvalue.h"

#include <cmath>
#include <cstring>

namespace ZJsonPrivate {

namespace {

const char hexDigits[] = "0123456789abcdef";

// Escapes one unit below 0x80; returns the new write position.
inline char *escapeAscii(char *out, uint u)
{
    if (u >= 0x20 && u != '"' && u != '\\') {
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
        if (u < 0x80) {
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
        if (u < 0x80) {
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

// Opens room for n code units at the end of json; returns where to write.
char *openRoom(ZByteArray &json, int n)
{
    const int old = json.size();
    const zint64 wanted = zint64(old) + 6 * zint64(n);
    if (wanted > json.capacity()) {
        const zint64 grown = 2 * zint64(json.capacity());
        json.reserve(int(wanted > grown ? wanted : grown));
    }
    json.resize(int(wanted));
    return json.data() + old;
}

void closeRoom(ZByteArray &json, const char *end)
{
    json.resize(int(end - json.constData()));
}

void appendLatin1(ZByteArray &json, const Latin1Text &t)
{
    char *out = openRoom(json, t.length());
    closeRoom(json, escapeLatin1(out, reinterpret_cast<const uchar *>(t.data()), t.length()));
}

void appendUtf16(ZByteArray &json, const Utf16Text &t)
{
    const int n = t.length();
    char *out = openRoom(json, n);
    closeRoom(json, escapeUtf16(out, t.data(), n));
}

inline void appendIndent(ZByteArray &json, int indent)
{
    if (indent > 0) {
        const int old = json.size();
        json.resize(old + 4 * indent);
        std::memset(json.data() + old, ' ', size_t(4 * indent));
    }
}

} // namespace

ZByteArray Writer::escapeText(const ZString &s)
{
    ZByteArray out;
    char *p = openRoom(out, s.size());
    closeRoom(out, escapeUtf16(p, reinterpret_cast<const ushort *>(s.constData()), s.size()));
    out.squeeze();
    return out;
}

void Writer::valueToText(const Base *b, const Value &v, ZByteArray &json, int indent,
                         bool compact)
{
    switch (v.type()) {
    case ZJsonValue::Bool:
        json += v.toBoolean() ? "true" : "false";
        break;
    case ZJsonValue::Double:
        if (v.latinOrIntValue()) {
            // Small integers print the same as their double in 'g' form.
            json += ZByteArray::number(v.intValue());
        } else {
            double d;
            std::memcpy(&d, reinterpret_cast<const char *>(b) + v.value(), 8);
            if (std::isfinite(d))
                json += ZByteArray::number(d, 'g', 17);
            else
                json += "null";
        }
        break;
    case ZJsonValue::String: {
        const char *text = reinterpret_cast<const char *>(b) + v.value();
        json += '"';
        if (v.latinOrIntValue())
            appendLatin1(json, Latin1Text(text));
        else
            appendUtf16(json, Utf16Text(text));
        json += '"';
        break;
    }
    case ZJsonValue::Array:
        json += compact ? "[" : "[\n";
        arrayContentToText(reinterpret_cast<const Array *>(reinterpret_cast<const char *>(b) + v.value()), json,
                           indent + (compact ? 0 : 1), compact);
        appendIndent(json, indent);
        json += ']';
        break;
    case ZJsonValue::Object:
        json += compact ? "{" : "{\n";
        objectContentToText(reinterpret_cast<const Object *>(reinterpret_cast<const char *>(b) + v.value()), json,
                            indent + (compact ? 0 : 1), compact);
        appendIndent(json, indent);
        json += '}';
        break;
    default:
        json += "null";
        break;
    }
}

void Writer::arrayContentToText(const Array *a, ZByteArray &json, int indent, bool compact)
{
    if (!a || !a->length())
        return;
    const uint n = a->length();
    for (uint i = 0; i < n; ++i) {
        appendIndent(json, indent);
        valueToText(a, a->slotAt(int(i)), json, indent, compact);
        if (i + 1 == n) {
            if (!compact)
                json += '\n';
            break;
        }
        json += compact ? "," : ",\n";
    }
}

void Writer::objectContentToText(const Object *o, ZByteArray &json, int indent, bool compact)
{
    if (!o || !o->length())
        return;
    const uint n = o->length();
    for (uint i = 0; i < n; ++i) {
        const Entry *e = o->entryAt(int(i));
        appendIndent(json, indent);
        json += '"';
        if (e->value.latinKey())
            appendLatin1(json, e->latinKey());
        else
            appendUtf16(json, e->utf16Key());
        json += compact ? "\":" : "\": ";
        valueToText(o, e->value, json, indent, compact);
        if (i + 1 == n) {
            if (!compact)
                json += '\n';
            break;
        }
        json += compact ? "," : ",\n";
    }
}

void Writer::objectToText(const Object *o, ZByteArray &json, int indent, bool compact)
{
    json.reserve(json.size() + (o ? int(o->size) : 16));
    json += compact ? "{" : "{\n";
    objectContentToText(o, json, indent + (compact ? 0 : 1), compact);
    appendIndent(json, indent);
    json += compact ? "}" : "}\n";
}

void Writer::arrayToText(const Array *a, ZByteArray &json, int indent, bool compact)
{
    json.reserve(json.size() + (a ? int(a->size) : 16));
    json += compact ? "[" : "[\n";
    arrayContentToText(a, json, indent + (compact ? 0 : 1), compact);
    appendIndent(json, indent);
    json += compact ? "]" : "]\n";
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
