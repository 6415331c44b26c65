#include "sensors/ztapsensor.h"

#include "corelib/kernel/zmetaobject.h"
#include "sensors/zsensor_p.h"

class ZTapReadingPrivate
{
public:
    ZTapReading::TapDirection tapDirection = ZTapReading::Undefined;
    bool doubleTap = false;
};

ZTapReading::ZTapReading(ZObject *parent) : ZSensorReading(parent, nullptr), v(new ZTapReadingPrivate) {}

ZTapReading::~ZTapReading() = default;

void ZTapReading::copyValuesFrom(ZSensorReading *other)
{
    *v = *static_cast<ZTapReading *>(other)->v;
    ZSensorReading::copyValuesFrom(other);
}

ZTapReading::TapDirection ZTapReading::tapDirection() const
{
    return v->tapDirection;
}

bool ZTapReading::isDoubleTap() const
{
    return v->doubleTap;
}

void ZTapReading::setTapDirection(TapDirection tapDirection)
{
    switch (tapDirection) {
    case X_Pos: case Y_Pos: case Z_Pos:
    case X_Neg: case Y_Neg: case Z_Neg:
    case X_Both: case Y_Both: case Z_Both:
        v->tapDirection = tapDirection;
        break;
    default:
        v->tapDirection = Undefined;
        break;
    }
}

void ZTapReading::setDoubleTap(bool doubleTap)
{
    v->doubleTap = doubleTap;
}

bool ZTapFilter::filter(ZSensorReading *reading)
{
    return filter(static_cast<ZTapReading *>(reading));
}

const char *const ZTapSensor::type = "ZTapSensor";

class ZTapSensorPrivate : public ZSensorPrivate
{
public:
    bool returnDoubleTapEvents = true;
};

ZTapSensor::ZTapSensor(ZObject *parent) : ZSensor(ZTapSensor::type, *new ZTapSensorPrivate, parent) {}

ZTapSensor::~ZTapSensor() = default;

ZTapReading *ZTapSensor::reading() const
{
    return static_cast<ZTapReading *>(ZSensor::reading());
}

bool ZTapSensor::returnDoubleTapEvents() const
{
    return d_func()->returnDoubleTapEvents;
}

void ZTapSensor::setReturnDoubleTapEvents(bool returnDoubleTapEvents)
{
    Z_D(ZTapSensor);
    if (d->returnDoubleTapEvents == returnDoubleTapEvents)
        return;
    d->returnDoubleTapEvents = returnDoubleTapEvents;
    returnDoubleTapEventsChanged(returnDoubleTapEvents);
}
