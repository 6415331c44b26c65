#include "accessfixture.h"
#include "scriptedbackend.h"

#include "corelib/io/zbuffer.h"
#include "corelib/io/znoncontiguousbytedevice_p.h"
#include "corelib/io/zurl.h"
#include "corelib/time/zelapsedtimer.h"
#include "network/access/zabstractnetworkcache.h"
#include "network/access/znetworkreplyimpl_p.h"
#include "network/kernel/zauthenticator.h"
#include "shared/messagecapture.h"

using namespace accesstest;

namespace {

// A sequential device that hands out only what the test has fed it, then its end.
class FeedDevice : public ZIODevice
{
public:
    FeedDevice() { open(ReadOnly); }
    bool isSequential() const override { return true; }
    zint64 bytesAvailable() const override { return pending.size() + ZIODevice::bytesAvailable(); }
    void feed(const ZByteArray &bytes)
    {
        pending += bytes;
        readyRead();
    }
    void end()
    {
        ended = true;
        readChannelFinished();
    }

protected:
    zint64 readData(char *data, zint64 max) override
    {
        if (pending.isEmpty())
            return ended ? -1 : 0;
        const int n = int(zMin<zint64>(max, pending.size()));
        memcpy(data, pending.constData(), size_t(n));
        pending.remove(0, n);
        return n;
    }
    zint64 writeData(const char *, zint64) override { return -1; }

private:
    ZByteArray pending;
    bool ended = false;
};

class BackendReply : public AccessFixture
{
protected:
    ZNetworkRequest request(const char *path = "/") const
    {
        return ZNetworkRequest(ZUrl(zs("tst-mgr://example.com") + zs(path)));
    }
    BackendScript script;
    ScriptedFactory factory{"tst-mgr", &script};
};

// Reads everything the reply holds now.
std::string drain(ZNetworkReply *reply)
{
    return str(reply->readAll());
}

} // namespace

TEST_F(BackendReply, UnservedSchemesFailWhenTheyStart)
{
    const char *urls[] = {"nosuch://example.com/x", "ftp://127.0.0.1/file"};
    for (const char *u : urls) {
        SCOPED_TRACE(u);
        const ZUrl url(zs(u));
        ZNetworkReply *reply = manager->get(ZNetworkRequest(url));
        SignalLog log(reply);
        EXPECT_FALSE(reply->isFinished());
        ASSERT_TRUE(log.waitFinished());
        drainEvents();
        EXPECT_EQ(ZNetworkReply::ProtocolUnknownError, reply->error());
        EXPECT_EQ("Protocol \"" + str(url.scheme()) + "\" is unknown", str(reply->errorString()));
        const std::vector<std::string> expected = {"error 301", "progress 0/0", "channelFinished", "finished"};
        EXPECT_EQ(expected, log.events);
        EXPECT_TRUE(reply->isFinished());
    }
}

// Data that arrives at once is announced by readyRead alone; the final report closes it.
TEST_F(BackendReply, GetDeliversDataThenOneFinalProgress)
{
    script.onReadyWrite = [](ScriptedBackend *b) {
        if (b->script->readyWrites > 1)
            return;
        b->deliver(ZByteArray("hello "));
        b->deliver(ZByteArray("world"));
        b->done();
    };
    ZElapsedTimer clock;
    clock.start();
    ZNetworkReply *reply = manager->get(request());
    SignalLog log(reply);
    ASSERT_TRUE(log.waitFinished());
    const zint64 elapsed = clock.elapsed();
    drainEvents();

    EXPECT_EQ(1, script.opened);
    ASSERT_GE(log.events.size(), 5u);
    EXPECT_EQ("ready", log.events.front());
    EXPECT_EQ(2, log.count("ready"));
    // An intermediate report needs 100 ms between the start and the data.
    EXPECT_LE(log.count("progress") - 1, int(elapsed / 100));
    const std::vector<std::string> tail(log.events.end() - 3, log.events.end());
    const std::vector<std::string> expectedTail = {"progress 11/11", "channelFinished", "finished"};
    EXPECT_EQ(expectedTail, tail);
    EXPECT_EQ("hello world", drain(reply));
    char c;
    EXPECT_EQ(-1, reply->read(&c, 1));
}

