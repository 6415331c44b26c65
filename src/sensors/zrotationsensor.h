#ifndef ZROTATIONSENSOR_H
#define ZROTATIONSENSOR_H

#include "sensors/zsensor.h"

class ZRotationReadingPrivate;
class ZRotationSensorPrivate;

// Rotation about the device axes.
class Z_SENSORS_EXPORT ZRotationReading : public ZSensorReading
{
    Z_OBJECT
    Z_PROPERTY(zreal x READ x)
    Z_PROPERTY(zreal y READ y)
    Z_PROPERTY(zreal z READ z)

public:
    explicit ZRotationReading(ZObject *parent = nullptr);
    ~ZRotationReading() override;
    void copyValuesFrom(ZSensorReading *other) override;

    zreal x() const;
    zreal y() const;
    zreal z() const;
    void setFromEuler(zreal x, zreal y, zreal z);

private:
    std::unique_ptr<ZRotationReadingPrivate> v;
    Z_DISABLE_COPY(ZRotationReading)
};

class Z_SENSORS_EXPORT ZRotationFilter : public ZSensorFilter
{
public:
    virtual bool filter(ZRotationReading *reading) = 0;

private:
    bool filter(ZSensorReading *reading) override;
};

class Z_SENSORS_EXPORT ZRotationSensor : public ZSensor
{
    Z_OBJECT
    Z_PROPERTY(bool hasZ READ hasZ NOTIFY hasZChanged)
    Z_DECLARE_PRIVATE(ZRotationSensor)

public:
    explicit ZRotationSensor(ZObject *parent = nullptr);
    ~ZRotationSensor() override;

    ZRotationReading *reading() const;
    static const char *const type;

    bool hasZ() const;
    // For back-ends: the property itself is read-only.
    void setHasZ(bool hasZ);

Z_SIGNALS:
    void hasZChanged(bool hasZ);

private:
    Z_DISABLE_COPY(ZRotationSensor)
};

#endif // ZROTATIONSENSOR_H
