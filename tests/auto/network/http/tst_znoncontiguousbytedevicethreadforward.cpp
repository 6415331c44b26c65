// The upload forwarder: the HTTP thread's view of a body whose source stays with the reply
// on the application thread. Same-thread cases pin the exchange; the last test runs it
// across two threads with a reset in the middle, as a resent request does.

#include "network/access/znoncontiguousbytedevicethreadforward_p.h"

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/thread/zthread.h"
#include "shared/waituntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

class ForwardTest : public ::testing::Test
{
protected:
    void SetUp() override { app.reset(new ZCoreApplication(argc, argv)); }
    void TearDown() override { app.reset(); }

    char arg0[16] = "tst_http";
    char *argv[2] = { arg0, nullptr };
    int argc = 1;
    std::unique_ptr<ZCoreApplication> app;
};

std::string peek(ZNonContiguousByteDevice &d, zint64 max, zint64 *len)
{
    const char *p = d.nextChunk(max, *len);
    return p && *len > 0 ? std::string(p, size_t(*len)) : std::string();
}

TEST_F(ForwardTest, AsksOnceThenHandsOutTheCopyUntilConsumed)
{
    ZNonContiguousByteDeviceThreadForwardImpl forward(false, 9);
    std::vector<zint64> wants, processed;
    int readyReads = 0;
    ZObject::connect(&forward, &ZNonContiguousByteDeviceThreadForwardImpl::wantData, [&](zint64 n) { wants.push_back(n); });
    ZObject::connect(&forward, &ZNonContiguousByteDeviceThreadForwardImpl::processedData,
                     [&](zint64 n) { processed.push_back(n); });
    ZObject::connect(&forward, &ZNonContiguousByteDevice::readyRead, [&] { ++readyReads; });

    zint64 len = 99;
    EXPECT_EQ(peek(forward, 512, &len), "");
    EXPECT_EQ(len, 0);
    EXPECT_EQ(peek(forward, 512, &len), "");
    EXPECT_EQ(len, 0);
    // Two peeks before the answer: one request.
    ASSERT_EQ(wants, std::vector<zint64>{ 512 });
    EXPECT_FALSE(forward.atEnd());

    forward.haveDataSlot(ZByteArray("hello"), false, 9);
    EXPECT_EQ(readyReads, 1);
    EXPECT_EQ(peek(forward, 512, &len), "hello");
    EXPECT_TRUE(forward.advance(2));
    EXPECT_EQ(peek(forward, 512, &len), "llo");
    EXPECT_TRUE(forward.advance(3));
    EXPECT_EQ(processed, (std::vector<zint64>{ 2, 3 }));

    // Used up: the next peek asks again.
    EXPECT_EQ(peek(forward, 100, &len), "");
    EXPECT_EQ(wants, (std::vector<zint64>{ 512, 100 }));

    forward.haveDataSlot(ZByteArray("abcd"), true, 9);
    EXPECT_FALSE(forward.atEnd()); // the held copy is not consumed yet
    EXPECT_EQ(peek(forward, 100, &len), "abcd");
    EXPECT_TRUE(forward.advance(4));
    EXPECT_TRUE(forward.atEnd());
    EXPECT_EQ(forward.nextChunk(100, len), nullptr);
    EXPECT_EQ(len, -1);
    EXPECT_EQ(wants.size(), 2u);
    EXPECT_EQ(forward.size(), 9);
}

TEST_F(ForwardTest, ConsumeBeforeAnyDataFailsSilently)
{
    ZNonContiguousByteDeviceThreadForwardImpl forward(false, -1);
    int processed = 0;
    ZObject::connect(&forward, &ZNonContiguousByteDeviceThreadForwardImpl::processedData, [&](zint64) { ++processed; });
    EXPECT_FALSE(forward.advance(10));
    EXPECT_EQ(processed, 0);
    EXPECT_EQ(forward.size(), -1);
}

