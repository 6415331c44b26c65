#ifndef ZHOLSTERSENSOR_H
#define ZHOLSTERSENSOR_H

#include "sensors/zsensor.h"

class ZHolsterReadingPrivate;

// Whether the device is in its holster.
class Z_SENSORS_EXPORT ZHolsterReading : public ZSensorReading
{
    Z_OBJECT
    Z_PROPERTY(bool holstered READ holstered)

public:
    explicit ZHolsterReading(ZObject *parent = nullptr);
    ~ZHolsterReading() override;
    void copyValuesFrom(ZSensorReading *other) override;

    bool holstered() const;
    void setHolstered(bool holstered);

private:
    std::unique_ptr<ZHolsterReadingPrivate> v;
    Z_DISABLE_COPY(ZHolsterReading)
};

class Z_SENSORS_EXPORT ZHolsterFilter : public ZSensorFilter
{
public:
    virtual bool filter(ZHolsterReading *reading) = 0;

private:
    bool filter(ZSensorReading *reading) override;
};

class Z_SENSORS_EXPORT ZHolsterSensor : public ZSensor
{
    Z_OBJECT

public:
    explicit ZHolsterSensor(ZObject *parent = nullptr);
    ~ZHolsterSensor() override;

    ZHolsterReading *reading() const;
    static const char *const type;

private:
    Z_DISABLE_COPY(ZHolsterSensor)
};

#endif // ZHOLSTERSENSOR_H
