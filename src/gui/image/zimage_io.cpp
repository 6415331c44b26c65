// Images in and out of the process: files, devices, memory and data streams, all through
// the image reader and writer.
#include "gui/image/zimage_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zbuffer.h"
#include "corelib/io/zdatastream.h"
#include "gui/image/zimagereader.h"
#include "gui/image/zimagewriter.h"

bool ZImage::load(ZIODevice *device, const char *format)
{
    ZImageReader reader(device, ZByteArray(format));
    *this = reader.read();
    return !isNull();
}

bool ZImage::load(const ZString &fileName, const char *format)
{
    ZImageReader reader(fileName, ZByteArray(format));
    *this = reader.read();
    return !isNull();
}

ZImage ZImage::fromData(const uchar *data, int size, const char *format)
{
    ZByteArray bytes = ZByteArray::fromRawData(reinterpret_cast<const char *>(data), size);
    ZBuffer buffer;
    buffer.setData(bytes);
    buffer.open(ZIODevice::ReadOnly);
    ZImageReader reader(&buffer, ZByteArray(format));
    return reader.read();
}

ZImage ZImage::fromData(const ZByteArray &data, const char *format)
{
    return fromData(reinterpret_cast<const uchar *>(data.constData()), data.size(), format);
}

bool ZImage::loadFromData(const uchar *data, int size, const char *format)
{
    *this = fromData(data, size, format);
    return !isNull();
}

bool ZImage::loadFromData(const ZByteArray &data, const char *format)
{
    *this = fromData(data, format);
    return !isNull();
}

bool ZImage::save(const ZString &fileName, const char *format, int quality) const
{
    if (isNull())
        return false;
    ZImageWriter writer(fileName, ZByteArray(format));
    return d->doImageIO(this, &writer, quality);
}

bool ZImage::save(ZIODevice *device, const char *format, int quality) const
{
    if (isNull())
        return false;
    ZImageWriter writer(device, ZByteArray(format));
    return d->doImageIO(this, &writer, quality);
}

bool ZImageData::doImageIO(const ZImage *image, ZImageWriter *writer, int quality) const
{
    if (quality > 100 || quality < -1)
        zWarning("ZPixmap::save: Quality out of range [-1, 100]");
    if (quality >= 0)
        writer->setQuality(zMin(quality, 100));
    return writer->write(*image);
}

ZDataStream &operator<<(ZDataStream &stream, const ZImage &image)
{
    if (stream.version() >= 5) {
        if (image.isNull()) {
            stream << zint32(0);
            return stream;
        }
        stream << zint32(1);
    }
    ZImageWriter writer(stream.device(), stream.version() == 1 ? ZByteArray("bmp") : ZByteArray("png"));
    writer.write(image);
    return stream;
}

ZDataStream &operator>>(ZDataStream &stream, ZImage &image)
{
    if (stream.version() >= 5) {
        zint32 marker = 0;
        stream >> marker;
        if (marker == 0) {
            image = ZImage();
            return stream;
        }
    }
    image = ZImageReader(stream.device(), ZByteArray()).read();
    return stream;
}

// The stream operations of the image's variant row.
void zo_saveImageToStream(ZDataStream &stream, const void *image)
{
    stream << *static_cast<const ZImage *>(image);
}

void zo_loadImageFromStream(ZDataStream &stream, void *image)
{
    stream >> *static_cast<ZImage *>(image);
}
