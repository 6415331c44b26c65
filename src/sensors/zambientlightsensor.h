#ifndef ZAMBIENTLIGHTSENSOR_H
#define ZAMBIENTLIGHTSENSOR_H

#include "sensors/zsensor.h"

class ZAmbientLightReadingPrivate;

// The ambient light as a coarse level.
class Z_SENSORS_EXPORT ZAmbientLightReading : public ZSensorReading
{
    Z_OBJECT
    Z_PROPERTY(LightLevel lightLevel READ lightLevel)
    Z_ENUM(LightLevel)

public:
    enum LightLevel { Undefined = 0, Dark, Twilight, Light, Bright, Sunny };

    explicit ZAmbientLightReading(ZObject *parent = nullptr);
    ~ZAmbientLightReading() override;
    void copyValuesFrom(ZSensorReading *other) override;

    LightLevel lightLevel() const;
    // Values outside the enumeration are stored as Undefined.
    void setLightLevel(LightLevel lightLevel);

private:
    std::unique_ptr<ZAmbientLightReadingPrivate> v;
    Z_DISABLE_COPY(ZAmbientLightReading)
};

class Z_SENSORS_EXPORT ZAmbientLightFilter : public ZSensorFilter
{
public:
    virtual bool filter(ZAmbientLightReading *reading) = 0;

private:
    bool filter(ZSensorReading *reading) override;
};

class Z_SENSORS_EXPORT ZAmbientLightSensor : public ZSensor
{
    Z_OBJECT

public:
    explicit ZAmbientLightSensor(ZObject *parent = nullptr);
    ~ZAmbientLightSensor() override;

    ZAmbientLightReading *reading() const;
    static const char *const type;

private:
    Z_DISABLE_COPY(ZAmbientLightSensor)
};

#endif // ZAMBIENTLIGHTSENSOR_H
