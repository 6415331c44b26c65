#include "sensors/zcompass.h"

class ZCompassReadingPrivate
{
public:
    zreal azimuth = 0.0;
    zreal calibrationLevel = 0.0;
};

ZCompassReading::ZCompassReading(ZObject *parent) : ZSensorReading(parent, nullptr), v(new ZCompassReadingPrivate) {}

ZCompassReading::~ZCompassReading() = default;

void ZCompassReading::copyValuesFrom(ZSensorReading *other)
{
    *v = *static_cast<ZCompassReading *>(other)->v;
    ZSensorReading::copyValuesFrom(other);
}

zreal ZCompassReading::azimuth() const
{
    return v->azimuth;
}

zreal ZCompassReading::calibrationLevel() const
{
    return v->calibrationLevel;
}

void ZCompassReading::setAzimuth(zreal azimuth)
{
    v->azimuth = azimuth;
}

void ZCompassReading::setCalibrationLevel(zreal calibrationLevel)
{
    v->calibrationLevel = calibrationLevel;
}

bool ZCompassFilter::filter(ZSensorReading *reading)
{
    return filter(static_cast<ZCompassReading *>(reading));
}

const char *const ZCompass::type = "ZCompass";

ZCompass::ZCompass(ZObject *parent) : ZSensor(ZCompass::type, parent) {}

ZCompass::~ZCompass() = default;

ZCompassReading *ZCompass::reading() const
{
    return static_cast<ZCompassReading *>(ZSensor::reading());
}
