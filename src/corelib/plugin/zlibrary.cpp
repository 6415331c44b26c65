#include "corelib/plugin/zlibrary.h"

#include "corelib/io/zdebug.h"
#include "corelib/io/zdir.h"
#include "corelib/io/zfileinfo.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/plugin/zlibrary_p.h"
#include "corelib/text/zbytearray.h"
#include "corelib/thread/zmutex.h"
#include "corelib/tools/zmap.h"
#include "platform/dynamiclibrary.h"

namespace {

ZString trLibrary(const char *text)
{
    return ZCoreApplication::translate("ZLibrary", text);
}

ZString systemErrorText()
{
    return ZString::fromLocal8Bit(zp::lastLibraryError().c_str());
}

ZBasicMutex libraryStoreMutex;

} // namespace

// ----- store -----

class ZLibraryStore
{
public:
    ~ZLibraryStore() { instance = nullptr; }

    static ZLibraryPrivate *acquire(const ZString &fileName, const ZString &version,
                                    ZLibrary::LoadHints hints);
    static void drop(ZLibraryPrivate *lib);
    static void cleanup();

private:
    static ZLibraryStore *current();

    ZMap<ZString, ZLibraryPrivate *> libraryMap;

    static ZLibraryStore *instance;
    static bool created;
};

// One state per name and version: a library asked for with another major version
// must not be answered by the one already loaded under the bare name.
static ZString storeKey(const ZString &fileName, const ZString &version)
{
    return version.isEmpty() ? fileName : fileName + ZChar(0) + version;
}

ZLibraryStore *ZLibraryStore::instance = nullptr;
bool ZLibraryStore::created = false;

namespace {
// Runs the store's cleanup with the core library's static data.
struct ZLibraryStoreCleaner
{
    ~ZLibraryStoreCleaner() { ZLibraryStore::cleanup(); }
} libraryStoreCleaner;
} // namespace

ZLibraryStore *ZLibraryStore::current()
{
    if (!created) {
        instance = new ZLibraryStore;
        created = true;
    }
    return instance;
}

ZLibraryPrivate *ZLibraryStore::acquire(const ZString &fileName, const ZString &version,
                                        ZLibrary::LoadHints hints)
{
    ZMutexLocker locker(&libraryStoreMutex);
    ZLibraryStore *store = current();
    ZLibraryPrivate *lib = nullptr;
    if (store) {
        lib = store->libraryMap.value(storeKey(fileName, version));
        if (lib)
            lib->setHintsIfUnloaded(hints);
    }
    if (!lib)
        lib = new ZLibraryPrivate(fileName, version, hints);
    if (store)
        store->libraryMap.insert(storeKey(fileName, version), lib);
    lib->libraryRefCount.ref();
    return lib;
}

void ZLibraryStore::drop(ZLibraryPrivate *lib)
{
    ZMutexLocker locker(&libraryStoreMutex);
    if (lib->libraryRefCount.deref())
        return;
    // No loads remain: every load holds a reference of its own.
    Z_ASSERT(lib->libraryUnloadCount.load() == 0);
    if (ZLibraryStore *store = instance) {
        ZLibraryPrivate *that = store->libraryMap.take(storeKey(lib->fileName, lib->fullVersion));
        Z_ASSERT(that == lib);
        Z_UNUSED(that);
    }
    delete lib;
}

void ZLibraryStore::cleanup()
{
    ZLibraryStore *store = instance;
    if (!store)
        return;
    for (auto it = store->libraryMap.begin(); it != store->libraryMap.end(); ++it) {
        ZLibraryPrivate *lib = it.value();
        if (!lib || lib->libraryRefCount.load() != 1)
            continue;
        // Only a state whose one reference is the module's own is freed here; one still
        // held by a handle is left for that handle's drop, which may come later.
        if (lib->libraryUnloadCount.load() > 0) {
            Z_ASSERT(lib->pHnd);
            lib->libraryUnloadCount.store(1);
            // The process is ending: the root object goes, the module stays with the
            // system, which frees it; closing it here would run its teardown after
            // thread-local data it relies on is gone.
            lib->unload(ZLibraryPrivate::SkipSystemUnload);
            if (lib->libraryRefCount.load() == 0) {
                delete lib;
                it.value() = nullptr;
            }
        }
    }
    if (pluginDebugEnabled()) {
        for (auto it = store->libraryMap.cbegin(); it != store->libraryMap.cend(); ++it) {
            if (ZLibraryPrivate *lib = it.value())
                zDebug() << "On ZiVeri unload," << lib->fileName << "was leaked, with"
                         << lib->libraryRefCount.load() << "users";
        }
    }
    delete store;
}

// ----- shared state -----

