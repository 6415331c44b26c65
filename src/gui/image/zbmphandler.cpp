#include "gui/image/zbmphandler_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zdatastream.h"
#include "corelib/io/ziodevice.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zsize.h"
#include "gui/image/zimage.h"
#include "gui/image/zimagehandlerutil_p.h"
#include "gui/painting/zcolor.h"

#include <climits>
#include <cstring>
#include <vector>

namespace {

enum { BMP_OLD = 12, BMP_WIN = 40, BMP_OS2 = 64, BMP_WIN4 = 108, BMP_WIN5 = 124 };
enum { BMP_RGB = 0, BMP_RLE8 = 1, BMP_RLE4 = 2, BMP_BITFIELDS = 3 };
constexpr int BMP_FILEHDR_SIZE = 14;

ZDataStream &operator>>(ZDataStream &s, BMP_FILEHDR &bf)
{
    s.readRawData(bf.bfType, 2);
    s >> bf.bfSize >> bf.bfReserved1 >> bf.bfReserved2 >> bf.bfOffBits;
    return s;
}

ZDataStream &operator<<(ZDataStream &s, const BMP_FILEHDR &bf)
{
    s.writeRawData(bf.bfType, 2);
    s << bf.bfSize << bf.bfReserved1 << bf.bfReserved2 << bf.bfOffBits;
    return s;
}

ZDataStream &operator>>(ZDataStream &s, BMP_INFOHDR &bi)
{
    s >> bi.biSize;
    if (bi.biSize == BMP_WIN || bi.biSize == BMP_OS2 || bi.biSize == BMP_WIN4 || bi.biSize == BMP_WIN5) {
        s >> bi.biWidth >> bi.biHeight >> bi.biPlanes >> bi.biBitCount;
        s >> bi.biCompression >> bi.biSizeImage;
        s >> bi.biXPelsPerMeter >> bi.biYPelsPerMeter;
        s >> bi.biClrUsed >> bi.biClrImportant;
    } else {
        zint16 w, h;
        s >> w >> h >> bi.biPlanes >> bi.biBitCount;
        bi.biWidth = w;
        bi.biHeight = h;
        bi.biCompression = BMP_RGB;
        bi.biSizeImage = 0;
        bi.biXPelsPerMeter = bi.biYPelsPerMeter = 0;
        bi.biClrUsed = bi.biClrImportant = 0;
    }
    return s;
}

ZDataStream &operator<<(ZDataStream &s, const BMP_INFOHDR &bi)
{
    s << bi.biSize << bi.biWidth << bi.biHeight << bi.biPlanes << bi.biBitCount;
    s << bi.biCompression << bi.biSizeImage << bi.biXPelsPerMeter << bi.biYPelsPerMeter;
    s << bi.biClrUsed << bi.biClrImportant;
    return s;
}

int trailingZeros(zuint32 mask)
{
    if (!mask)
        return 0;
    int n = 0;
    while (!(mask & 1)) {
        ++n;
        mask >>= 1;
    }
    return n;
}

struct Channel
{
    zuint32 mask = 0;
    int shift = 0;
    zuint32 scale = 1;

