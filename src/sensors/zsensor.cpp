#include "sensors/zsensor.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zdebug.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/ztimer.h"
#include "corelib/kernel/zvariant.h"
#include "sensors/zsensor_p.h"
#include "sensors/zsensorbackend.h"
#include "sensors/zsensormanager.h"

namespace {

struct RangeTypes
{
    RangeTypes()
    {
        zRegisterMetaType<zrange>("zrange");
        zRegisterMetaType<zrangelist>("zrangelist");
        zRegisterMetaType<zoutputrangelist>("zoutputrangelist");
    }
} rangeTypes;

} // namespace

// ---- ZSensorReading

ZSensorReading::ZSensorReading(ZObject *parent, ZSensorReadingPrivate *dd)
    : ZObject(parent), d(dd ? dd : new ZSensorReadingPrivate)
{
}

ZSensorReading::~ZSensorReading() = default;

zuint64 ZSensorReading::timestamp() const
{
    return d->timestamp;
}

void ZSensorReading::setTimestamp(zuint64 timestamp)
{
    d->timestamp = timestamp;
}

int ZSensorReading::valueCount() const
{
    const ZMetaObject *mo = metaObject();
    return mo->propertyCount() - mo->propertyOffset();
}

ZVariant ZSensorReading::value(int index) const
{
    const ZMetaObject *mo = metaObject();
    return mo->property(mo->propertyOffset() + index).read(this);
}

void ZSensorReading::copyValuesFrom(ZSensorReading *other)
{
    *d = *other->d;
}

// ---- ZSensorFilter

// A filter added twice stands twice in the chain: take out every occurrence, or the
// sensor would run a dead filter on its next sample.
ZSensorFilter::~ZSensorFilter()
{
    ZSensor *sensor = ownerSensor;
    while (sensor && sensor->filters().contains(this))
        sensor->removeFilter(this);
}

void ZSensorFilter::setSensor(ZSensor *sensor)
{
    ownerSensor = sensor;
}

// ---- ZSensor

ZSensor::ZSensor(const ZByteArray &type, ZObject *parent) : ZObject(*new ZSensorPrivate, parent)
{
    d_func()->type = type;
    registerInstance();
}

ZSensor::ZSensor(const ZByteArray &type, ZSensorPrivate &dd, ZObject *parent) : ZObject(dd, parent)
{
    d_func()->type = type;
    registerInstance();
}

ZSensor::~ZSensor()
{
    Z_D(ZSensor);
    stop();
    for (ZSensorFilter *filter : d->filters)
        filter->setSensor(nullptr);
    delete d->backend;
    d->backend = nullptr;
    d->rawReading = d->filterReading = d->exposedReading = nullptr;
}

ZByteArray ZSensor::identifier() const
{
    return d_func()->identifier;
}

void ZSensor::setIdentifier(const ZByteArray &identifier)
{
    Z_D(ZSensor);
    if (d->backend) {
        zWarning() << "ERROR: Cannot call ZSensor::setIdentifier while connected to a backend!";
        return;
    }
    d->identifier = identifier;
}

ZByteArray ZSensor::type() const
{
    return d_func()->type;
}

bool ZSensor::connectToBackend()
{
    Z_D(ZSensor);
    if (d->backend)
        return true;
    const int rate = d->dataRate;
    const int range = d->outputRange;
    d->backend = ZSensorManager::createBackend(this);
    if (d->backend) {
        // Validate what was set before against what the back-end declared.
        if (rate != 0) {
            d->dataRate = 0;
            setDataRate(rate);
        }
        if (range != -1) {
            d->outputRange = -1;
            setOutputRange(range);
        }
    }
    return d->backend != nullptr;
}

bool ZSensor::isConnectedToBackend() const
{
    return d_func()->backend != nullptr;
}

bool ZSensor::isBusy() const
{
    return d_func()->busy;
}

void ZSensor::setActive(bool active)
{
    if (active == isActive())
        return;
    if (active)
        ZTimer::singleShot(0, this, SLOT(start()));
    else
        stop();
}

bool ZSensor::isActive() const
{
    return d_func()->active;
}

bool ZSensor::isAlwaysOn() const
{
    return d_func()->alwaysOn;
}

void ZSensor::setAlwaysOn(bool alwaysOn)
{
    Z_D(ZSensor);
    if (d->alwaysOn == alwaysOn)
        return;
    d->alwaysOn = alwaysOn;
    alwaysOnChanged();
}

