#include "positioning/znmeapositioninfosource.h"

#include "corelib/global/zlogging.h"
#include "corelib/global/znumeric.h"
#include "corelib/io/ziodevice.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/ztimer.h"
#include "positioning/zgeocoordinate.h"
#include "positioning/znmeapositioninfosource_p.h"
#include "positioning/znmeasentenceparser_p.h"

#include <cmath>

namespace {
// A line of at most 1023 bytes plus its terminating zero.
const int LineBufferSize = 1024;
} // namespace

ZNmeaReader::~ZNmeaReader() = default;

void ZNmeaRealTimeReader::readAvailableData()
{
    ZIODevice *device = m_proxy->m_device;
    char buf[LineBufferSize];
    while (device && device->canReadLine()) {
        const int size = m_proxy->readLine(buf, sizeof buf);
        if (size <= 0)
            continue;
        ZGeoPositionInfo update;
        bool hasFix = false;
        if (m_proxy->parse(buf, size, &update, &hasFix))
            m_proxy->notifyNewUpdate(&update, hasFix);
        device = m_proxy->m_device;
    }
}

ZNmeaSimulatedReader::ZNmeaSimulatedReader(ZNmeaPositionInfoSourcePrivate *sourcePrivate)
    : ZNmeaReader(sourcePrivate)
{
}

ZNmeaSimulatedReader::~ZNmeaSimulatedReader()
{
    if (m_currTimerId > 0)
        killTimer(m_currTimerId);
}

void ZNmeaSimulatedReader::readAvailableData()
{
    if (m_currTimerId > 0)
        return;
    if (m_hasValidDateTime) {
        processNextSentence();
        return;
    }
    if (setFirstDateTime()) {
        m_hasValidDateTime = true;
        simulatePendingUpdate();
    } else {
        zWarning("ZNmeaPositionInfoSource: cannot find NMEA sentence with valid date & time");
    }
}

bool ZNmeaSimulatedReader::setFirstDateTime()
{
    char buf[LineBufferSize];
    ZGeoPositionInfo info;
    bool hasFix = false;
    while (m_proxy->m_device && m_proxy->m_device->bytesAvailable() > 0) {
        const int size = m_proxy->readLine(buf, sizeof buf);
        if (size <= 0)
            continue;
        const bool ok = m_proxy->parse(buf, size, &info, &hasFix);
        if (ok && info.timestamp().isValid()) {
            ZNmeaPendingUpdate pending;
            pending.info = info;
            pending.fixAvailable = hasFix;
            m_pendingUpdates.append(pending);
            return true;
        }
    }
    return false;
}

void ZNmeaSimulatedReader::simulatePendingUpdate()
{
    if (!m_pendingUpdates.isEmpty()) {
        // The head stays queued: it is the time reference of the next step.
        ZNmeaPendingUpdate &pending = m_pendingUpdates.first();
        m_proxy->notifyNewUpdate(&pending.info, pending.fixAvailable);
    }
    processNextSentence();
}

void ZNmeaSimulatedReader::timerEvent(ZTimerEvent *event)
{
    killTimer(event->timerId());
    m_currTimerId = -1;
    simulatePendingUpdate();
}

void ZNmeaSimulatedReader::processNextSentence()
{
    ZGeoPositionInfo info;
    bool hasFix = false;
    int timeToNextUpdate = -1;
    ZTime prevTime;
    if (!m_pendingUpdates.isEmpty())
        prevTime = m_pendingUpdates.first().info.timestamp().time();

    char buf[LineBufferSize];
    while (m_proxy->m_device && m_proxy->m_device->bytesAvailable() > 0) {
        const int size = m_proxy->readLine(buf, sizeof buf);
        if (size <= 0)
            continue;
        if (m_proxy->parse(buf, size, &info, &hasFix)) {
            const ZTime time = info.timestamp().time();
            if (!time.isValid() || !prevTime.isValid()) {
                timeToNextUpdate = 0;
                break;
            }
            timeToNextUpdate = prevTime.msecsTo(time);
            // A sentence older than the reference is skipped.
            if (timeToNextUpdate >= 0)
                break;
        }
    }
    if (timeToNextUpdate < 0)
        return;
    if (!m_pendingUpdates.isEmpty())
        m_pendingUpdates.removeFirst();
    ZNmeaPendingUpdate pending;
    pending.info = info;
    pending.fixAvailable = hasFix;
    m_pendingUpdates.append(pending);
    m_currTimerId = startTimer(timeToNextUpdate, Zo::CoarseTimer);
}

ZNmeaPositionInfoSourcePrivate::ZNmeaPositionInfoSourcePrivate(ZNmeaPositionInfoSource *parent,
                                                               ZNmeaPositionInfoSource::UpdateMode updateMode)
    : m_updateMode(updateMode),
      m_userEquivalentRangeError(zQNaN()),
      m_source(parent),
      m_horizontalAccuracy(zQNaN()),
      m_verticalAccuracy(zQNaN())
{
}

ZNmeaPositionInfoSourcePrivate::~ZNmeaPositionInfoSourcePrivate()
{
    delete m_nmeaReader;
    delete m_updateTimer;
}

