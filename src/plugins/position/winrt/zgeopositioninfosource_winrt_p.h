#ifndef ZGEOPOSITIONINFOSOURCE_WINRT_P_H
#define ZGEOPOSITIONINFOSOURCE_WINRT_P_H
// Position source over the platform geolocator. The platform calls the position handler
// on its own thread; the handler reads the position there and posts it to the source's
// thread, where timers, the last position and the signals live.
#include "corelib/kernel/ztimer.h"
#include "positioning/zgeopositioninfosource.h"

namespace zp {
struct Geolocator;
struct PositionChangedEventArgs;
} // namespace zp

class ZGeoPositionInfoSourceWinrt : public ZGeoPositionInfoSource
{
    Z_OBJECT

public:
    explicit ZGeoPositionInfoSourceWinrt(ZObject *parent = nullptr);
    // Detaches the handler first, so that no position reaches a destroyed source.
    ~ZGeoPositionInfoSourceWinrt() override;

    void setUpdateInterval(int msec) override;
    void setPreferredPositioningMethods(PositioningMethods methods) override;
    ZGeoPositionInfo lastKnownPosition(bool fromSatellitePositioningMethodsOnly = false) const override;
    PositioningMethods supportedPositioningMethods() const override;
    int minimumUpdateInterval() const override;
    Error error() const override;

public Z_SLOTS:
    void startUpdates() override;
    void stopUpdates() override;
    void requestUpdate(int timeout = 0) override;

protected:
    bool event(ZEvent *event) override;

private Z_SLOTS:
    void stopHandler();
    void virtualPositionUpdate();
    void singleUpdateTimeOut();

private:
    Z_DISABLE_COPY(ZGeoPositionInfoSourceWinrt)
    bool startHandler();
    bool checkLocationStatus();
    void setError(ZGeoPositionInfoSource::Error positionError);
    // On the platform's thread.
    int onPositionChanged(zp::PositionChangedEventArgs *args);
    // On the source's thread.
    void deliverPosition(const ZGeoPositionInfo &info);

    zp::Geolocator *m_locator = nullptr;
    long long m_token = 0;
    ZGeoPositionInfo m_lastPosition;
    ZGeoPositionInfoSource::Error m_positionError = NoError;
    ZTimer m_periodicTimer;
    ZTimer m_singleUpdateTimer;
    bool m_updatesOngoing = false;
    // Construction ran to its end.
    bool m_initialized = false;
};

#endif // ZGEOPOSITIONINFOSOURCE_WINRT_P_H
