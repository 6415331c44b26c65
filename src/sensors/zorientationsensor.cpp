#include "sensors/zorientationsensor.h"

class ZOrientationReadingPrivate
{
public:
    ZOrientationReading::Orientation orientation = ZOrientationReading::Undefined;
};

ZOrientationReading::ZOrientationReading(ZObject *parent) : ZSensorReading(parent, nullptr), v(new ZOrientationReadingPrivate) {}

ZOrientationReading::~ZOrientationReading() = default;

void ZOrientationReading::copyValuesFrom(ZSensorReading *other)
{
    *v = *static_cast<ZOrientationReading *>(other)->v;
    ZSensorReading::copyValuesFrom(other);
}

ZOrientationReading::Orientation ZOrientationReading::orientation() const
{
    return v->orientation;
}

void ZOrientationReading::setOrientation(Orientation orientation)
{
    v->orientation = (orientation > Undefined && orientation <= FaceDown) ? orientation : Undefined;
}

bool ZOrientationFilter::filter(ZSensorReading *reading)
{
    return filter(static_cast<ZOrientationReading *>(reading));
}

const char *const ZOrientationSensor::type = "ZOrientationSensor";

ZOrientationSensor::ZOrientationSensor(ZObject *parent) : ZSensor(ZOrientationSensor::type, parent) {}

ZOrientationSensor::~ZOrientationSensor() = default;

ZOrientationReading *ZOrientationSensor::reading() const
{
    return static_cast<ZOrientationReading *>(ZSensor::reading());
}
