#include "corelib/thread/zthreadstorage.h"
#include "corelib/thread/zthread_p.h"

#include "shared/debugcapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Values are tags in a static array, so a value that is dropped on purpose
// leaks nothing; the destructor function logs which tags it destroyed.
int tags[16];
std::mutex logLock;
std::vector<int> destroyedLog;

void *tag(int i) { return &tags[i]; }

void logDestroy(void *value)
{
    std::lock_guard<std::mutex> g(logLock);
    destroyedLog.push_back(int(static_cast<int *>(value) - tags));
}

std::vector<int> takeLog()
{
    std::lock_guard<std::mutex> g(logLock);
    std::vector<int> log;
    log.swap(destroyedLog);
    return log;
}

class ZThreadStorageTest : public testing::Test
{
protected:
    void SetUp() override { takeLog(); }
};

// Counts live instances, for the typed storage.
struct Counted {
    static std::atomic<int> alive;
    int value;
    explicit Counted(int v = 0) : value(v) { ++alive; }
    Counted(const Counted &o) : value(o.value) { ++alive; }
    ~Counted() { --alive; }
};
std::atomic<int> Counted::alive{0};

} // namespace

TEST_F(ZThreadStorageTest, IdsAreTakenLowestFreeFirst)
{
    auto a = std::make_unique<ZThreadStorageData>(logDestroy);
    auto b = std::make_unique<ZThreadStorageData>(logDestroy);
    auto c = std::make_unique<ZThreadStorageData>(logDestroy);
    EXPECT_EQ(b->id, a->id + 1);
    EXPECT_EQ(c->id, a->id + 2);
    const int freed = b->id;
    b.reset();
    ZThreadStorageData again(logDestroy);
    EXPECT_EQ(again.id, freed);
    ZThreadStorageData next(logDestroy);
    EXPECT_EQ(next.id, c->id + 1);
}

TEST_F(ZThreadStorageTest, GetSetPerThread)
{
    ZThreadStorageData slot(logDestroy);
    std::vector<void *> *values = &ZThreadData::current()->storageValues;
    values->clear();
    EXPECT_EQ(slot.get(), nullptr);
    EXPECT_EQ(values->size(), size_t(slot.id + 1)); // get grows the vector

    void **entry = slot.set(tag(1));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(*entry, tag(1));
    EXPECT_EQ(slot.get(), entry);

    void *otherSaw = tag(15);
    void *otherAfterSet = nullptr;
    std::thread([&] {
        void **e = slot.get();
        otherSaw = e ? *e : nullptr;
        slot.set(tag(2));
        otherAfterSet = *slot.get();
    }).join();
    EXPECT_EQ(otherSaw, nullptr);
    EXPECT_EQ(otherAfterSet, tag(2));
    EXPECT_EQ(takeLog(), std::vector<int>{2}); // the other thread's value, at its end
    EXPECT_EQ(*slot.get(), tag(1));

    slot.set(tag(3)); // replacing destroys the old value
    EXPECT_EQ(takeLog(), std::vector<int>{1});
    slot.set(nullptr);
    EXPECT_EQ(takeLog(), std::vector<int>{3});
    EXPECT_EQ(slot.get(), nullptr);
}

TEST_F(ZThreadStorageTest, ThreadEndDestroysHighestIdFirst)
{
    std::vector<std::unique_ptr<ZThreadStorageData>> slots;
    for (int i = 0; i < 6; ++i)
        slots.push_back(std::make_unique<ZThreadStorageData>(logDestroy));
    std::thread([&] {
        slots[2]->set(tag(2));
        slots[0]->set(tag(0));
        slots[5]->set(tag(5));
    }).join();
    EXPECT_EQ(takeLog(), (std::vector<int>{5, 2, 0}));
}

