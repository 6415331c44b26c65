#ifndef TESTSOURCES_H
#define TESTSOURCES_H
// Sources made by the test plug-ins: they record the calls the tests check and deliver
// nothing on their own.
#include "positioning/zgeopositioninfosource.h"

class TestPositionSource : public ZGeoPositionInfoSource
{
public:
    TestPositionSource(const char *maker, ZObject *parent) : ZGeoPositionInfoSource(parent)
    {
        setObjectName(ZString::fromLatin1(maker));
    }

    ZGeoPositionInfo lastKnownPosition(bool) const override { return ZGeoPositionInfo(); }
    PositioningMethods supportedPositioningMethods() const override
    {
        return PositioningMethods(0x0000010f);
    }
    int minimumUpdateInterval() const override { return 100; }
    Error error() const override { return NoError; }

    void startUpdates() override { ++starts; }
    void stopUpdates() override { ++stops; }
    void requestUpdate(int timeout) override { lastTimeout = timeout; ++requests; }

    int starts = 0;
    int stops = 0;
    int requests = 0;
    int lastTimeout = -1;
};

#endif // TESTSOURCES_H
