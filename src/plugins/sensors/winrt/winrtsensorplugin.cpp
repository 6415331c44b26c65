#include "winrtsensorplugin.h"

#include "sensors/zaccelerometer.h"
#include "sensors/zambientlightsensor.h"
#include "sensors/zcompass.h"
#include "sensors/zgyroscope.h"
#include "sensors/zorientationsensor.h"
#include "sensors/zrotationsensor.h"
#include "winrtaccelerometer.h"
#include "winrtambientlightsensor.h"
#include "winrtcompass.h"
#include "winrtgyroscope.h"
#include "winrtorientationsensor.h"
#include "winrtrotationsensor.h"

#include <cstring>

namespace {

template <typename Backend>
ZSensorBackend *make(ZSensor *sensor)
{
    return new Backend(sensor);
}

struct Row
{
    const char *type;
    const char *identifier;
    ZSensorBackend *(*create)(ZSensor *);
};

// Registration and creation both walk the table in this order.
const Row backends[] = {
    { ZAccelerometer::type, "WinRtAccelerometer", make<WinRtAccelerometer> },
    { ZCompass::type, "WinRtCompass", make<WinRtCompass> },
    { ZGyroscope::type, "WinRtGyroscope", make<WinRtGyroscope> },
    { ZRotationSensor::type, "WinRtRotationSensor", make<WinRtRotationSensor> },
    { ZAmbientLightSensor::type, "WinRtAmbientLightSensor", make<WinRtAmbientLightSensor> },
    { ZOrientationSensor::type, "WinRtOrientationSensor", make<WinRtOrientationSensor> },
};

// Built over the static text: no allocation.
ZByteArray identifierOf(const Row &row)
{
    return ZByteArray::fromRawData(row.identifier, int(std::strlen(row.identifier)));
}

} // namespace

void *WinRtSensorPluginCasts::zo_metacast(const char *name)
{
    if (!name)
        return nullptr;
    if (!std::strcmp(name, "ZSensorPluginInterface") || !std::strcmp(name, ZSensorPluginInterface_iid))
        return static_cast<ZSensorPluginInterface *>(this);
    if (!std::strcmp(name, "ZSensorBackendFactory"))
        return static_cast<ZSensorBackendFactory *>(this);
    return ZObject::zo_metacast(name);
}

void WinRtSensorPlugin::registerBackends()
{
    for (const Row &row : backends)
        ZSensorManager::registerBackend(ZByteArray(row.type), identifierOf(row), this);
}

ZSensorBackend *WinRtSensorPlugin::createBackend(ZSensor *sensor)
{
    const ZByteArray identifier = sensor->identifier();
    for (const Row &row : backends) {
        if (identifier == identifierOf(row))
            return row.create(sensor);
    }
    return nullptr;
}