// Many small deliveries: progress at most once per 100 ms, with the Content-Length as total.
TEST_F(BackendReply, DownloadProgressIsThrottled)
{
    const int blocks = 200;
    script.onOpen = [](ScriptedBackend *b) { b->setHeader(ZNetworkRequest::ContentLengthHeader, zint64(blocks)); };
    script.onReadyWrite = [](ScriptedBackend *b) {
        if (b->script->readyWrites > blocks)
            return;
        b->deliver(ZByteArray(1, 'x'));
        if (b->script->readyWrites == blocks)
            b->done();
    };
    ZElapsedTimer clock;
    clock.start();
    ZNetworkReply *reply = manager->get(request());
    SignalLog log(reply);
    ASSERT_TRUE(log.waitFinished());
    const zint64 elapsed = clock.elapsed();

    EXPECT_EQ(blocks, log.count("ready"));
    const int intermediate = log.count("progress") - 1;
    EXPECT_LE(intermediate, int(elapsed / 100));
    EXPECT_EQ(1, log.count("progress 200/200"));
    EXPECT_EQ(std::string(blocks, 'x'), drain(reply));
}

// The first error counts; a second is refused with a warning and finished comes once.
TEST_F(BackendReply, OneErrorThenFinished)
{
    script.onReadyWrite = [](ScriptedBackend *b) {
        if (b->script->readyWrites > 1)
            return;
        b->deliver(ZByteArray("partial"));
        b->fail(ZNetworkReply::ContentNotFoundError, "gone");
        b->fail(ZNetworkReply::ProtocolFailure, "again");
        b->done();
        b->done();
    };
    ZoTest::WarningCapture warnings;
    ZNetworkReply *reply = manager->get(request());
    SignalLog log(reply);
    ASSERT_TRUE(log.waitFinished());
    drainEvents();
    EXPECT_EQ(1, log.count("error"));
    EXPECT_EQ(1, log.count("error 203"));
    EXPECT_EQ(1, log.finishedCount);
    EXPECT_EQ(ZNetworkReply::ContentNotFoundError, reply->error());
    EXPECT_EQ("gone", str(reply->errorString()));
    EXPECT_NE(std::string::npos, warnings.last().find("must only be called once"));
    // What arrived before the failure stays readable.
    EXPECT_EQ("partial", drain(reply));
}

// A back-end never gets more than the read buffer holds; reading or a larger buffer resumes it.
TEST_F(BackendReply, ReadBufferSizeBoundsWhatIsBuffered)
{
    const int total = 100;
    int sent = 0;
    zint64 largestBuffered = 0;
    script.onReadyWrite = [&](ScriptedBackend *b) {
        const zint64 room = b->nextDownstreamBlockSize();
        const int n = int(zMin<zint64>(room, total - sent));
        if (n > 0) {
            ZByteArray chunk;
            for (int i = 0; i < n; ++i)
                chunk.append(char('a' + (sent + i) % 26));
            sent += n;
            b->deliver(chunk);
        }
        if (sent == total && !b->script->closedDownstream) {
            ++b->script->closedDownstream; // mark: finish once
            b->done();
        }
    };
    ZNetworkReply *reply = manager->get(request());
    reply->setReadBufferSize(10);
    SignalLog log(reply);
    ZObject::connect(reply, &ZIODevice::readyRead, [&] { largestBuffered = zMax(largestBuffered, reply->bytesAvailable()); });

    ASSERT_TRUE(pumpUntil([&] { return sent >= 10; }));
    drainEvents();
    // Nothing read yet: the back-end stopped at the limit.
    EXPECT_EQ(10, sent);
    EXPECT_EQ(10, reply->bytesAvailable());
    EXPECT_TRUE(script.lastLimited);

    // Reading empties the reply's queue; the back-end refills it by one buffer, no more.
    std::string got = drain(reply);
    EXPECT_EQ(10u, got.size());
    ASSERT_TRUE(pumpUntil([&] { return sent >= 20; }));
    drainEvents();
    EXPECT_EQ(20, sent);
    EXPECT_EQ(10, reply->bytesAvailable());

    // A larger buffer resumes the stalled back-end without a read.
    reply->setReadBufferSize(1000);
    ASSERT_TRUE(log.waitFinished());
    EXPECT_TRUE(script.lastLimited);
    EXPECT_EQ(total, sent);
    EXPECT_LE(largestBuffered, 1000);
    got += drain(reply);
    std::string expected;
    for (int i = 0; i < total; ++i)
        expected += char('a' + i % 26);
    EXPECT_EQ(expected, got);
}

