#include "gui/image/zimageiohandler_p.h"

#include "corelib/global/zglobalstatic.h"
#include "corelib/json/zjsonarray.h"
#include "corelib/json/zjsonobject.h"
#include "corelib/json/zjsonvalue.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/plugin/zfactoryloader_p.h"

ZImageIOHandlerPrivate::~ZImageIOHandlerPrivate() = default;

ZImageIOHandler::ZImageIOHandler() : d_ptr(new ZImageIOHandlerPrivate(this)) {}

ZImageIOHandler::ZImageIOHandler(ZImageIOHandlerPrivate &dd) : d_ptr(&dd)
{
    d_ptr->z_ptr = this;
}

ZImageIOHandler::~ZImageIOHandler()
{
    delete d_ptr;
}

void ZImageIOHandler::setDevice(ZIODevice *device)
{
    d_func()->device = device;
}

ZIODevice *ZImageIOHandler::device() const
{
    return d_func()->device;
}

void ZImageIOHandler::setFormat(const ZByteArray &format)
{
    d_func()->format = format;
}

void ZImageIOHandler::setFormat(const ZByteArray &format) const
{
    // The format is bookkeeping, not image state: a read-only probe may record it.
    const_cast<ZImageIOHandlerPrivate *>(d_func())->format = format;
}

ZByteArray ZImageIOHandler::format() const
{
    return d_func()->format;
}

ZByteArray ZImageIOHandler::name() const
{
    return format();
}

bool ZImageIOHandler::write(const ZImage &)
{
    return false;
}

ZVariant ZImageIOHandler::option(ImageOption) const
{
    return ZVariant();
}

void ZImageIOHandler::setOption(ImageOption, const ZVariant &) {}

bool ZImageIOHandler::supportsOption(ImageOption) const
{
    return false;
}

bool ZImageIOHandler::jumpToNextImage()
{
    return false;
}

bool ZImageIOHandler::jumpToImage(int)
{
    return false;
}

int ZImageIOHandler::loopCount() const
{
    return 0;
}

int ZImageIOHandler::imageCount() const
{
    return canRead() ? 1 : 0;
}

int ZImageIOHandler::nextImageDelay() const
{
    return 0;
}

int ZImageIOHandler::currentImageNumber() const
{
    return 0;
}

ZRect ZImageIOHandler::currentImageRect() const
{
    return ZRect();
}

ZImageIOPlugin::ZImageIOPlugin(ZObject *parent) : ZObject(parent) {}

ZImageIOPlugin::~ZImageIOPlugin() = default;

// Z_GLOBAL_STATIC makes each on first use under a lock and answers null once it is gone.
Z_GLOBAL_STATIC_WITH_ARGS(ZFactoryLoader, imageReaderLoader,
                          (ZImageIOHandlerFactoryInterface_iid, ZString::fromLatin1("/imageformats"),
                           Zo::CaseSensitive))
Z_GLOBAL_STATIC_WITH_ARGS(ZFactoryLoader, imageWriterLoader,
                          (ZImageIOHandlerFactoryInterface_iid, ZString::fromLatin1("/imageformats"),
                           Zo::CaseSensitive))

ZFactoryLoader *zo_imageReaderLoader()
{
    return imageReaderLoader();
}

ZFactoryLoader *zo_imageWriterLoader()
{
    return imageWriterLoader();
}

int zo_imagePluginIndex(const ZMultiMap<int, ZString> &keyMap, const ZByteArray &key)
{
    const ZString name = ZString::fromLatin1(key);
    for (auto it = keyMap.constBegin(); it != keyMap.constEnd(); ++it) {
        if (it.value() == name)
            return it.key();
    }
    return -1;
}

void supportedPluginFormats(ZFactoryLoader *loader, ZImageIOPlugin::Capability cap, ZSet<ZByteArray> *result)
{
    if (!loader)
        return;
    const ZMultiMap<int, ZString> keyMap = loader->keyMap();
    int current = -1;
    ZImageIOPlugin *plugin = nullptr;
    for (auto it = keyMap.constBegin(); it != keyMap.constEnd(); ++it) {
        if (it.key() != current) {
            current = it.key();
            plugin = zobject_cast<ZImageIOPlugin *>(loader->instance(current));
        }
        const ZByteArray key = it.value().toLatin1();
        if (plugin && (plugin->capabilities(nullptr, key) & cap))
            result->insert(key);
    }
}

void supportedPluginMimeTypes(ZFactoryLoader *loader, ZImageIOPlugin::Capability cap, ZSet<ZByteArray> *result)
{
    if (!loader)
        return;
    const ZList<ZJsonObject> metaData = loader->metaData();
    for (int i = 0; i < metaData.size(); ++i) {
        const ZJsonObject meta = metaData.at(i).value(ZString::fromLatin1("MetaData")).toObject();
        const ZJsonArray keys = meta.value(ZString::fromLatin1("Keys")).toArray();
        const ZJsonArray mimeTypes = meta.value(ZString::fromLatin1("MimeTypes")).toArray();
        ZImageIOPlugin *plugin = zobject_cast<ZImageIOPlugin *>(loader->instance(i));
        if (!plugin)
            continue;
        for (int k = 0; k < keys.size(); ++k) {
            const ZByteArray key = keys.at(k).toString().toLatin1();
            if (plugin->capabilities(nullptr, key) & cap)
                result->insert(mimeTypes.at(k).toString().toLatin1());
        }
    }
}
