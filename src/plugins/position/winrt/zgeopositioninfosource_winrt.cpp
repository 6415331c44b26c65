#include "zgeopositioninfosource_winrt_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/time/zdatetime.h"
#include "platform/geolocator.h"
#include "positioning/zgeocoordinate.h"

namespace {

// A position read on the platform's thread, on its way to the source's thread.
class PositionEvent : public ZEvent
{
public:
    static ZEvent::Type eventType()
    {
        static const int type = ZEvent::registerEventType();
        return ZEvent::Type(type);
    }
    explicit PositionEvent(const ZGeoPositionInfo &info) : ZEvent(eventType()), info(info) {}
    ZGeoPositionInfo info;
};

} // namespace

ZGeoPositionInfoSourceWinrt::ZGeoPositionInfoSourceWinrt(ZObject *parent) : ZGeoPositionInfoSource(parent)
{
    int hr = zp::activateGeolocator(&m_locator);
    if (hr != 0) {
        m_locator = nullptr;
        setError(UnknownSourceError);
        zErrnoWarning(hr, "Could not initialize native location services");
        return;
    }
    hr = zp::geolocatorPutReportInterval(m_locator, 1000);
    if (hr != 0) {
        setError(UnknownSourceError);
        zErrnoWarning(hr, "Could not initialize report interval");
        return;
    }
    hr = zp::geolocatorPutDesiredAccuracy(m_locator, zp::PositionAccuracy::High);
    if (hr != 0) {
        setError(UnknownSourceError);
        zErrnoWarning(hr, "Could not initialize desired accuracy");
        return;
    }
    m_periodicTimer.setSingleShot(true);
    m_periodicTimer.setInterval(1000);
    connect(&m_periodicTimer, SIGNAL(timeout()), this, SLOT(virtualPositionUpdate()));
    m_singleUpdateTimer.setSingleShot(true);
    connect(&m_singleUpdateTimer, SIGNAL(timeout()), this, SLOT(singleUpdateTimeOut()));
    m_initialized = true;
    setPreferredPositioningMethods(AllPositioningMethods);
}

ZGeoPositionInfoSourceWinrt::~ZGeoPositionInfoSourceWinrt()
{
    stopHandler();
    zp::releaseGeolocator(m_locator);
}

// After a failed construction (no geolocator, or one left unconfigured) every operation
// reports UnknownSourceError and does nothing.
#define Z_WINRT_REQUIRE_LOCATOR(...) \
    do { \
        if (!m_initialized) { \
            setError(UnknownSourceError); \
            return __VA_ARGS__; \
        } \
    } while (false)

void ZGeoPositionInfoSourceWinrt::setUpdateInterval(int msec)
{
    Z_WINRT_REQUIRE_LOCATOR();
    if (msec != 0 && msec < minimumUpdateInterval())
        msec = minimumUpdateInterval();
    const int hr = zp::geolocatorPutReportInterval(m_locator, unsigned(msec));
    if (hr != 0) {
        setError(UnknownSourceError);
        zErrnoWarning(hr, "Failed to set update interval");
        return;
    }
    m_periodicTimer.setInterval(msec ? msec : 1000);
    ZGeoPositionInfoSource::setUpdateInterval(msec);
}

void ZGeoPositionInfoSourceWinrt::setPreferredPositioningMethods(PositioningMethods methods)
{
    Z_WINRT_REQUIRE_LOCATOR();
    const PositioningMethods previous = preferredPositioningMethods();
    ZGeoPositionInfoSource::setPreferredPositioningMethods(methods);
    if (previous == preferredPositioningMethods())
        return;
    const bool needsRestart = m_token != 0;
    if (needsRestart)
        stopHandler();
    const zp::PositionAccuracy accuracy = (methods & SatellitePositioningMethods) ? zp::PositionAccuracy::High
                                                                                   : zp::PositionAccuracy::Default;
    const int hr = zp::geolocatorPutDesiredAccuracy(m_locator, accuracy);
    if (hr != 0) {
        zErrnoWarning(hr, "Could not set positioning accuracy");
        return;
    }
    if (needsRestart)
        startHandler();
}

ZGeoPositionInfo ZGeoPositionInfoSourceWinrt::lastKnownPosition(bool) const { return m_lastPosition; }

ZGeoPositionInfoSource::PositioningMethods ZGeoPositionInfoSourceWinrt::supportedPositioningMethods() const
{
    zp::PositionStatus status;
    if (!m_locator || zp::geolocatorGetLocationStatus(m_locator, &status) != 0)
        return NoPositioningMethods;
    switch (status) {
    case zp::PositionStatus::NoData:
    case zp::PositionStatus::Disabled:
    case zp::PositionStatus::NotAvailable:
        return NoPositioningMethods;
    default:
        return AllPositioningMethods;
    }
}

int ZGeoPositionInfoSourceWinrt::minimumUpdateInterval() const { return 1000; }

ZGeoPositionInfoSource::Error ZGeoPositionInfoSourceWinrt::error() const { return m_positionError; }

void ZGeoPositionInfoSourceWinrt::startUpdates()
{
    Z_WINRT_REQUIRE_LOCATOR();
    if (m_updatesOngoing)
        return;
    if (!startHandler())
        return;
    m_updatesOngoing = true;
    m_periodicTimer.start();
}

void ZGeoPositionInfoSourceWinrt::stopUpdates()
{
    Z_WINRT_REQUIRE_LOCATOR();
    stopHandler();
    m_updatesOngoing = false;
    m_periodicTimer.stop();
}