TEST_F(BackendReply, AbortGivesOneCancelAndFinished)
{
    ZNetworkReply *reply = manager->get(request());
    SignalLog log(reply);
    ASSERT_TRUE(pumpUntil([&] { return script.opened == 1; }));
    reply->abort();
    EXPECT_EQ(1, log.count("error 5"));
    EXPECT_EQ(1, log.finishedCount);
    EXPECT_EQ("Operation canceled", str(reply->errorString()));
    reply->abort();
    reply->close();
    drainEvents();
    EXPECT_EQ(1, log.count("error"));
    EXPECT_EQ(1, log.finishedCount);
}

TEST_F(BackendReply, AbortAfterFinishedDoesNothing)
{
    script.onReadyWrite = [](ScriptedBackend *b) {
        if (b->script->readyWrites == 1)
            b->done();
    };
    ZNetworkReply *reply = manager->get(request());
    SignalLog log(reply);
    ASSERT_TRUE(log.waitFinished());
    const size_t before = log.events.size();
    reply->abort();
    drainEvents();
    EXPECT_EQ(before, log.events.size());
    EXPECT_EQ(ZNetworkReply::NoError, reply->error());
}

// Close tells the back-end, cancels, and keeps the back-end.
TEST_F(BackendReply, CloseCancelsAndClosesTheDownstream)
{
    ZNetworkReply *reply = manager->get(request());
    SignalLog log(reply);
    ASSERT_TRUE(pumpUntil([&] { return script.opened == 1; }));
    reply->close();
    EXPECT_EQ(1, script.closedDownstream);
    EXPECT_EQ(1, log.count("error 5"));
    EXPECT_EQ(1, log.finishedCount);
    EXPECT_NE(nullptr, script.last);
}

// Sequential upload data for a back-end that may resend it is buffered first.
TEST_F(BackendReply, SequentialUploadIsBufferedBeforeTheStart)
{
    script.resettableUpload = true;
    std::string uploaded;
    script.onOpen = [&](ScriptedBackend *b) {
        ZNonContiguousByteDevice *reader = b->createUploadReader();
        ASSERT_NE(nullptr, reader);
        zint64 len = 0;
        while (const char *p = reader->nextChunk(-1, len)) {
            uploaded.append(p, size_t(len));
            reader->advance(len);
        }
        EXPECT_TRUE(reader->reset()); // buffered, so it can be sent again
        b->done();
    };
    FeedDevice device;
    ZNetworkReply *reply = manager->put(request("/up"), &device);
    SignalLog log(reply);
    device.feed(ZByteArray("first,"));
    drainEvents();
    device.feed(ZByteArray("second"));
    drainEvents();
    EXPECT_EQ(0, script.opened);
    device.end();
    ASSERT_TRUE(log.waitFinished());
    EXPECT_EQ(1, script.opened);
    EXPECT_EQ("first,second", uploaded);
    // The reader reported the upload; the end adds no empty report.
    EXPECT_EQ(1, log.count("upload 12/12"));
    EXPECT_EQ(0, log.count("upload 0/0"));
}

// With NoUploadBufferAttribute and a known length the operation starts at once, unbuffered.
TEST_F(BackendReply, UnbufferedUploadStartsAtOnce)
{
    script.resettableUpload = true;
    bool resettable = true;
    script.onOpen = [&](ScriptedBackend *b) {
        ZNonContiguousByteDevice *reader = b->createUploadReader();
        ASSERT_NE(nullptr, reader);
        resettable = reader->reset();
        b->done();
    };
    FeedDevice device;
    ZNetworkRequest req = request("/up");
    req.setAttribute(ZNetworkRequest::NoUploadBufferAttribute, true);
    req.setHeader(ZNetworkRequest::ContentLengthHeader, zint64(5));
    ZNetworkReply *reply = manager->put(req, &device);
    SignalLog log(reply);
    ASSERT_TRUE(log.waitFinished());
    EXPECT_EQ(1, script.opened);
    EXPECT_FALSE(resettable);
    // Nothing was read, so nothing was reported: the end says 0 of 0.
    EXPECT_EQ(1, log.count("upload 0/0"));
}

