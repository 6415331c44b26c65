#include "gui/image/zppmhandler_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/ziodevice.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zsize.h"
#include "gui/image/zimage.h"
#include "gui/image/zimagehandlerutil_p.h"
#include "gui/painting/zcolor.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Larger numbers read as this, so sample arithmetic can never overflow; header values
// above 32767 are refused anyway.
constexpr int PPM_NUMBER_LIMIT = 65535;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void discardComment(ZIODevice *d)
{
    char buf[100];
    d->readLine(buf, 100);
}

// One decimal number; -1 when none. Consumes exactly one character after the digits.
int readNumber(ZIODevice *d)
{
    int value = -1;
    char c;
    while (d->getChar(&c)) {
        if (value < 0) {
            if (isSpace(c))
                continue;
            if (c == '#') {
                discardComment(d);
                continue;
            }
            if (c < '0' || c > '9')
                return -1;
            value = c - '0';
        } else {
            if (c >= '0' && c <= '9') {
                value = value * 10 + (c - '0');
                if (value > PPM_NUMBER_LIMIT)
                    value = PPM_NUMBER_LIMIT;
                continue;
            }
            if (c == '#')
                discardComment(d);
            return value;
        }
    }
    return value;
}

// A 16-bit sample scaled down to 8 bits against the maximum.
int scaleWide(int v, int maximum)
{
    const int r = int(((zint64(v) + 1) * 256) / (zint64(maximum) + 1)) - 1;
    return r < 0 ? 0 : r;
}

