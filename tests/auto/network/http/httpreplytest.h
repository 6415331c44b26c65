#ifndef ZO_TESTS_HTTPREPLYTEST_H
#define ZO_TESTS_HTTPREPLYTEST_H

// What the HTTP reply tests share: an application with a real event loop, a recorder of
// everything a reply says, and a network cache kept in memory.

#include "corelib/io/zbuffer.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/time/zdatetime.h"
#include "network/access/zabstractnetworkcache.h"
#include "network/access/znetworkaccessmanager.h"
#include "network/access/znetworkreply.h"
#include "network/access/znetworkrequest.h"
#include "shared/waituntil.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace HttpReplyTest {

inline std::string str(const ZByteArray &b)
{
    return std::string(b.constData(), size_t(b.size()));
}

inline ZNetworkRequest requestFor(const std::string &url)
{
    return ZNetworkRequest(ZUrl(ZString::fromStdString(url)));
}

// Everything one reply reported, in order.
struct Outcome
{
    std::vector<ZNetworkReply::NetworkError> errors;
    int finished = 0;
    int metaDataChanged = 0;
    bool errorBeforeFinished = true;
    std::string body;
    std::vector<std::pair<zint64, zint64>> uploadProgress;
    std::vector<std::pair<zint64, zint64>> downloadProgress;
};

class Recorder
{
public:
    explicit Recorder(ZNetworkReply *r) : reply(r)
    {
        ZObject::connect(reply, &ZNetworkReply::finished, [this] { ++outcome.finished; });
        ZObject::connect(reply, static_cast<void (ZNetworkReply::*)(ZNetworkReply::NetworkError)>(&ZNetworkReply::error),
                         [this](ZNetworkReply::NetworkError e) {
                             outcome.errors.push_back(e);
                             if (outcome.finished)
                                 outcome.errorBeforeFinished = false;
                         });
        ZObject::connect(reply, &ZNetworkReply::metaDataChanged, [this] { ++outcome.metaDataChanged; });
        ZObject::connect(reply, &ZIODevice::readyRead, [this] { outcome.body += str(reply->readAll()); });
        ZObject::connect(reply, &ZNetworkReply::uploadProgress,
                         [this](zint64 a, zint64 b) { outcome.uploadProgress.emplace_back(a, b); });
        ZObject::connect(reply, &ZNetworkReply::downloadProgress,
                         [this](zint64 a, zint64 b) { outcome.downloadProgress.emplace_back(a, b); });
    }
    // Runs the event loop until the reply has finished; then takes what is left to read.
    bool wait()
    {
        const bool ok = ZoTest::waitUntil([this] {
            ZCoreApplication::processEvents();
            return outcome.finished > 0;
        });
        // Late signals (a second finished, a late error) would show up here.
        for (int i = 0; i < 20; ++i)
            ZCoreApplication::processEvents();
        outcome.body += str(reply->readAll());
        return ok;
    }
    ZNetworkReply *reply;
    Outcome outcome;
};

// A network cache in memory. Entries written through prepare() count only once inserted.
class MemoryCache : public ZAbstractNetworkCache
{
public:
    struct Entry
    {
        ZNetworkCacheMetaData metaData;
        ZByteArray data;
    };

