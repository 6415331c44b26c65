#include "sensors/ztiltsensor.h"

#include "corelib/kernel/zmetaobject.h"
#include "sensors/zsensorbackend.h"

class ZTiltReadingPrivate
{
public:
    zreal yRotation = 0.0;
    zreal xRotation = 0.0;
};

ZTiltReading::ZTiltReading(ZObject *parent) : ZSensorReading(parent, nullptr), v(new ZTiltReadingPrivate) {}

ZTiltReading::~ZTiltReading() = default;

void ZTiltReading::copyValuesFrom(ZSensorReading *other)
{
    *v = *static_cast<ZTiltReading *>(other)->v;
    ZSensorReading::copyValuesFrom(other);
}

zreal ZTiltReading::yRotation() const
{
    return v->yRotation;
}

zreal ZTiltReading::xRotation() const
{
    return v->xRotation;
}

void ZTiltReading::setYRotation(zreal yRotation)
{
    v->yRotation = yRotation;
}

void ZTiltReading::setXRotation(zreal xRotation)
{
    v->xRotation = xRotation;
}

bool ZTiltFilter::filter(ZSensorReading *reading)
{
    return filter(static_cast<ZTiltReading *>(reading));
}

const char *const ZTiltSensor::type = "ZTiltSensor";

ZTiltSensor::ZTiltSensor(ZObject *parent) : ZSensor(ZTiltSensor::type, parent) {}

ZTiltSensor::~ZTiltSensor() = default;

ZTiltReading *ZTiltSensor::reading() const
{
    return static_cast<ZTiltReading *>(ZSensor::reading());
}

void ZTiltSensor::calibrate()
{
    ZMetaObject::invokeMethod(backend(), "calibrate", Zo::DirectConnection);
}
