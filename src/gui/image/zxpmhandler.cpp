#include "gui/image/zxpmhandler_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/ziodevice.h"
#include "corelib/io/ztextstream.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/text/zregexp.h"
#include "corelib/tools/zsize.h"
#include "gui/image/zimage.h"
#include "gui/painting/zcolor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// Looks up a lower-case name with its spaces removed in the X colour database table.
bool xpmNamedColor(const ZByteArray &name, ZRgb *rgb)
{
    const ZXpmColorName *begin = zxpm_color_names;
    const ZXpmColorName *end = zxpm_color_names + zxpm_color_name_count;
    const char *key = name.constData();
    const ZXpmColorName *it = std::lower_bound(begin, end, key,
        [](const ZXpmColorName &row, const char *k) { return std::strcmp(row.name, k) < 0; });
    if (it == end || std::strcmp(it->name, key) != 0 || int(std::strlen(key)) != name.size())
        return false;
    *rgb = it->value;
    return true;
}

// Keys compare by this hash, so of a longer key only its last four characters count.
inline unsigned keyHash(const char *s, int len)
{
    unsigned h = 0;
    for (int i = 0; i < len; ++i)
        h = h * 256 + static_cast<unsigned char>(s[i]);
    return h;
}

// The next string of the array or of the device; false when the device has no more.
bool readXpmString(ZIODevice *device, const char *const *source, int &index, ZByteArray &buf,
                   ZByteArray &out)
{
    if (source) {
        out = ZByteArray(source[index++]);
        return true;
    }
    out.clear();
    bool inString = false;
    for (;;) {
        if (buf.isEmpty()) {
            buf.resize(2048);
            const zint64 n = device->read(buf.data(), buf.size());
            if (n <= 0) {
                buf.clear();
                return false;
            }
            buf.resize(int(n));
        }
        const char *data = buf.constData();
        const int size = buf.size();
        int i = 0;
        if (!inString) {
            const char *q = static_cast<const char *>(std::memchr(data, '"', size_t(size)));
            if (!q) {
                buf.clear();
                continue;
            }
            i = int(q - data) + 1;
            inString = true;
        }
        const char *q = static_cast<const char *>(std::memchr(data + i, '"', size_t(size - i)));
        if (!q) {
            out.append(data + i, size - i);
            buf.clear();
            continue;
        }
        const int close = int(q - data);
        out.append(data + i, close - i);
        buf.remove(0, close + 1);
        return true;
    }
}

bool readXpmHeaderString(const ZByteArray &s, int &w, int &h, int &ncols, int &cpp)
{
    return std::sscanf(s.constData(), "%d %d %d %d", &w, &h, &ncols, &cpp) == 4;
}

bool isContextKey(const ZByteArray &t)
{
    return t == "c" || t == "g" || t == "g4" || t == "m" || t == "s";
}

} // namespace

