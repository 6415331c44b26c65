#ifndef ZNMEAPOSITIONINFOSOURCE_H
#define ZNMEAPOSITIONINFOSOURCE_H
// Position updates read from NMEA 0183 text on any device: live (RealTimeMode) or replayed
// from a log at its recorded pace (SimulatedMode).
#include "positioning/zgeopositioninfosource.h"

class ZIODevice;
class ZNmeaPositionInfoSourcePrivate;

class Z_POSITIONING_EXPORT ZNmeaPositionInfoSource : public ZGeoPositionInfoSource
{
    Z_OBJECT

public:
    enum UpdateMode { RealTimeMode = 1, SimulatedMode };

    explicit ZNmeaPositionInfoSource(UpdateMode updateMode, ZObject *parent = nullptr);
    ~ZNmeaPositionInfoSource() override;

    void setUserEquivalentRangeError(double uere);
    double userEquivalentRangeError() const;

    UpdateMode updateMode() const;

    // The device is not owned; a second, different device is refused with a warning.
    void setDevice(ZIODevice *source);
    ZIODevice *device() const;

    // Non-zero intervals are raised to minimumUpdateInterval().
    void setUpdateInterval(int msec) override;

    ZGeoPositionInfo lastKnownPosition(bool fromSatellitePositioningMethodsOnly = false) const override;
    PositioningMethods supportedPositioningMethods() const override;
    int minimumUpdateInterval() const override;
    Error error() const override;

public Z_SLOTS:
    void startUpdates() override;
    void stopUpdates() override;
    // 0 waits up to five minutes.
    void requestUpdate(int timeout = 0) override;

protected:
    // One line as read, usually ending in CR LF; override to add sentence types.
    virtual bool parsePosInfoFromNmeaData(const char *data, int size, ZGeoPositionInfo *posInfo, bool *hasFix);

private:
    Z_DISABLE_COPY(ZNmeaPositionInfoSource)
    friend class ZNmeaPositionInfoSourcePrivate;
    ZNmeaPositionInfoSourcePrivate *d;
};

#endif // ZNMEAPOSITIONINFOSOURCE_H
