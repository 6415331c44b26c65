#ifndef CALIBRATINGBACKEND_H
#define CALIBRATINGBACKEND_H

// A tilt back-end with a calibrate() reachable through its meta-object, and an
// accelerometer back-end that publishes on request.

#include "sensors/zaccelerometer.h"
#include "sensors/zsensorbackend.h"
#include "sensors/ztiltsensor.h"

class CalibratingBackend : public ZSensorBackend
{
    Z_OBJECT

public:
    explicit CalibratingBackend(ZSensor *sensor) : ZSensorBackend(sensor) { setReading<ZTiltReading>(nullptr); }
    void start() override {}
    void stop() override {}
    Z_INVOKABLE void calibrate() { ++calibrations; }
    int calibrations = 0;
};

class AccelerometerBackend : public ZSensorBackend
{
public:
    explicit AccelerometerBackend(ZSensor *sensor) : ZSensorBackend(sensor)
    {
        raw = setReading<ZAccelerometerReading>(nullptr);
    }
    void start() override {}
    void stop() override {}
    void publish(zreal x)
    {
        raw->setX(x);
        newReadingAvailable();
    }
    ZAccelerometerReading *raw;
};

#endif
