#ifndef TESTSENSORPLUGINS_H
#define TESTSENSORPLUGINS_H

// Sensor plug-ins of the tests. Each root object counts the announcements it is told of in
// its property "changes", so the test can read them through the plug-in loader.

#include "corelib/kernel/zvariant.h"
#include "corelib/plugin/zplugin.h"
#include "sensors/zsensor.h"
#include "sensors/zsensorbackend.h"
#include "sensors/zsensormanager.h"

#include <cstring>

class PluginBackend : public ZSensorBackend
{
public:
    explicit PluginBackend(ZSensor *sensor) : ZSensorBackend(sensor) {}
    void start() override {}
    void stop() override {}
};

// Answers the casts to the interfaces that the class implements.
template <bool Registers, bool Observes>
class SensorPluginCasts : public ZObject, public ZSensorPluginInterface, public ZSensorChangesInterface,
                          public ZSensorBackendFactory
{
public:
    void *zo_metacast(const char *name) override
    {
        if (name && Registers && !std::strcmp(name, ZSensorPluginInterface_iid))
            return static_cast<ZSensorPluginInterface *>(this);
        if (name && Observes && !std::strcmp(name, ZSensorChangesInterface_iid))
            return static_cast<ZSensorChangesInterface *>(this);
        return ZObject::zo_metacast(name);
    }
    void registerBackends() override
    {
        ZSensorManager::registerBackend("PluginType", "plugin.both", this);
        ZSensorManager::registerBackend("PluginType2", "plugin.second", this);
    }
    void backendsChanged() override { setProperty("changes", property("changes").toInt() + 1); }
    ZSensorBackend *createBackend(ZSensor *sensor) override { return new PluginBackend(sensor); }
};

#endif
