#ifndef ZPLUGINLOADER_H
#define ZPLUGINLOADER_H

// Loads one plug-in file, named absolutely or relative to the library folders, checks
// its metadata before running any of its code and hands out its root object. Plug-ins
// linked into the program register themselves with zRegisterStaticPluginFunction.

#include "corelib/plugin/zlibrary.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zvector.h"

class ZJsonObject;
class ZLibraryPrivate;

typedef ZObject *(*ZPluginInstanceFunction)();
typedef const char *(*ZPluginMetaDataFunction)();

struct Z_CORE_EXPORT ZStaticPlugin
{
    ZPluginInstanceFunction instance;
    ZPluginMetaDataFunction rawMetaData;

    // Empty for a block that does not validate.
    ZJsonObject metaData() const;
};

// Called from static initialisation of code linked into the program.
Z_CORE_EXPORT void zRegisterStaticPluginFunction(ZStaticPlugin staticPlugin);

class Z_CORE_EXPORT ZPluginLoader : public ZObject
{
    Z_OBJECT
    Z_PROPERTY(ZString fileName READ fileName WRITE setFileName)
    Z_PROPERTY(ZLibrary::LoadHints loadHints READ loadHints WRITE setLoadHints)

public:
    explicit ZPluginLoader(ZObject *parent = nullptr);
    explicit ZPluginLoader(const ZString &fileName, ZObject *parent = nullptr);
    // Does not unload: the root object lives until the last load of the file is undone.
    ~ZPluginLoader() override;

    // Shared by every loader of the file; null when the plug-in cannot be loaded.
    ZObject *instance();
    ZJsonObject metaData() const;

    static ZObjectList staticInstances();
    static ZVector<ZStaticPlugin> staticPlugins();

    bool load();
    bool unload();
    bool isLoaded() const;

    // A relative name is searched for in the library folders only.
    void setFileName(const ZString &fileName);
    ZString fileName() const;

    ZString errorString() const;

    void setLoadHints(ZLibrary::LoadHints loadHints);
    ZLibrary::LoadHints loadHints() const;

private:
    ZLibraryPrivate *d;
    bool did_load;
    Z_DISABLE_COPY(ZPluginLoader)
};

#endif // ZPLUGINLOADER_H
