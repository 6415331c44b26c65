#include "corelib/thread/zthread.h"
#include "corelib/thread/zthread_p.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <thread>

TEST(ZThreadData, MainThreadIsAdoptedOnce)
{
    ZThreadData *data = ZThreadData::current();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(ZThreadData::current(), data);
    EXPECT_EQ(ZThreadData::current(false), data);
    EXPECT_TRUE(data->adopted);
    EXPECT_EQ(data->threadId.loadAcquire(), ZThread::currentThreadId());
    EXPECT_EQ(data->_ref.load(), 1); // the slot's own reference
}

TEST(ZThreadData, CurrentThreadIdIsThePlatformId)
{
    EXPECT_EQ(ZThread::currentThreadId(), reinterpret_cast<void *>(pthread_self()));
    void *other = nullptr;
    std::thread([&] { other = ZThread::currentThreadId(); }).join();
    EXPECT_NE(other, nullptr);
    EXPECT_NE(other, ZThread::currentThreadId());
}

TEST(ZThreadData, AskingWithoutCreateAdoptsNothing)
{
    ZThreadData *seen = reinterpret_cast<ZThreadData *>(zuintptr(1));
    ZThreadData *afterwards = reinterpret_cast<ZThreadData *>(zuintptr(1));
    std::thread([&] {
        seen = ZThreadData::current(false);
        afterwards = ZThreadData::current(false);
    }).join();
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(afterwards, nullptr);
}

TEST(ZThreadData, AdoptedThreadReleasesItsRecordWhenItEnds)
{
    ZThreadData *data = nullptr;
    void *id = nullptr;
    int refWhileRunning = 0;
    std::thread([&] {
        data = ZThreadData::current();
        id = ZThread::currentThreadId();
        refWhileRunning = data->_ref.load();
        data->ref(); // keep it alive to look at it after the thread
    }).join();
    ASSERT_NE(data, nullptr);
    EXPECT_NE(data, ZThreadData::current());
    EXPECT_TRUE(data->adopted);
    EXPECT_EQ(data->threadId.loadAcquire(), id);
    EXPECT_EQ(refWhileRunning, 1);
    EXPECT_EQ(data->_ref.load(), 1); // only ours is left
    data->deref();                   // destroys it; the leak check sees to the rest
}

TEST(ZThreadData, SetCurrentMovesTheSlotsReference)
{
    ZThreadData *data = nullptr;
    int refAfterSet = 0, refAfterSame = 0, refAfterClear = 0;
    ZThreadData *currentAfterClear = reinterpret_cast<ZThreadData *>(zuintptr(1));
    std::thread([&] {
        data = new ZThreadData; // held by us
        ZThreadData::setCurrent(data);
        refAfterSet = data->_ref.load();
        ZThreadData::setCurrent(data); // storing the same record keeps it alive
        refAfterSame = data->_ref.load();
        EXPECT_EQ(ZThreadData::current(), data);
        EXPECT_FALSE(data->adopted);
        ZThreadData::clearCurrent();
        refAfterClear = data->_ref.load();
        currentAfterClear = ZThreadData::current(false);
    }).join();
    EXPECT_EQ(refAfterSet, 2);
    EXPECT_EQ(refAfterSame, 2);
    EXPECT_EQ(refAfterClear, 1);
    EXPECT_EQ(currentAfterClear, nullptr);
    data->deref();
}

TEST(ZThreadData, RecordOfAThreadThatKeepsItIsReleasedAtItsEnd)
{
    // A record handed to a thread (as the thread object's start does) loses the
    // thread's reference when the thread ends, without being cleared.
    ZThreadData *data = new ZThreadData;
    std::thread([&] { ZThreadData::setCurrent(data); }).join();
    EXPECT_EQ(data->_ref.load(), 1);
    EXPECT_FALSE(data->hasDispatcher());
    data->deref();
}