    void fromMask(zuint32 m)
    {
        mask = m;
        shift = trailingZeros(m);
        const zuint32 span = (m >> shift) + 1;
        if (span == 0) {
            // All 32 bits set: the divisor wraps to 0, so keep the channel's top byte.
            shift = 24;
            scale = 1;
        } else {
            scale = 256 / span;
        }
    }
    int value(zuint32 c) const { return int((((c & mask) >> shift) * scale) & 0xff); }
};

bool readByte(ZIODevice *d, uchar *b)
{
    char c;
    if (!d->getChar(&c))
        return false;
    *b = uchar(c);
    return true;
}

// Run-length data for 4 and 8 bits. Positions are offsets into the image data, so a run
// that would pass the end of the first stored row's pixels is cut short there.
bool readRunLength(ZIODevice *d, ZImage &image, int w, int h, bool fourBit)
{
    uchar *data = image.bits();
    const zint64 bpl = image.bytesPerLine();
    const zint64 limit = (h - 1) * bpl + w;
    zint64 p = (h - 1) * bpl;
    int x = 0;
    int y = 0;
    uchar b;
    while (y < h) {
        if (!readByte(d, &b))
            break;
        zint64 n = b;
        if (n > 0) {
            if (p + n > limit)
                n = limit - p;
            uchar v;
            if (!readByte(d, &v))
                break;
            if (fourBit) {
                for (zint64 i = 0; i < n; ++i)
                    data[p + i] = (i & 1) ? (v & 0x0f) : (v >> 4);
            } else {
                std::memset(data + p, v, size_t(n));
            }
            p += n;
            x += int(n);
            continue;
        }
        uchar e;
        if (!readByte(d, &e))
            break;
        if (e == 1)
            break;
        if (e == 0) {
            x = 0;
            ++y;
            if (y < h)
                p = (h - 1 - y) * bpl;
            continue;
        }
        if (e == 2) {
            uchar dx, dy;
            if (!readByte(d, &dx) || !readByte(d, &dy))
                break;
            x += dx;
            y += dy;
            if (unsigned(x) >= unsigned(w))
                x = w - 1;
            if (unsigned(y) >= unsigned(h))
                y = h - 1;
            p = (h - 1 - y) * bpl + x;
            continue;
        }
        zint64 count = e;
        if (p + count > limit)
            count = limit - p;
        if (!fourBit) {
            if (count > 0 && d->read(reinterpret_cast<char *>(data + p), count) != count)
                return false;
            if (count & 1)
                d->getChar(nullptr);
        } else {
            zint64 i = 0;
            bool ended = false;
            for (; i + 1 < count; i += 2) {
                if (!readByte(d, &b)) {
                    ended = true;
                    break;
                }
                data[p + i] = b >> 4;
                data[p + i + 1] = b & 0x0f;
            }
            if (!ended && (count & 1)) {
                if (readByte(d, &b))
                    data[p + i] = b >> 4;
                else
                    ended = true;
            }
            if (ended)
                break;
            if ((count & 3) == 1 || (count & 3) == 2)
                d->getChar(nullptr);
        }
        p += count;
        x += int(count);
    }
    return true;
}

bool readBody(ZIODevice *d, ZDataStream &s, const BMP_INFOHDR &bi, zint64 offset, zint64 startpos,
              ZImage &image)
{
    if (d->atEnd())
        return false;

    const int w = bi.biWidth;
    const int nbits = bi.biBitCount;
    const int comp = bi.biCompression;
    zuint32 red = 0, green = 0, blue = 0, alpha = 0;
    if (bi.biSize >= BMP_WIN4 || (comp == BMP_BITFIELDS && (nbits == 16 || nbits == 32))) {
        s >> red >> green >> blue;
        if (s.status() != ZDataStream::Ok)
            return false;
        if (bi.biSize >= BMP_WIN4) {
            zint32 colorSpace, gammaRed, gammaGreen, gammaBlue;
            char endPoints[36];
            s >> alpha >> colorSpace;
            s.readRawData(endPoints, 36);
            s >> gammaRed >> gammaGreen >> gammaBlue;
            if (bi.biSize == BMP_WIN5) {
                zint32 intent, profileData, profileSize, reserved;
                s >> intent >> profileData >> profileSize >> reserved;
                if (s.status() != ZDataStream::Ok || reserved != 0)
                    return false;
            }
            if (s.status() != ZDataStream::Ok)
                return false;
        }
    }

    const bool transp = comp == BMP_BITFIELDS && alpha != 0;
    ZImage::Format format;
    switch (nbits) {
    case 1:
        format = ZImage::Format_Mono;
        break;
    case 4:
    case 8:
        format = ZImage::Format_Indexed8;
        break;
    default:
        format = transp ? ZImage::Format_ARGB32 : ZImage::Format_RGB32;
        break;
    }
    const bool topDown = bi.biHeight < 0;
    const zint64 h64 = topDown ? -zint64(bi.biHeight) : zint64(bi.biHeight);
    if (h64 > INT_MAX)
        return false;
    const int h = int(h64);

    // Truncated rows are tolerated, but a header cannot make us allocate and clear far
    // more than the data behind it could ever fill.
    if ((comp == BMP_RGB || comp == BMP_BITFIELDS) && !d->isSequential()) {
        const zint64 rowLen = ((zint64(w) * nbits + 31) / 32) * 4;
        if (!zo_declaredDataCanBack(rowLen * h64, d->size() - d->pos()))
            return false;
    }

    if (image.size() != ZSize(w, h) || image.format() != format) {
        image = ZImage(w, h, format);
        if (image.isNull())
            return false;
    }
    // Short or truncated data keeps what was decoded; the rest must not be whatever the
    // allocator or the caller's previous image left behind.
    std::memset(image.bits(), 0, size_t(image.byteCount()));

    int ncols = 0;
    if (nbits == 1 || nbits == 4 || nbits == 8) {
        ncols = bi.biClrUsed ? bi.biClrUsed : 1 << nbits;
        if (ncols > 256)
            return false;
        image.setColorCount(ncols < 0 ? 0 : ncols);
    }

    if (bi.biXPelsPerMeter)
        image.setDotsPerMeterX(bi.biXPelsPerMeter);
    if (bi.biYPelsPerMeter)
        image.setDotsPerMeterY(bi.biYPelsPerMeter);

    if (!d->isSequential()) {
        const bool masksFollow = bi.biSize == BMP_WIN && comp == BMP_BITFIELDS && (nbits == 16 || nbits == 32);
        d->seek(startpos + BMP_FILEHDR_SIZE + bi.biSize + (masksFollow ? 12 : 0));
    }

    if (ncols > 0) {
        const int rgbLen = bi.biSize == BMP_OLD ? 3 : 4;
        std::vector<uchar> rgb(size_t(ncols) * size_t(rgbLen));
        if (d->read(reinterpret_cast<char *>(rgb.data()), zint64(rgb.size())) != zint64(rgb.size()))
            return false;
        if (d->atEnd())
            return false;
        for (int i = 0; i < ncols; ++i) {
            const uchar *e = rgb.data() + size_t(i) * size_t(rgbLen);
            image.setColor(i, zRgb(e[2], e[1], e[0]));
        }
    }

    Channel cr, cg, cb, ca;
    if (comp == BMP_BITFIELDS && (nbits == 16 || nbits == 32)) {
        cr.fromMask(red);
        cg.fromMask(green);
        cb.fromMask(blue);
        ca.fromMask(alpha);
    } else if (nbits == 24 || nbits == 32) {
        cb = {0x000000ff, 0, 1};
        cg = {0x0000ff00, 8, 1};
        cr = {0x00ff0000, 16, 1};
    } else if (nbits == 16) {
        cb = {0x001f, 0, 8};
        cg = {0x03e0, 2, 1};
        cr = {0x7c00, 7, 1};
    }

    if (offset >= 0 && startpos + offset > d->pos() && !d->isSequential())
        d->seek(startpos + offset);

    const int bpl = image.bytesPerLine();
    uchar *data = image.bits();

    if (nbits == 1 || (nbits == 8 && comp == BMP_RGB)) {
        for (int y = h - 1; y >= 0; --y) {
            if (d->read(reinterpret_cast<char *>(data + zint64(y) * bpl), bpl) != bpl)
                break;
        }
        if (nbits == 1 && ncols == 2 && zGray(image.color(0)) < zGray(image.color(1))) {
            for (zint64 i = 0, n = image.byteCount(); i < n; ++i)
                data[i] = uchar(~data[i]);
            const ZRgb c0 = image.color(0);
            image.setColor(0, image.color(1));
            image.setColor(1, c0);
        }
    } else if (nbits == 4 && comp == BMP_RGB) {
        const zint64 rowLen = ((zint64(w) + 7) / 8) * 4;
        std::vector<uchar> buf(static_cast<size_t>(rowLen));
        for (int y = h - 1; y >= 0; --y) {
            if (d->read(reinterpret_cast<char *>(buf.data()), rowLen) != rowLen)
                break;
            uchar *row = data + zint64(y) * bpl;
            for (int x = 0; x < w; ++x) {
                const uchar b = buf[size_t(x / 2)];
                row[x] = (x & 1) ? (b & 0x0f) : (b >> 4);
            }
        }
    } else if (comp == BMP_RLE4 || comp == BMP_RLE8) {
        if (h > 0 && w > 0 && !readRunLength(d, image, w, h, comp == BMP_RLE4))
            return false;
    } else if (nbits == 16 || nbits == 24 || nbits == 32) {
        const zint64 rowLen = ((zint64(w) * nbits + 31) / 32) * 4;
        const int bytes = nbits / 8;
        std::vector<uchar> buf(static_cast<size_t>(rowLen));
        for (int y = h - 1; y >= 0; --y) {
            if (d->read(reinterpret_cast<char *>(buf.data()), rowLen) != rowLen)
                break;
            ZRgb *row = reinterpret_cast<ZRgb *>(data + zint64(y) * bpl);
            const uchar *b = buf.data();
            if (comp == BMP_RGB && nbits > 16) {
                // The fixed byte layout needs no masks: the common case, kept fast.
                for (int x = 0; x < w; ++x, b += bytes)
                    row[x] = 0xff000000u | zuint32(b[2]) << 16 | zuint32(b[1]) << 8 | b[0];
                continue;
            }
            for (int x = 0; x < w; ++x, b += bytes) {
                zuint32 c = zuint32(b[0]) | zuint32(b[1]) << 8;
                if (nbits > 16)
                    c |= zuint32(b[2]) << 16;
                if (nbits > 24)
                    c |= zuint32(b[3]) << 24;
                row[x] = zRgba(cr.value(c), cg.value(c), cb.value(c), transp ? ca.value(c) : 0xff);
            }
        }
    }

    if (topDown) {
        std::vector<uchar> tmp(static_cast<size_t>(bpl));
        for (int y = 0; y < h / 2; ++y) {
            uchar *a = data + zint64(y) * bpl;
            uchar *b = data + zint64(h - 1 - y) * bpl;
            std::memcpy(tmp.data(), a, size_t(bpl));
            std::memcpy(a, b, size_t(bpl));
            std::memcpy(b, tmp.data(), size_t(bpl));
        }
    }
    return true;
}


struct RowLayout
{
    int nbits;
    int rowSize;
};

RowLayout rowLayout(const ZImage &image)
{
    const int bpl = image.bytesPerLine();
    // Without a colour table the indexes are the only data and may use all 8 bits.
    if (image.depth() == 8 && image.colorCount() > 0 && image.colorCount() <= 16)
        return {4, ((((bpl + 1) / 2) + 3) / 4) * 4};
    if (image.depth() == 32)
        return {24, int(((zint64(image.width()) * 24 + 31) / 32) * 4)};
    return {image.depth(), bpl};
}

// Colours used 0 tells every reader to expect a full table, so an image without one is
// written with the full table, its entries black as the image's own pixels read.
int tableEntries(const ZImage &image, int nbits)
{
    if (image.depth() == 32)
        return 0;
    return image.colorCount() > 0 ? image.colorCount() : 1 << nbits;
}

bool writeDib(ZDataStream &s, ZIODevice *d, const ZImage &image)
{
    const int w = image.width();
    const int h = image.height();
    const int bpl = image.bytesPerLine();
    const RowLayout layout = rowLayout(image);
    const int nbits = layout.nbits;
    const int bpl_bmp = layout.rowSize;

    if (!d->isWritable())
        return false;

    BMP_INFOHDR bi;
    bi.biSize = BMP_WIN;
    bi.biWidth = w;
    bi.biHeight = h;
    bi.biPlanes = 1;
    bi.biBitCount = zint16(nbits);
    bi.biCompression = BMP_RGB;
    bi.biSizeImage = bpl_bmp * h;
    bi.biXPelsPerMeter = image.dotsPerMeterX() ? image.dotsPerMeterX() : 2834;
    bi.biYPelsPerMeter = image.dotsPerMeterY() ? image.dotsPerMeterY() : 2834;
    const int ncols = tableEntries(image, nbits);
    bi.biClrUsed = ncols;
    bi.biClrImportant = ncols;
    s << bi;
    if (s.status() != ZDataStream::Ok)
        return false;

    if (ncols > 0) {
        std::vector<uchar> table(size_t(ncols) * 4, 0);
        for (int i = 0; i < image.colorCount(); ++i) {
            const ZRgb c = image.color(i);
            table[size_t(i) * 4] = uchar(zBlue(c));
            table[size_t(i) * 4 + 1] = uchar(zGreen(c));
            table[size_t(i) * 4 + 2] = uchar(zRed(c));
            table[size_t(i) * 4 + 3] = 0;
        }
        if (d->write(reinterpret_cast<const char *>(table.data()), zint64(table.size())) == -1)
            return false;
    }

    if (nbits == 1 || nbits == 8) {
        const ZImage rows = image.format() == ZImage::Format_MonoLSB
            ? image.convertToFormat(ZImage::Format_Mono) : image;
        for (int y = h - 1; y >= 0; --y) {
            if (d->write(reinterpret_cast<const char *>(rows.constScanLine(y)), bpl) == -1)
                return false;
        }
        return true;
    }
    if (nbits != 4 && nbits != 24)
        return true;

    std::vector<uchar> buf(size_t(bpl_bmp), 0);
    for (int y = h - 1; y >= 0; --y) {
        uchar *b = buf.data();
        if (nbits == 4) {
            const uchar *p = image.constScanLine(y);
            int x = 0;
            for (; x + 1 < w; x += 2)
                *b++ = uchar((p[x] << 4) | (p[x + 1] & 0x0f));
            if (w & 1)
                *b = uchar(p[x] << 4);
        } else {
            const ZRgb *p = reinterpret_cast<const ZRgb *>(image.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                *b++ = uchar(zBlue(p[x]));
                *b++ = uchar(zGreen(p[x]));
                *b++ = uchar(zRed(p[x]));
            }
        }
        if (d->write(reinterpret_cast<const char *>(buf.data()), bpl_bmp) != bpl_bmp)
            return false;
    }
    return true;
}

} // namespace

