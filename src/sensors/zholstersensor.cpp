#include "sensors/zholstersensor.h"

class ZHolsterReadingPrivate
{
public:
    bool holstered = false;
};

ZHolsterReading::ZHolsterReading(ZObject *parent) : ZSensorReading(parent, nullptr), v(new ZHolsterReadingPrivate) {}

ZHolsterReading::~ZHolsterReading() = default;

void ZHolsterReading::copyValuesFrom(ZSensorReading *other)
{
    *v = *static_cast<ZHolsterReading *>(other)->v;
    ZSensorReading::copyValuesFrom(other);
}

bool ZHolsterReading::holstered() const
{
    return v->holstered;
}

void ZHolsterReading::setHolstered(bool holstered)
{
    v->holstered = holstered;
}

bool ZHolsterFilter::filter(ZSensorReading *reading)
{
    return filter(static_cast<ZHolsterReading *>(reading));
}

const char *const ZHolsterSensor::type = "ZHolsterSensor";

ZHolsterSensor::ZHolsterSensor(ZObject *parent) : ZSensor(ZHolsterSensor::type, parent) {}

ZHolsterSensor::~ZHolsterSensor() = default;

ZHolsterReading *ZHolsterSensor::reading() const
{
    return static_cast<ZHolsterReading *>(ZSensor::reading());
}
