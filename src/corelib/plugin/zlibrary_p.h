#ifndef ZLIBRARY_P_H
#define ZLIBRARY_P_H

// The shared per-file state behind ZLibrary, ZPluginLoader and ZFactoryLoader, kept in
// the process-wide library store under its file name.
//
// 1. The reference count counts the handles on the state, plus one while the module is
//    loaded, so a loaded state outlives its handles.
// 2. libraryUnloadCount counts loads not yet undone; the module is freed (and the
//    plug-in's root object deleted) when it drops to zero.
// 3. Loading, unloading and look-ups of one state are not locked: handles that share a
//    state across threads must not load or unload it at the same time.

#include "corelib/json/zjsondocument.h"
#include "corelib/json/zjsonobject.h"
#include "corelib/plugin/zlibrary.h"
#include "corelib/plugin/zpluginloader.h"
#include "corelib/text/zstringlist.h"
#include "corelib/thread/zatomic.h"
#include "corelib/tools/zpointer.h"

class Z_CORE_EXPORT ZLibraryPrivate
{
public:
    enum UnloadFlag { UnloadFromSystem, SkipSystemUnload };
    enum PluginState { PluginVerified, PluginRejected, PluginUnverified };

    void *pHnd = nullptr;
    const ZString fileName;
    ZString qualifiedFileName;
    const ZString fullVersion;
    ZPointer<ZObject> inst;
    ZPluginInstanceFunction instance = nullptr;
    ZJsonObject metaData;
    ZString errorString;
    ZLibrary::LoadHints loadHints;
    ZAtomicInt libraryRefCount;
    ZAtomicInt libraryUnloadCount;
    PluginState pluginState = PluginUnverified;

    static ZLibraryPrivate *acquire(const ZString &fileName, const ZString &version,
                                    ZLibrary::LoadHints loadHints);
    void drop();

    bool load();
    bool unload(UnloadFlag flag = UnloadFromSystem);
    ZFunctionPointer resolveSymbol(const char *symbol);
    void setHintsIfUnloaded(ZLibrary::LoadHints hints);

    // Plug-ins: verified from their metadata once per state, before any of their code runs.
    bool isPluginFile();
    void updatePluginState();
    bool loadPlugin();
    // The document behind a metadata marker; at most available bytes from the marker are
    // read, and a block that does not fit in them is no metadata.
    static ZJsonDocument readRawMetaData(const char *raw, zint64 available);

    static ZStringList systemPrefixes();
    static ZStringList systemSuffixes(const ZString &version);
    // File names tried for a library name, in order; see systemLoad.
    ZStringList candidateFileNames() const;

private:
    ZLibraryPrivate(const ZString &fileName, const ZString &version, ZLibrary::LoadHints hints);
    ~ZLibraryPrivate();
    Z_DISABLE_COPY(ZLibraryPrivate)

    bool systemLoad();
    bool systemUnload();
    ZFunctionPointer systemResolve(const char *symbol);

    friend class ZLibraryStore;
};

// The offset of the last occurrence of the pattern in the data, or -1.
Z_CORE_EXPORT zint64 scanForMarker(const char *data, zint64 length, const char *pattern,
                                   int patternLength);
// The metadata marker that starts every plug-in metadata block.
Z_CORE_EXPORT extern const char zoPluginMetaDataMarker[];
enum { ZoPluginMetaDataMarkerSize = 12 };

// A plug-in's "version" member as an integer; 0 when missing or not a number.
Z_CORE_EXPORT zint64 pluginVersionNumber(const ZJsonObject &metaData);

// The plug-in debugging switch, ZO_DEBUG_PLUGINS read once per process.
Z_CORE_EXPORT bool pluginDebugEnabled();

#endif // ZLIBRARY_P_H
