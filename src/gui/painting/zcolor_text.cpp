// Colour names and the # syntax, the data-stream form and the debug form.

#include "gui/painting/zcolor.h"
#include "gui/painting/zcolor_p.h"

#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/text/zstringlist.h"
#include "gui/kernel/zguivariant_p.h"

#include <cstring>

namespace {

const ZGuiVariant::Registrar<ZColor> colorRow;

int hexDigit(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Two digits at p as one byte, -1 when either is not a digit.
int hexByte(const unsigned char *p)
{
    const int hi = hexDigit(p[0]);
    const int lo = hexDigit(p[1]);
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

// The digits after '#', len of them.
bool parseHex(const unsigned char *d, int len, ZRgb *rgb)
{
    int a = 255, r, g, b;
    switch (len) {
    case 3:
        r = hexDigit(d[0]);
        g = hexDigit(d[1]);
        b = hexDigit(d[2]);
        if (r < 0 || g < 0 || b < 0)
            return false;
        r *= 17;
        g *= 17;
        b *= 17;
        break;
    case 6:
        r = hexByte(d);
        g = hexByte(d + 2);
        b = hexByte(d + 4);
        break;
    case 8:
        a = hexByte(d);
        r = hexByte(d + 2);
        g = hexByte(d + 4);
        b = hexByte(d + 6);
        break;
    case 9: // only the first two digits of each group count
        r = hexByte(d);
        g = hexByte(d + 3);
        b = hexByte(d + 6);
        break;
    case 12:
        r = hexByte(d);
        g = hexByte(d + 4);
        b = hexByte(d + 8);
        break;
    default:
        return false;
    }
    if (a < 0 || r < 0 || g < 0 || b < 0)
        return false;
    *rgb = zRgba(r, g, b, a);
    return true;
}

// A name already without spaces and tabs, in lower case.
bool lookupName(const char *name, ZRgb *rgb)
{
    int lo = 0, hi = zo_color_name_count;
    while (lo < hi) { // first entry not less than name
        const int mid = (lo + hi) / 2;
        if (std::strcmp(zo_color_names[mid].name, name) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < zo_color_name_count && std::strcmp(zo_color_names[lo].name, name) == 0) {
        *rgb = zo_color_names[lo].value;
        return true;
    }
    return false;
}

// Strips spaces and tabs and folds ASCII letters to lower case; the table is ASCII, so no
// other byte can match.
template <typename Char, typename Code>
bool getNamedRgb(const Char *name, int len, Code code, ZRgb *rgb)
{
    if (len > 255)
        return false;
    char buf[256];
    int pos = 0;
    for (int i = 0; i < len; ++i) {
        const unsigned c = code(name[i]);
        if (c == ' ' || c == '\t')
            continue;
        const unsigned char byte = c > 0xff ? '?' : (unsigned char)c;
        buf[pos++] = char(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
    }
    buf[pos] = '\0';
    return lookupName(buf, rgb);
}

} // namespace

bool zo_get_hex_rgb(const char *name, ZRgb *rgb)
{
    if (!name || name[0] != '#')
        return false;
    const size_t len = std::strlen(name);
    if (len > 13)
        return false;
    return parseHex(reinterpret_cast<const unsigned char *>(name) + 1, int(len) - 1, rgb);
}

bool zo_get_hex_rgb(const ZChar *str, int len, ZRgb *rgb)
{
    if (len > 13 || len < 1 || str[0] != ZLatin1Char('#'))
        return false;
    unsigned char buf[13];
    for (int i = 1; i < len; ++i) {
        const ushort u = str[i].unicode();
        buf[i - 1] = u > 0xff ? '?' : (unsigned char)u;
    }
    return parseHex(buf, len - 1, rgb);
}

bool zo_get_named_rgb(const ZChar *name, int len, ZRgb *rgb)
{
    return getNamedRgb(name, len, [](ZChar c) { return unsigned(c.unicode()); }, rgb);
}

bool zo_get_named_rgb(const char *name, ZRgb *rgb)
{
    const size_t len = std::strlen(name);
    if (len > 255)
        return false;
    return getNamedRgb(name, int(len), [](char c) { return unsigned((unsigned char)c); }, rgb);
}

ZRgb zo_get_named_rgb(const char *name)
{
    ZRgb rgb = 0;
    return zo_get_named_rgb(name, &rgb) ? rgb : 0;
}

ZStringList zo_get_colornames()
{
    ZStringList names;
    names.reserve(zo_color_name_count);
    for (int i = 0; i < zo_color_name_count; ++i)
        names.append(ZString::fromLatin1(zo_color_names[i].name));
    return names;
}

ZStringList ZColor::colorNames()
{
    return zo_get_colornames();
}

bool ZColor::setColorFromString(const ZString &name)
{
    if (name.isEmpty()) {
        invalidate();
        return true;
    }
    ZRgb rgb = 0;
    const bool ok = name.startsWith(ZLatin1Char('#'))
                        ? zo_get_hex_rgb(name.constData(), name.size(), &rgb)
                        : zo_get_named_rgb(name.constData(), name.size(), &rgb);
    if (ok)
        setRgba(rgb);
    else
        invalidate();
    return ok;
}

void ZColor::setNamedColor(const ZString &name)
{
    setColorFromString(name);
}

bool ZColor::isValidColor(const ZString &name)
{
    return !name.isEmpty() && ZColor().setColorFromString(name);
}

ZString ZColor::name(NameFormat format) const
{
    switch (format) {
    case HexRgb:
        return ZString::asprintf("#%02x%02x%02x", red(), green(), blue());
    case HexArgb:
        return ZString::asprintf("#%02x%02x%02x%02x", alpha(), red(), green(), blue());
    }
    return ZString();
}

namespace {

constexpr zuint32 invalidStreamValue = 0x49000000;

// Version 1 streams hold the red and blue bytes exchanged.
zuint32 swapRedBlue(zuint32 p)
{
    return (p & 0xff00ff00) | ((p & 0xff) << 16) | ((p & 0xffffff) >> 16);
}

} // namespace

ZDataStream &operator<<(ZDataStream &stream, const ZColor &color)
{
    if (stream.version() < 7) {
        if (!color.isValid())
            return stream << invalidStreamValue;
        zuint32 p = color.rgb();
        if (stream.version() == 1)
            p = swapRedBlue(p);
        return stream << p;
    }
    stream << zint8(color.cspec) << zuint16(color.ct.array[0]) << zuint16(color.ct.array[1])
           << zuint16(color.ct.array[2]) << zuint16(color.ct.array[3])
           << zuint16(color.ct.array[4]);
    return stream;
}

ZDataStream &operator>>(ZDataStream &stream, ZColor &color)
{
    if (stream.version() < 7) {
        zuint32 p = 0;
        stream >> p;
        if (p == invalidStreamValue) {
            color.invalidate();
            return stream;
        }
        if (stream.version() == 1)
            p = swapRedBlue(p);
        color.setRgb(ZRgb(p));
        return stream;
    }
    // The colour-model byte is kept as written, even one no model has, so writing the colour
    // back reproduces the stream.
    zint8 spec = 0;
    zuint16 a = 0, c1 = 0, c2 = 0, c3 = 0, c4 = 0;
    stream >> spec >> a >> c1 >> c2 >> c3 >> c4;
    color.cspec = ZColor::Spec(spec);
    color.ct.array[0] = a;
    color.ct.array[1] = c1;
    color.ct.array[2] = c2;
    color.ct.array[3] = c3;
    color.ct.array[4] = c4;
    return stream;
}

ZDebug operator<<(ZDebug dbg, const ZColor &c)
{
    const bool spaces = dbg.autoInsertSpaces();
    dbg.nospace();
    switch (c.spec()) {
    case ZColor::Rgb:
        dbg << "ZColor(ARGB " << c.alphaF() << ", " << c.redF() << ", " << c.greenF() << ", "
            << c.blueF() << ')';
        break;
    case ZColor::Hsv:
        dbg << "ZColor(AHSV " << c.alphaF() << ", " << c.hueF() << ", " << c.saturationF()
            << ", " << c.valueF() << ')';
        break;
    case ZColor::Cmyk:
        dbg << "ZColor(ACMYK " << c.alphaF() << ", " << c.cyanF() << ", " << c.magentaF()
            << ", " << c.yellowF() << ", " << c.blackF() << ')';
        break;
    case ZColor::Hsl:
        dbg << "ZColor(AHSL " << c.alphaF() << ", " << c.hslHueF() << ", "
            << c.hslSaturationF() << ", " << c.lightnessF() << ')';
        break;
    default:
        dbg << "ZColor(Invalid)";
        break;
    }
    dbg.setAutoInsertSpaces(spaces);
    return dbg.maybeSpace();
}
