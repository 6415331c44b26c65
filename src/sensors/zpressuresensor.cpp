#include "sensors/zpressuresensor.h"

class ZPressureReadingPrivate
{
public:
    zreal pressure = 0.0;
    zreal temperature = 0.0;
};

ZPressureReading::ZPressureReading(ZObject *parent) : ZSensorReading(parent, nullptr), v(new ZPressureReadingPrivate) {}

ZPressureReading::~ZPressureReading() = default;

void ZPressureReading::copyValuesFrom(ZSensorReading *other)
{
    *v = *static_cast<ZPressureReading *>(other)->v;
    ZSensorReading::copyValuesFrom(other);
}

zreal ZPressureReading::pressure() const
{
    return v->pressure;
}

zreal ZPressureReading::temperature() const
{
    return v->temperature;
}

void ZPressureReading::setPressure(zreal pressure)
{
    v->pressure = pressure;
}

void ZPressureReading::setTemperature(zreal temperature)
{
    v->temperature = temperature;
}

bool ZPressureFilter::filter(ZSensorReading *reading)
{
    return filter(static_cast<ZPressureReading *>(reading));
}

const char *const ZPressureSensor::type = "ZPressureSensor";

ZPressureSensor::ZPressureSensor(ZObject *parent) : ZSensor(ZPressureSensor::type, parent) {}

ZPressureSensor::~ZPressureSensor() = default;

ZPressureReading *ZPressureSensor::reading() const
{
    return static_cast<ZPressureReading *>(ZSensor::reading());
}
