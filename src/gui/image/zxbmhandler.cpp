#include "gui/image/zxbmhandler_p.h"

#include "corelib/io/ziodevice.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/text/zregexp.h"
#include "corelib/tools/zsize.h"
#include "gui/image/zimage.h"
#include "gui/painting/zcolor.h"

#include <cstring>

namespace {

const int LineBufferSize = 300;

// Reads one line (at most LineBufferSize - 1 bytes) into a buffer whose tail stays zero,
// so the scanner below may look two bytes past the end without reading garbage.
zint64 readXbmLine(ZIODevice *device, char *buf)
{
    std::memset(buf, 0, LineBufferSize);
    const zint64 n = device->readLine(buf, LineBufferSize);
    if (n > 0 && n < LineBufferSize)
        buf[n] = 0;
    return n;
}

// The number after "#define <name> " of a header line (its line feed dropped); 0 otherwise.
int defineValue(const char *buf, zint64 len, int current)
{
    const ZString line = ZString::fromLatin1(buf, int(len > 0 ? len - 1 : 0));
    ZRegExp rx(ZString::fromLatin1("^#define[ \t]+[a-zA-Z0-9._]+[ \t]+"));
    if (rx.indexIn(line) != 0)
        return current;
    const int end = rx.matchedLength();
    if (end >= line.size() || line.at(end).unicode() < '0' || line.at(end).unicode() > '9')
        return current;
    bool ok = false;
    const int v = line.mid(end).trimmed().toInt(&ok);
    return ok ? v : 0;
}

bool readXbmHeader(ZIODevice *device, int &w, int &h)
{
    char buf[LineBufferSize];
    int total = 0;
    zint64 n = 0;
    for (;;) {
        n = readXbmLine(device, buf);
        if (n <= 0 || n >= LineBufferSize - 1)
            return false;
        total += int(n);
        if (total >= 4096)
            return false;
        if (buf[0] == '#')
            break;
    }
    w = defineValue(buf, n, w);
    n = readXbmLine(device, buf);
    if (n <= 0)
        return false;
    h = defineValue(buf, n, h);
    return w > 0 && w <= 32767 && h > 0 && h <= 32767;
}

// Not validated: other characters give whatever their code minus 55 leaves in four bits.
unsigned hexValue(char c)
{
    const unsigned u = static_cast<unsigned char>(c);
    if (u >= '0' && u <= '9')
        return u - '0';
    const unsigned up = (u >= 'a' && u <= 'z') ? u - 32 : u;
    return up - 55u;
}

bool readXbmBody(ZIODevice *device, int w, int h, ZImage *outImage)
{
    char buf[LineBufferSize];
    const char *p = nullptr;
    for (;;) {
        if (readXbmLine(device, buf) <= 0)
            return false;
        p = std::strstr(buf, "0x");
        if (p)
            break;
    }

    if (outImage->size() != ZSize(w, h) || outImage->format() != ZImage::Format_MonoLSB) {
        *outImage = ZImage(w, h, ZImage::Format_MonoLSB);
        if (outImage->isNull())
            return false;
    }
    outImage->setColorCount(2);
    outImage->setColor(0, zRgb(255, 255, 255));
    outImage->setColor(1, zRgb(0, 0, 0));
    // Rows that truncated data never reaches stay zero (white), not what the buffer held.
    outImage->fill(0);

    const int bpl = (w + 7) / 8;
    int x = 0;
    int y = 0;
    uchar *row = outImage->scanLine(0);
    while (y < h) {
        if (p) {
            const unsigned v = (hexValue(p[2]) << 4) | hexValue(p[3]);
            row[x] = uchar(v & 0xff);
            if (++x == bpl && ++y < h) {
                x = 0;
                row = outImage->scanLine(y);
            }
            p = p[2] ? std::strstr(p + 2, "0x") : nullptr;
        } else {
            if (readXbmLine(device, buf) <= 0)
                break;
            p = std::strstr(buf, "0x");
        }
    }
    return true;
}

} // namespace

ZXbmHandler::ZXbmHandler() : state(Ready), width(0), height(0)
{
}

bool ZXbmHandler::readHeader()
{
    state = Error;
    if (!readXbmHeader(device(), width, height))
        return false;
    state = ReadHeader;
    return true;
}

bool ZXbmHandler::canRead() const
{
    if (state == Ready && !canRead(device()))
        return false;
    if (state != Error) {
        setFormat("xbm");
        return true;
    }
    return false;
}

bool ZXbmHandler::canRead(ZIODevice *device)
{
    if (!device || device->isSequential())
        return false;
    const zint64 oldPos = device->pos();
    int w = 0;
    int h = 0;
    ZImage scratch;
    const bool ok = readXbmHeader(device, w, h) && readXbmBody(device, w, h, &scratch);
    device->seek(oldPos);
    return ok;
}

bool ZXbmHandler::read(ZImage *image)
{
    if (state == Error)
        return false;
    if (state == Ready && !readHeader())
        return false;
    if (!readXbmBody(device(), width, height, image)) {
        state = Error;
        return false;
    }
    state = Ready;
    return true;
}

bool ZXbmHandler::write(const ZImage &sourceImage)
{
    ZIODevice *dev = device();
    const ZByteArray name = fileName.toUtf8();
    const ZImage image = sourceImage.convertToFormat(ZImage::Format_MonoLSB);
    const int w = image.width();
    const int h = image.height();

    // Written whole: cutting long names would leave a broken header.
    ZByteArray header;
    header.append("#define ").append(name).append("_width ").append(ZByteArray::number(w));
    header.append("\n#define ").append(name).append("_height ").append(ZByteArray::number(h));
    header.append("\nstatic char ").append(name).append("_bits[] = {\n ");
    dev->write(header);

    static const char digits[] = "0123456789abcdef";
    static const char reversed[] = "fedcba9876543210";
    const char *hex = digits;
    if (image.colorCount() >= 2 && zGray(image.color(0)) < zGray(image.color(1)))
        hex = reversed;

    const int bpl = (w + 7) / 8;
    const zint64 total = zint64(bpl) * h;
    zint64 written = 0;
    int inLine = 0;
    ZByteArray line;
    for (int y = 0; y < h; ++y) {
        const uchar *b = image.constScanLine(y);
        for (int i = 0; i < bpl; ++i) {
            line += '0';
            line += 'x';
            line += hex[b[i] >> 4];
            line += hex[b[i] & 15];
            if (++written < total) {
                line += ',';
                if (++inLine == 15) {
                    line += "\n ";
                    inLine = 0;
                    if (dev->write(line) != line.size())
                        return false;
                    line.clear();
                }
            }
        }
    }
    line += " };\n";
    return dev->write(line) == line.size();
}

ZByteArray ZXbmHandler::name() const
{
    return "xbm";
}

ZVariant ZXbmHandler::option(ImageOption option) const
{
    if (option == Name)
        return fileName;
    if (option == ImageFormat)
        return int(ZImage::Format_MonoLSB);
    if (option == Size) {
        if (state == Error)
            return ZVariant();
        if (state == Ready && !const_cast<ZXbmHandler *>(this)->readHeader())
            return ZVariant();
        return ZSize(width, height);
    }
    return ZVariant();
}

void ZXbmHandler::setOption(ImageOption option, const ZVariant &value)
{
    if (option == Name)
        fileName = value.toString();
}

bool ZXbmHandler::supportsOption(ImageOption option) const
{
    return option == Name || option == Size || option == ImageFormat;
}