TEST_F(BackendReply, UploadReaderIsNullWithoutUploadData)
{
    bool checked = false;
    script.onOpen = [&](ScriptedBackend *b) {
        EXPECT_EQ(nullptr, b->createUploadReader());
        EXPECT_TRUE(b->uploadReader.isNull());
        checked = true;
        b->done();
    };
    ZNetworkReply *reply = manager->get(request());
    SignalLog log(reply);
    ASSERT_TRUE(log.waitFinished());
    EXPECT_TRUE(checked);
}

// A random-access body gets a Content-Length from its size; a sequential one gets none.
TEST_F(BackendReply, ContentLengthComesFromRandomAccessBodies)
{
    ZVariant seen;
    script.onOpen = [&](ScriptedBackend *b) {
        seen = b->request().header(ZNetworkRequest::ContentLengthHeader);
        b->done();
    };
    ZNetworkReply *reply = manager->post(request(), ZByteArray("12345"));
    SignalLog log(reply);
    ASSERT_TRUE(log.waitFinished());
    EXPECT_EQ(5, seen.toLongLong());

    seen = ZVariant();
    FeedDevice device;
    device.end();
    ZNetworkReply *second = manager->post(request(), &device);
    SignalLog log2(second);
    ASSERT_TRUE(log2.waitFinished());
    EXPECT_FALSE(seen.isValid());
}

// Upload progress: the first and the last report always pass, the rest at most every 100 ms.
TEST_F(BackendReply, UploadProgressKeepsFirstAndLast)
{
    ZElapsedTimer clock;
    script.onOpen = [&](ScriptedBackend *b) {
        clock.start();
        for (int i = 1; i <= 50; ++i)
            b->uploadProgress(i, 50);
        b->done();
    };
    ZNetworkReply *reply = manager->post(request(), ZByteArray("x"));
    SignalLog log(reply);
    ASSERT_TRUE(log.waitFinished());
    const zint64 elapsed = clock.elapsed();
    EXPECT_EQ(1, log.count("upload 1/50"));
    EXPECT_EQ(1, log.count("upload 50/50"));
    EXPECT_LE(log.count("upload") - 2, int(elapsed / 100));
    EXPECT_EQ(0, log.count("upload 0/0"));
}

TEST_F(BackendReply, BackendAttributesAndRedirects)
{
    script.onOpen = [](ScriptedBackend *b) {
        b->setAttribute(ZNetworkRequest::StatusCodeAttribute, 200);
        b->setAttribute(ZNetworkRequest::ReasonPhraseAttribute, ZString::fromLatin1("OK"));
        b->setAttribute(ZNetworkRequest::ReasonPhraseAttribute, ZVariant());
        b->redirectTo(ZUrl(ZString::fromLatin1("tst-mgr://example.com/next")));
        b->headersReady();
        b->done();
    };
    ZNetworkReply *reply = manager->get(request());
    SignalLog log(reply);
    ASSERT_TRUE(log.waitFinished());
    EXPECT_EQ(200, reply->attribute(ZNetworkRequest::StatusCodeAttribute).toInt());
    EXPECT_FALSE(reply->attribute(ZNetworkRequest::ReasonPhraseAttribute).isValid());
    EXPECT_EQ("tst-mgr://example.com/next",
              str(reply->attribute(ZNetworkRequest::RedirectTargetAttribute).toUrl().toString()));
    EXPECT_EQ(1, log.count("meta"));
}

