#include "sensors/zmagnetometer.h"

#include "corelib/kernel/zmetaobject.h"
#include "sensors/zsensor_p.h"

class ZMagnetometerReadingPrivate
{
public:
    zreal x = 0.0;
    zreal y = 0.0;
    zreal z = 0.0;
    zreal calibrationLevel = 0.0;
};

ZMagnetometerReading::ZMagnetometerReading(ZObject *parent) : ZSensorReading(parent, nullptr), v(new ZMagnetometerReadingPrivate) {}

ZMagnetometerReading::~ZMagnetometerReading() = default;

void ZMagnetometerReading::copyValuesFrom(ZSensorReading *other)
{
    *v = *static_cast<ZMagnetometerReading *>(other)->v;
    ZSensorReading::copyValuesFrom(other);
}

zreal ZMagnetometerReading::x() const
{
    return v->x;
}

zreal ZMagnetometerReading::y() const
{
    return v->y;
}

zreal ZMagnetometerReading::z() const
{
    return v->z;
}

zreal ZMagnetometerReading::calibrationLevel() const
{
    return v->calibrationLevel;
}

void ZMagnetometerReading::setX(zreal x)
{
    v->x = x;
}

void ZMagnetometerReading::setY(zreal y)
{
    v->y = y;
}

void ZMagnetometerReading::setZ(zreal z)
{
    v->z = z;
}

void ZMagnetometerReading::setCalibrationLevel(zreal calibrationLevel)
{
    v->calibrationLevel = calibrationLevel;
}

bool ZMagnetometerFilter::filter(ZSensorReading *reading)
{
    return filter(static_cast<ZMagnetometerReading *>(reading));
}

const char *const ZMagnetometer::type = "ZMagnetometer";

class ZMagnetometerPrivate : public ZSensorPrivate
{
public:
    bool returnGeoValues = false;
};

ZMagnetometer::ZMagnetometer(ZObject *parent) : ZSensor(ZMagnetometer::type, *new ZMagnetometerPrivate, parent) {}

ZMagnetometer::~ZMagnetometer() = default;

ZMagnetometerReading *ZMagnetometer::reading() const
{
    return static_cast<ZMagnetometerReading *>(ZSensor::reading());
}

bool ZMagnetometer::returnGeoValues() const
{
    return d_func()->returnGeoValues;
}

void ZMagnetometer::setReturnGeoValues(bool returnGeoValues)
{
    Z_D(ZMagnetometer);
    if (d->returnGeoValues == returnGeoValues)
        return;
    d->returnGeoValues = returnGeoValues;
    returnGeoValuesChanged(returnGeoValues);
}
