#ifndef ZSENSORMANAGER_P_H
#define ZSENSORMANAGER_P_H

#include "corelib/kernel/zobject.h"
#include "corelib/tools/zhash.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zset.h"
#include "sensors/zsensormanager.h"
#include "sensors/zsensorsglobal.h"

class ZFactoryLoader;
class ZIODevice;

// The registry proper: one per process, created on first use, gone after library unload.
class ZSensorManagerPrivate : public ZObject
{
    Z_OBJECT

public:
    enum PluginLoadingState { NotStarted, InProgress, Done };

    ZSensorManagerPrivate();
    ~ZSensorManagerPrivate() override;

    // Null before the first use creates it (create) and after the library unloaded.
    static ZSensorManagerPrivate *instance(bool create = true);

    void loadPlugins();
    void readConfigFile();

    bool loadFolderPlugins = true;
    int pluginState = NotStarted;
    ZFactoryLoader *loader = nullptr;
    ZHash<ZByteArray, ZHash<ZByteArray, ZSensorBackendFactory *>> factoriesByType;
    ZHash<ZByteArray, ZByteArray> configDefaults;
    bool configRead = false;
    ZHash<ZByteArray, ZByteArray> fallbackIdentifiers;
    bool changePending = false;
    ZList<ZSensorChangesInterface *> changeObservers;
    ZSet<ZObject *> registeredPlugins;

public Z_SLOTS:
    void emitSensorsChanged();

Z_SIGNALS:
    void availableSensorsChanged();
};

// Reads the default entries of an open configuration file into defaults: the lines after
// the first "[Default]" line with exactly one "=", spaces removed.
Z_SENSORS_EXPORT void zSensorsReadConfig(ZIODevice *device, ZHash<ZByteArray, ZByteArray> *defaults);

// Registers a plug-in's back-ends once; folder plug-ins warn when they answer no interface.
void zSensorsInitPlugin(ZObject *plugin, bool warnOnFail);

#endif // ZSENSORMANAGER_P_H
