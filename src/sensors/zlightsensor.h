#ifndef ZLIGHTSENSOR_H
#define ZLIGHTSENSOR_H

#include "sensors/zsensor.h"

class ZLightReadingPrivate;
class ZLightSensorPrivate;

// Illuminance.
class Z_SENSORS_EXPORT ZLightReading : public ZSensorReading
{
    Z_OBJECT
    Z_PROPERTY(zreal lux READ lux)

public:
    explicit ZLightReading(ZObject *parent = nullptr);
    ~ZLightReading() override;
    void copyValuesFrom(ZSensorReading *other) override;

    zreal lux() const;
    void setLux(zreal lux);

private:
    std::unique_ptr<ZLightReadingPrivate> v;
    Z_DISABLE_COPY(ZLightReading)
};

class Z_SENSORS_EXPORT ZLightFilter : public ZSensorFilter
{
public:
    virtual bool filter(ZLightReading *reading) = 0;

private:
    bool filter(ZSensorReading *reading) override;
};

class Z_SENSORS_EXPORT ZLightSensor : public ZSensor
{
    Z_OBJECT
    Z_PROPERTY(zreal fieldOfView READ fieldOfView NOTIFY fieldOfViewChanged)
    Z_DECLARE_PRIVATE(ZLightSensor)

public:
    explicit ZLightSensor(ZObject *parent = nullptr);
    ~ZLightSensor() override;

    ZLightReading *reading() const;
    static const char *const type;

    zreal fieldOfView() const;
    // For back-ends: the property itself is read-only.
    void setFieldOfView(zreal fieldOfView);

Z_SIGNALS:
    void fieldOfViewChanged(zreal fieldOfView);

private:
    Z_DISABLE_COPY(ZLightSensor)
};

#endif // ZLIGHTSENSOR_H
