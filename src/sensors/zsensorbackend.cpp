#include "sensors/zsensorbackend.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zdebug.h"
#include "corelib/kernel/zobject_p.h"
#include "sensors/zsensor_p.h"

class ZSensorBackendPrivate : public ZObjectPrivate
{
public:
    ZSensor *sensor = nullptr;
};

ZSensorBackend::ZSensorBackend(ZSensor *sensor, ZObject *parent) : ZObject(*new ZSensorBackendPrivate, parent)
{
    d_func()->sensor = sensor;
}

ZSensorBackend::~ZSensorBackend() = default;

bool ZSensorBackend::isFeatureSupported(ZSensor::Feature) const
{
    return false;
}

void ZSensorBackend::addDataRate(zreal min, zreal max)
{
    ZSensorPrivate::get(sensor())->availableDataRates.append(zrange(int(min), int(max)));
}

void ZSensorBackend::setDataRates(const ZSensor *otherSensor)
{
    if (!otherSensor) {
        zWarning() << "ERROR: Cannot call ZSensorBackend::setDataRates with 0";
        return;
    }
    if (otherSensor->identifier().isEmpty()) {
        zWarning() << "ERROR: Cannot call ZSensorBackend::setDataRates with an invalid sensor";
        return;
    }
    if (sensor()->isConnectedToBackend()) {
        zWarning() << "ERROR: Cannot call ZSensorBackend::setDataRates outside of the constructor";
        return;
    }
    ZSensorPrivate::get(sensor())->availableDataRates = otherSensor->availableDataRates();
}

void ZSensorBackend::addOutputRange(zreal min, zreal max, zreal accuracy)
{
    ZSensorPrivate::get(sensor())->outputRanges.append(zoutputrange { min, max, accuracy });
}

void ZSensorBackend::setDescription(const ZString &description)
{
    ZSensorPrivate::get(sensor())->description = description;
}

ZSensorReading *ZSensorBackend::reading() const
{
    return ZSensorPrivate::get(sensor())->rawReading;
}

ZSensor *ZSensorBackend::sensor() const
{
    return d_func()->sensor;
}

void ZSensorBackend::setReadings(ZSensorReading *device, ZSensorReading *filter, ZSensorReading *cache)
{
    ZSensorPrivate *d = ZSensorPrivate::get(sensor());
    d->rawReading = device;
    d->filterReading = filter;
    d->exposedReading = cache;
}

void ZSensorBackend::newReadingAvailable()
{
    ZSensorPrivate *d = ZSensorPrivate::get(sensor());
    d->filterReading->copyValuesFrom(d->rawReading);
    // A filter may remove itself from the chain while it runs: walk a copy.
    const ZList<ZSensorFilter *> filters = d->filters;
    for (ZSensorFilter *filter : filters) {
        if (!filter->filter(d->filterReading))
            return;
    }
    d->exposedReading->copyValuesFrom(d->filterReading);
    sensor()->readingChanged();
}

void ZSensorBackend::sensorStopped()
{
    ZSensorPrivate::get(sensor())->active = false;
}

void ZSensorBackend::sensorBusy()
{
    ZSensorPrivate *d = ZSensorPrivate::get(sensor());
    d->active = false;
    d->busy = true;
}

void ZSensorBackend::sensorError(int error)
{
    ZSensorPrivate::get(sensor())->error = error;
    sensor()->sensorError(error);
}
