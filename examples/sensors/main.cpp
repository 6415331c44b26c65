// Lists every sensor type with its back-ends, then starts the accelerometer and prints the
// readings that arrive within one second.
#include <corelib/kernel/zcoreapplication.h>
#include <corelib/kernel/ztimer.h>
#include <sensors/zaccelerometer.h>

#include <cstdio>

int main(int argc, char **argv)
{
    ZCoreApplication app(argc, argv);
    for (const ZByteArray &type : ZSensor::sensorTypes()) {
        std::printf("%s:", type.constData());
        for (const ZByteArray &identifier : ZSensor::sensorsForType(type))
            std::printf(" %s", identifier.constData());
        std::printf("\n");
    }

    ZAccelerometer accelerometer;
    ZObject::connect(&accelerometer, &ZSensor::readingChanged, [&] {
        const ZAccelerometerReading *r = accelerometer.reading();
        std::printf("x %.2f y %.2f z %.2f m/s2\n", r->x(), r->y(), r->z());
    });
    if (!accelerometer.start()) {
        std::printf("no accelerometer\n");
        return 0;
    }
    ZTimer::singleShot(1000, &app, SLOT(quit()));
    return app.exec();
}