bool read_xpm_body(ZIODevice *device, const char *const *source, int &index, ZByteArray &buffer,
                   int cpp, int ncols, int w, int h, ZImage &image)
{
    if (cpp < 0 || cpp > 15)
        return false;

    const bool indexed = ncols <= 256;
    if (indexed) {
        if (image.size() != ZSize(w, h) || image.format() != ZImage::Format_Indexed8) {
            image = ZImage(w, h, ZImage::Format_Indexed8);
            if (image.isNull())
                return false;
        }
        image.setColorCount(ncols);
    }

    std::unordered_map<unsigned, ZRgb> colorMap;
    bool hasTransparency = false;
    ZByteArray s;
    for (int currentColor = 0; currentColor < ncols; ++currentColor) {
        if (!readXpmString(device, source, index, buffer, s)) {
            zWarning("ZImage: XPM color line missing");
            return false;
        }
        const int keyLen = std::min(cpp, s.size());
        const unsigned key = keyHash(s.constData(), keyLen);
        const ZByteArray rest = s.mid(cpp).simplified().trimmed().toLower();
        const ZList<ZByteArray> tokens = rest.split(' ');

        int ctx = tokens.indexOf("c");
        if (ctx < 0)
            ctx = tokens.indexOf("g");
        if (ctx < 0)
            ctx = tokens.indexOf("g4");
        if (ctx < 0)
            ctx = tokens.indexOf("m");
        if (ctx < 0) {
            zWarning("ZImage: XPM color line has no color key: %s", rest.constData());
            return false;
        }
        ZByteArray value;
        for (int i = ctx + 1; i < tokens.size() && !isContextKey(tokens.at(i)); ++i)
            value += tokens.at(i);
        if (value.isEmpty()) {
            zWarning("ZImage: XPM color line has no color value: %s", rest.constData());
            return false;
        }

        if (value == "none") {
            hasTransparency = true;
            if (indexed) {
                image.setColor(currentColor, 0);
                colorMap[key] = ZRgb(currentColor);
            } else {
                colorMap[key] = 0;
            }
            continue;
        }
        // A trailing alpha part of a hexadecimal value is dropped: 8 digits keep 6.
        if (value.startsWith('#') && (value.size() - 1) % 3 != 0)
            value.truncate(((value.size() - 1) / 4) * 3 + 1);
        ZRgb c = 0;
        if (value.startsWith('#')) {
            if (!zo_get_hex_rgb(value.constData(), &c))
                c = 0;
        } else {
            // An unknown name leaves the colour black.
            xpmNamedColor(value, &c);
        }
        c |= 0xff000000u;
        if (indexed) {
            image.setColor(currentColor, c);
            colorMap[key] = ZRgb(currentColor);
        } else {
            colorMap[key] = c;
        }
    }

    if (!indexed) {
        const ZImage::Format format = hasTransparency ? ZImage::Format_ARGB32 : ZImage::Format_RGB32;
        if (image.size() != ZSize(w, h) || image.format() != format) {
            image = ZImage(w, h, format);
            if (image.isNull())
                return false;
        }
    }

    const int step = cpp > 0 ? cpp : 0;
    for (int y = 0; y < h; ++y) {
        if (!readXpmString(device, source, index, buffer, s)) {
            zWarning("ZImage: XPM pixels missing on image line %d", y);
            return false;
        }
        const char *p = s.constData();
        const int len = s.size();
        int pos = 0;
        int x = 0;
        uchar *line8 = indexed ? image.scanLine(y) : nullptr;
        ZRgb *line32 = indexed ? nullptr : reinterpret_cast<ZRgb *>(image.scanLine(y));
        for (; x < w && (pos < len || step == 0); ++x) {
            // A short last group is no key: it gets 0 like any unknown characters.
            ZRgb v = 0;
            if (pos + step <= len) {
                const auto it = colorMap.find(keyHash(p + pos, step));
                if (it != colorMap.end())
                    v = it->second;
            }
            pos += step;
            if (indexed)
                line8[x] = uchar(v & 0xff);
            else
                line32[x] = v;
        }
        if (x < w) {
            zWarning("ZImage: XPM pixels missing on image line %d (possibly a C++ trigraph).", y);
            if (indexed)
                std::memset(line8 + x, 0, size_t(w - x));
            else
                std::fill(line32 + x, line32 + w, ZRgb(0));
        }
    }

    if (device) {
        // Give back what was read ahead, then skip to the end of the array's closing line.
        for (int i = buffer.size() - 1; i >= 0; --i)
            device->ungetChar(buffer.at(i));
        buffer.clear();
        char c = 0;
        while (device->getChar(&c) && c != ';') {
        }
        while (device->getChar(&c) && c != '\n') {
        }
    }
    return true;
}

bool read_xpm_array(const char *const *source, ZImage &image)
{
    if (!source)
        return true;
    ZByteArray buffer;
    int index = 0;
    ZByteArray header;
    readXpmString(nullptr, source, index, buffer, header);
    int w = 0, h = 0, ncols = 0, cpp = 0;
    if (!readXpmHeaderString(header, w, h, ncols, cpp))
        return false;
    return read_xpm_body(nullptr, source, index, buffer, cpp, ncols, w, h, image);
}

ZXpmHandler::ZXpmHandler()
    : state(Ready), width(0), height(0), ncols(0), cpp(0), index(0)
{
}

bool ZXpmHandler::readHeader()
{
    state = Error;
    ZByteArray s;
    if (!readXpmString(device(), nullptr, index, buffer, s))
        return false;
    if (!readXpmHeaderString(s, width, height, ncols, cpp))
        return false;
    state = ReadHeader;
    return true;
}

bool ZXpmHandler::readImage(ZImage *image)
{
    if (state == Error)
        return false;
    if (state == Ready && !readHeader())
        return false;
    if (!read_xpm_body(device(), nullptr, index, buffer, cpp, ncols, width, height, *image)) {
        state = Error;
        return false;
    }
    state = Ready;
    return true;
}

bool ZXpmHandler::canRead() const
{
    if (state == Ready && !canRead(device()))
        return false;
    if (state != Error) {
        setFormat("xpm");
        return true;
    }
    return false;
}

bool ZXpmHandler::canRead(ZIODevice *device)
{
    if (!device) {
        zWarning("ZXpmHandler::canRead() called with no device");
        return false;
    }
    char head[6];
    if (device->peek(head, sizeof(head)) != sizeof(head))
        return false;
    return std::memcmp(head, "/* XPM", 6) == 0;
}

bool ZXpmHandler::read(ZImage *image)
{
    if (!canRead())
        return false;
    return readImage(image);
}

