#ifndef ZPRESSURESENSOR_H
#define ZPRESSURESENSOR_H

#include "sensors/zsensor.h"

class ZPressureReadingPrivate;

// Air pressure and the temperature of the pressure sensor.
class Z_SENSORS_EXPORT ZPressureReading : public ZSensorReading
{
    Z_OBJECT
    Z_PROPERTY(zreal pressure READ pressure)
    Z_PROPERTY(zreal temperature READ temperature)

public:
    explicit ZPressureReading(ZObject *parent = nullptr);
    ~ZPressureReading() override;
    void copyValuesFrom(ZSensorReading *other) override;

    zreal pressure() const;
    zreal temperature() const;
    void setPressure(zreal pressure);
    void setTemperature(zreal temperature);

private:
    std::unique_ptr<ZPressureReadingPrivate> v;
    Z_DISABLE_COPY(ZPressureReading)
};

class Z_SENSORS_EXPORT ZPressureFilter : public ZSensorFilter
{
public:
    virtual bool filter(ZPressureReading *reading) = 0;

private:
    bool filter(ZSensorReading *reading) override;
};

class Z_SENSORS_EXPORT ZPressureSensor : public ZSensor
{
    Z_OBJECT

public:
    explicit ZPressureSensor(ZObject *parent = nullptr);
    ~ZPressureSensor() override;

    ZPressureReading *reading() const;
    static const char *const type;

private:
    Z_DISABLE_COPY(ZPressureSensor)
};

#endif // ZPRESSURESENSOR_H
