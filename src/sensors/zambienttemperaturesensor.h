#ifndef ZAMBIENTTEMPERATURESENSOR_H
#define ZAMBIENTTEMPERATURESENSOR_H

#include "sensors/zsensor.h"

class ZAmbientTemperatureReadingPrivate;

// The temperature around the device.
class Z_SENSORS_EXPORT ZAmbientTemperatureReading : public ZSensorReading
{
    Z_OBJECT
    Z_PROPERTY(zreal temperature READ temperature)

public:
    explicit ZAmbientTemperatureReading(ZObject *parent = nullptr);
    ~ZAmbientTemperatureReading() override;
    void copyValuesFrom(ZSensorReading *other) override;

    zreal temperature() const;
    void setTemperature(zreal temperature);

private:
    std::unique_ptr<ZAmbientTemperatureReadingPrivate> v;
    Z_DISABLE_COPY(ZAmbientTemperatureReading)
};

class Z_SENSORS_EXPORT ZAmbientTemperatureFilter : public ZSensorFilter
{
public:
    virtual bool filter(ZAmbientTemperatureReading *reading) = 0;

private:
    bool filter(ZSensorReading *reading) override;
};

class Z_SENSORS_EXPORT ZAmbientTemperatureSensor : public ZSensor
{
    Z_OBJECT

public:
    explicit ZAmbientTemperatureSensor(ZObject *parent = nullptr);
    ~ZAmbientTemperatureSensor() override;

    ZAmbientTemperatureReading *reading() const;
    static const char *const type;

private:
    Z_DISABLE_COPY(ZAmbientTemperatureSensor)
};

#endif // ZAMBIENTTEMPERATURESENSOR_H