    ZNetworkCacheMetaData metaData(const ZUrl &url) override
    {
        auto it = entries.find(key(url));
        return it == entries.end() ? ZNetworkCacheMetaData() : it->second.metaData;
    }
    void updateMetaData(const ZNetworkCacheMetaData &metaData) override
    {
        ++updates;
        auto it = entries.find(key(metaData.url()));
        if (it != entries.end())
            it->second.metaData = metaData;
    }
    ZIODevice *data(const ZUrl &url) override
    {
        auto it = entries.find(key(url));
        if (it == entries.end())
            return nullptr;
        auto *buffer = new ZBuffer;
        buffer->setData(it->second.data);
        buffer->open(ZIODevice::ReadOnly);
        return buffer;
    }
    bool remove(const ZUrl &url) override
    {
        ++removals;
        pending.erase(key(url));
        return entries.erase(key(url)) > 0;
    }
    zint64 cacheSize() const override
    {
        zint64 n = 0;
        for (const auto &e : entries)
            n += e.second.data.size();
        return n;
    }
    ZIODevice *prepare(const ZNetworkCacheMetaData &metaData) override
    {
        auto &p = pending[key(metaData.url())];
        p.metaData = metaData;
        p.device.reset(new ZBuffer);
        p.device->open(ZIODevice::WriteOnly);
        return p.device.get();
    }
    void insert(ZIODevice *device) override
    {
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            if (it->second.device.get() == device) {
                entries[it->first] = Entry{ it->second.metaData, it->second.device->data() };
                ++inserts;
                pending.erase(it);
                return;
            }
        }
    }
    void clear() override
    {
        entries.clear();
        pending.clear();
    }

    // A stored entry, as a test sets it up.
    void put(const std::string &url, const ZByteArray &body, ZNetworkCacheMetaData::RawHeaderList headers,
             const ZDateTime &expires = ZDateTime(), const ZDateTime &lastModified = ZDateTime(), int status = 200)
    {
        ZNetworkCacheMetaData m;
        m.setUrl(ZUrl(ZString::fromStdString(url)));
        m.setRawHeaders(headers);
        m.setExpirationDate(expires);
        m.setLastModified(lastModified);
        m.setSaveToDisk(true);
        ZNetworkCacheMetaData::AttributesMap attributes;
        attributes.insert(ZNetworkRequest::StatusCodeAttribute, status);
        attributes.insert(ZNetworkRequest::ReasonPhraseAttribute, ZString::fromLatin1("OK"));
        m.setAttributes(attributes);
        entries[key(m.url())] = Entry{ m, body };
    }
    // Makes a stored entry stale, so that the next request validates it.
    void expire(const std::string &url)
    {
        auto it = entries.find(key(ZUrl(ZString::fromStdString(url))));
        if (it != entries.end())
            it->second.metaData.setExpirationDate(ZDateTime::currentDateTimeUtc().addSecs(-60));
    }
    const Entry *entry(const std::string &url) const
    {
        auto it = entries.find(key(ZUrl(ZString::fromStdString(url))));
        return it == entries.end() ? nullptr : &it->second;
    }

    int updates = 0;
    int removals = 0;
    int inserts = 0;

private:
    struct Pending
    {
        ZNetworkCacheMetaData metaData;
        std::unique_ptr<ZBuffer> device;
    };
    static std::string key(const ZUrl &url) { return url.toString().toStdString(); }
    std::map<std::string, Entry> entries;
    std::map<std::string, Pending> pending;
};

inline bool hasHeader(const ZNetworkCacheMetaData &m, const char *name)
{
    for (const auto &h : m.rawHeaders()) {
        if (h.first.toLower() == ZByteArray(name).toLower())
            return true;
    }
    return false;
}

class ReplyFixture : public ::testing::Test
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
    MemoryCache *installCache()
    {
        auto *cache = new MemoryCache;
        manager->setCache(cache);
        return cache;
    }
    // Waits for the reply's end; the reply stays alive as the manager's child.
    Outcome run(ZNetworkReply *reply)
    {
        Recorder recorder(reply);
        EXPECT_TRUE(recorder.wait()) << "no finished signal";
        return recorder.outcome;
    }
    Outcome get(const std::string &url) { return run(manager->get(requestFor(url))); }

    char arg0[16] = "tst_http";
    char *argv[2] = { arg0, nullptr };
    int argc = 1;
    std::unique_ptr<ZCoreApplication> app;
    std::unique_ptr<ZNetworkAccessManager> manager;
};

} // namespace HttpReplyTest

#endif
