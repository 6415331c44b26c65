#ifndef WINRTSENSORPLUGIN_H
#define WINRTSENSORPLUGIN_H

#include "corelib/plugin/zplugin.h"
#include "sensors/zsensorbackend.h"
#include "sensors/zsensormanager.h"

// The generated cast knows the class name only; the interfaces are answered here.
class WinRtSensorPluginCasts : public ZObject, public ZSensorPluginInterface, public ZSensorBackendFactory
{
public:
    void *zo_metacast(const char *name) override;
};

// Registers the platform's six sensors and makes their back-ends by identifier alone.
class WinRtSensorPlugin : public WinRtSensorPluginCasts
{
    Z_OBJECT
    Z_PLUGIN_METADATA(IID "com.zoproject.Zo.ZSensorPluginInterface/1.0" FILE "winrt.json")

public:
    // Whether a device exists shows only when a back-end is made.
    void registerBackends() override;
    ZSensorBackend *createBackend(ZSensor *sensor) override;
};

#endif