int ZNmeaPositionInfoSourcePrivate::readLine(char *buffer, int size)
{
    ZIODevice *device = m_device;
    const int length = int(device->readLine(buffer, size));
    if (length < size - 1 || buffer[length - 1] == '\n')
        return length;
    // NMEA sentences are at most 82 characters: the tail of an over-long line is no sentence.
    zWarning("ZNmeaPositionInfoSource: dropped a line longer than %d bytes", size - 1);
    for (;;) {
        const int rest = int(device->readLine(buffer, size));
        if (rest <= 0 || buffer[rest - 1] == '\n')
            break;
    }
    return 0;
}

bool ZNmeaPositionInfoSourcePrivate::openSourceDevice()
{
    if (!m_device) {
        zWarning("ZNmeaPositionInfoSource: no ZIODevice data source, call setDevice() first");
        return false;
    }
    if (!m_device->isOpen() && !m_device->open(ZIODevice::ReadOnly)) {
        zWarning("ZNmeaPositionInfoSource: cannot open ZIODevice data source");
        return false;
    }
    connect(m_device, SIGNAL(aboutToClose()), this, SLOT(sourceDataClosed()));
    connect(m_device, SIGNAL(readChannelFinished()), this, SLOT(sourceDataClosed()));
    connect(m_device, SIGNAL(destroyed()), this, SLOT(sourceDataClosed()));
    return true;
}

bool ZNmeaPositionInfoSourcePrivate::initialize()
{
    if (m_nmeaReader)
        return true;
    if (!openSourceDevice())
        return false;
    if (m_updateMode == ZNmeaPositionInfoSource::RealTimeMode)
        m_nmeaReader = new ZNmeaRealTimeReader(this);
    else
        m_nmeaReader = new ZNmeaSimulatedReader(this);
    return true;
}

void ZNmeaPositionInfoSourcePrivate::prepareSourceDevice()
{
    // A log may hold data already: start its replay now.
    if (m_updateMode == ZNmeaPositionInfoSource::SimulatedMode && m_nmeaReader && m_device->bytesAvailable())
        m_nmeaReader->readAvailableData();
    if (!m_connectedReadyRead) {
        connect(m_device, SIGNAL(readyRead()), this, SLOT(readyRead()));
        m_connectedReadyRead = true;
    }
}

void ZNmeaPositionInfoSourcePrivate::startUpdates()
{
    if (m_invokedStart)
        return;
    m_invokedStart = true;
    m_pendingUpdate = ZGeoPositionInfo();
    m_noUpdateLastInterval = false;
    if (!initialize())
        return;
    if (m_updateMode == ZNmeaPositionInfoSource::RealTimeMode) {
        // Only sentences that arrive from now on count.
        const zint64 available = m_device->bytesAvailable();
        if (available) {
            if (m_device->isSequential())
                m_device->read(available);
            else
                m_device->seek(available);
        }
    }
    if (m_updateTimer)
        m_updateTimer->stop();
    if (m_source->updateInterval() > 0) {
        if (!m_updateTimer)
            m_updateTimer = new ZBasicTimer;
        m_updateTimer->start(m_source->updateInterval(), this);
    }
    prepareSourceDevice();
}

void ZNmeaPositionInfoSourcePrivate::stopUpdates()
{
    m_invokedStart = false;
    if (m_updateTimer)
        m_updateTimer->stop();
    m_pendingUpdate = ZGeoPositionInfo();
    m_noUpdateLastInterval = false;
}

void ZNmeaPositionInfoSourcePrivate::requestUpdate(int msec)
{
    if (m_requestTimer && m_requestTimer->isActive())
        return;
    if (msec <= 0 || msec < m_source->minimumUpdateInterval()) {
        m_source->updateTimeout();
        return;
    }
    if (!m_requestTimer) {
        m_requestTimer = new ZTimer(this);
        connect(m_requestTimer, SIGNAL(timeout()), this, SLOT(updateRequestTimeout()));
    }
    if (!initialize()) {
        m_source->updateTimeout();
        return;
    }
    m_requestTimer->start(msec);
    prepareSourceDevice();
}

void ZNmeaPositionInfoSourcePrivate::readyRead()
{
    if (m_nmeaReader)
        m_nmeaReader->readAvailableData();
}

void ZNmeaPositionInfoSourcePrivate::sourceDataClosed()
{
    if (m_nmeaReader && m_device && m_device->bytesAvailable())
        m_nmeaReader->readAvailableData();
}

void ZNmeaPositionInfoSourcePrivate::updateRequestTimeout()
{
    m_requestTimer->stop();
    m_source->updateTimeout();
}

void ZNmeaPositionInfoSourcePrivate::emitPendingUpdate()
{
    if (m_pendingUpdate.isValid()) {
        m_updateTimeoutSent = false;
        m_noUpdateLastInterval = false;
        emitUpdated(m_pendingUpdate);
        m_pendingUpdate = ZGeoPositionInfo();
    } else {
        // One empty interval marks the gap; the second reports it, once.
        if (m_noUpdateLastInterval && !m_updateTimeoutSent) {
            m_updateTimeoutSent = true;
            m_pendingUpdate = ZGeoPositionInfo();
            m_source->updateTimeout();
        }
        m_noUpdateLastInterval = true;
    }
}

