#ifndef ZCOMPASS_H
#define ZCOMPASS_H

#include "sensors/zsensor.h"

class ZCompassReadingPrivate;

// Heading, and how well the compass is calibrated (0 to 1).
class Z_SENSORS_EXPORT ZCompassReading : public ZSensorReading
{
    Z_OBJECT
    Z_PROPERTY(zreal azimuth READ azimuth)
    Z_PROPERTY(zreal calibrationLevel READ calibrationLevel)

public:
    explicit ZCompassReading(ZObject *parent = nullptr);
    ~ZCompassReading() override;
    void copyValuesFrom(ZSensorReading *other) override;

    zreal azimuth() const;
    zreal calibrationLevel() const;
    void setAzimuth(zreal azimuth);
    void setCalibrationLevel(zreal calibrationLevel);

private:
    std::unique_ptr<ZCompassReadingPrivate> v;
    Z_DISABLE_COPY(ZCompassReading)
};

class Z_SENSORS_EXPORT ZCompassFilter : public ZSensorFilter
{
public:
    virtual bool filter(ZCompassReading *reading) = 0;

private:
    bool filter(ZSensorReading *reading) override;
};

class Z_SENSORS_EXPORT ZCompass : public ZSensor
{
    Z_OBJECT

public:
    explicit ZCompass(ZObject *parent = nullptr);
    ~ZCompass() override;

    ZCompassReading *reading() const;
    static const char *const type;

private:
    Z_DISABLE_COPY(ZCompass)
};

#endif // ZCOMPASS_H
