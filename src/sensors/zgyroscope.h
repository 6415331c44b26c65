#ifndef ZGYROSCOPE_H
#define ZGYROSCOPE_H

#include "sensors/zsensor.h"

class ZGyroscopeReadingPrivate;

// Angular velocity about the device axes.
class Z_SENSORS_EXPORT ZGyroscopeReading : public ZSensorReading
{
    Z_OBJECT
    Z_PROPERTY(zreal x READ x)
    Z_PROPERTY(zreal y READ y)
    Z_PROPERTY(zreal z READ z)

public:
    explicit ZGyroscopeReading(ZObject *parent = nullptr);
    ~ZGyroscopeReading() override;
    void copyValuesFrom(ZSensorReading *other) override;

    zreal x() const;
    zreal y() const;
    zreal z() const;
    void setX(zreal x);
    void setY(zreal y);
    void setZ(zreal z);

private:
    std::unique_ptr<ZGyroscopeReadingPrivate> v;
    Z_DISABLE_COPY(ZGyroscopeReading)
};

class Z_SENSORS_EXPORT ZGyroscopeFilter : public ZSensorFilter
{
public:
    virtual bool filter(ZGyroscopeReading *reading) = 0;

private:
    bool filter(ZSensorReading *reading) override;
};

class Z_SENSORS_EXPORT ZGyroscope : public ZSensor
{
    Z_OBJECT

public:
    explicit ZGyroscope(ZObject *parent = nullptr);
    ~ZGyroscope() override;

    ZGyroscopeReading *reading() const;
    static const char *const type;

private:
    Z_DISABLE_COPY(ZGyroscope)
};

#endif // ZGYROSCOPE_H