void ZNmeaPositionInfoSourcePrivate::timerEvent(ZTimerEvent *)
{
    emitPendingUpdate();
}

void ZNmeaPositionInfoSourcePrivate::emitUpdated(const ZGeoPositionInfo &update)
{
    m_lastUpdate = update;
    m_source->positionUpdated(update);
}

void ZNmeaPositionInfoSourcePrivate::notifyNewUpdate(ZGeoPositionInfo *update, bool hasFix)
{
    // Sentences without a date take the last date seen.
    const ZDate date = update->timestamp().date();
    if (date.isValid()) {
        m_currentDate = date;
    } else {
        const ZTime time = update->timestamp().time();
        if (time.isValid() && m_currentDate.isValid())
            update->setTimestamp(ZDateTime(m_currentDate, time, Zo::UTC));
    }
    // Accuracy from a GSA sentence carries into the fixes after it.
    if (update->hasAttribute(ZGeoPositionInfo::HorizontalAccuracy))
        m_horizontalAccuracy = update->attribute(ZGeoPositionInfo::HorizontalAccuracy);
    else if (!std::isnan(m_horizontalAccuracy))
        update->setAttribute(ZGeoPositionInfo::HorizontalAccuracy, m_horizontalAccuracy);
    if (update->hasAttribute(ZGeoPositionInfo::VerticalAccuracy))
        m_verticalAccuracy = update->attribute(ZGeoPositionInfo::VerticalAccuracy);
    else if (!std::isnan(m_verticalAccuracy))
        update->setAttribute(ZGeoPositionInfo::VerticalAccuracy, m_verticalAccuracy);

    if (!hasFix || !update->isValid())
        return;
    if (m_requestTimer && m_requestTimer->isActive()) {
        m_requestTimer->stop();
        emitUpdated(*update);
    } else if (m_invokedStart) {
        if (m_updateTimer && m_updateTimer->isActive()) {
            m_pendingUpdate = *update;
            if (m_noUpdateLastInterval) {
                emitPendingUpdate();
                m_noUpdateLastInterval = false;
            }
        } else {
            emitUpdated(*update);
        }
    }
    m_lastUpdate = *update;
}

void ZNmeaPositionInfoSourcePrivate::setError(ZGeoPositionInfoSource::Error error)
{
    m_positionError = error;
    static_cast<ZGeoPositionInfoSource *>(m_source)->error(error);
}

ZNmeaPositionInfoSource::ZNmeaPositionInfoSource(UpdateMode updateMode, ZObject *parent)
    : ZGeoPositionInfoSource(parent), d(new ZNmeaPositionInfoSourcePrivate(this, updateMode))
{
}

ZNmeaPositionInfoSource::~ZNmeaPositionInfoSource() { delete d; }

void ZNmeaPositionInfoSource::setUserEquivalentRangeError(double uere) { d->m_userEquivalentRangeError = uere; }
double ZNmeaPositionInfoSource::userEquivalentRangeError() const { return d->m_userEquivalentRangeError; }

bool ZNmeaPositionInfoSource::parsePosInfoFromNmeaData(const char *data, int size, ZGeoPositionInfo *posInfo,
                                                       bool *hasFix)
{
    return ZNmeaSentenceParser::parsePositionSentence(data, size, posInfo, d->m_userEquivalentRangeError, hasFix);
}

ZNmeaPositionInfoSource::UpdateMode ZNmeaPositionInfoSource::updateMode() const { return d->m_updateMode; }

void ZNmeaPositionInfoSource::setDevice(ZIODevice *device)
{
    if (device == d->m_device)
        return;
    if (!d->m_device)
        d->m_device = device;
    else
        zWarning("ZNmeaPositionInfoSource: source device has already been set");
}

ZIODevice *ZNmeaPositionInfoSource::device() const { return d->m_device; }

void ZNmeaPositionInfoSource::setUpdateInterval(int msec)
{
    const int interval = msec == 0 ? 0 : std::max(msec, minimumUpdateInterval());
    ZGeoPositionInfoSource::setUpdateInterval(interval);
    if (d->m_invokedStart) {
        d->stopUpdates();
        d->startUpdates();
    }
}

void ZNmeaPositionInfoSource::startUpdates() { d->startUpdates(); }
void ZNmeaPositionInfoSource::stopUpdates() { d->stopUpdates(); }

void ZNmeaPositionInfoSource::requestUpdate(int msec) { d->requestUpdate(msec == 0 ? 60000 * 5 : msec); }

ZGeoPositionInfo ZNmeaPositionInfoSource::lastKnownPosition(bool) const { return d->m_lastUpdate; }

ZGeoPositionInfoSource::PositioningMethods ZNmeaPositionInfoSource::supportedPositioningMethods() const
{
    return SatellitePositioningMethods;
}

int ZNmeaPositionInfoSource::minimumUpdateInterval() const { return 100; }

ZGeoPositionInfoSource::Error ZNmeaPositionInfoSource::error() const { return d->m_positionError; }
