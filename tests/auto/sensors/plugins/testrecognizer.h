#ifndef TESTRECOGNIZER_H
#define TESTRECOGNIZER_H

// A recognizer that declares two gesture signals and counts how its back-end is driven,
// and a receiver with slots to connect to gestures by signature.

#include "corelib/kernel/zobject.h"
#include "sensors/zsensorgesturerecognizer.h"

class TestRecognizer : public ZSensorGestureRecognizer
{
    Z_OBJECT

public:
    explicit TestRecognizer(const ZString &id, ZObject *parent = nullptr) : ZSensorGestureRecognizer(parent), gestureId(id) {}
    ZString id() const override { return gestureId; }
    bool isActive() override { return running; }
    void fire(int n)
    {
        detected(gestureId);
        ping();
        counted(n);
    }

    ZString gestureId;
    int creates = 0, starts = 0, stops = 0;
    bool running = false;

Z_SIGNALS:
    void ping();
    void counted(int n);

protected:
    void create() override { ++creates; }
    bool start() override
    {
        ++starts;
        running = true;
        return true;
    }
    bool stop() override
    {
        ++stops;
        running = false;
        return true;
    }
};

class GestureReceiver : public ZObject
{
    Z_OBJECT

public:
    int pings = 0, lastCount = -1;
    ZString lastDetected;

public Z_SLOTS:
    void onPing() { ++pings; }
    void onCounted(int n) { lastCount = n; }
    void onDetected(const ZString &id) { lastDetected = id; }
};

#endif
