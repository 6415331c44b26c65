#include "gui/image/zimagewriter.h"

#include "corelib/io/zfile.h"
#include "corelib/io/zfileinfo.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/plugin/zfactoryloader_p.h"
#include "corelib/tools/zmap.h"
#include "corelib/tools/zset.h"
#include "gui/image/zimage.h"
#include "gui/image/zimageiohandler_p.h"

#include <algorithm>

namespace {

ZImageIOHandler *selectWriteHandler(ZIODevice *device, const ZByteArray &format)
{
    const ZByteArray form = format.toLower();
    ZByteArray suffix;
    ZFactoryLoader *loader = zo_imageWriterLoader();
    const ZMultiMap<int, ZString> keyMap = loader ? loader->keyMap() : ZMultiMap<int, ZString>();
    int suffixPlugin = -1;

    if (device && format.isEmpty()) {
        if (ZFile *file = zobject_cast<ZFile *>(device)) {
            suffix = ZFileInfo(file->fileName()).suffix().toLower().toLatin1();
            if (!suffix.isEmpty())
                suffixPlugin = zo_imagePluginIndex(keyMap, suffix);
        }
    }
    const ZByteArray testFormat = !form.isEmpty() ? form : suffix;

    ZImageIOHandler *handler = nullptr;
    if (suffixPlugin != -1) {
        ZImageIOPlugin *plugin = zobject_cast<ZImageIOPlugin *>(loader->instance(suffixPlugin));
        if (plugin && (plugin->capabilities(device, suffix) & ZImageIOPlugin::CanWrite))
            handler = plugin->create(device, suffix);
    }
    if (!handler && !testFormat.isEmpty())
        handler = zo_createBuiltinImageHandler(testFormat);

    // A plug-in that writes the format replaces the built-in handler.
    if (!testFormat.isEmpty() && loader) {
        const int count = keyMap.size();
        for (int i = 0; i < count; ++i) {
            ZImageIOPlugin *plugin = zobject_cast<ZImageIOPlugin *>(loader->instance(i));
            if (plugin && (plugin->capabilities(device, testFormat) & ZImageIOPlugin::CanWrite)) {
                delete handler;
                handler = plugin->create(device, testFormat);
                break;
            }
        }
    }

    if (handler) {
        handler->setDevice(device);
        if (!testFormat.isEmpty())
            handler->setFormat(testFormat);
    }
    return handler;
}

} // namespace

class ZImageWriterPrivate
{
public:
    explicit ZImageWriterPrivate(ZImageWriter *z) : z_ptr(z) {}
    ~ZImageWriterPrivate()
    {
        if (deleteDevice)
            delete device;
        delete handler;
    }

    bool canWriteHelper();
    void setError(ZImageWriter::ImageWriterError code, const char *text)
    {
        imageWriterError = code;
        errorString = ZString::fromLatin1(text);
    }

    ZByteArray format;
    ZIODevice *device = nullptr;
    bool deleteDevice = false;
    ZImageIOHandler *handler = nullptr;
    int quality = -1;
    int compression = 0;
    float gamma = 0.0f;
    ZString description;
    ZImageWriter::ImageWriterError imageWriterError = ZImageWriter::UnknownError;
    ZString errorString = ZString::fromLatin1("Unknown error");
    ZImageWriter *z_ptr;
};

bool ZImageWriterPrivate::canWriteHelper()
{
    if (!device) {
        setError(ZImageWriter::DeviceError, "Device is not set");
        return false;
    }
    if (!device->isOpen())
        device->open(ZIODevice::WriteOnly);
    if (!device->isWritable()) {
        setError(ZImageWriter::DeviceError, "Device not writable");
        return false;
    }
    if (!handler && !(handler = selectWriteHandler(device, format))) {
        setError(ZImageWriter::UnsupportedFormatError, "Unsupported image format");
        return false;
    }
    return true;
}

ZImageWriter::ZImageWriter() : d(new ZImageWriterPrivate(this)) {}

ZImageWriter::ZImageWriter(ZIODevice *device, const ZByteArray &format) : d(new ZImageWriterPrivate(this))
{
    d->device = device;
    d->format = format;
}

ZImageWriter::ZImageWriter(const ZString &fileName, const ZByteArray &format)
    : d(new ZImageWriterPrivate(this))
{
    d->device = new ZFile(fileName);
    d->deleteDevice = true;
    d->format = format;
}

ZImageWriter::~ZImageWriter()
{
    delete d;
}