// The factory registered first serves every request of a scheme both accept.
TEST_F(BackendReply, FirstRegisteredFactoryWins)
{
    BackendScript other;
    ScriptedFactory second("tst-mgr", &other);
    ZNetworkReply *reply = manager->get(request());
    SignalLog log(reply);
    ASSERT_TRUE(pumpUntil([&] { return script.opened == 1; }));
    EXPECT_EQ(0, other.opened);
    EXPECT_EQ(0, second.asked);
    reply->abort();

    const ZStringList schemes = manager->supportedSchemes();
    EXPECT_EQ(1, schemes.count(zs("tst-mgr")));
    EXPECT_EQ(zs("tst-mgr"), schemes.value(0));
}

// A back-end may hand over a device to copy from; a sequential one with nothing to read
// yet leaves the copy waiting for its next readyRead instead of spinning.
TEST_F(BackendReply, CopiesFromASequentialDeviceAsItFills)
{
    FeedDevice source;
    script.onOpen = [&](ScriptedBackend *b) { b->writeDownstreamData(&source); };
    ZNetworkReply *reply = manager->get(request());
    SignalLog log(reply);
    ASSERT_TRUE(pumpUntil([&] { return script.opened == 1; }));
    drainEvents();
    EXPECT_EQ(0, log.count("ready"));

    source.feed(ZByteArray("abc"));
    ASSERT_TRUE(pumpUntil([&] { return reply->bytesAvailable() == 3; }));
    source.feed(ZByteArray("def"));
    ASSERT_TRUE(pumpUntil([&] { return reply->bytesAvailable() == 6; }));
    EXPECT_EQ(2, log.count("ready"));
    EXPECT_EQ("abcdef", drain(reply));

    // The end of the device reaches the back-end, which then finishes the reply.
    source.end();
    ASSERT_TRUE(pumpUntil([&] { return script.copiesFinished == 1; }));
    ASSERT_NE(nullptr, script.last);
    ZMetaObject::invokeMethod(script.last, "finished", Zo::QueuedConnection);
    ASSERT_TRUE(log.waitFinished());
    EXPECT_EQ(ZNetworkReply::NoError, reply->error());
}

// Back-ends reach their slots by name, queued, as concrete back-ends do.
TEST_F(BackendReply, SlotsAreInvokableByName)
{
    script.onOpen = [](ScriptedBackend *b) {
        ZMetaObject::invokeMethod(b, "error", Zo::QueuedConnection,
                                  Z_ARG(ZNetworkReply::NetworkError, ZNetworkReply::ContentGoneError),
                                  Z_ARG(ZString, ZString::fromLatin1("moved away")));
        ZMetaObject::invokeMethod(b, "finished", Zo::QueuedConnection);
    };
    ZNetworkReply *reply = manager->get(request());
    SignalLog log(reply);
    ASSERT_TRUE(log.waitFinished());
    EXPECT_EQ(ZNetworkReply::ContentGoneError, reply->error());
    EXPECT_EQ("moved away", str(reply->errorString()));
}

namespace {

// Keeps one entry per URL in memory: the device handed out, then what was committed.
class MemoryCache : public ZAbstractNetworkCache
{
public:
    ZNetworkCacheMetaData metaData(const ZUrl &url) override
    {
        ZNetworkCacheMetaData m;
        if (committed.contains(url.toString()))
            m.setUrl(url);
        return m;
    }
    void updateMetaData(const ZNetworkCacheMetaData &) override {}
    ZIODevice *data(const ZUrl &) override { return nullptr; }
    bool remove(const ZUrl &url) override
    {
        ++removals;
        return committed.remove(url.toString()) > 0;
    }
    zint64 cacheSize() const override { return 0; }
    ZIODevice *prepare(const ZNetworkCacheMetaData &m) override
    {
        ZBuffer *buffer = new ZBuffer(this);
        buffer->open(ZIODevice::ReadWrite);
        pending.insert(buffer, m.url().toString());
        return buffer;
    }
    void insert(ZIODevice *device) override
    {
        ZBuffer *buffer = static_cast<ZBuffer *>(device);
        committed.insert(pending.take(device), buffer->buffer());
    }
    void clear() override { committed.clear(); }

    ZHash<ZIODevice *, ZString> pending;
    ZHash<ZString, ZByteArray> committed;
    int removals = 0;
};

} // namespace

