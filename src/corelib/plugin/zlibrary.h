#ifndef ZLIBRARY_H
#define ZLIBRARY_H

// Run-time loading of shared libraries. Every handle on one file name shares one state
// in the process-wide library store; the module is freed when the last load of it is
// undone, whichever handle made it.

#include "corelib/kernel/zobject.h"
#include "corelib/text/zstring.h"

class ZLibraryPrivate;

typedef void (*ZFunctionPointer)();

class Z_CORE_EXPORT ZLibrary : public ZObject
{
    Z_OBJECT
    Z_PROPERTY(ZString fileName READ fileName WRITE setFileName)
    Z_PROPERTY(LoadHints loadHints READ loadHints WRITE setLoadHints)
    Z_FLAGS(LoadHint)
    Z_FLAGS(LoadHints)

public:
    enum LoadHint {
        ResolveAllSymbolsHint = 0x01,
        ExportExternalSymbolsHint = 0x02,
        LoadArchiveMemberHint = 0x04,
        PreventUnloadHint = 0x08
    };
    Z_DECLARE_FLAGS(LoadHints, LoadHint)

    explicit ZLibrary(ZObject *parent = nullptr);
    explicit ZLibrary(const ZString &fileName, ZObject *parent = nullptr);
    // A negative version number means no version.
    ZLibrary(const ZString &fileName, int verNum, ZObject *parent = nullptr);
    ZLibrary(const ZString &fileName, const ZString &version, ZObject *parent = nullptr);
    // Does not unload: what this object loaded stays loaded.
    ~ZLibrary() override;

    // Loads the library first when needed; null when that or the look-up fails.
    ZFunctionPointer resolve(const char *symbol);
    // One-shot look-ups; the library stays loaded afterwards.
    static ZFunctionPointer resolve(const ZString &fileName, const char *symbol);
    static ZFunctionPointer resolve(const ZString &fileName, int verNum, const char *symbol);
    static ZFunctionPointer resolve(const ZString &fileName, const ZString &version,
                                    const char *symbol);

    bool load();
    // Undoes this object's own load only; the module is freed at the last load's undo.
    bool unload();
    bool isLoaded() const;

    // Names of the form name.so or name.so.N[.N[.N]].
    static bool isLibrary(const ZString &fileName);

    void setFileName(const ZString &fileName);
    // The file the system loaded after a successful load, else the name as set.
    ZString fileName() const;
    void setFileNameAndVersion(const ZString &fileName, int verNum);
    void setFileNameAndVersion(const ZString &fileName, const ZString &version);
    ZString errorString() const;

    void setLoadHints(LoadHints hints);
    LoadHints loadHints() const;

private:
    ZLibraryPrivate *d;
    bool did_load;
    Z_DISABLE_COPY(ZLibrary)
};

Z_DECLARE_OPERATORS_FOR_FLAGS(ZLibrary::LoadHints)

#endif // ZLIBRARY_H
