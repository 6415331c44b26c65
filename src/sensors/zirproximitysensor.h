#ifndef ZIRPROXIMITYSENSOR_H
#define ZIRPROXIMITYSENSOR_H

#include "sensors/zsensor.h"

class ZIRProximityReadingPrivate;

// Reflectance of the infrared proximity sensor.
class Z_SENSORS_EXPORT ZIRProximityReading : public ZSensorReading
{
    Z_OBJECT
    Z_PROPERTY(zreal reflectance READ reflectance)

public:
    explicit ZIRProximityReading(ZObject *parent = nullptr);
    ~ZIRProximityReading() override;
    void copyValuesFrom(ZSensorReading *other) override;

    zreal reflectance() const;
    void setReflectance(zreal reflectance);

private:
    std::unique_ptr<ZIRProximityReadingPrivate> v;
    Z_DISABLE_COPY(ZIRProximityReading)
};

class Z_SENSORS_EXPORT ZIRProximityFilter : public ZSensorFilter
{
public:
    virtual bool filter(ZIRProximityReading *reading) = 0;

private:
    bool filter(ZSensorReading *reading) override;
};

class Z_SENSORS_EXPORT ZIRProximitySensor : public ZSensor
{
    Z_OBJECT

public:
    explicit ZIRProximitySensor(ZObject *parent = nullptr);
    ~ZIRProximitySensor() override;

    ZIRProximityReading *reading() const;
    static const char *const type;

private:
    Z_DISABLE_COPY(ZIRProximitySensor)
};

#endif // ZIRPROXIMITYSENSOR_H
