#include "sensors/zproximitysensor.h"

class ZProximityReadingPrivate
{
public:
    bool close = false;
};

ZProximityReading::ZProximityReading(ZObject *parent) : ZSensorReading(parent, nullptr), v(new ZProximityReadingPrivate) {}

ZProximityReading::~ZProximityReading() = default;

void ZProximityReading::copyValuesFrom(ZSensorReading *other)
{
    *v = *static_cast<ZProximityReading *>(other)->v;
    ZSensorReading::copyValuesFrom(other);
}

bool ZProximityReading::close() const
{
    return v->close;
}

void ZProximityReading::setClose(bool close)
{
    v->close = close;
}

bool ZProximityFilter::filter(ZSensorReading *reading)
{
    return filter(static_cast<ZProximityReading *>(reading));
}

const char *const ZProximitySensor::type = "ZProximitySensor";

ZProximitySensor::ZProximitySensor(ZObject *parent) : ZSensor(ZProximitySensor::type, parent) {}

ZProximitySensor::~ZProximitySensor() = default;

ZProximityReading *ZProximitySensor::reading() const
{
    return static_cast<ZProximityReading *>(ZSensor::reading());
}
