#include "platform/sensors.h"
#include "platform/testhooks_p.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace zp {

struct SensorStatics
{
    SensorKind kind;
};

struct SensorDevice
{
    SensorKind kind;
    unsigned reportInterval = 0;
};

struct SensorReading
{
    SensorKind kind;
    double values[3] = { 0, 0, 0 };
    long long dateTime = 0;
    int accuracy = 0;
};

struct SensorEventArgs
{
    SensorReading reading;
};

namespace {

// Everything below is guarded by lock; handlers run unlocked on the worker.
struct SensorPlatform
{
    std::mutex lock;
    std::condition_variable changed;
    SensorStatics statics[SensorKindCount];
    SensorDevice devices[SensorKindCount];
    bool absent[SensorKindCount] = {};
    int failures[SensorCallCount] = {};
    std::map<long long, std::pair<SensorKind, SensorHandler>> handlers;
    long long nextToken = 1;
    std::deque<SensorReading> queue;
    long long delivering = 0; // token of the handler running now, 0 when none
    bool busy = false;        // the worker holds a reading
    bool started = false;
    std::thread::id workerId;

    SensorPlatform()
    {
        for (int k = 0; k < SensorKindCount; ++k) {
            statics[k].kind = SensorKind(k);
            devices[k].kind = SensorKind(k);
        }
    }

    int failure(SensorCall call)
    {
        std::lock_guard<std::mutex> guard(lock);
        return failures[call];
    }

    void startWorker()
    {
        if (started)
            return;
        started = true;
        std::thread worker(&SensorPlatform::run, this);
        workerId = worker.get_id();
        worker.detach();
    }

    void run()
    {
        std::unique_lock<std::mutex> guard(lock);
        for (;;) {
            changed.wait(guard, [this] { return !queue.empty(); });
            SensorEventArgs args { queue.front() };
            queue.pop_front();
            busy = true;
            // Hand the reading to each handler of its kind attached now; one removed
            // meanwhile is skipped.
            long long after = 0;
            for (;;) {
                auto it = handlers.upper_bound(after);
                while (it != handlers.end() && it->second.first != args.reading.kind)
                    ++it;
                if (it == handlers.end())
                    break;
                after = it->first;
                SensorHandler handler = it->second.second;
                delivering = after;
                guard.unlock();
                handler(&devices[args.reading.kind], &args);
                guard.lock();
                delivering = 0;
                changed.notify_all();
            }
            busy = false;
            changed.notify_all();
        }
    }
};

// Lives as long as the process: the worker may still run at exit.
SensorPlatform &platform()
{
    static SensorPlatform *p = new SensorPlatform;
    return *p;
}

bool singlePrecision(SensorKind kind)
{
    return kind == InclinometerKind || kind == LightSensorKind;
}

} // namespace

int getSensorStatics(SensorKind kind, SensorStatics **statics)
{
    *statics = nullptr;
    if (kind < 0 || kind >= SensorKindCount)
        return EINVAL;
    if (int error = platform().failure(SensorActivation))
        return error;
    *statics = &platform().statics[kind];
    return 0;
}

int getDefaultSensor(SensorStatics *statics, SensorDevice **device)
{
    *device = nullptr;
    if (int error = platform().failure(SensorGetDefault))
        return error;
    SensorPlatform &p = platform();
    std::lock_guard<std::mutex> guard(p.lock);
    if (!p.absent[statics->kind])
        *device = &p.devices[statics->kind];
    return 0;
}

int getMinimumReportInterval(SensorDevice *device, unsigned *milliseconds)
{
    if (int error = platform().failure(SensorGetMinimumReportInterval))
        return error;
    *milliseconds = device->kind == GyrometerKind ? 4 : 16;
    return 0;
}

int putReportInterval(SensorDevice *device, unsigned milliseconds)
{
    if (int error = platform().failure(SensorPutReportInterval))
        return error;
    std::lock_guard<std::mutex> guard(platform().lock);
    device->reportInterval = milliseconds;
    return 0;
}