// What the back-end delivers is written to the cache and committed only when complete.
TEST_F(BackendReply, CachesCompleteDownloadsOnly)
{
    MemoryCache *cache = new MemoryCache;
    manager->setCache(cache);
    struct Case {
        const char *path;
        int status;
        zint64 contentLength;
        bool committed;
    };
    const Case cases[] = {
        {"/whole", 200, 5, true},
        {"/unknown-length", 200, -1, true},
        {"/partial-content", 206, 5, false},
        {"/short", 200, 9, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        script.readyWrites = 0;
        script.onReadyWrite = [&c](ScriptedBackend *b) {
            if (b->script->readyWrites > 1)
                return;
            b->setAttribute(ZNetworkRequest::StatusCodeAttribute, c.status);
            if (c.contentLength >= 0)
                b->setHeader(ZNetworkRequest::ContentLengthHeader, c.contentLength);
            b->setCachingEnabled(true);
            EXPECT_TRUE(b->isCachingEnabled());
            b->deliver(ZByteArray("12345"));
            b->done();
        };
        const ZNetworkRequest req = request(c.path);
        ZNetworkReply *reply = manager->get(req);
        SignalLog log(reply);
        ASSERT_TRUE(log.waitFinished());
        EXPECT_EQ(c.committed, cache->committed.contains(req.url().toString()));
        if (c.committed) {
            EXPECT_EQ("12345", str(cache->committed.value(req.url().toString())));
        }
        // An uncommitted entry is removed with the reply.
        const int removalsBefore = cache->removals;
        delete reply;
        EXPECT_EQ(c.status == 200 && !c.committed ? removalsBefore + 1 : removalsBefore, cache->removals);
    }
}

// Credentials: from the URL first, then the application; a second challenge in a row for
// the same URL always goes to the application; a synchronous back-end never asks it.
TEST_F(BackendReply, CredentialsComeFromTheUrlThenTheApplication)
{
    int asked = 0;
    ZObject::connect(manager.get(), &ZNetworkAccessManager::authenticationRequired,
                     [&](ZNetworkReply *, ZAuthenticator *auth) {
                         ++asked;
                         auth->setUser(ZString::fromLatin1("app"));
                         auth->setPassword(ZString::fromLatin1("secret"));
                     });
    std::vector<std::string> users;
    script.onOpen = [&](ScriptedBackend *b) {
        for (int i = 0; i < 2; ++i) {
            ZAuthenticator auth;
            b->askForCredentials(&auth);
            users.push_back(str(auth.user()) + ":" + str(auth.password()));
        }
        b->done();
    };
    SignalLog log(manager->get(ZNetworkRequest(ZUrl(zs("tst-mgr://url:pw@example.com/a")))));
    ASSERT_TRUE(log.waitFinished());
    const std::vector<std::string> expected = {"url:pw", "app:secret"};
    EXPECT_EQ(expected, users);
    EXPECT_EQ(1, asked);

    users.clear();
    ZNetworkRequest sync(ZUrl(zs("tst-mgr://example.org/b")));
    sync.setAttribute(ZNetworkRequest::SynchronousAttribute, true);
    ZNetworkReply *reply = manager->get(sync);
    // A synchronous back-end has done its work before the reply is handed out.
    EXPECT_TRUE(reply->isFinished());
    EXPECT_EQ(1, asked);
    EXPECT_EQ((std::vector<std::string>{":", ":"}), users);
}

// A device handed over through a queued call by name reaches the reply's copy.
TEST_F(BackendReply, DeviceHandedOverByNameIsCopied)
{
    ZBuffer source;
    source.setData(ZByteArray("from a buffer"));
    source.open(ZIODevice::ReadOnly);
    script.onOpen = [&](ScriptedBackend *b) {
        ZIODevice *device = &source;
        EXPECT_TRUE(ZMetaObject::invokeMethod(b, "writeDownstreamData", Zo::QueuedConnection,
                                              Z_ARG(ZIODevice *, device)));
    };
    ZNetworkReply *reply = manager->get(request());
    SignalLog log(reply);
    ASSERT_TRUE(pumpUntil([&] { return script.copiesFinished == 1; }));
    EXPECT_EQ("from a buffer", drain(reply));
}
