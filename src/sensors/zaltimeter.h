#ifndef ZALTIMETER_H
#define ZALTIMETER_H

#include "sensors/zsensor.h"

class ZAltimeterReadingPrivate;

// Altitude, in the unit the back-end writes.
class Z_SENSORS_EXPORT ZAltimeterReading : public ZSensorReading
{
    Z_OBJECT
    Z_PROPERTY(zreal altitude READ altitude)

public:
    explicit ZAltimeterReading(ZObject *parent = nullptr);
    ~ZAltimeterReading() override;
    void copyValuesFrom(ZSensorReading *other) override;

    zreal altitude() const;
    void setAltitude(zreal altitude);

private:
    std::unique_ptr<ZAltimeterReadingPrivate> v;
    Z_DISABLE_COPY(ZAltimeterReading)
};

class Z_SENSORS_EXPORT ZAltimeterFilter : public ZSensorFilter
{
public:
    virtual bool filter(ZAltimeterReading *reading) = 0;

private:
    bool filter(ZSensorReading *reading) override;
};

class Z_SENSORS_EXPORT ZAltimeter : public ZSensor
{
    Z_OBJECT

public:
    explicit ZAltimeter(ZObject *parent = nullptr);
    ~ZAltimeter() override;

    ZAltimeterReading *reading() const;
    static const char *const type;

private:
    Z_DISABLE_COPY(ZAltimeter)
};

#endif // ZALTIMETER_H
