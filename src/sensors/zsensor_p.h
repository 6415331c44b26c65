#ifndef ZSENSOR_P_H
#define ZSENSOR_P_H

#include "corelib/kernel/zobject_p.h"
#include "sensors/zsensor.h"

class ZSensorReadingPrivate
{
public:
    zuint64 timestamp = 0;
};

class ZSensorPrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZSensor)

public:
    ZByteArray identifier;
    ZByteArray type;
    ZString description;
    zoutputrangelist outputRanges;
    int outputRange = -1;
    zrangelist availableDataRates;
    int dataRate = 0;
    ZSensorBackend *backend = nullptr;
    ZList<ZSensorFilter *> filters;
    bool active = false;
    bool busy = false;
    ZSensorReading *rawReading = nullptr;
    ZSensorReading *filterReading = nullptr;
    ZSensorReading *exposedReading = nullptr;
    int error = 0;
    bool alwaysOn = false;
    bool skipDuplicates = false;
    int axesOrientationMode = 0;
    int currentOrientation = 0;
    int userOrientation = 0;
    int bufferSize = 1;
    int maxBufferSize = 1;
    int efficientBufferSize = 1;

    static ZSensorPrivate *get(ZSensor *s) { return s->d_func(); }
};

#endif // ZSENSOR_P_H
