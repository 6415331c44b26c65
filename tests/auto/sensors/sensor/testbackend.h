#ifndef TESTBACKEND_H
#define TESTBACKEND_H

// A reading with three values, a back-end that declares rates and ranges and publishes on
// request, and a factory that counts its calls and may decline.

#include "corelib/kernel/zobject.h"
#include "sensors/zsensor.h"
#include "sensors/zsensorbackend.h"
#include "sensors/zsensormanager.h"

#include <string>
#include <vector>

class TestReading : public ZSensorReading
{
    Z_OBJECT
    Z_PROPERTY(zreal a READ a)
    Z_PROPERTY(zreal b READ b)
    Z_PROPERTY(bool c READ c)

public:
    explicit TestReading(ZObject *parent = nullptr) : ZSensorReading(parent, nullptr) {}
    zreal a() const { return va; }
    zreal b() const { return vb; }
    bool c() const { return vc; }
    void set(zreal a, zreal b, bool c) { va = a; vb = b; vc = c; }
    void copyValuesFrom(ZSensorReading *other) override
    {
        const TestReading *o = static_cast<const TestReading *>(other);
        va = o->va;
        vb = o->vb;
        vc = o->vc;
        ZSensorReading::copyValuesFrom(other);
    }

private:
    zreal va = 0, vb = 0;
    bool vc = false;
};

class TestBackend : public ZSensorBackend
{
public:
    // What start() does: nothing, report stopped, or report busy.
    enum StartMode { Plain, Stops, Busy };

    explicit TestBackend(ZSensor *sensor, StartMode mode = Plain) : ZSensorBackend(sensor), mode(mode)
    {
        addDataRate(1.9, 100.5);
        addOutputRange(-10, 10, 0.5);
        addOutputRange(-20, 20, 1);
        setDescription(ZString::fromLatin1("test back-end"));
        raw = setReading<TestReading>(nullptr);
    }
    void start() override
    {
        ++starts;
        if (mode == Stops)
            sensorStopped();
        else if (mode == Busy)
            sensorBusy();
    }
    void stop() override { ++stops; }
    void publish(zreal a, zreal b, bool c, zuint64 t)
    {
        raw->set(a, b, c);
        raw->setTimestamp(t);
        newReadingAvailable();
    }

    StartMode mode;
    TestReading *raw = nullptr;
    int starts = 0, stops = 0;
};

class TestFactory : public ZSensorBackendFactory
{
public:
    explicit TestFactory(const char *name, bool serves = true) : name(name), serves(serves) {}
    ZSensorBackend *createBackend(ZSensor *sensor) override
    {
        const ZByteArray id = sensor->identifier();
        calls.push_back(std::string(id.constData(), size_t(id.size())));
        last = serves ? new TestBackend(sensor, mode) : nullptr;
        return last;
    }
    std::string name;
    bool serves;
    TestBackend::StartMode mode = TestBackend::Plain;
    std::vector<std::string> calls; // the sensor's identifier at each call
    TestBackend *last = nullptr;
};

#endif
