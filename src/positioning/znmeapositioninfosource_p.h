#ifndef ZNMEAPOSITIONINFOSOURCE_P_H
#define ZNMEAPOSITIONINFOSOURCE_P_H
// The NMEA source's state and its two readers. Everything runs on the source's thread,
// driven by the device's signals and by timers.
#include "corelib/kernel/zbasictimer.h"
#include "corelib/kernel/zobject.h"
#include "corelib/time/zdatetime.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zpointer.h"
#include "positioning/znmeapositioninfosource.h"

class ZIODevice;
class ZTimer;
class ZNmeaReader;

struct ZNmeaPendingUpdate
{
    ZGeoPositionInfo info;
    bool fixAvailable = false;
};

class ZNmeaPositionInfoSourcePrivate : public ZObject
{
    Z_OBJECT

public:
    ZNmeaPositionInfoSourcePrivate(ZNmeaPositionInfoSource *parent, ZNmeaPositionInfoSource::UpdateMode updateMode);
    ~ZNmeaPositionInfoSourcePrivate() override;

    void startUpdates();
    void stopUpdates();
    void requestUpdate(int msec);
    void notifyNewUpdate(ZGeoPositionInfo *update, bool fixStatus);
    void setError(ZGeoPositionInfoSource::Error error);
    // Through the owner's overridable parser.
    bool parse(const char *data, int size, ZGeoPositionInfo *info, bool *hasFix)
    {
        return m_source->parsePosInfoFromNmeaData(data, size, info, hasFix);
    }
    // Reads one line of at most 1023 bytes; a longer line is dropped whole, up to its line
    // feed, with one warning. Returns the length, 0 for a dropped or empty line, -1 at the end.
    int readLine(char *buffer, int size);

    ZNmeaPositionInfoSource::UpdateMode m_updateMode;
    ZPointer<ZIODevice> m_device;
    ZGeoPositionInfo m_lastUpdate;
    bool m_invokedStart = false;
    ZGeoPositionInfoSource::Error m_positionError = ZGeoPositionInfoSource::UnknownSourceError;
    double m_userEquivalentRangeError;
    ZNmeaPositionInfoSource *m_source;
    ZNmeaReader *m_nmeaReader = nullptr;
    ZBasicTimer *m_updateTimer = nullptr;
    ZGeoPositionInfo m_pendingUpdate;
    ZDate m_currentDate;
    ZTimer *m_requestTimer = nullptr;
    double m_horizontalAccuracy;
    double m_verticalAccuracy;
    bool m_noUpdateLastInterval = false;
    bool m_updateTimeoutSent = false;
    bool m_connectedReadyRead = false;

protected:
    void timerEvent(ZTimerEvent *event) override;

private Z_SLOTS:
    void readyRead();
    void emitPendingUpdate();
    void sourceDataClosed();
    void updateRequestTimeout();

private:
    bool openSourceDevice();
    bool initialize();
    void prepareSourceDevice();
    void emitUpdated(const ZGeoPositionInfo &update);
};

class ZNmeaReader
{
public:
    explicit ZNmeaReader(ZNmeaPositionInfoSourcePrivate *sourcePrivate) : m_proxy(sourcePrivate) {}
    virtual ~ZNmeaReader();
    virtual void readAvailableData() = 0;

protected:
    ZNmeaPositionInfoSourcePrivate *m_proxy;
};

class ZNmeaRealTimeReader : public ZNmeaReader
{
public:
    using ZNmeaReader::ZNmeaReader;
    void readAvailableData() override;
};

class ZNmeaSimulatedReader : public ZObject, public ZNmeaReader
{
    Z_OBJECT

public:
    explicit ZNmeaSimulatedReader(ZNmeaPositionInfoSourcePrivate *sourcePrivate);
    ~ZNmeaSimulatedReader() override;
    void readAvailableData() override;

protected:
    void timerEvent(ZTimerEvent *event) override;

private Z_SLOTS:
    void simulatePendingUpdate();

private:
    bool setFirstDateTime();
    void processNextSentence();

    ZList<ZNmeaPendingUpdate> m_pendingUpdates;
    int m_currTimerId = -1;
    bool m_hasValidDateTime = false;
};

#endif // ZNMEAPOSITIONINFOSOURCE_P_H