ZLibraryPrivate::ZLibraryPrivate(const ZString &canonicalFileName, const ZString &version,
                                 ZLibrary::LoadHints hints)
    : fileName(canonicalFileName), fullVersion(version), loadHints(hints)
{
    if (canonicalFileName.isEmpty())
        errorString = trLibrary("The shared library was not found.");
}

ZLibraryPrivate::~ZLibraryPrivate() = default;

ZLibraryPrivate *ZLibraryPrivate::acquire(const ZString &fileName, const ZString &version,
                                          ZLibrary::LoadHints loadHints)
{
    return ZLibraryStore::acquire(fileName, version, loadHints);
}

void ZLibraryPrivate::drop()
{
    ZLibraryStore::drop(this);
}

void ZLibraryPrivate::setHintsIfUnloaded(ZLibrary::LoadHints hints)
{
    if (!pHnd)
        loadHints = hints;
}

bool ZLibraryPrivate::load()
{
    if (pHnd) {
        libraryUnloadCount.ref();
        return true;
    }
    if (fileName.isEmpty())
        return false;
    const bool ret = systemLoad();
    if (pluginDebugEnabled())
        zDebug() << "loaded library" << fileName;
    if (ret) {
        libraryUnloadCount.ref();
        libraryRefCount.ref(); // the module's own reference
    }
    return ret;
}

bool ZLibraryPrivate::unload(UnloadFlag flag)
{
    if (!pHnd)
        return false;
    if (libraryUnloadCount.load() > 0 && !libraryUnloadCount.deref()) {
        delete inst.data();
        if (flag == SkipSystemUnload || systemUnload()) {
            if (pluginDebugEnabled())
                zWarning() << "ZLibraryPrivate::unload succeeded on" << fileName
                           << (flag == SkipSystemUnload ? "(faked)" : "");
            libraryRefCount.deref();
            pHnd = nullptr;
            instance = nullptr;
        }
    }
    return pHnd == nullptr;
}

ZFunctionPointer ZLibraryPrivate::resolveSymbol(const char *symbol)
{
    if (!pHnd)
        return nullptr;
    return systemResolve(symbol);
}

ZStringList ZLibraryPrivate::systemPrefixes()
{
    return ZStringList() << ZString(ZLatin1String("lib"));
}

ZStringList ZLibraryPrivate::systemSuffixes(const ZString &version)
{
    ZString suffix(ZLatin1String(".so"));
    if (!version.isEmpty()) {
        suffix += ZLatin1Char('.');
        suffix += version;
    }
    return ZStringList() << suffix;
}

ZStringList ZLibraryPrivate::candidateFileNames() const
{
    ZStringList names;
    if (fileName.isEmpty())
        return names;
    // A verified plug-in is a file that exists as named: no decorated names for it.
    if (pluginState != PluginVerified) {
        const int slash = fileName.lastIndexOf(ZLatin1Char('/'));
        const ZString dir = fileName.left(slash + 1);
        const ZString base = fileName.mid(slash + 1);
        const ZString prefix = systemPrefixes().first();
        const ZString suffix = systemSuffixes(fullVersion).first();
        if (!base.startsWith(prefix))
            names.append(dir + prefix + base + suffix);
        names.append(dir + base + suffix);
    }
    // An absolute name is what its caller asked for: tried as given first.
    if (fileName.startsWith(ZLatin1Char('/')))
        names.prepend(fileName);
    else
        names.append(fileName);
    return names;
}

bool ZLibraryPrivate::systemLoad()
{
    const ZStringList names = candidateFileNames();
    for (const ZString &name : names) {
        void *handle = nullptr;
        const zp::LoadResult result = zp::loadLibrary(name.toLocal8Bit().constData(), &handle);
        if (result == zp::LoadResult::Loaded) {
            pHnd = handle;
            qualifiedFileName = name;
            break;
        }
        if (result == zp::LoadResult::Failed)
            break; // only a missing file moves on to the next name
    }
    if (!pHnd) {
        errorString = trLibrary("Cannot load library %1: %2").arg(fileName, systemErrorText());
        return false;
    }
    errorString.clear();
    return true;
}

bool ZLibraryPrivate::systemUnload()
{
    if (!zp::freeLibrary(pHnd)) {
        errorString = trLibrary("Cannot unload library %1: %2").arg(fileName, systemErrorText());
        return false;
    }
    errorString.clear();
    return true;
}

ZFunctionPointer ZLibraryPrivate::systemResolve(const char *symbol)
{
    void *address = zp::resolveSymbol(pHnd, symbol);
    if (!address)
        errorString = trLibrary("Cannot resolve symbol \"%1\" in %2: %3")
                          .arg(ZString::fromLatin1(symbol), fileName, systemErrorText());
    else
        errorString.clear();
    return reinterpret_cast<ZFunctionPointer>(address);
}

