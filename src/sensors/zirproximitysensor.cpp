#include "sensors/zirproximitysensor.h"

class ZIRProximityReadingPrivate
{
public:
    zreal reflectance = 0.0;
};

ZIRProximityReading::ZIRProximityReading(ZObject *parent) : ZSensorReading(parent, nullptr), v(new ZIRProximityReadingPrivate) {}

ZIRProximityReading::~ZIRProximityReading() = default;

void ZIRProximityReading::copyValuesFrom(ZSensorReading *other)
{
    *v = *static_cast<ZIRProximityReading *>(other)->v;
    ZSensorReading::copyValuesFrom(other);
}

zreal ZIRProximityReading::reflectance() const
{
    return v->reflectance;
}

void ZIRProximityReading::setReflectance(zreal reflectance)
{
    v->reflectance = reflectance;
}

bool ZIRProximityFilter::filter(ZSensorReading *reading)
{
    return filter(static_cast<ZIRProximityReading *>(reading));
}

const char *const ZIRProximitySensor::type = "ZIRProximitySensor";

ZIRProximitySensor::ZIRProximitySensor(ZObject *parent) : ZSensor(ZIRProximitySensor::type, parent) {}

ZIRProximitySensor::~ZIRProximitySensor() = default;

ZIRProximityReading *ZIRProximitySensor::reading() const
{
    return static_cast<ZIRProximityReading *>(ZSensor::reading());
}