TEST_F(ZThreadStorageTest, ValueOfADestroyedSlotIsLeftWithAWarning)
{
    auto slot = std::make_unique<ZThreadStorageData>(logDestroy);
    ZThreadStorageData kept(logDestroy);
    const int id = slot->id;
    ZoTest::DebugCapture capture;
    std::thread([&] {
        slot->set(tag(4));
        kept.set(tag(6));
        slot.reset(); // its value stays with this thread
    }).join();
    EXPECT_EQ(takeLog(), std::vector<int>{6});
    EXPECT_EQ(capture.count("ZThreadStorage: Thread"), 1);
    EXPECT_EQ(capture.count("exited after ZThreadStorage " + std::to_string(id) + " destroyed"), 1);
}

namespace {
ZThreadStorageData *higherSlot = nullptr;
ZThreadStorageData *ownSlot = nullptr;

// Stores a value for a slot far above, so the thread's vector is reallocated.
void destroyAndStoreHigher(void *value)
{
    logDestroy(value);
    higherSlot->set(tag(9));
}

void destroyAndStoreOwn(void *value)
{
    logDestroy(value);
    ownSlot->set(tag(11));
}
} // namespace

TEST_F(ZThreadStorageTest, DestructorsThatUseStorage)
{
    ZThreadStorageData low(destroyAndStoreHigher);
    ZThreadStorageData own(destroyAndStoreOwn);
    std::vector<std::unique_ptr<ZThreadStorageData>> filler;
    for (int i = 0; i < 40; ++i)
        filler.push_back(std::make_unique<ZThreadStorageData>(logDestroy));
    ZThreadStorageData high(logDestroy);
    higherSlot = &high;
    ownSlot = &own;

    std::thread([&] {
        // Replacing a value whose destructor grows the vector: the new value
        // lands in the live entry.
        low.set(tag(7));
        std::vector<void *> &values = ZThreadData::current()->storageValues;
        values.shrink_to_fit();
        low.set(tag(8));
        EXPECT_EQ(takeLog(), std::vector<int>{7});
        ASSERT_NE(low.get(), nullptr);
        EXPECT_EQ(*low.get(), tag(8));
        EXPECT_EQ(*high.get(), tag(9));
        high.set(nullptr);
        takeLog();
        own.set(tag(10));
    }).join();
    // At the end: own's value (its new value is dropped), then low's, whose
    // destructor stores for high, destroyed in a later pass.
    EXPECT_EQ(takeLog(), (std::vector<int>{10, 8, 9}));
    higherSlot = nullptr;
    ownSlot = nullptr;
}

TEST_F(ZThreadStorageTest, TypedStorage)
{
    {
        ZThreadStorage<Counted *> pointers;
        ZThreadStorage<int> numbers;
        EXPECT_FALSE(pointers.hasLocalData());
        pointers.setLocalData(new Counted(1));
        bool otherHad = true;
        std::vector<int> numbersSeen;
        std::thread([&] {
            otherHad = pointers.hasLocalData();
            pointers.setLocalData(new Counted(2));
            pointers.setLocalData(new Counted(3));
            EXPECT_EQ(Counted::alive.load(), 2); // the replaced one is gone
            numbersSeen.push_back(numbers.localData()); // default-made
            numbers.localData() = 5;
            numbersSeen.push_back(numbers.localData());
            numbers.setLocalData(7);
            numbersSeen.push_back(numbers.localData());
        }).join();
        EXPECT_FALSE(otherHad);
        EXPECT_EQ(numbersSeen, (std::vector<int>{0, 5, 7}));
        EXPECT_EQ(Counted::alive.load(), 1); // the thread's value went with it
        EXPECT_EQ(pointers.localData()->value, 1);
        EXPECT_FALSE(numbers.hasLocalData());
        pointers.setLocalData(nullptr);
        EXPECT_EQ(Counted::alive.load(), 0);
    }
    EXPECT_EQ(Counted::alive.load(), 0);
}

TEST(ZThreadStorageDeathTest, MainThreadValuesGoWhenTheLibraryUnloads)
{
    // exit() unloads the library: the exiting thread's values are destroyed
    // before the destructor table goes.
    EXPECT_EXIT(
        {
            static ZThreadStorageData *slot = new ZThreadStorageData([](void *) {
                std::fputs("main value destroyed\n", stderr);
            });
            slot->set(tag(0));
            std::exit(0);
        },
        testing::ExitedWithCode(0), "main value destroyed");
}
