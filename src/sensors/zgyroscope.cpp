#include "sensors/zgyroscope.h"

class ZGyroscopeReadingPrivate
{
public:
    zreal x = 0.0;
    zreal y = 0.0;
    zreal z = 0.0;
};

ZGyroscopeReading::ZGyroscopeReading(ZObject *parent) : ZSensorReading(parent, nullptr), v(new ZGyroscopeReadingPrivate) {}

ZGyroscopeReading::~ZGyroscopeReading() = default;

void ZGyroscopeReading::copyValuesFrom(ZSensorReading *other)
{
    *v = *static_cast<ZGyroscopeReading *>(other)->v;
    ZSensorReading::copyValuesFrom(other);
}

zreal ZGyroscopeReading::x() const
{
    return v->x;
}

zreal ZGyroscopeReading::y() const
{
    return v->y;
}

zreal ZGyroscopeReading::z() const
{
    return v->z;
}

void ZGyroscopeReading::setX(zreal x)
{
    v->x = x;
}

void ZGyroscopeReading::setY(zreal y)
{
    v->y = y;
}

void ZGyroscopeReading::setZ(zreal z)
{
    v->z = z;
}

bool ZGyroscopeFilter::filter(ZSensorReading *reading)
{
    return filter(static_cast<ZGyroscopeReading *>(reading));
}

const char *const ZGyroscope::type = "ZGyroscope";

ZGyroscope::ZGyroscope(ZObject *parent) : ZSensor(ZGyroscope::type, parent) {}

ZGyroscope::~ZGyroscope() = default;

ZGyroscopeReading *ZGyroscope::reading() const
{
    return static_cast<ZGyroscopeReading *>(ZSensor::reading());
}
