#ifndef ZSENSOR_H
#define ZSENSOR_H

#include "corelib/kernel/zmetatype.h"
#include "corelib/kernel/zobject.h"
#include "corelib/text/zbytearray.h"
#include "sensors/zsensorsglobal.h"

#include <memory>
#include <utility>

class ZSensor;
class ZSensorBackend;
class ZSensorPrivate;
class ZSensorReadingPrivate;

// Data rates in readings per second: first the minimum, second the maximum.
typedef std::pair<int, int> zrange;
typedef ZList<zrange> zrangelist;
struct zoutputrange
{
    zreal minimum;
    zreal maximum;
    zreal resolution;
};
typedef ZList<zoutputrange> zoutputrangelist;

// One sample: a timestamp plus the typed values that the most derived class declares as
// properties.
class Z_SENSORS_EXPORT ZSensorReading : public ZObject
{
    Z_OBJECT
    Z_PROPERTY(zuint64 timestamp READ timestamp)

public:
    ~ZSensorReading() override;

    zuint64 timestamp() const;
    void setTimestamp(zuint64 timestamp);

    // The values of the most derived class only; no range check on index.
    int valueCount() const;
    ZVariant value(int index) const;

protected:
    explicit ZSensorReading(ZObject *parent, ZSensorReadingPrivate *d);
    // Typed readings copy their own values, then call this for the timestamp.
    virtual void copyValuesFrom(ZSensorReading *other);
    std::unique_ptr<ZSensorReadingPrivate> &d_ptr() { return d; }

private:
    friend class ZSensorBackend;
    std::unique_ptr<ZSensorReadingPrivate> d;
    Z_DISABLE_COPY(ZSensorReading)
};

// Runs on every sample of the sensor it is attached to; false drops the sample.
class Z_SENSORS_EXPORT ZSensorFilter
{
    friend class ZSensor;

public:
    virtual bool filter(ZSensorReading *reading) = 0;
    ZSensorFilter(const ZSensorFilter &) = default;
    ZSensorFilter &operator=(const ZSensorFilter &) = default;

protected:
    ZSensorFilter() = default;
    // Leaves the chain of a live sensor it is attached to.
    virtual ~ZSensorFilter();
    virtual void setSensor(ZSensor *sensor);

    ZSensor *ownerSensor = nullptr;
};

class Z_SENSORS_EXPORT ZSensor : public ZObject
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZSensor)
    Z_PROPERTY(ZByteArray identifier READ identifier WRITE setIdentifier)
    Z_PROPERTY(ZByteArray type READ type)
    Z_PROPERTY(bool connectedToBackend READ isConnectedToBackend)
    Z_PROPERTY(zrangelist availableDataRates READ availableDataRates)
    Z_PROPERTY(int dataRate READ dataRate WRITE setDataRate NOTIFY dataRateChanged)
    Z_PROPERTY(ZSensorReading *reading READ reading NOTIFY readingChanged)
    Z_PROPERTY(bool busy READ isBusy)
    Z_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    Z_PROPERTY(zoutputrangelist outputRanges READ outputRanges)
    Z_PROPERTY(int outputRange READ outputRange WRITE setOutputRange)
    Z_PROPERTY(ZString description READ description)
    Z_PROPERTY(int error READ error NOTIFY sensorError)
    Z_PROPERTY(bool alwaysOn READ isAlwaysOn WRITE setAlwaysOn NOTIFY alwaysOnChanged)
    Z_PROPERTY(bool skipDuplicates READ skipDuplicates WRITE setSkipDuplicates NOTIFY skipDuplicatesChanged)
    Z_PROPERTY(AxesOrientationMode axesOrientationMode READ axesOrientationMode WRITE setAxesOrientationMode NOTIFY axesOrientationModeChanged)
    Z_PROPERTY(int currentOrientation READ currentOrientation NOTIFY currentOrientationChanged)
    Z_PROPERTY(int userOrientation READ userOrientation WRITE setUserOrientation NOTIFY userOrientationChanged)
    Z_PROPERTY(int maxBufferSize READ maxBufferSize NOTIFY maxBufferSizeChanged)
    Z_PROPERTY(int efficientBufferSize READ efficientBufferSize NOTIFY efficientBufferSizeChanged)
    Z_PROPERTY(int bufferSize READ bufferSize WRITE setBufferSize NOTIFY bufferSizeChanged)
    Z_ENUM(Feature)
    Z_ENUM(AxesOrientationMode)