namespace {

const char xpmAlphabet[] = ".#abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// The name of colour number n, cpp characters. The first colour would start with "..";
// it swaps with number 3408 so that it starts with "Zo" instead.
void xpmColorName(char *out, unsigned n, int cpp)
{
    if (cpp == 1) {
        out[0] = xpmAlphabet[n % 64];
        return;
    }
    if (cpp >= 4) {
        out[3] = xpmAlphabet[n % 64];
        n /= 64;
    }
    if (cpp >= 3) {
        out[2] = xpmAlphabet[n % 64];
        n /= 64;
    }
    if (n == 0)
        n = 3408;
    else if (n == 3408)
        n = 0;
    out[1] = xpmAlphabet[n % 64];
    out[0] = xpmAlphabet[(n / 64) % 64];
}

ZString xpmBaseName(const ZString &name)
{
    if (name.isEmpty())
        return ZString::fromLatin1("dummy");
    ZString s = name;
    int i = s.lastIndexOf(ZLatin1Char('/'));
    if (i >= 0)
        s = s.mid(i);
    i = s.lastIndexOf(ZLatin1Char('\\'));
    if (i >= 0)
        s = s.mid(i);
    ZRegExp rx(ZString::fromLatin1("[a-zA-Z][a-zA-Z0-9_]*"));
    const int at = rx.indexIn(s);
    if (at < 0)
        return ZString::fromLatin1("dummy");
    return s.mid(at, rx.matchedLength());
}

} // namespace

bool ZXpmHandler::write(const ZImage &sourceImage)
{
    ZIODevice *dev = device();
    if (!dev || !dev->isWritable())
        return false;

    ZImage image;
    const ZImage::Format f = sourceImage.format();
    if (f == ZImage::Format_RGB32 || f == ZImage::Format_ARGB32
        || f == ZImage::Format_ARGB32_Premultiplied)
        image = sourceImage;
    else
        image = sourceImage.convertToFormat(ZImage::Format_RGB32);

    const int w = image.width();
    const int h = image.height();

    // Distinct values sorted, which is also the order the colours are listed in.
    std::vector<ZRgb> values;
    values.reserve(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const ZRgb *line = reinterpret_cast<const ZRgb *>(image.constScanLine(y));
        values.insert(values.end(), line, line + w);
    }
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    const size_t ncolors = values.size();
    // Four characters of a 64-letter alphabet name no more colours than this.
    if (ncolors > 16777216u) {
        zWarning("ZXpmHandler::write: an image with more than 16777216 colours cannot be written");
        return false;
    }

    // Numbers by first appearance, top to bottom and left to right.
    std::vector<unsigned> number(ncolors, ~0u);
    unsigned next = 0;
    for (int y = 0; y < h; ++y) {
        const ZRgb *line = reinterpret_cast<const ZRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const size_t k = size_t(std::lower_bound(values.begin(), values.end(), line[x]) - values.begin());
            if (number[k] == ~0u)
                number[k] = next++;
        }
    }

    int cpp = 1;
    for (size_t n = ncolors; n > 64; n /= 64)
        ++cpp;

    std::vector<char> names(ncolors * size_t(cpp));
    for (size_t k = 0; k < ncolors; ++k)
        xpmColorName(&names[k * size_t(cpp)], number[k], cpp);

    ZTextStream s(dev);
    s << "/* XPM */\n"
      << "static char *" << xpmBaseName(fileName) << "[]={\n"
      << '"' << w << ' ' << h << ' ' << int(ncolors) << ' ' << cpp << '"';

    const bool rgb32 = image.format() == ZImage::Format_RGB32;
    char buf[64];
    for (size_t k = 0; k < ncolors; ++k) {
        const ZRgb c = values[k];
        ZByteArray nm(&names[k * size_t(cpp)], cpp);
        if (!rgb32 && zAlpha(c) == 0)
            std::snprintf(buf, sizeof buf, "%s c None", nm.constData());
        else
            std::snprintf(buf, sizeof buf, "%s c #%02x%02x%02x", nm.constData(), zRed(c), zGreen(c), zBlue(c));
        s << ",\n\"" << buf << '"';
    }

    ZByteArray row;
    for (int y = 0; y < h; ++y) {
        const ZRgb *line = reinterpret_cast<const ZRgb *>(image.constScanLine(y));
        row.clear();
        row += ",\n\"";
        for (int x = 0; x < w; ++x) {
            const size_t k = size_t(std::lower_bound(values.begin(), values.end(), line[x]) - values.begin());
            row.append(&names[k * size_t(cpp)], cpp);
        }
        row += '"';
        s << row;
    }
    s << "};\n";
    s.flush();
    return s.status() == ZTextStream::Good;
}

ZByteArray ZXpmHandler::name() const
{
    return "xpm";
}

ZVariant ZXpmHandler::option(ImageOption option) const
{
    if (option == Name)
        return fileName;
    if (option != Size && option != ImageFormat)
        return ZVariant();
    if (state == Error)
        return ZVariant();
    if (state == Ready && !const_cast<ZXpmHandler *>(this)->readHeader())
        return ZVariant();
    if (option == Size)
        return ZSize(width, height);
    // Telling RGB32 from ARGB32 would mean reading the colours.
    return int(ncols <= 256 ? ZImage::Format_Indexed8 : ZImage::Format_Invalid);
}

void ZXpmHandler::setOption(ImageOption option, const ZVariant &value)
{
    if (option == Name)
        fileName = value.toString();
}

bool ZXpmHandler::supportsOption(ImageOption option) const
{
    return option == Name || option == Size || option == ImageFormat;
}
