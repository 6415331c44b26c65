// Scanning: each library folder is scanned once per loader, in the order of the library
// paths; files in a folder go by name ignoring case. The first plug-in found for a key
// keeps it, except that a plug-in built against a newer framework gives the key up to a
// later one built against this version or an older one.

#include "corelib/plugin/zfactoryloader_p.h"

#include "corelib/global/zglobalstatic.h"
#include "corelib/io/zdebug.h"
#include "corelib/io/zdir.h"
#include "corelib/io/zfileinfo.h"
#include "corelib/json/zjsonarray.h"
#include "corelib/json/zjsonobject.h"
#include "corelib/json/zjsonvalue.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreapplication_p.h"
#include "corelib/kernel/zobject_p.h"
#include "corelib/plugin/zlibrary_p.h"
#include "corelib/thread/zmutex.h"

class ZFactoryLoaderPrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZFactoryLoader)

public:
    ZFactoryLoaderPrivate() : ZObjectPrivate(0x050302) {}
    ~ZFactoryLoaderPrivate() override;

    mutable ZMutex mutex;
    ZByteArray iid;
    ZList<ZLibraryPrivate *> libraryList;
    ZMap<ZString, ZLibraryPrivate *> keyMap;
    ZString suffix;
    Zo::CaseSensitivity cs = Zo::CaseSensitive;
    ZStringList loadedPaths;
    // The states this loader loaded itself: only those loads are undone at its end, so a
    // module another holder still uses is never freed under it.
    ZList<ZLibraryPrivate *> ownLoads;
};

ZFactoryLoaderPrivate::~ZFactoryLoaderPrivate()
{
    for (ZLibraryPrivate *library : libraryList) {
        if (ownLoads.contains(library))
            library->unload(ZLibraryPrivate::UnloadFromSystem);
        library->drop();
    }
}

namespace {

struct FactoryLoaderRegistry
{
    ZMutex mutex{ZMutex::Recursive};
    ZList<ZFactoryLoader *> loaders;
};
Z_GLOBAL_STATIC(FactoryLoaderRegistry, factoryLoaders)

const ZString iidKey() { return ZString(ZLatin1String("IID")); }

ZJsonArray keysOf(const ZJsonObject &metaData)
{
    return metaData.value(ZString(ZLatin1String("MetaData"))).toObject()
        .value(ZString(ZLatin1String("Keys"))).toArray();
}

int truncatedVersion(const ZJsonObject &metaData)
{
    return int(zint32(pluginVersionNumber(metaData)));
}

} // namespace

ZFactoryLoader::ZFactoryLoader(const char *iid, const ZString &suffix, Zo::CaseSensitivity cs)
    : ZObject(*new ZFactoryLoaderPrivate)
{
    moveToThread(ZCoreApplicationPrivate::mainThread());
    Z_D(ZFactoryLoader);
    d->iid = iid;
    d->cs = cs;
    d->suffix = suffix;

    FactoryLoaderRegistry *registry = factoryLoaders();
    ZMutexLocker locker(&registry->mutex);
    update();
    registry->loaders.append(this);
}

ZFactoryLoader::~ZFactoryLoader()
{
    if (!factoryLoaders.isDestroyed()) {
        FactoryLoaderRegistry *registry = factoryLoaders();
        ZMutexLocker locker(&registry->mutex);
        registry->loaders.removeAll(this);
    }
}

