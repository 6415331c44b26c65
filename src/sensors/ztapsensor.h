#ifndef ZTAPSENSOR_H
#define ZTAPSENSOR_H

#include "sensors/zsensor.h"

class ZTapReadingPrivate;
class ZTapSensorPrivate;

// A tap on the device: its direction and whether it was double.
class Z_SENSORS_EXPORT ZTapReading : public ZSensorReading
{
    Z_OBJECT
    Z_PROPERTY(TapDirection tapDirection READ tapDirection)
    Z_PROPERTY(bool doubleTap READ isDoubleTap)
    Z_ENUM(TapDirection)

public:
    // The axis bit, shifted left by 4 for the positive and by 8 for the negative direction.
    enum TapDirection {
        Undefined = 0,
        X = 0x0001,
        Y = 0x0002,
        Z = 0x0004,
        X_Pos = 0x0011,
        Y_Pos = 0x0022,
        Z_Pos = 0x0044,
        X_Neg = 0x0101,
        Y_Neg = 0x0202,
        Z_Neg = 0x0404,
        X_Both = 0x0111,
        Y_Both = 0x0222,
        Z_Both = 0x0444
    };

    explicit ZTapReading(ZObject *parent = nullptr);
    ~ZTapReading() override;
    void copyValuesFrom(ZSensorReading *other) override;

    TapDirection tapDirection() const;
    bool isDoubleTap() const;
    // Values outside the enumeration are stored as Undefined.
    void setTapDirection(TapDirection tapDirection);
    void setDoubleTap(bool doubleTap);

private:
    std::unique_ptr<ZTapReadingPrivate> v;
    Z_DISABLE_COPY(ZTapReading)
};

class Z_SENSORS_EXPORT ZTapFilter : public ZSensorFilter
{
public:
    virtual bool filter(ZTapReading *reading) = 0;

private:
    bool filter(ZSensorReading *reading) override;
};

class Z_SENSORS_EXPORT ZTapSensor : public ZSensor
{
    Z_OBJECT
    Z_PROPERTY(bool returnDoubleTapEvents READ returnDoubleTapEvents WRITE setReturnDoubleTapEvents NOTIFY returnDoubleTapEventsChanged)
    Z_DECLARE_PRIVATE(ZTapSensor)

public:
    explicit ZTapSensor(ZObject *parent = nullptr);
    ~ZTapSensor() override;

    ZTapReading *reading() const;
    static const char *const type;

    bool returnDoubleTapEvents() const;
    void setReturnDoubleTapEvents(bool returnDoubleTapEvents);

Z_SIGNALS:
    void returnDoubleTapEventsChanged(bool returnDoubleTapEvents);

private:
    Z_DISABLE_COPY(ZTapSensor)
};

#endif // ZTAPSENSOR_H
