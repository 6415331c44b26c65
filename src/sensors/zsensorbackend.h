#ifndef ZSENSORBACKEND_H
#define ZSENSORBACKEND_H

#include "sensors/zsensor.h"

class ZSensorBackendPrivate;

// The device side of one sensor. Made by a factory for one sensor, which owns it; it owns
// the sensor's three readings (raw, filtered copy, exposed copy).
class Z_SENSORS_EXPORT ZSensorBackend : public ZObject
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZSensorBackend)

public:
    explicit ZSensorBackend(ZSensor *sensor, ZObject *parent = nullptr);
    ~ZSensorBackend() override;

    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isFeatureSupported(ZSensor::Feature feature) const;

    // Describing the device: meant for the constructor, which the sensor validates against.
    void addDataRate(zreal min, zreal max);
    void setDataRates(const ZSensor *otherSensor);
    void addOutputRange(zreal min, zreal max, zreal accuracy);
    void setDescription(const ZString &description);

    // Creates the raw reading when none is given, and the two copies the sensor shows.
    template <typename T>
    T *setReading(T *reading)
    {
        if (!reading)
            reading = new T(this);
        setReadings(reading, new T(this), new T(this));
        return reading;
    }

    ZSensorReading *reading() const;
    ZSensor *sensor() const;

    // Runs the sensor's filters on a copy of the raw reading and publishes what passes.
    void newReadingAvailable();

    void sensorStopped();
    void sensorBusy();
    void sensorError(int error);

private:
    void setReadings(ZSensorReading *device, ZSensorReading *filter, ZSensorReading *cache);
    Z_DISABLE_COPY(ZSensorBackend)
};

// Makes back-ends; registered with the manager, which never owns or deletes it.
class Z_SENSORS_EXPORT ZSensorBackendFactory
{
public:
    ZSensorBackendFactory() = default;
    ZSensorBackendFactory(const ZSensorBackendFactory &) = default;
    ZSensorBackendFactory &operator=(const ZSensorBackendFactory &) = default;
    // Null when this factory cannot serve the sensor.
    virtual ZSensorBackend *createBackend(ZSensor *sensor) = 0;

protected:
    ~ZSensorBackendFactory() {}
};

#endif // ZSENSORBACKEND_H