unsigned reportInterval(SensorDevice *device)
{
    std::lock_guard<std::mutex> guard(platform().lock);
    return device->reportInterval;
}

int addReadingChanged(SensorDevice *device, SensorHandler handler, long long *token)
{
    if (int error = platform().failure(SensorAddHandler))
        return error;
    SensorPlatform &p = platform();
    std::lock_guard<std::mutex> guard(p.lock);
    p.startWorker();
    *token = p.nextToken++;
    p.handlers[*token] = { device->kind, std::move(handler) };
    return 0;
}

int removeReadingChanged(SensorDevice *, long long token)
{
    if (int error = platform().failure(SensorRemoveHandler))
        return error;
    SensorPlatform &p = platform();
    std::unique_lock<std::mutex> guard(p.lock);
    if (!p.handlers.erase(token))
        return EINVAL;
    if (std::this_thread::get_id() != p.workerId)
        p.changed.wait(guard, [&] { return p.delivering != token; });
    return 0;
}

int getEventReading(SensorEventArgs *args, SensorReading **reading)
{
    *reading = nullptr;
    if (int error = platform().failure(SensorGetReading))
        return error;
    *reading = &args->reading;
    return 0;
}

int getReadingValue(SensorReading *reading, int component, double *value)
{
    if (component < 0 || component > 2)
        return EINVAL;
    if (int error = platform().failure(SensorCall(SensorGetComponent0 + component)))
        return error;
    *value = reading->values[component];
    return 0;
}

int getReadingValueFloat(SensorReading *reading, int component, float *value)
{
    double d = 0;
    const int error = getReadingValue(reading, component, &d);
    if (error == 0)
        *value = float(d);
    return error;
}

int getReadingTimestamp(SensorReading *reading, long long *dateTime)
{
    if (int error = platform().failure(SensorGetTimestamp))
        return error;
    *dateTime = reading->dateTime;
    return 0;
}

int castCompassAccuracy(SensorReading *)
{
    return platform().failure(SensorCastAccuracy);
}

int getCompassAccuracy(SensorReading *reading, int *accuracy)
{
    if (int error = platform().failure(SensorGetAccuracy))
        return error;
    *accuracy = reading->accuracy;
    return 0;
}

int getEventOrientation(SensorEventArgs *args, int *orientation)
{
    if (int error = platform().failure(SensorGetComponent0))
        return error;
    *orientation = int(args->reading.values[0]);
    return 0;
}

int getEventTimestamp(SensorEventArgs *args, long long *dateTime)
{
    return getReadingTimestamp(&args->reading, dateTime);
}

void setSensorPresent(int kind, bool present)
{
    if (kind < 0 || kind >= SensorKindCount)
        return;
    std::lock_guard<std::mutex> guard(platform().lock);
    platform().absent[kind] = !present;
}

void setSensorCallFails(int call, int error)
{
    SensorPlatform &p = platform();
    std::lock_guard<std::mutex> guard(p.lock);
    if (call < 0) {
        for (int &f : p.failures)
            f = 0;
    } else if (call < SensorCallCount) {
        p.failures[call] = error;
    }
}

void injectSensorReading(int kind, const double *values, int count, long long dateTime, int accuracy)
{
    if (kind < 0 || kind >= SensorKindCount)
        return;
    SensorReading r;
    r.kind = SensorKind(kind);
    for (int i = 0; i < count && i < 3; ++i)
        r.values[i] = singlePrecision(r.kind) ? double(float(values[i])) : values[i];
    r.dateTime = dateTime;
    r.accuracy = accuracy;
    SensorPlatform &p = platform();
    std::lock_guard<std::mutex> guard(p.lock);
    p.startWorker();
    p.queue.push_back(r);
    p.changed.notify_all();
}

void flushSensorReadings()
{
    SensorPlatform &p = platform();
    std::unique_lock<std::mutex> guard(p.lock);
    p.changed.wait(guard, [&] { return p.queue.empty() && !p.busy; });
}

int attachedSensorHandlerCount()
{
    std::lock_guard<std::mutex> guard(platform().lock);
    return int(platform().handlers.size());
}

} // namespace zp