bool readBody(ZIODevice *d, char type, int w, int h, int mcc, ZImage &image)
{
    int nbits;
    ZImage::Format format;
    switch (type) {
    case '1':
    case '4':
        nbits = 1;
        format = ZImage::Format_Mono;
        break;
    case '2':
    case '5':
        nbits = 8;
        format = ZImage::Format_Indexed8;
        break;
    default:
        nbits = 32;
        format = ZImage::Format_RGB32;
        break;
    }
    const bool raw = type >= '4';
    const int maxc = mcc > 255 ? 255 : mcc;

    // A short raw row fails the read anyway: fail before allocating for rows that are not there.
    if (raw && !d->isSequential()) {
        const zint64 rowLen = type == '6' ? zint64(w) * (mcc < 256 ? 3 : 6)
            : type == '5' && mcc > 255 ? zint64(w) * 2 : (zint64(nbits) * w + 7) / 8;
        if (rowLen * h > d->size() - d->pos())
            return false;
    }
    // Text that ends early reads as -1 samples and still succeeds, but a header alone must not
    // make us allocate and read millions of them: each sample takes at least a digit and a
    // separator, so beyond 1 MiB of text the data present must hold a 64th of it.
    if (!raw && !d->isSequential()) {
        const zint64 textLen = zint64(w) * h * (type == '3' ? 3 : 1) * 2;
        if (!zo_declaredDataCanBack(textLen, d->size() - d->pos()))
            return false;
    }

    if (image.size() != ZSize(w, h) || image.format() != format) {
        image = ZImage(w, h, format);
        if (image.isNull())
            return false;
    }

    const int pbm_bpl = (nbits * w + 7) / 8;

    if (raw) {
        if (type == '6') {
            const int bytesPerPixel = mcc < 256 ? 3 : 6;
            const zint64 rowLen = zint64(w) * bytesPerPixel;
            std::vector<uchar> buf(static_cast<size_t>(rowLen));
            for (int y = 0; y < h; ++y) {
                if (d->read(reinterpret_cast<char *>(buf.data()), rowLen) != rowLen)
                    return false;
                ZRgb *p = reinterpret_cast<ZRgb *>(image.scanLine(y));
                const uchar *b = buf.data();
                for (int x = 0; x < w; ++x) {
                    if (bytesPerPixel == 3) {
                        p[x] = zRgb(b[0], b[1], b[2]);
                        b += 3;
                    } else {
                        const int r = scaleWide((b[0] << 8) | b[1], mcc);
                        const int g = scaleWide((b[2] << 8) | b[3], mcc);
                        const int bl = scaleWide((b[4] << 8) | b[5], mcc);
                        p[x] = zRgb(r, g, bl);
                        b += 6;
                    }
                }
            }
        } else if (type == '5' && mcc > 255) {
            // Two bytes per sample, big-endian, scaled down as in the pixel maps.
            const zint64 rowLen = zint64(w) * 2;
            std::vector<uchar> buf(static_cast<size_t>(rowLen));
            for (int y = 0; y < h; ++y) {
                if (d->read(reinterpret_cast<char *>(buf.data()), rowLen) != rowLen)
                    return false;
                uchar *p = image.scanLine(y);
                for (int x = 0; x < w; ++x) {
                    const int v = scaleWide((buf[size_t(x) * 2] << 8) | buf[size_t(x) * 2 + 1], mcc);
                    p[x] = uchar(v > maxc ? maxc : v);
                }
            }
        } else {
            for (int y = 0; y < h; ++y) {
                uchar *p = image.scanLine(y);
                if (d->read(reinterpret_cast<char *>(p), pbm_bpl) != pbm_bpl)
                    return false;
                if (type == '5') {
                    // Indexes past the grey table would be read as garbage colours.
                    for (int x = 0; x < w; ++x) {
                        if (p[x] > maxc)
                            p[x] = uchar(maxc);
                    }
                }
            }
        }
    } else {
        for (int y = 0; y < h; ++y) {
            uchar *p = image.scanLine(y);
            if (nbits == 1) {
                for (int i = 0; i < pbm_bpl; ++i) {
                    int b = 0;
                    for (int bit = 7; bit >= 0; --bit) {
                        if (i * 8 + (7 - bit) < w && (readNumber(d) & 1))
                            b |= 1 << bit;
                    }
                    p[i] = uchar(b);
                }
            } else if (nbits == 8) {
                for (int x = 0; x < w; ++x) {
                    const int n = readNumber(d);
                    int v = mcc <= 255 ? (n & 0xff) : (n * 255 / mcc) & 0xff;
                    if (v > maxc)
                        v = maxc;
                    p[x] = uchar(v);
                }
            } else {
                ZRgb *rgb = reinterpret_cast<ZRgb *>(p);
                for (int x = 0; x < w; ++x) {
                    int r = readNumber(d);
                    int g = readNumber(d);
                    int b = readNumber(d);
                    if (mcc > 255) {
                        r = r * 255 / mcc;
                        g = g * 255 / mcc;
                        b = b * 255 / mcc;
                    }
                    rgb[x] = zRgb(r, g, b);
                }
            }
        }
    }

    if (nbits == 1) {
        image.setColorCount(2);
        image.setColor(0, zRgb(255, 255, 255));
        image.setColor(1, zRgb(0, 0, 0));
    } else if (nbits == 8) {
        image.setColorCount(maxc + 1);
        for (int i = 0; i <= maxc; ++i)
            image.setColor(i, zRgb(i * 255 / maxc, i * 255 / maxc, i * 255 / maxc));
    }
    return true;
}

bool writeImage(ZIODevice *out, const ZImage &sourceImage, const ZByteArray &sourceFormat)
{
    const ZByteArray format = sourceFormat.left(3);
    const bool gray = format == "pgm";

    ZImage image;
    if (format == "pbm") {
        image = sourceImage.convertToFormat(ZImage::Format_Mono);
    } else if (sourceImage.depth() == 1) {
        image = sourceImage.convertToFormat(ZImage::Format_Indexed8);
    } else {
        image = zo_imageForThirtyTwoBitWriting(sourceImage);
    }

    const bool invertMono = image.depth() == 1 && image.colorCount() == 2
        && zGray(image.color(0)) < zGray(image.color(1));

    const int w = image.width();
    const int h = image.height();
    char header[64];
    char typeDigit;
    switch (image.depth()) {
    case 1:
        typeDigit = '4';
        break;
    case 8:
    case 32:
        typeDigit = gray ? '5' : '6';
        break;
    default:
        return false;
    }
    int len = std::snprintf(header, sizeof(header), "P%c\n%d %d\n%s", typeDigit, w, h,
                            image.depth() == 1 ? "" : "255\n");
    if (out->write(header, len) != len)
        return false;

    if (image.depth() == 1) {
        const int bpl = (w + 7) / 8;
        std::vector<char> row(static_cast<size_t>(bpl));
        for (int y = 0; y < h; ++y) {
            std::memcpy(row.data(), image.constScanLine(y), size_t(bpl));
            if (invertMono) {
                for (char &c : row)
                    c = char(~c);
            }
            if (out->write(row.data(), bpl) != bpl)
                return false;
        }
        return true;
    }

    const zint64 rowLen = gray ? zint64(w) : zint64(w) * 3;
    std::vector<uchar> row(static_cast<size_t>(rowLen));
    const ZVector<ZRgb> table = image.colorTable();
    for (int y = 0; y < h; ++y) {
        uchar *q = row.data();
        for (int x = 0; x < w; ++x) {
            ZRgb c;
            if (image.depth() == 8) {
                const uchar index = image.constScanLine(y)[x];
                c = index < table.size() ? table.at(index) : 0;
            } else {
                c = reinterpret_cast<const ZRgb *>(image.constScanLine(y))[x];
            }
            if (gray) {
                *q++ = uchar(zGray(c));
            } else {
                *q++ = uchar(zRed(c));
                *q++ = uchar(zGreen(c));
                *q++ = uchar(zBlue(c));
            }
        }
        if (out->write(reinterpret_cast<const char *>(row.data()), rowLen) != rowLen)
            return false;
    }
    return true;
}

} // namespace

