#include <sensors/zsensor.h>
#include <sensors/zsensorbackend.h>
#include <sensors/zsensormanager.h>

#include <cstdio>

namespace {

class Backend : public ZSensorBackend
{
public:
    explicit Backend(ZSensor *s) : ZSensorBackend(s) { addDataRate(1, 10); }
    void start() override {}
    void stop() override {}
};

class Factory : public ZSensorBackendFactory
{
public:
    ZSensorBackend *createBackend(ZSensor *s) override { return new Backend(s); }
};

} // namespace

int main()
{
    Factory factory;
    ZSensorManager::registerBackend("PackageType", "package.backend", &factory);
    ZSensor sensor("PackageType");
    if (!sensor.start() || sensor.identifier() != "package.backend" || sensor.availableDataRates().size() != 1) {
        std::fprintf(stderr, "sensor did not connect\n");
        return 1;
    }
    std::puts("ok");
    return 0;
}
