#include "gui/image/zimagereader.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zfile.h"
#include "corelib/io/zfileinfo.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/plugin/zfactoryloader_p.h"
#include "corelib/text/zstringlist.h"
#include "corelib/tools/zmap.h"
#include "corelib/tools/zset.h"
#include "gui/image/zimageiohandler_p.h"
#include "gui/painting/zcolor.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace {

// Remembers a device position and restores it on a random-access device.
struct PositionKeeper
{
    explicit PositionKeeper(ZIODevice *device) : device(device), pos(device ? device->pos() : 0) {}
    void restore() const
    {
        if (device && !device->isSequential())
            device->seek(pos);
    }
    ZIODevice *device;
    zint64 pos;
};

ZImageIOPlugin *pluginAt(ZFactoryLoader *loader, int index)
{
    return loader ? zobject_cast<ZImageIOPlugin *>(loader->instance(index)) : nullptr;
}

// The first plug-in (from index 0, skipping skip) that can read testFormat on the device.
ZImageIOHandler *createFromPlugins(ZFactoryLoader *loader, int count, int skip, ZIODevice *device,
                                   const ZByteArray &askFormat, const ZByteArray &createFormat)
{
    for (int i = 0; i < count; ++i) {
        if (i == skip)
            continue;
        ZImageIOPlugin *plugin = pluginAt(loader, i);
        if (plugin && (plugin->capabilities(device, askFormat) & ZImageIOPlugin::CanRead))
            return plugin->create(device, createFormat);
    }
    return nullptr;
}

ZImageIOHandler *selectReadHandler(ZIODevice *device, const ZByteArray &format, bool autoDetect,
                                   bool decideFromContent)
{
    if (!autoDetect && format.isEmpty())
        return nullptr;
    const ZByteArray form = format.toLower();

    static std::mutex selectionMutex;
    std::lock_guard<std::mutex> lock(selectionMutex);

    ZFactoryLoader *loader = zo_imageReaderLoader();
    const ZMultiMap<int, ZString> keyMap = loader ? loader->keyMap() : ZMultiMap<int, ZString>();
    const int keyCount = keyMap.size();
    int suffixPlugin = -1;
    ZByteArray suffix;

    if (device && format.isEmpty() && autoDetect && !decideFromContent) {
        if (ZFile *file = zobject_cast<ZFile *>(device)) {
            suffix = ZFileInfo(file->fileName()).suffix().toLower().toLatin1();
            if (!suffix.isEmpty())
                suffixPlugin = zo_imagePluginIndex(keyMap, suffix);
        }
    }

    ZByteArray testFormat = !form.isEmpty() ? form : suffix;
    if (decideFromContent)
        testFormat = ZByteArray();

    ZImageIOHandler *handler = nullptr;
    if (suffixPlugin != -1) {
        const PositionKeeper keeper(device);
        ZImageIOPlugin *plugin = pluginAt(loader, suffixPlugin);
        if (plugin && (plugin->capabilities(device, testFormat) & ZImageIOPlugin::CanRead))
            handler = plugin->create(device, testFormat);
        keeper.restore();
    }

    if (!handler && !testFormat.isEmpty() && !decideFromContent) {
        const PositionKeeper keeper(device);
        if (autoDetect) {
            handler = createFromPlugins(loader, keyCount, suffixPlugin, device, testFormat, testFormat);
        } else {
            const int index = zo_imagePluginIndex(keyMap, testFormat);
            ZImageIOPlugin *plugin = index != -1 ? pluginAt(loader, index) : nullptr;
            if (plugin && (plugin->capabilities(device, testFormat) & ZImageIOPlugin::CanRead))
                handler = plugin->create(device, testFormat);
        }
        keeper.restore();
    }

    if (!handler && !testFormat.isEmpty())
        handler = zo_createBuiltinImageHandler(testFormat);

    if (!handler && (autoDetect || decideFromContent)) {
        const PositionKeeper keeper(device);
        handler = createFromPlugins(loader, keyCount, suffixPlugin, device, ZByteArray(), testFormat);
        keeper.restore();
    }

    if (!handler && (autoDetect || decideFromContent) && device) {
        int start = 0;
        for (int i = 0; !suffix.isEmpty() && i < ZBuiltinImageFormatCount; ++i) {
            if (suffix == zo_builtinImageFormats[i].extension)
                start = i;
        }
        for (int n = 0; n < ZBuiltinImageFormatCount && !handler; ++n) {
            const PositionKeeper keeper(device);
            handler = zo_probeBuiltinImageHandler((start + n) % ZBuiltinImageFormatCount, device);
            keeper.restore();
        }
    }

    if (handler) {
        handler->setDevice(device);
        if (!form.isEmpty())
            handler->setFormat(form);
    }
    return handler;
}

