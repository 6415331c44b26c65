#include "corelib/plugin/zpluginloader.h"

#include "corelib/global/zglobalstatic.h"
#include "corelib/io/zdebug.h"
#include "corelib/io/zfileinfo.h"
#include "corelib/json/zjsonobject.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/plugin/zlibrary_p.h"

namespace {

ZString trLoader(const char *text)
{
    return ZCoreApplication::translate("ZPluginLoader", text);
}

// Not to be found in the current folder: whoever controls the working directory would
// plant code there. Only the library folders are searched.
ZString locatePlugin(const ZString &fileName)
{
    const ZStringList prefixes = ZStringList() << ZString() << ZLibraryPrivate::systemPrefixes();
    const ZStringList suffixes = ZStringList() << ZString()
                                               << ZLibraryPrivate::systemSuffixes(ZString());
    const int slash = fileName.lastIndexOf(ZLatin1Char('/'));
    const ZString baseName = fileName.mid(slash + 1);
    const ZString basePath = fileName.left(slash + 1);
    const bool debug = pluginDebugEnabled();

    const ZStringList paths = ZCoreApplication::libraryPaths();
    for (const ZString &path : paths) {
        for (const ZString &prefix : prefixes) {
            for (const ZString &suffix : suffixes) {
                const ZString fn = path + ZLatin1Char('/') + basePath + prefix + baseName + suffix;
                if (debug)
                    zDebug() << "Trying..." << fn;
                if (ZFileInfo(fn).isFile())
                    return fn;
            }
        }
    }
    if (debug)
        zDebug() << fileName << "not found";
    return ZString();
}

} // namespace

ZPluginLoader::ZPluginLoader(ZObject *parent) : ZObject(parent), d(nullptr), did_load(false) {}

ZPluginLoader::ZPluginLoader(const ZString &fileName, ZObject *parent)
    : ZObject(parent), d(nullptr), did_load(false)
{
    setFileName(fileName);
}

ZPluginLoader::~ZPluginLoader()
{
    if (d)
        d->drop();
}

ZObject *ZPluginLoader::instance()
{
    if (!isLoaded() && !load())
        return nullptr;
    if (!d->inst && d->instance)
        d->inst = d->instance();
    return d->inst.data();
}

ZJsonObject ZPluginLoader::metaData() const
{
    if (!d)
        return ZJsonObject();
    return d->metaData;
}

bool ZPluginLoader::load()
{
    if (!d || d->fileName.isEmpty())
        return false;
    if (did_load)
        return d->pHnd && d->instance;
    if (!d->isPluginFile())
        return false;
    did_load = true;
    return d->loadPlugin();
}

bool ZPluginLoader::unload()
{
    if (did_load) {
        did_load = false;
        return d->unload(ZLibraryPrivate::UnloadFromSystem);
    }
    if (d)
        d->errorString = trLoader("The plugin was not loaded.");
    return false;
}

bool ZPluginLoader::isLoaded() const
{
    return d && d->pHnd && d->instance;
}

void ZPluginLoader::setFileName(const ZString &fileName)
{
    ZLibrary::LoadHints lh;
    if (d) {
        lh = d->loadHints;
        d->drop();
        d = nullptr;
        did_load = false;
    }
    const ZFileInfo fi(fileName);
    const ZString fn = fi.isAbsolute() ? fi.canonicalFilePath() : locatePlugin(fileName);
    d = ZLibraryPrivate::acquire(fn, ZString(), lh);
    if (!fn.isEmpty())
        d->updatePluginState();
}

ZString ZPluginLoader::fileName() const
{
    return d ? d->fileName : ZString();
}

ZString ZPluginLoader::errorString() const
{
    return (!d || d->errorString.isEmpty()) ? trLoader("Unknown error") : d->errorString;
}

void ZPluginLoader::setLoadHints(ZLibrary::LoadHints loadHints)
{
    if (!d) {
        d = ZLibraryPrivate::acquire(ZString(), ZString(), ZLibrary::LoadHints());
        d->errorString.clear();
    }
    d->loadHints = loadHints;
}

ZLibrary::LoadHints ZPluginLoader::loadHints() const
{
    if (!d) {
        // Reading the hints binds the loader too, as setting them does.
        ZPluginLoader *that = const_cast<ZPluginLoader *>(this);
        that->d = ZLibraryPrivate::acquire(ZString(), ZString(), ZLibrary::LoadHints());
        that->d->errorString.clear();
    }
    return d->loadHints;
}

// ----- static plug-ins -----

typedef ZVector<ZStaticPlugin> StaticPluginList;
Z_GLOBAL_STATIC(StaticPluginList, staticPluginList)

void zRegisterStaticPluginFunction(ZStaticPlugin plugin)
{
    staticPluginList()->append(plugin);
}

ZObjectList ZPluginLoader::staticInstances()
{
    ZObjectList instances;
    if (staticPluginList.exists()) {
        const StaticPluginList &plugins = *staticPluginList();
        instances.reserve(plugins.size());
        for (const ZStaticPlugin &plugin : plugins)
            instances.append(plugin.instance());
    }
    return instances;
}

ZVector<ZStaticPlugin> ZPluginLoader::staticPlugins()
{
    if (staticPluginList.exists())
        return *staticPluginList();
    return ZVector<ZStaticPlugin>();
}

ZJsonObject ZStaticPlugin::metaData() const
{
    return ZLibraryPrivate::readRawMetaData(rawMetaData(), -1).object();
}