bool ZSensor::skipDuplicates() const
{
    return d_func()->skipDuplicates;
}

void ZSensor::setSkipDuplicates(bool skipDuplicates)
{
    Z_D(ZSensor);
    if (d->skipDuplicates == skipDuplicates)
        return;
    d->skipDuplicates = skipDuplicates;
    skipDuplicatesChanged(skipDuplicates);
}

zrangelist ZSensor::availableDataRates() const
{
    return d_func()->availableDataRates;
}

int ZSensor::dataRate() const
{
    return d_func()->dataRate;
}

void ZSensor::setDataRate(int rate)
{
    Z_D(ZSensor);
    if (d->dataRate == rate)
        return;
    d->dataRate = rate;
    dataRateChanged();
}

zoutputrangelist ZSensor::outputRanges() const
{
    return d_func()->outputRanges;
}

int ZSensor::outputRange() const
{
    return d_func()->outputRange;
}

void ZSensor::setOutputRange(int index)
{
    Z_D(ZSensor);
    if (index == -1 || !d->backend) {
        d->outputRange = index;
        return;
    }
    if (index >= 0 && index < d->outputRanges.size())
        d->outputRange = index;
    else
        zWarning() << "setOutputRange:" << index << "is not supported by the sensor.";
}

ZString ZSensor::description() const
{
    return d_func()->description;
}

int ZSensor::error() const
{
    return d_func()->error;
}

bool ZSensor::start()
{
    Z_D(ZSensor);
    if (d->active)
        return true;
    if (!connectToBackend())
        return false;
    d->active = true;
    d->busy = false;
    d->backend->start();
    activeChanged();
    return isActive();
}

void ZSensor::stop()
{
    Z_D(ZSensor);
    if (!d->backend || !d->active)
        return;
    d->active = false;
    d->backend->stop();
    activeChanged();
}

ZSensorReading *ZSensor::reading() const
{
    return d_func()->exposedReading;
}

void ZSensor::addFilter(ZSensorFilter *filter)
{
    if (!filter) {
        zWarning() << "addFilter: passed a null filter!";
        return;
    }
    filter->setSensor(this);
    d_func()->filters.append(filter);
}

void ZSensor::removeFilter(ZSensorFilter *filter)
{
    if (!filter) {
        zWarning() << "removeFilter: passed a null filter!";
        return;
    }
    d_func()->filters.removeOne(filter);
    filter->setSensor(nullptr);
}

ZList<ZSensorFilter *> ZSensor::filters() const
{
    return d_func()->filters;
}

bool ZSensor::isFeatureSupported(Feature feature) const
{
    const ZSensorBackend *backend = d_func()->backend;
    return backend && backend->isFeatureSupported(feature);
}

ZSensorBackend *ZSensor::backend() const
{
    return d_func()->backend;
}

ZSensor::AxesOrientationMode ZSensor::axesOrientationMode() const
{
    return AxesOrientationMode(d_func()->axesOrientationMode);
}

void ZSensor::setAxesOrientationMode(AxesOrientationMode mode)
{
    Z_D(ZSensor);
    if (d->axesOrientationMode == int(mode))
        return;
    d->axesOrientationMode = int(mode);
    axesOrientationModeChanged(mode);
}

// The remaining stored values: kept and signalled, interpreted by back-ends only.
#define ZO_SENSOR_INT_PROPERTY(getter, setter, field)                                                  \
    int ZSensor::getter() const { return d_func()->field; }                                            \
    void ZSensor::setter(int value)                                                                    \
    {                                                                                                  \
        Z_D(ZSensor);                                                                                  \
        if (d->field == value)                                                                         \
            return;                                                                                    \
        d->field = value;                                                                              \
        getter##Changed(value);                                                                   \
    }
ZO_SENSOR_INT_PROPERTY(currentOrientation, setCurrentOrientation, currentOrientation)
ZO_SENSOR_INT_PROPERTY(userOrientation, setUserOrientation, userOrientation)
ZO_SENSOR_INT_PROPERTY(maxBufferSize, setMaxBufferSize, maxBufferSize)
ZO_SENSOR_INT_PROPERTY(efficientBufferSize, setEfficientBufferSize, efficientBufferSize)
ZO_SENSOR_INT_PROPERTY(bufferSize, setBufferSize, bufferSize)
#undef ZO_SENSOR_INT_PROPERTY