// Read once per process; a function-local static initialises thread-safely.
bool highDpiLoadingDisabled()
{
    static const bool disabled = [] {
        const char *value = std::getenv("ZO_HIGHDPI_DISABLE_2X_IMAGE_LOADING");
        return value && *value;
    }();
    return disabled;
}

} // namespace

class ZImageReaderPrivate
{
public:
    explicit ZImageReaderPrivate(ZImageReader *z) : z_ptr(z) {}
    ~ZImageReaderPrivate()
    {
        if (deleteDevice)
            delete device;
        delete handler;
    }

    bool prepareHandler();
    void getText();
    void setError(ZImageReader::ImageReaderError code, const char *text)
    {
        error = code;
        errorString = ZString::fromLatin1(text);
    }

    ZByteArray format;
    bool autoDetectImageFormat = true;
    bool ignoresFormatAndExtension = false;
    ZIODevice *device = nullptr;
    bool deleteDevice = false;
    ZImageIOHandler *handler = nullptr;
    ZRect clipRect;
    ZSize scaledSize;
    ZRect scaledClipRect;
    int quality = -1;
    ZMap<ZString, ZString> text;
    ZImageReader::ImageReaderError error = ZImageReader::UnknownError;
    ZString errorString;
    ZImageReader *z_ptr;
};

bool ZImageReaderPrivate::prepareHandler()
{
    if (!device
        || (!deleteDevice && !device->isOpen() && !device->open(ZIODevice::ReadOnly))) {
        setError(ZImageReader::DeviceError, "Invalid device");
        return false;
    }

    if (deleteDevice && !device->isOpen() && !device->open(ZIODevice::ReadOnly) && autoDetectImageFormat) {
        ZFile *file = static_cast<ZFile *>(device);
        ZList<ZByteArray> extensions = ZImageReader::supportedImageFormats();
        if (!format.isEmpty()) {
            const int p = extensions.indexOf(format.toLower());
            if (p > 0)
                std::swap(extensions[0], extensions[p]);
        }
        const ZString fileName = file->fileName();
        bool opened = false;
        for (const ZByteArray &extension : extensions) {
            file->setFileName(fileName + ZLatin1Char('.') + ZString::fromLatin1(extension));
            if (file->open(ZIODevice::ReadOnly)) {
                opened = true;
                break;
            }
        }
        if (!opened) {
            setError(ZImageReader::FileNotFoundError, "File not found");
            file->setFileName(fileName);
            return false;
        }
    }

    if (!handler) {
        handler = selectReadHandler(device, format, autoDetectImageFormat, ignoresFormatAndExtension);
        if (!handler) {
            setError(ZImageReader::UnsupportedFormatError, "Unsupported image format");
            return false;
        }
    }
    return true;
}

void ZImageReaderPrivate::getText()
{
    if (!text.isEmpty() || (!handler && !prepareHandler())
        || !handler->supportsOption(ZImageIOHandler::Description))
        return;
    const ZStringList parts = handler->option(ZImageIOHandler::Description)
                                  .toString()
                                  .split(ZString::fromLatin1("\n\n"), ZString::KeepEmptySegments);
    const ZString description = ZString::fromLatin1("Description");
    for (const ZString &part : parts) {
        const int colon = part.indexOf(ZLatin1Char(':'));
        const int space = part.indexOf(ZLatin1Char(' '));
        if (colon == -1) {
            const ZString value = part.simplified();
            if (!value.isEmpty())
                text.insert(description, value);
        } else if (space < colon) {
            text.insert(description, part.simplified());
        } else {
            text.insert(part.left(colon), part.mid(colon + 2).simplified());
        }
    }
}

ZImageReader::ZImageReader() : d(new ZImageReaderPrivate(this)) {}

ZImageReader::ZImageReader(ZIODevice *device, const ZByteArray &format) : d(new ZImageReaderPrivate(this))
{
    d->device = device;
    d->format = format;
}

ZImageReader::ZImageReader(const ZString &fileName, const ZByteArray &format)
    : d(new ZImageReaderPrivate(this))
{
    d->device = new ZFile(fileName);
    d->deleteDevice = true;
    d->format = format;
}

ZImageReader::~ZImageReader()
{
    delete d;
}

void ZImageReader::setFormat(const ZByteArray &format)
{
    d->format = format;
}

ZByteArray ZImageReader::format() const
{
    if (!d->format.isEmpty())
        return d->format;
    if (d->prepareHandler() && d->handler->canRead())
        return d->handler->format();
    return ZByteArray();
}