TEST_F(ForwardTest, ResetDropsTheCopyAndReturnsTheSourcesAnswer)
{
    for (bool answer : { true, false }) {
        SCOPED_TRACE(answer);
        ZNonContiguousByteDeviceThreadForwardImpl forward(false, 6);
        int asked = 0;
        ZObject::connect(&forward, &ZNonContiguousByteDeviceThreadForwardImpl::resetData, [&](bool *r) {
            ++asked;
            *r = answer;
        });
        forward.haveDataSlot(ZByteArray("abcdef"), true, 6);
        ASSERT_TRUE(forward.advance(1));
        EXPECT_EQ(forward.reset(), answer);
        EXPECT_EQ(asked, 1);
        // Nothing held after the reset: the end flag from the last copy answers.
        zint64 len = 0;
        EXPECT_EQ(forward.nextChunk(10, len), nullptr);
        EXPECT_EQ(len, -1);
        EXPECT_FALSE(forward.advance(1));
    }
}

// The body crosses from the application thread to a worker in pieces of at most 7 bytes;
// after 10 bytes the worker resets, and the source starts over through the blocking call.
TEST_F(ForwardTest, BodyCrossesThreadsAndSurvivesAReset)
{
    ZByteArray body;
    for (int i = 0; i < 1000; ++i)
        body.append(char('a' + i % 26));
    std::unique_ptr<ZNonContiguousByteDevice> source(ZNonContiguousByteDeviceFactory::create(&body));

    ZThread worker;
    auto *forward = new ZNonContiguousByteDeviceThreadForwardImpl(source->atEnd(), source->size());
    ZObject replySide;

    // Reply side, on this thread.
    ZObject::connect(forward, &ZNonContiguousByteDeviceThreadForwardImpl::wantData, &replySide, [&](zint64 max) {
        zint64 len = 0;
        const char *p = source->nextChunk(max, len);
        if (len == 0)
            return;
        const ZByteArray copy = len > 0 ? ZByteArray(p, int(len)) : ZByteArray();
        ZMetaObject::invokeMethod(forward, "haveDataSlot", Zo::QueuedConnection, Z_ARG(ZByteArray, copy),
                                  Z_ARG(bool, source->atEnd()), Z_ARG(zint64, source->size()));
    });
    ZObject::connect(forward, &ZNonContiguousByteDeviceThreadForwardImpl::processedData, &replySide,
                     [&](zint64 n) { source->advance(n); });
    ZObject::connect(forward, &ZNonContiguousByteDeviceThreadForwardImpl::resetData, &replySide,
                     [&](bool *r) { *r = source->reset(); }, Zo::BlockingQueuedConnection);

    // Wire side, on the worker thread.
    std::string received;
    std::atomic<bool> done{false};
    bool resetDone = false, resetResult = false;
    auto pull = [&] {
        for (;;) {
            zint64 len = 0;
            const char *p = forward->nextChunk(7, len);
            if (len == -1) {
                done = true;
                return;
            }
            if (len == 0)
                return;
            const zint64 take = std::min<zint64>(len, 7);
            received.append(p, size_t(take));
            forward->advance(take);
            if (!resetDone && received.size() >= 10) {
                resetDone = true;
                resetResult = forward->reset();
                received.clear();
            }
        }
    };
    ZObject::connect(forward, &ZNonContiguousByteDevice::readyRead, forward, pull);
    ZObject::connect(&worker, &ZThread::started, forward, pull);
    forward->moveToThread(&worker);
    worker.start();

    const bool finished = ZoTest::waitUntil([&] {
        ZCoreApplication::processEvents();
        return done.load();
    });
    worker.quit();
    // Blocking calls from the worker need this thread's events until it has stopped.
    ZoTest::waitUntil([&] {
        ZCoreApplication::processEvents();
        return worker.isFinished();
    });
    worker.wait();
    delete forward;

    ASSERT_TRUE(finished);
    EXPECT_TRUE(resetDone);
    EXPECT_TRUE(resetResult);
    EXPECT_EQ(received, std::string(body.constData(), size_t(body.size())));
}

} // namespace