ZPpmHandler::ZPpmHandler()
    : state(Ready), type(0), width(0), height(0), mcc(0)
{
}

bool ZPpmHandler::readHeader()
{
    state = Error;
    ZIODevice *d = device();
    char buf[3];
    if (d->read(buf, 3) != 3)
        return false;
    if (buf[0] != 'P' || buf[1] < '1' || buf[1] > '6' || !isSpace(buf[2]))
        return false;
    type = buf[1];
    width = readNumber(d);
    height = readNumber(d);
    if (type == '1' || type == '4')
        mcc = 1;
    else
        mcc = readNumber(d);
    if (width <= 0 || width > 32767 || height <= 0 || height > 32767 || mcc <= 0)
        return false;
    state = ReadHeader;
    return true;
}

bool ZPpmHandler::canRead() const
{
    if (state == Ready && !canRead(device(), &subType))
        return false;
    if (state != Error) {
        setFormat(subType);
        return true;
    }
    return false;
}

bool ZPpmHandler::canRead(ZIODevice *device, ZByteArray *subType)
{
    if (!device) {
        zWarning("ZPpmHandler::canRead() called with no device");
        return false;
    }
    char head[2];
    if (device->peek(head, 2) != 2 || head[0] != 'P')
        return false;
    const char *name;
    switch (head[1]) {
    case '1':
    case '4':
        name = "pbm";
        break;
    case '2':
    case '5':
        name = "pgm";
        break;
    case '3':
    case '6':
        name = "ppm";
        break;
    default:
        return false;
    }
    if (subType)
        *subType = ZByteArray(name);
    return true;
}

bool ZPpmHandler::read(ZImage *image)
{
    if (state == Error)
        return false;
    if (state == Ready && !readHeader()) {
        state = Error;
        return false;
    }
    if (!image || !readBody(device(), type, width, height, mcc, *image)) {
        state = Error;
        return false;
    }
    state = Ready;
    return true;
}

bool ZPpmHandler::write(const ZImage &image)
{
    return writeImage(device(), image, subType);
}

ZByteArray ZPpmHandler::name() const
{
    return subType.isEmpty() ? ZByteArray("ppm") : subType;
}

ZVariant ZPpmHandler::option(ImageOption option) const
{
    if (option == SubType)
        return subType;
    if (option != Size && option != ImageFormat)
        return ZVariant();
    if (state == Error)
        return ZVariant();
    if (state == Ready && !const_cast<ZPpmHandler *>(this)->readHeader())
        return ZVariant();
    if (option == Size)
        return ZSize(width, height);
    switch (type) {
    case '1':
    case '4':
        return int(ZImage::Format_Mono);
    case '2':
    case '5':
        return int(ZImage::Format_Indexed8);
    default:
        return int(ZImage::Format_RGB32);
    }
}

void ZPpmHandler::setOption(ImageOption option, const ZVariant &value)
{
    if (option == SubType)
        subType = value.toByteArray().toLower();
}

bool ZPpmHandler::supportsOption(ImageOption option) const
{
    return option == SubType || option == Size || option == ImageFormat;
}
