#ifndef ZSENSORMANAGER_H
#define ZSENSORMANAGER_H

#include "corelib/text/zbytearray.h"
#include "sensors/zsensorsglobal.h"

class ZSensor;
class ZSensorBackend;
class ZSensorBackendFactory;

// The process-wide registry of back-end factories, by sensor type and identifier.
class Z_SENSORS_EXPORT ZSensorManager
{
public:
    static void registerBackend(const ZByteArray &type, const ZByteArray &identifier,
                                ZSensorBackendFactory *factory);
    static void unregisterBackend(const ZByteArray &type, const ZByteArray &identifier);
    static bool isBackendRegistered(const ZByteArray &type, const ZByteArray &identifier);
    // The back-end belongs to the sensor; may set or clear the sensor's identifier.
    static ZSensorBackend *createBackend(ZSensor *sensor);
    static void setDefaultBackend(const ZByteArray &type, const ZByteArray &identifier);

    ZSensorManager &operator=(const ZSensorManager &) { return *this; }
};

#define ZO_SENSORS_IID_PREFIX "com.zoproject"

// The root object of a sensor plug-in answers its cast to this interface's identifier.
class Z_SENSORS_EXPORT ZSensorPluginInterface
{
public:
    ZSensorPluginInterface() = default;
    ZSensorPluginInterface(const ZSensorPluginInterface &) = default;
    ZSensorPluginInterface &operator=(const ZSensorPluginInterface &) = default;
    virtual void registerBackends() = 0;

protected:
    virtual ~ZSensorPluginInterface() {}
};

// Told after the set of registered back-ends changed.
class Z_SENSORS_EXPORT ZSensorChangesInterface
{
public:
    ZSensorChangesInterface() = default;
    ZSensorChangesInterface(const ZSensorChangesInterface &) = default;
    ZSensorChangesInterface &operator=(const ZSensorChangesInterface &) = default;
    virtual void backendsChanged() = 0;

protected:
    virtual ~ZSensorChangesInterface() {}
};

#define ZSensorPluginInterface_iid ZO_SENSORS_IID_PREFIX ".Zo.ZSensorPluginInterface/1.0"
#define ZSensorChangesInterface_iid ZO_SENSORS_IID_PREFIX ".Zo.ZSensorChangesInterface/5.0"

#endif // ZSENSORMANAGER_H