void ZImageWriter::setFormat(const ZByteArray &format)
{
    d->format = format;
}

ZByteArray ZImageWriter::format() const
{
    return d->format;
}

void ZImageWriter::setDevice(ZIODevice *device)
{
    if (d->device && d->deleteDevice)
        delete d->device;
    d->device = device;
    d->deleteDevice = false;
    delete d->handler;
    d->handler = nullptr;
}

ZIODevice *ZImageWriter::device() const
{
    return d->device;
}

void ZImageWriter::setFileName(const ZString &fileName)
{
    setDevice(new ZFile(fileName));
    d->deleteDevice = true;
}

ZString ZImageWriter::fileName() const
{
    ZFile *file = zobject_cast<ZFile *>(d->device);
    return file ? file->fileName() : ZString();
}

void ZImageWriter::setQuality(int quality)
{
    d->quality = quality;
}

int ZImageWriter::quality() const
{
    return d->quality;
}

void ZImageWriter::setCompression(int compression)
{
    d->compression = compression;
}

int ZImageWriter::compression() const
{
    return d->compression;
}

void ZImageWriter::setGamma(float gamma)
{
    d->gamma = gamma;
}

float ZImageWriter::gamma() const
{
    return d->gamma;
}

void ZImageWriter::setDescription(const ZString &description)
{
    d->description = description;
}

ZString ZImageWriter::description() const
{
    return d->description;
}

void ZImageWriter::setText(const ZString &key, const ZString &text)
{
    if (!d->description.isEmpty())
        d->description += ZString::fromLatin1("\n\n");
    d->description += key.simplified() + ZString::fromLatin1(": ") + text.simplified();
}

bool ZImageWriter::canWrite() const
{
    ZFile *file = zobject_cast<ZFile *>(d->device);
    if (!file)
        return d->canWriteHelper();
    const bool wasNew = !file->isOpen() && !file->exists();
    const bool ok = d->canWriteHelper();
    // The open for writing may have created the file.
    if (!ok && wasNew && file->exists())
        file->remove();
    return ok;
}

bool ZImageWriter::write(const ZImage &image)
{
    if (!canWrite())
        return false;
    ZImageIOHandler *h = d->handler;
    if (h->supportsOption(ZImageIOHandler::Quality))
        h->setOption(ZImageIOHandler::Quality, ZVariant(d->quality));
    if (h->supportsOption(ZImageIOHandler::Compression))
        h->setOption(ZImageIOHandler::Compression, ZVariant(d->compression));
    if (h->supportsOption(ZImageIOHandler::Gamma))
        h->setOption(ZImageIOHandler::Gamma, ZVariant(d->gamma));
    if (!d->description.isEmpty() && h->supportsOption(ZImageIOHandler::Description))
        h->setOption(ZImageIOHandler::Description, ZVariant(d->description));
    if (!h->write(image))
        return false;
    if (ZFile *file = zobject_cast<ZFile *>(d->device))
        file->flush();
    return true;
}

ZImageWriter::ImageWriterError ZImageWriter::error() const
{
    return d->imageWriterError;
}

ZString ZImageWriter::errorString() const
{
    return d->errorString;
}

bool ZImageWriter::supportsOption(ZImageIOHandler::ImageOption option) const
{
    if (!d->handler && !(d->handler = selectWriteHandler(d->device, d->format))) {
        d->setError(UnsupportedFormatError, "Unsupported image format");
        return false;
    }
    return d->handler->supportsOption(option);
}

namespace {

ZList<ZByteArray> sortedList(const ZSet<ZByteArray> &set)
{
    ZList<ZByteArray> list = set.values();
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

ZList<ZByteArray> ZImageWriter::supportedImageFormats()
{
    ZSet<ZByteArray> formats;
    for (const char *f : {"bmp", "ppm", "pgm", "pbm", "xbm", "xpm", "png"})
        formats.insert(f);
    supportedPluginFormats(zo_imageWriterLoader(), ZImageIOPlugin::CanWrite, &formats);
    return sortedList(formats);
}

ZList<ZByteArray> ZImageWriter::supportedMimeTypes()
{
    ZSet<ZByteArray> types;
    for (const char *t : {"image/bmp", "image/x-portable-bitmap", "image/x-portable-graymap",
                          "image/x-portable-pixmap", "image/x-xbitmap", "image/x-xpixmap", "image/png"})
        types.insert(t);
    supportedPluginMimeTypes(zo_imageWriterLoader(), ZImageIOPlugin::CanWrite, &types);
    return sortedList(types);
}
