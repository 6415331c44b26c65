#ifndef ZFACTORYLOADER_P_H
#define ZFACTORYLOADER_P_H

// One loader per plug-in interface: scans the sub-folder named by its suffix in every
// library folder, files the keys of the plug-ins whose "IID" is its interface without
// loading them, and creates a plug-in's root object on request. Every live loader is
// listed, so a change of the library paths rescans them all.

#include "corelib/kernel/zobject.h"
#include "corelib/text/zstring.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zmap.h"

class ZFactoryLoaderPrivate;
class ZJsonObject;

class Z_CORE_EXPORT ZFactoryLoader : public ZObject
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZFactoryLoader)

public:
    explicit ZFactoryLoader(const char *iid, const ZString &suffix = ZString(),
                            Zo::CaseSensitivity cs = Zo::CaseSensitive);
    ~ZFactoryLoader() override;

    // Plug-in files first, then the static plug-ins of the same interface.
    ZList<ZJsonObject> metaData() const;
    ZObject *instance(int index) const;

    ZMultiMap<int, ZString> keyMap() const;
    // Ignores case whatever the loader's case sensitivity; -1 when no plug-in has the key.
    int indexOf(const ZString &needle) const;

    // Scans the library folders not scanned before.
    void update();
    // Runs update on every loader; the application calls it when the library paths change.
    static void refreshAll();
};

// Abstract base of the interfaces that plug-in classes implement for a factory loader.
class Z_CORE_EXPORT ZFactoryInterface
{
public:
    ZFactoryInterface() = default;
    ZFactoryInterface(const ZFactoryInterface &) {}
    ZFactoryInterface &operator=(const ZFactoryInterface &) { return *this; }
    virtual ~ZFactoryInterface();
    virtual ZStringList keys() const = 0;
};

#endif // ZFACTORYLOADER_P_H
