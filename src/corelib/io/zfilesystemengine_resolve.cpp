#include "corelib/io/zabstractfileengine_p.h"
#include "corelib/io/zdir.h"
#include "corelib/io/zfilesystemengine_p.h"

// One rule turns a name into an engine: registered handlers (newest first), then ":"
// names to the resource engine, then "prefix:rest" through ZDir's search paths, and
// everything else to the native file system (a null engine here).

static bool checkEngine(ZAbstractFileEngine *&engine, bool resolvingEntry)
{
    if (resolvingEntry
        && !(engine->fileFlags(ZAbstractFileEngine::FileFlags(ZAbstractFileEngine::StateBits))
             & ZAbstractFileEngine::DoesExist)) {
        delete engine;
        engine = nullptr;
        return false;
    }
    return true;
}

static bool checkEntry(const ZFilePathEntry &entry, ZFileMetaData &data, bool resolvingEntry)
{
    if (resolvingEntry) {
        if (!ZNativeFileSystem::readMetaData(entry, data, ZFileMetaData::ExistsAttr)
            || !data.exists()) {
            data.forgetAll();
            return false;
        }
    }
    return true;
}

static bool resolveEntryAndCreateLegacyEngine(ZFilePathEntry &entry, ZFileMetaData &data,
                                              ZAbstractFileEngine *&engine, bool resolvingEntry)
{
    const ZString filePath = entry.filePath();
    if ((engine = zo_handlerCreate(filePath)))
        return checkEngine(engine, resolvingEntry);

    for (int prefixSeparator = 0; prefixSeparator < filePath.size(); ++prefixSeparator) {
        const ZChar ch = filePath.at(prefixSeparator);
        if (ch == ZLatin1Char('/'))
            break;
        if (ch != ZLatin1Char(':'))
            continue;
        if (prefixSeparator == 0) {
            const ZResourceEngineFactory factory = zo_resourceEngineFactory();
            if (!factory)
                break; // no resource layer: the native engine serves the name
            engine = factory(filePath);
            return engine && checkEngine(engine, resolvingEntry);
        }
        if (prefixSeparator == 1)
            break; // one character is no search-path prefix: an ordinary native name

        const ZStringList paths = ZDir::searchPaths(filePath.left(prefixSeparator));
        const ZString rest = filePath.mid(prefixSeparator + 1);
        for (const ZString &path : paths) {
            entry = ZFilePathEntry(ZDir::cleanPath(path + ZLatin1Char('/') + rest));
            if (resolveEntryAndCreateLegacyEngine(entry, data, engine, true))
                return true;
        }
        // No candidate exists; the caller discards the overwritten entry.
        return false;
    }
    return checkEntry(entry, data, resolvingEntry);
}

ZAbstractFileEngine *ZNativeFileSystem::resolveEngineForEntry(ZFilePathEntry &entry, ZFileMetaData &data)
{
    ZFilePathEntry copy = entry;
    ZAbstractFileEngine *engine = nullptr;
    if (resolveEntryAndCreateLegacyEngine(copy, data, engine, false))
        entry = copy;
    else
        data.forgetAll();
    return engine;
}
