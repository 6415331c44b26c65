#include "sensors/zambientlightsensor.h"

class ZAmbientLightReadingPrivate
{
public:
    ZAmbientLightReading::LightLevel lightLevel = ZAmbientLightReading::Undefined;
};

ZAmbientLightReading::ZAmbientLightReading(ZObject *parent) : ZSensorReading(parent, nullptr), v(new ZAmbientLightReadingPrivate) {}

ZAmbientLightReading::~ZAmbientLightReading() = default;

void ZAmbientLightReading::copyValuesFrom(ZSensorReading *other)
{
    *v = *static_cast<ZAmbientLightReading *>(other)->v;
    ZSensorReading::copyValuesFrom(other);
}

ZAmbientLightReading::LightLevel ZAmbientLightReading::lightLevel() const
{
    return v->lightLevel;
}

void ZAmbientLightReading::setLightLevel(LightLevel lightLevel)
{
    v->lightLevel = (lightLevel > Undefined && lightLevel <= Sunny) ? lightLevel : Undefined;
}

bool ZAmbientLightFilter::filter(ZSensorReading *reading)
{
    return filter(static_cast<ZAmbientLightReading *>(reading));
}

const char *const ZAmbientLightSensor::type = "ZAmbientLightSensor";

ZAmbientLightSensor::ZAmbientLightSensor(ZObject *parent) : ZSensor(ZAmbientLightSensor::type, parent) {}

ZAmbientLightSensor::~ZAmbientLightSensor() = default;

ZAmbientLightReading *ZAmbientLightSensor::reading() const
{
    return static_cast<ZAmbientLightReading *>(ZSensor::reading());
}