void ZGeoPositionInfoSourceWinrt::requestUpdate(int timeout)
{
    Z_WINRT_REQUIRE_LOCATOR();
    if (timeout < minimumUpdateInterval()) {
        updateTimeout();
        return;
    }
    startHandler();
    m_singleUpdateTimer.start(timeout);
}

bool ZGeoPositionInfoSourceWinrt::startHandler()
{
    if (m_token != 0)
        return true;
    if (!preferredPositioningMethods()) {
        setError(UnknownSourceError);
        return false;
    }
    if (!checkLocationStatus())
        return false;
    const int hr = zp::geolocatorAddPositionChanged(
            m_locator, [this](zp::Geolocator *, zp::PositionChangedEventArgs *args) { return onPositionChanged(args); },
            &m_token);
    if (hr != 0) {
        m_token = 0;
        setError(UnknownSourceError);
        zErrnoWarning(hr, "Could not add position handler");
        return false;
    }
    return true;
}

void ZGeoPositionInfoSourceWinrt::stopHandler()
{
    if (!m_token)
        return;
    zp::geolocatorRemovePositionChanged(m_locator, m_token);
    m_token = 0;
}

bool ZGeoPositionInfoSourceWinrt::checkLocationStatus()
{
    zp::PositionStatus status;
    const int hr = zp::geolocatorGetLocationStatus(m_locator, &status);
    if (hr != 0) {
        setError(UnknownSourceError);
        zErrnoWarning(hr, "Could not query status");
        return false;
    }
    switch (status) {
    case zp::PositionStatus::NotAvailable:
        setError(UnknownSourceError);
        return false;
    case zp::PositionStatus::NoData:
    case zp::PositionStatus::Disabled:
        setError(ClosedError);
        return false;
    default:
        setError(NoError);
        return true;
    }
}

void ZGeoPositionInfoSourceWinrt::virtualPositionUpdate()
{
    if (!checkLocationStatus()) {
        stopUpdates();
        return;
    }
    // A silent platform still yields one update per interval once a position exists.
    if (m_lastPosition.isValid()) {
        ZGeoPositionInfo sent = m_lastPosition;
        sent.setTimestamp(ZDateTime::currentDateTime());
        m_lastPosition = sent;
        positionUpdated(sent);
    }
    m_periodicTimer.start();
}

void ZGeoPositionInfoSourceWinrt::singleUpdateTimeOut()
{
    updateTimeout();
    if (!m_updatesOngoing)
        stopHandler();
}

int ZGeoPositionInfoSourceWinrt::onPositionChanged(zp::PositionChangedEventArgs *args)
{
    // Getters that fail leave their value at 0 (the coordinate then being (0, 0)).
    zp::Geoposition *position = nullptr;
    int hr = zp::positionChangedGetPosition(args, &position);
    if (hr != 0)
        zErrnoWarning(hr, "Could not access position object");
    zp::Geocoordinate *coord = nullptr;
    if (position) {
        hr = zp::geopositionGetCoordinate(position, &coord);
        if (hr != 0)
            zErrnoWarning(hr, "Could not access coordinate");
    }
    ZGeoPositionInfo info;
    double latitude = 0;
    double longitude = 0;
    if (coord) {
        hr = zp::geocoordinateGetLatitude(coord, &latitude);
        if (hr != 0)
            zErrnoWarning(hr, "Could not access latitude");
        hr = zp::geocoordinateGetLongitude(coord, &longitude);
        if (hr != 0)
            zErrnoWarning(hr, "Could not access longitude");
        bool hasValue = false;
        double value = 0;
        if (zp::geocoordinateGetAltitude(coord, &hasValue, &value) == 0 && hasValue)
            info.setCoordinate(ZGeoCoordinate(latitude, longitude, value));
        else
            info.setCoordinate(ZGeoCoordinate(latitude, longitude));
        if (zp::geocoordinateGetAccuracy(coord, &value) == 0)
            info.setAttribute(ZGeoPositionInfo::HorizontalAccuracy, value);
        if (zp::geocoordinateGetAltitudeAccuracy(coord, &hasValue, &value) == 0 && hasValue)
            info.setAttribute(ZGeoPositionInfo::VerticalAccuracy, value);
        if (zp::geocoordinateGetSpeed(coord, &hasValue, &value) == 0 && hasValue)
            info.setAttribute(ZGeoPositionInfo::GroundSpeed, value);
    } else {
        info.setCoordinate(ZGeoCoordinate(latitude, longitude));
    }
    info.setTimestamp(ZDateTime::currentDateTime());
    // The rest runs on the source's thread; a source destroyed meanwhile drops the event.
    ZCoreApplication::postEvent(this, new PositionEvent(info));
    return 0;
}

bool ZGeoPositionInfoSourceWinrt::event(ZEvent *e)
{
    if (e->type() == PositionEvent::eventType()) {
        deliverPosition(static_cast<PositionEvent *>(e)->info);
        return true;
    }
    return ZGeoPositionInfoSource::event(e);
}

void ZGeoPositionInfoSourceWinrt::deliverPosition(const ZGeoPositionInfo &info)
{
    m_periodicTimer.stop();
    m_lastPosition = info;
    if (m_updatesOngoing)
        m_periodicTimer.start();
    if (m_singleUpdateTimer.isActive()) {
        m_singleUpdateTimer.stop();
        if (!m_updatesOngoing)
            stopHandler();
    }
    positionUpdated(info);
}

void ZGeoPositionInfoSourceWinrt::setError(ZGeoPositionInfoSource::Error positionError)
{
    if (positionError == m_positionError)
        return;
    m_positionError = positionError;
    static_cast<ZGeoPositionInfoSource *>(this)->error(positionError);
}
