// 10^6 readings published by a back-end through one filter to a connected slot, against the
// bare emission of a signal to the same slot.
#include "corelib/kernel/zobject.h"
#include "peerratio.h"
#include "sensors/zaccelerometer.h"
#include "sensors/zsensorbackend.h"
#include "sensors/zsensormanager.h"

#include <benchmark/benchmark.h>

namespace {

const int Readings = 1000000;

class Backend : public ZSensorBackend
{
public:
    explicit Backend(ZSensor *sensor) : ZSensorBackend(sensor) { raw = setReading<ZAccelerometerReading>(nullptr); }
    void start() override {}
    void stop() override {}
    ZAccelerometerReading *raw;
};

struct Factory : ZSensorBackendFactory
{
    ZSensorBackend *createBackend(ZSensor *sensor) override { return last = new Backend(sensor); }
    Backend *last = nullptr;
};

class PassAll : public ZAccelerometerFilter
{
public:
    bool filter(ZAccelerometerReading *r) override { return r->x() >= 0; }
};

void BM_ReadingsThroughFilterVsBareSignal(benchmark::State &state)
{
    static Factory factory;
    ZSensorManager::registerBackend(ZAccelerometer::type, "bench", &factory);
    ZAccelerometer sensor;
    PassAll filter;
    sensor.addFilter(&filter);
    sensor.start();
    double sum = 0;
    ZObject::connect(&sensor, &ZSensor::readingChanged, [&] { sum += sensor.reading()->x(); });
    ZSensor bare("BareSignal");
    ZObject::connect(&bare, &ZSensor::readingChanged, [&] { sum += 1; });

    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            for (int i = 0; i < Readings; ++i) {
                factory.last->raw->setX(i);
                factory.last->raw->setTimestamp(zuint64(i));
                factory.last->newReadingAvailable();
            }
        });
        ratio.peer([&] {
            for (int i = 0; i < Readings; ++i)
                bare.readingChanged();
        });
    }
    benchmark::DoNotOptimize(sum);
    ratio.report(state);
    ZSensorManager::unregisterBackend(ZAccelerometer::type, "bench");
}

} // namespace

BENCHMARK(BM_ReadingsThroughFilterVsBareSignal)->Iterations(7)->Unit(benchmark::kMillisecond);