public:
    enum Feature {
        Buffering = 0,
        AlwaysOn = 1,
        GeoValues = 2,
        FieldOfView = 3,
        AccelerationMode = 4,
        SkipDuplicates = 5,
        AxesOrientation = 6,
        PressureSensorTemperature = 7,
        Reserved = 257
    };
    enum AxesOrientationMode { FixedOrientation, AutomaticOrientation, UserOrientation };

    explicit ZSensor(const ZByteArray &type, ZObject *parent = nullptr);
    ~ZSensor() override;

    ZByteArray identifier() const;
    // Refused while connected: the back-end was chosen for the old identifier.
    void setIdentifier(const ZByteArray &identifier);
    ZByteArray type() const;

    Z_INVOKABLE bool connectToBackend();
    bool isConnectedToBackend() const;
    bool isBusy() const;
    // true starts on the next event-loop pass, after the caller has finished.
    void setActive(bool active);
    bool isActive() const;

    bool isAlwaysOn() const;
    void setAlwaysOn(bool alwaysOn);
    bool skipDuplicates() const;
    void setSkipDuplicates(bool skipDuplicates);

    zrangelist availableDataRates() const;
    int dataRate() const;
    void setDataRate(int rate);

    zoutputrangelist outputRanges() const;
    int outputRange() const;
    // Checked against the back-end's ranges only while connected.
    void setOutputRange(int index);

    ZString description() const;
    int error() const;

    // The filters are not owned.
    void addFilter(ZSensorFilter *filter);
    void removeFilter(ZSensorFilter *filter);
    ZList<ZSensorFilter *> filters() const;

    // The filtered copy of the last accepted sample; null before the back-end set readings.
    ZSensorReading *reading() const;

    static ZList<ZByteArray> sensorTypes();
    static ZList<ZByteArray> sensorsForType(const ZByteArray &type);
    static ZByteArray defaultSensorForType(const ZByteArray &type);

    Z_INVOKABLE bool isFeatureSupported(Feature feature) const;

    AxesOrientationMode axesOrientationMode() const;
    void setAxesOrientationMode(AxesOrientationMode axesOrientationMode);
    int currentOrientation() const;
    void setCurrentOrientation(int currentOrientation);
    int userOrientation() const;
    void setUserOrientation(int userOrientation);
    int maxBufferSize() const;
    void setMaxBufferSize(int maxBufferSize);
    int efficientBufferSize() const;
    void setEfficientBufferSize(int efficientBufferSize);
    int bufferSize() const;
    void setBufferSize(int bufferSize);

public Z_SLOTS:
    bool start();
    void stop();

Z_SIGNALS:
    void busyChanged();
    void activeChanged();
    void readingChanged();
    void sensorError(int error);
    void availableSensorsChanged();
    void alwaysOnChanged();
    void dataRateChanged();
    void skipDuplicatesChanged(bool skipDuplicates);
    void axesOrientationModeChanged(AxesOrientationMode axesOrientationMode);
    void currentOrientationChanged(int currentOrientation);
    void userOrientationChanged(int userOrientation);
    void maxBufferSizeChanged(int maxBufferSize);
    void efficientBufferSizeChanged(int efficientBufferSize);
    void bufferSizeChanged(int bufferSize);

protected:
    explicit ZSensor(const ZByteArray &type, ZSensorPrivate &dd, ZObject *parent = nullptr);
    ZSensorBackend *backend() const;

private:
    void registerInstance();
    friend class ZSensorBackend;
    Z_DISABLE_COPY(ZSensor)
};

Z_DECLARE_METATYPE(zrange)
Z_DECLARE_METATYPE(zrangelist)
Z_DECLARE_METATYPE(zoutputrangelist)

#endif // ZSENSOR_H
