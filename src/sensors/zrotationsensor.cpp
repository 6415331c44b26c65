#include "sensors/zrotationsensor.h"

#include "corelib/kernel/zmetaobject.h"
#include "sensors/zsensor_p.h"

class ZRotationReadingPrivate
{
public:
    zreal x = 0.0;
    zreal y = 0.0;
    zreal z = 0.0;
};

ZRotationReading::ZRotationReading(ZObject *parent) : ZSensorReading(parent, nullptr), v(new ZRotationReadingPrivate) {}

ZRotationReading::~ZRotationReading() = default;

void ZRotationReading::copyValuesFrom(ZSensorReading *other)
{
    *v = *static_cast<ZRotationReading *>(other)->v;
    ZSensorReading::copyValuesFrom(other);
}

zreal ZRotationReading::x() const
{
    return v->x;
}

zreal ZRotationReading::y() const
{
    return v->y;
}

zreal ZRotationReading::z() const
{
    return v->z;
}

void ZRotationReading::setFromEuler(zreal x, zreal y, zreal z)
{
    v->x = x;
    v->y = y;
    v->z = z;
}

bool ZRotationFilter::filter(ZSensorReading *reading)
{
    return filter(static_cast<ZRotationReading *>(reading));
}

const char *const ZRotationSensor::type = "ZRotationSensor";

class ZRotationSensorPrivate : public ZSensorPrivate
{
public:
    bool hasZ = true;
};

ZRotationSensor::ZRotationSensor(ZObject *parent) : ZSensor(ZRotationSensor::type, *new ZRotationSensorPrivate, parent) {}

ZRotationSensor::~ZRotationSensor() = default;

ZRotationReading *ZRotationSensor::reading() const
{
    return static_cast<ZRotationReading *>(ZSensor::reading());
}

bool ZRotationSensor::hasZ() const
{
    return d_func()->hasZ;
}

void ZRotationSensor::setHasZ(bool hasZ)
{
    Z_D(ZRotationSensor);
    if (d->hasZ == hasZ)
        return;
    d->hasZ = hasZ;
    hasZChanged(hasZ);
}
