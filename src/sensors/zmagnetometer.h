#ifndef ZMAGNETOMETER_H
#define ZMAGNETOMETER_H

#include "sensors/zsensor.h"

class ZMagnetometerReadingPrivate;
class ZMagnetometerPrivate;

// Magnetic flux density along the device axes.
class Z_SENSORS_EXPORT ZMagnetometerReading : public ZSensorReading
{
    Z_OBJECT
    Z_PROPERTY(zreal x READ x)
    Z_PROPERTY(zreal y READ y)
    Z_PROPERTY(zreal z READ z)
    Z_PROPERTY(zreal calibrationLevel READ calibrationLevel)

public:
    explicit ZMagnetometerReading(ZObject *parent = nullptr);
    ~ZMagnetometerReading() override;
    void copyValuesFrom(ZSensorReading *other) override;

    zreal x() const;
    zreal y() const;
    zreal z() const;
    zreal calibrationLevel() const;
    void setX(zreal x);
    void setY(zreal y);
    void setZ(zreal z);
    void setCalibrationLevel(zreal calibrationLevel);

private:
    std::unique_ptr<ZMagnetometerReadingPrivate> v;
    Z_DISABLE_COPY(ZMagnetometerReading)
};

class Z_SENSORS_EXPORT ZMagnetometerFilter : public ZSensorFilter
{
public:
    virtual bool filter(ZMagnetometerReading *reading) = 0;

private:
    bool filter(ZSensorReading *reading) override;
};

class Z_SENSORS_EXPORT ZMagnetometer : public ZSensor
{
    Z_OBJECT
    Z_PROPERTY(bool returnGeoValues READ returnGeoValues WRITE setReturnGeoValues NOTIFY returnGeoValuesChanged)
    Z_DECLARE_PRIVATE(ZMagnetometer)

public:
    explicit ZMagnetometer(ZObject *parent = nullptr);
    ~ZMagnetometer() override;

    ZMagnetometerReading *reading() const;
    static const char *const type;

    bool returnGeoValues() const;
    void setReturnGeoValues(bool returnGeoValues);

Z_SIGNALS:
    void returnGeoValuesChanged(bool returnGeoValues);

private:
    Z_DISABLE_COPY(ZMagnetometer)
};

#endif // ZMAGNETOMETER_H
