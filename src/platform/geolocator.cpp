#include "platform/geolocator.h"
#include "platform/testhooks_p.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// 1. One process-wide state: the status, the forced failures and the attached handlers of
//    every geolocator, guarded by one mutex.
// 2. Injected positions run the handlers on one worker thread; the injecting call waits
//    until they have run, so tests see the result when it returns.
// 3. A handler being removed from another thread is waited for; removal from inside the
//    running handler does not wait.

namespace zp {

struct Geolocator
{
    unsigned int reportInterval = 0;
    PositionAccuracy accuracy = PositionAccuracy::Default;
};

struct Geocoordinate
{
    GeopositionData data;
};

struct Geoposition
{
    Geocoordinate coordinate;
};

struct PositionChangedEventArgs
{
    Geoposition position;
};

namespace {

struct Attached
{
    Geolocator *locator;
    PositionChangedHandler handler;
};

struct State
{
    std::mutex mutex;
    std::condition_variable idle;
    PositionStatus status = PositionStatus::Ready;
    int failures[int(GeolocatorCall::Count)] = {};
    std::map<long long, Attached> handlers;
    long long nextToken = 1;
    long long runningToken = 0;
    std::thread::id worker;
    std::atomic<int> live{0};
    unsigned int lastReportInterval = 0;
    int lastAccuracy = -1;
};

State &state()
{
    static State s;
    return s;
}

int failure(GeolocatorCall call)
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.failures[int(call)];
}

int fail(int error)
{
    errno = error;
    return error;
}

} // namespace

int activateGeolocator(Geolocator **locator)
{
    if (int error = failure(GeolocatorCall::Activate))
        return fail(error);
    *locator = new Geolocator;
    ++state().live;
    return 0;
}

void releaseGeolocator(Geolocator *locator)
{
    if (!locator)
        return;
    --state().live;
    delete locator;
}

int geolocatorPutReportInterval(Geolocator *locator, unsigned int milliseconds)
{
    if (int error = failure(GeolocatorCall::PutReportInterval))
        return fail(error);
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    locator->reportInterval = milliseconds;
    s.lastReportInterval = milliseconds;
    return 0;
}

int geolocatorPutDesiredAccuracy(Geolocator *locator, PositionAccuracy accuracy)
{
    if (int error = failure(GeolocatorCall::PutDesiredAccuracy))
        return fail(error);
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    locator->accuracy = accuracy;
    s.lastAccuracy = int(accuracy);
    return 0;
}

int geolocatorGetLocationStatus(Geolocator *, PositionStatus *status)
{
    if (int error = failure(GeolocatorCall::GetLocationStatus))
        return fail(error);
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    *status = s.status;
    return 0;
}

int geolocatorAddPositionChanged(Geolocator *locator, PositionChangedHandler handler, long long *token)
{
    if (int error = failure(GeolocatorCall::AddPositionChanged))
        return fail(error);
    if (!locator || !handler || !token)
        return fail(EINVAL);
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    *token = s.nextToken++;
    s.handlers[*token] = Attached { locator, std::move(handler) };
    return 0;
}

int geolocatorRemovePositionChanged(Geolocator *, long long token)
{
    State &s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (std::this_thread::get_id() != s.worker)
        s.idle.wait(lock, [&] { return s.runningToken != token; });
    if (int error = s.failures[int(GeolocatorCall::RemovePositionChanged)])
        return fail(error);
    return s.handlers.erase(token) ? 0 : fail(ENOENT);
}

int positionChangedGetPosition(PositionChangedEventArgs *args, Geoposition **position)
{
    if (int error = failure(GeolocatorCall::GetPosition))
        return fail(error);
    *position = &args->position;
    return 0;
}

int geopositionGetCoordinate(Geoposition *position, Geocoordinate **coordinate)
{
    if (int error = failure(GeolocatorCall::GetCoordinate))
        return fail(error);
    *coordinate = &position->coordinate;
    return 0;
}

namespace {
int getValue(GeolocatorCall call, double source, double *value)
{
    if (int error = failure(call))
        return fail(error);
    *value = source;
    return 0;
}

int getOptional(GeolocatorCall call, bool present, double source, bool *hasValue, double *value)
{
    if (int error = failure(call))
        return fail(error);
    *hasValue = present;
    if (present)
        *value = source;
    return 0;
}
} // namespace

int geocoordinateGetLatitude(Geocoordinate *c, double *value)
{
    return getValue(GeolocatorCall::GetLatitude, c->data.latitude, value);
}

int geocoordinateGetLongitude(Geocoordinate *c, double *value)
{
    return getValue(GeolocatorCall::GetLongitude, c->data.longitude, value);
}

int geocoordinateGetAccuracy(Geocoordinate *c, double *value)
{
    return getValue(GeolocatorCall::GetAccuracy, c->data.accuracy, value);
}

int geocoordinateGetAltitude(Geocoordinate *c, bool *hasValue, double *value)
{
    return getOptional(GeolocatorCall::GetAltitude, c->data.hasAltitude, c->data.altitude, hasValue, value);
}

int geocoordinateGetAltitudeAccuracy(Geocoordinate *c, bool *hasValue, double *value)
{
    return getOptional(GeolocatorCall::GetAltitudeAccuracy, c->data.hasAltitudeAccuracy, c->data.altitudeAccuracy,
                       hasValue, value);
}

int geocoordinateGetSpeed(Geocoordinate *c, bool *hasValue, double *value)
{
    return getOptional(GeolocatorCall::GetSpeed, c->data.hasSpeed, c->data.speed, hasValue, value);
}

void setGeolocatorStatus(PositionStatus status)
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.status = status;
}

void setGeolocatorCallFails(GeolocatorCall call, int error)
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (call == GeolocatorCall::Count) {
        for (int &f : s.failures)
            f = 0;
        return;
    }
    s.failures[int(call)] = error;
}

int injectGeoposition(const GeopositionData &data)
{
    int called = 0;
    std::thread worker([&] {
        State &s = state();
        PositionChangedEventArgs args { Geoposition { Geocoordinate { data } } };
        std::unique_lock<std::mutex> lock(s.mutex);
        s.worker = std::this_thread::get_id();
        std::vector<long long> tokens;
        for (const auto &entry : s.handlers)
            tokens.push_back(entry.first);
        for (long long token : tokens) {
            const auto it = s.handlers.find(token);
            if (it == s.handlers.end())
                continue;
            const Attached attached = it->second;
            s.runningToken = token;
            lock.unlock();
            attached.handler(attached.locator, &args);
            ++called;
            lock.lock();
            s.runningToken = 0;
            s.idle.notify_all();
        }
        s.worker = std::thread::id();
    });
    worker.join();
    return called;
}

int geolocatorHandlerCount()
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return int(s.handlers.size());
}

unsigned int geolocatorLastReportInterval()
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.lastReportInterval;
}

int geolocatorLastDesiredAccuracy()
{
    State &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.lastAccuracy;
}

int liveGeolocatorCount() { return state().live.load(); }

} // namespace zp
