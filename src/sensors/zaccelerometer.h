#ifndef ZACCELEROMETER_H
#define ZACCELEROMETER_H

#include "sensors/zsensor.h"

class ZAccelerometerReadingPrivate;
class ZAccelerometerPrivate;

// Acceleration along the device axes, in metres per second squared.
class Z_SENSORS_EXPORT ZAccelerometerReading : public ZSensorReading
{
    Z_OBJECT
    Z_PROPERTY(zreal x READ x)
    Z_PROPERTY(zreal y READ y)
    Z_PROPERTY(zreal z READ z)

public:
    explicit ZAccelerometerReading(ZObject *parent = nullptr);
    ~ZAccelerometerReading() override;
    void copyValuesFrom(ZSensorReading *other) override;

    zreal x() const;
    zreal y() const;
    zreal z() const;
    void setX(zreal x);
    void setY(zreal y);
    void setZ(zreal z);

private:
    std::unique_ptr<ZAccelerometerReadingPrivate> v;
    Z_DISABLE_COPY(ZAccelerometerReading)
};

class Z_SENSORS_EXPORT ZAccelerometerFilter : public ZSensorFilter
{
public:
    virtual bool filter(ZAccelerometerReading *reading) = 0;

private:
    bool filter(ZSensorReading *reading) override;
};

class Z_SENSORS_EXPORT ZAccelerometer : public ZSensor
{
    Z_OBJECT
    Z_PROPERTY(AccelerationMode accelerationMode READ accelerationMode WRITE setAccelerationMode NOTIFY accelerationModeChanged)
    Z_ENUM(AccelerationMode)
    Z_DECLARE_PRIVATE(ZAccelerometer)

public:
    enum AccelerationMode { Combined, Gravity, User };

    explicit ZAccelerometer(ZObject *parent = nullptr);
    ~ZAccelerometer() override;

    ZAccelerometerReading *reading() const;
    static const char *const type;

    AccelerationMode accelerationMode() const;
    void setAccelerationMode(AccelerationMode accelerationMode);

Z_SIGNALS:
    void accelerationModeChanged(AccelerationMode accelerationMode);

private:
    Z_DISABLE_COPY(ZAccelerometer)
};

#endif // ZACCELEROMETER_H