ZBmpHandler::ZBmpHandler(Form form)
    : m_form(form), state(Ready)
{
    std::memset(&fileHeader, 0, sizeof(fileHeader));
    std::memset(&infoHeader, 0, sizeof(infoHeader));
    startpos = 0;
}

ZByteArray ZBmpHandler::name() const
{
    return m_form == BmpForm ? ZByteArray("bmp") : ZByteArray("dib");
}

bool ZBmpHandler::readHeader()
{
    state = Error;
    ZIODevice *d = device();
    startpos = d->pos();
    ZDataStream s(d);
    s.setByteOrder(ZDataStream::LittleEndian);

    if (m_form == BmpForm) {
        s >> fileHeader;
        if (s.status() != ZDataStream::Ok || std::memcmp(fileHeader.bfType, "BM", 2) != 0)
            return false;
    }
    s >> infoHeader;
    if (s.status() != ZDataStream::Ok)
        return false;
    const int nbits = infoHeader.biBitCount;
    const int comp = infoHeader.biCompression;
    if (!(nbits == 1 || nbits == 4 || nbits == 8 || nbits == 16 || nbits == 24 || nbits == 32)
        || infoHeader.biPlanes != 1 || comp < 0 || comp > 3)
        return false;
    if ((comp == BMP_RLE4 && nbits != 4) || (comp == BMP_RLE8 && nbits != 8)
        || (comp == BMP_BITFIELDS && nbits != 16 && nbits != 32))
        return false;
    state = ReadHeader;
    return true;
}