void ZImageReader::setAutoDetectImageFormat(bool enabled)
{
    d->autoDetectImageFormat = enabled;
}

bool ZImageReader::autoDetectImageFormat() const
{
    return d->autoDetectImageFormat;
}

void ZImageReader::setDecideFormatFromContent(bool ignored)
{
    d->ignoresFormatAndExtension = ignored;
}

bool ZImageReader::decideFormatFromContent() const
{
    return d->ignoresFormatAndExtension;
}

void ZImageReader::setDevice(ZIODevice *device)
{
    if (d->device && d->deleteDevice)
        delete d->device;
    d->device = device;
    d->deleteDevice = false;
    delete d->handler;
    d->handler = nullptr;
    d->text.clear();
}

ZIODevice *ZImageReader::device() const
{
    return d->device;
}

void ZImageReader::setFileName(const ZString &fileName)
{
    setDevice(new ZFile(fileName));
    d->deleteDevice = true;
}

ZString ZImageReader::fileName() const
{
    ZFile *file = zobject_cast<ZFile *>(d->device);
    return file ? file->fileName() : ZString();
}

ZSize ZImageReader::size() const
{
    if (!d->prepareHandler() || !d->handler->supportsOption(ZImageIOHandler::Size))
        return ZSize();
    return d->handler->option(ZImageIOHandler::Size).value<ZSize>();
}

ZImage::Format ZImageReader::imageFormat() const
{
    if (!d->prepareHandler() || !d->handler->supportsOption(ZImageIOHandler::ImageFormat))
        return ZImage::Format_Invalid;
    return ZImage::Format(d->handler->option(ZImageIOHandler::ImageFormat).toInt());
}

ZStringList ZImageReader::textKeys() const
{
    d->getText();
    return d->text.keys();
}

ZString ZImageReader::text(const ZString &key) const
{
    d->getText();
    return d->text.value(key);
}

void ZImageReader::setClipRect(const ZRect &rect)
{
    d->clipRect = rect;
}

ZRect ZImageReader::clipRect() const
{
    return d->clipRect;
}

void ZImageReader::setScaledSize(const ZSize &size)
{
    d->scaledSize = size;
}

ZSize ZImageReader::scaledSize() const
{
    return d->scaledSize;
}

void ZImageReader::setQuality(int quality)
{
    d->quality = quality;
}

int ZImageReader::quality() const
{
    return d->quality;
}

void ZImageReader::setScaledClipRect(const ZRect &rect)
{
    d->scaledClipRect = rect;
}

ZRect ZImageReader::scaledClipRect() const
{
    return d->scaledClipRect;
}

void ZImageReader::setBackgroundColor(const ZColor &color)
{
    if (d->prepareHandler() && d->handler->supportsOption(ZImageIOHandler::BackgroundColor))
        d->handler->setOption(ZImageIOHandler::BackgroundColor, ZVariant::fromValue(color));
}

ZColor ZImageReader::backgroundColor() const
{
    if (!d->prepareHandler() || !d->handler->supportsOption(ZImageIOHandler::BackgroundColor))
        return ZColor();
    return d->handler->option(ZImageIOHandler::BackgroundColor).value<ZColor>();
}

bool ZImageReader::supportsAnimation() const
{
    if (!d->prepareHandler() || !d->handler->supportsOption(ZImageIOHandler::Animation))
        return false;
    return d->handler->option(ZImageIOHandler::Animation).toBool();
}

bool ZImageReader::canRead() const
{
    return d->prepareHandler() && d->handler->canRead();
}

ZImage ZImageReader::read()
{
    ZImage image;
    read(&image);
    return image;
}

