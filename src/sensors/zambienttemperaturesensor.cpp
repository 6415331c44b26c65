#include "sensors/zambienttemperaturesensor.h"

class ZAmbientTemperatureReadingPrivate
{
public:
    zreal temperature = 0.0;
};

ZAmbientTemperatureReading::ZAmbientTemperatureReading(ZObject *parent) : ZSensorReading(parent, nullptr), v(new ZAmbientTemperatureReadingPrivate) {}

ZAmbientTemperatureReading::~ZAmbientTemperatureReading() = default;

void ZAmbientTemperatureReading::copyValuesFrom(ZSensorReading *other)
{
    *v = *static_cast<ZAmbientTemperatureReading *>(other)->v;
    ZSensorReading::copyValuesFrom(other);
}

zreal ZAmbientTemperatureReading::temperature() const
{
    return v->temperature;
}

void ZAmbientTemperatureReading::setTemperature(zreal temperature)
{
    v->temperature = temperature;
}

bool ZAmbientTemperatureFilter::filter(ZSensorReading *reading)
{
    return filter(static_cast<ZAmbientTemperatureReading *>(reading));
}

const char *const ZAmbientTemperatureSensor::type = "ZAmbientTemperatureSensor";

ZAmbientTemperatureSensor::ZAmbientTemperatureSensor(ZObject *parent) : ZSensor(ZAmbientTemperatureSensor::type, parent) {}

ZAmbientTemperatureSensor::~ZAmbientTemperatureSensor() = default;

ZAmbientTemperatureReading *ZAmbientTemperatureSensor::reading() const
{
    return static_cast<ZAmbientTemperatureReading *>(ZSensor::reading());
}
