#ifndef ZTILTSENSOR_H
#define ZTILTSENSOR_H

#include "sensors/zsensor.h"

class ZTiltReadingPrivate;

// Tilt about the Y and X axes.
class Z_SENSORS_EXPORT ZTiltReading : public ZSensorReading
{
    Z_OBJECT
    Z_PROPERTY(zreal yRotation READ yRotation)
    Z_PROPERTY(zreal xRotation READ xRotation)

public:
    explicit ZTiltReading(ZObject *parent = nullptr);
    ~ZTiltReading() override;
    void copyValuesFrom(ZSensorReading *other) override;

    zreal yRotation() const;
    zreal xRotation() const;
    void setYRotation(zreal yRotation);
    void setXRotation(zreal xRotation);

private:
    std::unique_ptr<ZTiltReadingPrivate> v;
    Z_DISABLE_COPY(ZTiltReading)
};

class Z_SENSORS_EXPORT ZTiltFilter : public ZSensorFilter
{
public:
    virtual bool filter(ZTiltReading *reading) = 0;

private:
    bool filter(ZSensorReading *reading) override;
};

class Z_SENSORS_EXPORT ZTiltSensor : public ZSensor
{
    Z_OBJECT

public:
    explicit ZTiltSensor(ZObject *parent = nullptr);
    ~ZTiltSensor() override;

    ZTiltReading *reading() const;
    static const char *const type;

    // Runs the back-end's own calibrate() synchronously.
    Z_INVOKABLE void calibrate();

private:
    Z_DISABLE_COPY(ZTiltSensor)
};

#endif // ZTILTSENSOR_H
