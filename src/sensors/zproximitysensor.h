#ifndef ZPROXIMITYSENSOR_H
#define ZPROXIMITYSENSOR_H

#include "sensors/zsensor.h"

class ZProximityReadingPrivate;

// Whether something is close to the device.
class Z_SENSORS_EXPORT ZProximityReading : public ZSensorReading
{
    Z_OBJECT
    Z_PROPERTY(bool close READ close)

public:
    explicit ZProximityReading(ZObject *parent = nullptr);
    ~ZProximityReading() override;
    void copyValuesFrom(ZSensorReading *other) override;

    bool close() const;
    void setClose(bool close);

private:
    std::unique_ptr<ZProximityReadingPrivate> v;
    Z_DISABLE_COPY(ZProximityReading)
};

class Z_SENSORS_EXPORT ZProximityFilter : public ZSensorFilter
{
public:
    virtual bool filter(ZProximityReading *reading) = 0;

private:
    bool filter(ZSensorReading *reading) override;
};

class Z_SENSORS_EXPORT ZProximitySensor : public ZSensor
{
    Z_OBJECT

public:
    explicit ZProximitySensor(ZObject *parent = nullptr);
    ~ZProximitySensor() override;

    ZProximityReading *reading() const;
    static const char *const type;

private:
    Z_DISABLE_COPY(ZProximitySensor)
};

#endif // ZPROXIMITYSENSOR_H