bool ZBmpHandler::canRead() const
{
    if (m_form == BmpForm && state == Ready && !canRead(device()))
        return false;
    if (state != Error) {
        setFormat(name());
        return true;
    }
    return false;
}

bool ZBmpHandler::canRead(ZIODevice *device)
{
    if (!device) {
        zWarning("ZBmpHandler::canRead() called with 0 pointer");
        return false;
    }
    char head[2];
    if (device->peek(head, 2) != 2)
        return false;
    return head[0] == 'B' && head[1] == 'M';
}

bool ZBmpHandler::read(ZImage *image)
{
    if (state == Error)
        return false;
    if (!image) {
        zWarning("ZBmpHandler::read: cannot read into null pointer");
        return false;
    }
    if (state == Ready && !readHeader()) {
        state = Error;
        return false;
    }
    ZIODevice *d = device();
    ZDataStream s(d);
    s.setByteOrder(ZDataStream::LittleEndian);
    const zint64 offset = m_form == BmpForm ? zint64(fileHeader.bfOffBits) : -1;
    const zint64 start = m_form == BmpForm ? startpos : startpos - BMP_FILEHDR_SIZE;
    if (!readBody(d, s, infoHeader, offset, start, *image))
        return false;
    state = Ready;
    return true;
}

bool ZBmpHandler::write(const ZImage &img)
{
    ZIODevice *d = device();
    const ZImage image = zo_imageForThirtyTwoBitWriting(img);
    ZDataStream s(d);
    s.setByteOrder(ZDataStream::LittleEndian);
    if (m_form == BmpForm) {
        const RowLayout layout = rowLayout(image);
        BMP_FILEHDR bf;
        std::memcpy(bf.bfType, "BM", 2);
        bf.bfReserved1 = bf.bfReserved2 = 0;
        bf.bfOffBits = BMP_FILEHDR_SIZE + BMP_WIN + 4 * tableEntries(image, layout.nbits);
        bf.bfSize = zint32(bf.bfOffBits + zint64(layout.rowSize) * image.height());
        s << bf;
    }
    return writeDib(s, d, image);
}

ZVariant ZBmpHandler::option(ImageOption option) const
{
    if (option != Size && option != ImageFormat)
        return ZVariant();
    if (state == Error)
        return ZVariant();
    if (state == Ready && !const_cast<ZBmpHandler *>(this)->readHeader())
        return ZVariant();
    if (option == Size) {
        const zint64 h = infoHeader.biHeight < 0 ? -zint64(infoHeader.biHeight) : infoHeader.biHeight;
        return ZSize(infoHeader.biWidth, int(h > INT_MAX ? INT_MAX : h));
    }
    ZImage::Format format;
    switch (infoHeader.biBitCount) {
    case 4:
    case 8:
        format = ZImage::Format_Indexed8;
        break;
    case 16:
    case 24:
    case 32:
        format = ZImage::Format_RGB32;
        break;
    default:
        format = ZImage::Format_Mono;
        break;
    }
    return int(format);
}

void ZBmpHandler::setOption(ImageOption, const ZVariant &)
{
}

bool ZBmpHandler::supportsOption(ImageOption option) const
{
    return option == Size || option == ImageFormat;
}