void ZFactoryLoader::update()
{
    Z_D(ZFactoryLoader);
    const ZStringList paths = ZCoreApplication::libraryPaths();
    const ZString iid = ZString::fromLatin1(d->iid);
    const bool debug = pluginDebugEnabled();
    for (const ZString &pluginDir : paths) {
        ZMutexLocker locker(&d->mutex);
        if (d->loadedPaths.contains(pluginDir))
            continue;
        d->loadedPaths.append(pluginDir);

        const ZString path = pluginDir + d->suffix;
        if (debug)
            zDebug() << "ZFactoryLoader::ZFactoryLoader() checking directory path" << path << "...";
        if (!ZDir(path).exists(ZString(ZLatin1String("."))))
            continue;

        const ZStringList plugins = ZDir(path).entryList(ZDir::Files, ZDir::SortFlags(ZDir::Name | ZDir::IgnoreCase));
        for (const ZString &plugin : plugins) {
            const ZString fileName = ZDir::cleanPath(path + ZLatin1Char('/') + plugin);
            if (debug)
                zDebug() << "ZFactoryLoader::ZFactoryLoader() looking at" << fileName;
            ZLibraryPrivate *library = ZLibraryPrivate::acquire(
                ZFileInfo(fileName).canonicalFilePath(), ZString(), ZLibrary::LoadHints());
            if (!library->isPluginFile()) {
                if (debug) {
                    zDebug() << library->errorString;
                    zDebug() << "         not a plugin";
                }
                library->drop();
                continue;
            }

            ZStringList keys;
            const bool sameInterface =
                library->metaData.value(iidKey()).toString() == iid;
            if (sameInterface) {
                const ZJsonArray k = keysOf(library->metaData);
                for (int i = 0; i < k.size(); ++i) {
                    const ZString key = k.at(i).toString();
                    keys.append(d->cs == Zo::CaseInsensitive ? key.toLower() : key);
                }
            }
            if (debug)
                zDebug() << "Got keys from plugin meta data" << keys;
            if (!sameInterface) {
                library->drop();
                continue;
            }

            int keyUsageCount = 0;
            for (const ZString &key : keys) {
                ZLibraryPrivate *previous = d->keyMap.value(key);
                int prevVersion = 0;
                if (previous)
                    prevVersion = truncatedVersion(previous->metaData);
                const int thisVersion = truncatedVersion(library->metaData);
                if (!previous || (prevVersion > ZO_VERSION && thisVersion <= ZO_VERSION)) {
                    d->keyMap[key] = library;
                    ++keyUsageCount;
                }
            }
            if (keyUsageCount || keys.isEmpty())
                d->libraryList.append(library);
            else
                library->drop();
        }
    }
}

ZList<ZJsonObject> ZFactoryLoader::metaData() const
{
    Z_D(const ZFactoryLoader);
    ZList<ZJsonObject> metaData;
    ZMutexLocker locker(&d->mutex);
    for (ZLibraryPrivate *library : d->libraryList)
        metaData.append(library->metaData);

    const ZJsonValue iid(ZString::fromLatin1(d->iid));
    const ZVector<ZStaticPlugin> staticPlugins = ZPluginLoader::staticPlugins();
    for (const ZStaticPlugin &plugin : staticPlugins) {
        const ZJsonObject object = plugin.metaData();
        if (object.value(iidKey()) == iid)
            metaData.append(object);
    }
    return metaData;
}

ZObject *ZFactoryLoader::instance(int index) const
{
    Z_D(const ZFactoryLoader);
    if (index < 0)
        return nullptr;

    ZMutexLocker locker(&d->mutex);
    if (index < d->libraryList.size()) {
        ZLibraryPrivate *library = d->libraryList.at(index);
        locker.unlock();
        if (!library->instance) {
            if (!library->loadPlugin())
                return nullptr;
            ZMutexLocker relock(&d->mutex);
            const_cast<ZFactoryLoaderPrivate *>(d)->ownLoads.append(library);
        }
        if (!library->inst)
            library->inst = library->instance();
        ZObject *obj = library->inst.data();
        if (obj) {
            if (!obj->parent())
                obj->moveToThread(ZCoreApplicationPrivate::mainThread());
            return obj;
        }
        return nullptr;
    }
    index -= d->libraryList.size();
    locker.unlock();

    const ZJsonValue iid(ZString::fromLatin1(d->iid));
    const ZVector<ZStaticPlugin> staticPlugins = ZPluginLoader::staticPlugins();
    for (const ZStaticPlugin &plugin : staticPlugins) {
        if (plugin.metaData().value(iidKey()) != iid)
            continue;
        if (index == 0)
            return plugin.instance();
        --index;
    }
    return nullptr;
}

ZMultiMap<int, ZString> ZFactoryLoader::keyMap() const
{
    ZMultiMap<int, ZString> result;
    const ZList<ZJsonObject> metaDataList = metaData();
    for (int i = 0; i < metaDataList.size(); ++i) {
        const ZJsonArray keys = keysOf(metaDataList.at(i));
        for (int k = 0; k < keys.size(); ++k)
            result.insert(i, keys.at(k).toString());
    }
    return result;
}

int ZFactoryLoader::indexOf(const ZString &needle) const
{
    const ZList<ZJsonObject> metaDataList = metaData();
    for (int i = 0; i < metaDataList.size(); ++i) {
        const ZJsonArray keys = keysOf(metaDataList.at(i));
        for (int k = 0; k < keys.size(); ++k) {
            if (!keys.at(k).toString().compare(needle, Zo::CaseInsensitive))
                return i;
        }
    }
    return -1;
}

void ZFactoryLoader::refreshAll()
{
    FactoryLoaderRegistry *registry = factoryLoaders();
    ZMutexLocker locker(&registry->mutex);
    for (ZFactoryLoader *loader : registry->loaders)
        loader->update();
}

ZFactoryInterface::~ZFactoryInterface() = default;
