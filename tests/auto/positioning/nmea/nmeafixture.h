#ifndef NMEAFIXTURE_H
#define NMEAFIXTURE_H
// An application object, a device the test feeds line by line, and counters of the
// source's signals.
#include "corelib/io/ziodevice.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zeventloop.h"
#include "positioning/znmeapositioninfosource.h"
#include "shared/waituntil.h"
#include "nmeahelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// A sequential device: feed() appends bytes and signals readyRead at once.
class FeedDevice : public ZIODevice
{
public:
    void feed(const std::string &bytes)
    {
        pending.append(bytes);
        readyRead();
    }
    bool isSequential() const override { return true; }
    zint64 bytesAvailable() const override { return zint64(pending.size()) + ZIODevice::bytesAvailable(); }
    bool canReadLine() const override
    {
        return pending.find('\n') != std::string::npos || ZIODevice::canReadLine();
    }

protected:
    zint64 readData(char *data, zint64 maxSize) override
    {
        const size_t n = std::min(size_t(maxSize), pending.size());
        std::memcpy(data, pending.data(), n);
        pending.erase(0, n);
        return zint64(n);
    }
    zint64 writeData(const char *, zint64) override { return -1; }

private:
    std::string pending;
};

class NmeaFixture : public ::testing::Test
{
protected:
    void SetUp() override { app.reset(new ZCoreApplication(argc, argv)); }
    void TearDown() override
    {
        source.reset();
        app.reset();
    }

    void makeSource(ZNmeaPositionInfoSource::UpdateMode mode)
    {
        source.reset(new ZNmeaPositionInfoSource(mode));
        ZObject::connect(source.get(), &ZGeoPositionInfoSource::positionUpdated,
                         [this](const ZGeoPositionInfo &info) { updates.push_back(info); });
        ZObject::connect(source.get(), &ZGeoPositionInfoSource::updateTimeout, [this]() { ++timeouts; });
    }

    // Runs the event loop until pred holds; false after the generous limit.
    template <typename Pred>
    bool spin(Pred pred, int ms = ZoTest::LongWaitMs)
    {
        const auto start = ZoTest::Clock::now();
        while (!pred()) {
            if (ZoTest::msSince(start) > ms)
                return false;
            ZCoreApplication::processEvents(ZEventLoop::WaitForEvents, 10);
        }
        return true;
    }

    int argc = 1;
    char arg0[8] = "tst";
    char *argv[2] = { arg0, nullptr };
    std::unique_ptr<ZCoreApplication> app;
    std::unique_ptr<ZNmeaPositionInfoSource> source;
    std::vector<ZGeoPositionInfo> updates;
    int timeouts = 0;
};

#endif // NMEAFIXTURE_H
