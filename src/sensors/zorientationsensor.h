#ifndef ZORIENTATIONSENSOR_H
#define ZORIENTATIONSENSOR_H

#include "sensors/zsensor.h"

class ZOrientationReadingPrivate;

// Which side of the device is up.
class Z_SENSORS_EXPORT ZOrientationReading : public ZSensorReading
{
    Z_OBJECT
    Z_PROPERTY(Orientation orientation READ orientation)
    Z_ENUM(Orientation)

public:
    enum Orientation { Undefined = 0, TopUp, TopDown, LeftUp, RightUp, FaceUp, FaceDown };

    explicit ZOrientationReading(ZObject *parent = nullptr);
    ~ZOrientationReading() override;
    void copyValuesFrom(ZSensorReading *other) override;

    Orientation orientation() const;
    // Values outside the enumeration are stored as Undefined.
    void setOrientation(Orientation orientation);

private:
    std::unique_ptr<ZOrientationReadingPrivate> v;
    Z_DISABLE_COPY(ZOrientationReading)
};

class Z_SENSORS_EXPORT ZOrientationFilter : public ZSensorFilter
{
public:
    virtual bool filter(ZOrientationReading *reading) = 0;

private:
    bool filter(ZSensorReading *reading) override;
};

class Z_SENSORS_EXPORT ZOrientationSensor : public ZSensor
{
    Z_OBJECT

public:
    explicit ZOrientationSensor(ZObject *parent = nullptr);
    ~ZOrientationSensor() override;

    ZOrientationReading *reading() const;
    static const char *const type;

private:
    Z_DISABLE_COPY(ZOrientationSensor)
};

#endif // ZORIENTATIONSENSOR_H