bool ZImageReader::read(ZImage *image)
{
    if (!image) {
        zWarning("ZImageReader::read: cannot read into null pointer");
        return false;
    }
    if (!d->handler && !d->prepareHandler())
        return false;

    ZImageIOHandler *h = d->handler;
    const bool supportsClip = h->supportsOption(ZImageIOHandler::ClipRect);
    const bool supportsScale = h->supportsOption(ZImageIOHandler::ScaledSize);
    const bool supportsScaledClip = h->supportsOption(ZImageIOHandler::ScaledClipRect);
    if (supportsScale && d->scaledSize.isValid() && (d->clipRect.isNull() || supportsClip))
        h->setOption(ZImageIOHandler::ScaledSize, ZVariant::fromValue(d->scaledSize));
    if (supportsClip && !d->clipRect.isNull())
        h->setOption(ZImageIOHandler::ClipRect, ZVariant::fromValue(d->clipRect));
    if (supportsScaledClip && !d->scaledClipRect.isNull())
        h->setOption(ZImageIOHandler::ScaledClipRect, ZVariant::fromValue(d->scaledClipRect));
    if (h->supportsOption(ZImageIOHandler::Quality))
        h->setOption(ZImageIOHandler::Quality, ZVariant(d->quality));

    if (!h->read(image)) {
        d->setError(InvalidDataError, "Unable to read image data");
        return false;
    }

    const bool clipped = supportsClip && !d->clipRect.isNull();
    const bool scaled = supportsScale && d->scaledSize.isValid() && (clipped || d->clipRect.isNull());
    if (!(supportsScaledClip && !d->scaledClipRect.isNull())) {
        const auto scale = [&] {
            *image = image->scaled(d->scaledSize, Zo::IgnoreAspectRatio, Zo::SmoothTransformation);
        };
        if (clipped && scaled) {
            if (!d->scaledClipRect.isNull())
                *image = image->copy(d->scaledClipRect);
        } else if (clipped) {
            if (d->scaledSize.isValid())
                scale();
            if (d->scaledClipRect.isValid())
                *image = image->copy(d->scaledClipRect);
        } else if (scaled) {
            if (d->scaledClipRect.isValid())
                *image = image->copy(d->scaledClipRect);
        } else {
            if (d->clipRect.isValid())
                *image = image->copy(d->clipRect);
            if (d->scaledSize.isValid())
                scale();
            if (d->scaledClipRect.isValid())
                *image = image->copy(d->scaledClipRect);
        }
    }

    if (!highDpiLoadingDisabled()) {
        const ZString name = ZFileInfo(fileName()).fileName();
        const int dot = name.indexOf(ZLatin1Char('.'));
        if ((dot == -1 ? name : name.left(dot)).endsWith(ZString::fromLatin1("@2x")))
            image->setDevicePixelRatio(2.0);
    }
    return true;
}

bool ZImageReader::jumpToNextImage()
{
    return d->prepareHandler() && d->handler->jumpToNextImage();
}

bool ZImageReader::jumpToImage(int imageNumber)
{
    return d->prepareHandler() && d->handler->jumpToImage(imageNumber);
}

int ZImageReader::loopCount() const
{
    return d->prepareHandler() ? d->handler->loopCount() : -1;
}

int ZImageReader::imageCount() const
{
    return d->prepareHandler() ? d->handler->imageCount() : -1;
}

int ZImageReader::nextImageDelay() const
{
    return d->prepareHandler() ? d->handler->nextImageDelay() : -1;
}

int ZImageReader::currentImageNumber() const
{
    return d->prepareHandler() ? d->handler->currentImageNumber() : -1;
}

ZRect ZImageReader::currentImageRect() const
{
    return d->prepareHandler() ? d->handler->currentImageRect() : ZRect();
}

ZImageReader::ImageReaderError ZImageReader::error() const
{
    return d->error;
}

ZString ZImageReader::errorString() const
{
    return d->errorString.isEmpty() ? ZString::fromLatin1("Unknown error") : d->errorString;
}

bool ZImageReader::supportsOption(ZImageIOHandler::ImageOption option) const
{
    return d->prepareHandler() && d->handler->supportsOption(option);
}

ZByteArray ZImageReader::imageFormat(const ZString &fileName)
{
    ZFile file(fileName);
    if (!file.open(ZIODevice::ReadOnly))
        return ZByteArray();
    return imageFormat(&file);
}

ZByteArray ZImageReader::imageFormat(ZIODevice *device)
{
    ZByteArray format;
    if (ZImageIOHandler *handler = selectReadHandler(device, ZByteArray(), true, false)) {
        if (handler->canRead())
            format = handler->format();
        delete handler;
    }
    return format;
}

namespace {

ZList<ZByteArray> sortedList(const ZSet<ZByteArray> &set)
{
    ZList<ZByteArray> list = set.values();
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

ZList<ZByteArray> ZImageReader::supportedImageFormats()
{
    ZSet<ZByteArray> formats;
    for (const ZBuiltinImageFormat &f : zo_builtinImageFormats)
        formats.insert(f.extension);
    supportedPluginFormats(zo_imageReaderLoader(), ZImageIOPlugin::CanRead, &formats);
    return sortedList(formats);
}

ZList<ZByteArray> ZImageReader::supportedMimeTypes()
{
    ZSet<ZByteArray> types;
    for (const ZBuiltinImageFormat &f : zo_builtinImageFormats)
        types.insert(f.mimeType);
    supportedPluginMimeTypes(zo_imageReaderLoader(), ZImageIOPlugin::CanRead, &types);
    return sortedList(types);
}
