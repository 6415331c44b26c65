#include "sensors/zlightsensor.h"

#include "corelib/kernel/zmetaobject.h"
#include "sensors/zsensor_p.h"

class ZLightReadingPrivate
{
public:
    zreal lux = 0.0;
};

ZLightReading::ZLightReading(ZObject *parent) : ZSensorReading(parent, nullptr), v(new ZLightReadingPrivate) {}

ZLightReading::~ZLightReading() = default;

void ZLightReading::copyValuesFrom(ZSensorReading *other)
{
    *v = *static_cast<ZLightReading *>(other)->v;
    ZSensorReading::copyValuesFrom(other);
}

zreal ZLightReading::lux() const
{
    return v->lux;
}

void ZLightReading::setLux(zreal lux)
{
    v->lux = lux;
}

bool ZLightFilter::filter(ZSensorReading *reading)
{
    return filter(static_cast<ZLightReading *>(reading));
}

const char *const ZLightSensor::type = "ZLightSensor";

class ZLightSensorPrivate : public ZSensorPrivate
{
public:
    zreal fieldOfView = 0.0;
};

ZLightSensor::ZLightSensor(ZObject *parent) : ZSensor(ZLightSensor::type, *new ZLightSensorPrivate, parent) {}

ZLightSensor::~ZLightSensor() = default;

ZLightReading *ZLightSensor::reading() const
{
    return static_cast<ZLightReading *>(ZSensor::reading());
}

zreal ZLightSensor::fieldOfView() const
{
    return d_func()->fieldOfView;
}

void ZLightSensor::setFieldOfView(zreal fieldOfView)
{
    Z_D(ZLightSensor);
    if (d->fieldOfView == fieldOfView)
        return;
    d->fieldOfView = fieldOfView;
    fieldOfViewChanged(fieldOfView);
}