bool pluginDebugEnabled()
{
    static std::atomic<int> debugEnv{-1};
    int value = debugEnv.load(std::memory_order_relaxed);
    if (value == -1) {
        value = zgetenv("ZO_DEBUG_PLUGINS").toInt();
        debugEnv.store(value, std::memory_order_relaxed);
    }
    return value != 0;
}

// ----- ZLibrary -----

ZLibrary::ZLibrary(ZObject *parent) : ZObject(parent), d(nullptr), did_load(false) {}

ZLibrary::ZLibrary(const ZString &fileName, ZObject *parent)
    : ZObject(parent), d(nullptr), did_load(false)
{
    setFileName(fileName);
}

ZLibrary::ZLibrary(const ZString &fileName, int verNum, ZObject *parent)
    : ZObject(parent), d(nullptr), did_load(false)
{
    setFileNameAndVersion(fileName, verNum);
}

ZLibrary::ZLibrary(const ZString &fileName, const ZString &version, ZObject *parent)
    : ZObject(parent), d(nullptr), did_load(false)
{
    setFileNameAndVersion(fileName, version);
}

ZLibrary::~ZLibrary()
{
    if (d)
        d->drop();
}

bool ZLibrary::load()
{
    if (!d)
        return false;
    if (did_load)
        return d->pHnd != nullptr;
    did_load = true;
    return d->load();
}

bool ZLibrary::unload()
{
    if (did_load) {
        did_load = false;
        return d->unload(ZLibraryPrivate::UnloadFromSystem);
    }
    return false;
}

bool ZLibrary::isLoaded() const
{
    return d && d->pHnd;
}

ZFunctionPointer ZLibrary::resolve(const char *symbol)
{
    if (!isLoaded() && !load())
        return nullptr;
    return d->resolveSymbol(symbol);
}

ZFunctionPointer ZLibrary::resolve(const ZString &fileName, const char *symbol)
{
    ZLibrary library(fileName);
    return library.resolve(symbol);
}

ZFunctionPointer ZLibrary::resolve(const ZString &fileName, int verNum, const char *symbol)
{
    ZLibrary library(fileName, verNum);
    return library.resolve(symbol);
}

ZFunctionPointer ZLibrary::resolve(const ZString &fileName, const ZString &version,
                                   const char *symbol)
{
    ZLibrary library(fileName, version);
    return library.resolve(symbol);
}

bool ZLibrary::isLibrary(const ZString &fileName)
{
    const ZString completeSuffix = ZFileInfo(fileName).completeSuffix();
    if (completeSuffix.isEmpty())
        return false;
    const ZStringList suffixes = completeSuffix.split(ZLatin1Char('.'));
    const int pos = suffixes.indexOf(ZString(ZLatin1String("so")));
    if (pos < 0)
        return false;
    // At most a major, minor and patch number after the suffix word.
    if (suffixes.size() - pos - 1 > 3)
        return false;
    for (int i = pos + 1; i < suffixes.size(); ++i) {
        bool ok = false;
        suffixes.at(i).toInt(&ok);
        if (!ok)
            return false;
    }
    return true;
}

void ZLibrary::setFileName(const ZString &fileName)
{
    setFileNameAndVersion(fileName, ZString());
}

ZString ZLibrary::fileName() const
{
    if (!d)
        return ZString();
    return d->qualifiedFileName.isEmpty() ? d->fileName : d->qualifiedFileName;
}

void ZLibrary::setFileNameAndVersion(const ZString &fileName, int verNum)
{
    setFileNameAndVersion(fileName, verNum >= 0 ? ZString::number(verNum) : ZString());
}

void ZLibrary::setFileNameAndVersion(const ZString &fileName, const ZString &version)
{
    LoadHints hints;
    if (d) {
        hints = d->loadHints;
        d->drop();
    }
    did_load = false;
    d = ZLibraryPrivate::acquire(fileName, version, LoadHints());
    d->loadHints = hints;
}

ZString ZLibrary::errorString() const
{
    if (!d || d->errorString.isEmpty())
        return ZCoreApplication::translate("ZLibrary", "Unknown error");
    return d->errorString;
}

void ZLibrary::setLoadHints(LoadHints hints)
{
    if (!d) {
        d = ZLibraryPrivate::acquire(ZString(), ZString(), LoadHints());
        d->errorString.clear();
    }
    d->loadHints = hints;
}

ZLibrary::LoadHints ZLibrary::loadHints() const
{
    return d ? d->loadHints : LoadHints();
}
