#include "sensors/zaltimeter.h"

class ZAltimeterReadingPrivate
{
public:
    zreal altitude = 0.0;
};

ZAltimeterReading::ZAltimeterReading(ZObject *parent) : ZSensorReading(parent, nullptr), v(new ZAltimeterReadingPrivate) {}

ZAltimeterReading::~ZAltimeterReading() = default;

void ZAltimeterReading::copyValuesFrom(ZSensorReading *other)
{
    *v = *static_cast<ZAltimeterReading *>(other)->v;
    ZSensorReading::copyValuesFrom(other);
}

zreal ZAltimeterReading::altitude() const
{
    return v->altitude;
}

void ZAltimeterReading::setAltitude(zreal altitude)
{
    v->altitude = altitude;
}

bool ZAltimeterFilter::filter(ZSensorReading *reading)
{
    return filter(static_cast<ZAltimeterReading *>(reading));
}

const char *const ZAltimeter::type = "ZAltimeter";

ZAltimeter::ZAltimeter(ZObject *parent) : ZSensor(ZAltimeter::type, parent) {}

ZAltimeter::~ZAltimeter() = default;

ZAltimeterReading *ZAltimeter::reading() const
{
    return static_cast<ZAltimeterReading *>(ZSensor::reading());
}
