#ifndef ACCESSFIXTURE_H
#define ACCESSFIXTURE_H

// An application with a real event loop, one access manager, and a log of a reply's
// signals in the order they arrive.

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/text/zstringlist.h"
#include "network/access/znetworkaccessmanager.h"
#include "network/access/znetworkreply.h"
#include "network/access/znetworkrequest.h"
#include "shared/waituntil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace accesstest {

inline ZString zs(const char *s)
{
    return ZString::fromUtf8(s);
}

inline std::string str(const ZByteArray &b)
{
    return std::string(b.constData(), size_t(b.size()));
}

inline std::string str(const ZString &s)
{
    return str(s.toUtf8());
}

// Pumps the calling thread's events until pred holds; false on the long time-out.
template <typename Pred>
bool pumpUntil(Pred pred)
{
    return ZoTest::waitUntil([&] {
        ZCoreApplication::processEvents();
        return pred();
    });
}

// Delivers what is queued now (and what that posts in turn) without waiting for more.
inline void drainEvents()
{
    for (int i = 0; i < 20; ++i)
        ZCoreApplication::processEvents();
}

// Records the reply's signals as short strings: "meta", "progress 3/3", "ready", "error 203",
// "upload 0/0", "channelFinished", "finished".
struct SignalLog
{
    explicit SignalLog(ZNetworkReply *r) : reply(r)
    {
        using R = ZNetworkReply;
        ZObject::connect(r, &R::metaDataChanged, [this] { add("meta"); });
        ZObject::connect(r, &R::downloadProgress, [this](zint64 a, zint64 b) {
            add("progress " + std::to_string(a) + "/" + std::to_string(b));
        });
        ZObject::connect(r, &R::uploadProgress, [this](zint64 a, zint64 b) {
            add("upload " + std::to_string(a) + "/" + std::to_string(b));
        });
        ZObject::connect(r, &ZIODevice::readyRead, [this] { add("ready"); });
        ZObject::connect(r, &ZIODevice::readChannelFinished, [this] { add("channelFinished"); });
        ZObject::connect(r, static_cast<void (R::*)(R::NetworkError)>(&R::error), [this](R::NetworkError e) { add("error " + std::to_string(int(e))); });
        ZObject::connect(r, &R::finished, [this] {
            add("finished");
            ++finishedCount;
        });
    }
    void add(const std::string &s) { events.push_back(s); }
    bool waitFinished() { return pumpUntil([this] { return finishedCount > 0; }); }
    int count(const std::string &prefix) const
    {
        int n = 0;
        for (const std::string &e : events)
            n += e.compare(0, prefix.size(), prefix) == 0;
        return n;
    }

    ZNetworkReply *reply;
    std::vector<std::string> events;
    int finishedCount = 0;
};

class AccessFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app.reset(new ZCoreApplication(argc, argv));
        manager.reset(new ZNetworkAccessManager);
    }
    void TearDown() override
    {
        manager.reset();
        app.reset();
    }

    char arg0[20] = "tst_network_access";
    char *argv[2] = { arg0, nullptr };
    int argc = 1;
    std::unique_ptr<ZCoreApplication> app;
    std::unique_ptr<ZNetworkAccessManager> manager;
};

} // namespace accesstest

#endif
