#include "sensors/zaccelerometer.h"

#include "corelib/kernel/zmetaobject.h"
#include "sensors/zsensor_p.h"

class ZAccelerometerReadingPrivate
{
public:
    zreal x = 0.0;
    zreal y = 0.0;
    zreal z = 0.0;
};

ZAccelerometerReading::ZAccelerometerReading(ZObject *parent) : ZSensorReading(parent, nullptr), v(new ZAccelerometerReadingPrivate) {}

ZAccelerometerReading::~ZAccelerometerReading() = default;

void ZAccelerometerReading::copyValuesFrom(ZSensorReading *other)
{
    *v = *static_cast<ZAccelerometerReading *>(other)->v;
    ZSensorReading::copyValuesFrom(other);
}

zreal ZAccelerometerReading::x() const
{
    return v->x;
}

zreal ZAccelerometerReading::y() const
{
    return v->y;
}

zreal ZAccelerometerReading::z() const
{
    return v->z;
}

void ZAccelerometerReading::setX(zreal x)
{
    v->x = x;
}

void ZAccelerometerReading::setY(zreal y)
{
    v->y = y;
}

void ZAccelerometerReading::setZ(zreal z)
{
    v->z = z;
}

bool ZAccelerometerFilter::filter(ZSensorReading *reading)
{
    return filter(static_cast<ZAccelerometerReading *>(reading));
}

const char *const ZAccelerometer::type = "ZAccelerometer";

class ZAccelerometerPrivate : public ZSensorPrivate
{
public:
    ZAccelerometer::AccelerationMode accelerationMode = ZAccelerometer::Combined;
};

ZAccelerometer::ZAccelerometer(ZObject *parent) : ZSensor(ZAccelerometer::type, *new ZAccelerometerPrivate, parent) {}

ZAccelerometer::~ZAccelerometer() = default;

ZAccelerometerReading *ZAccelerometer::reading() const
{
    return static_cast<ZAccelerometerReading *>(ZSensor::reading());
}

ZAccelerometer::AccelerationMode ZAccelerometer::accelerationMode() const
{
    return d_func()->accelerationMode;
}

void ZAccelerometer::setAccelerationMode(AccelerationMode accelerationMode)
{
    Z_D(ZAccelerometer);
    if (d->accelerationMode == accelerationMode)
        return;
    d->accelerationMode = accelerationMode;
    accelerationModeChanged(accelerationMode);
}
