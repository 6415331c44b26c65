#include "corelib/animation/zanimationtimer_p.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/thread/zthread.h"

#include "shared/waituntil.h"

#include "timerfixture.h"

#include <atomic>
#include <string>

namespace {

using TimersMetaObjectTest = TimerFixture;

struct MethodRow
{
    std::string signature;
    ZMetaMethod::MethodType type;
    ZMetaMethod::Access access;
};

struct ClassRow
{
    const ZMetaObject *meta;
    const char *className;
    const ZMetaObject *super;
    std::vector<MethodRow> methods; // the class's own, in index order
};

} // namespace

TEST(TimersMetaObject, ClassesDeclareTheirOwnMethodsInOrder)
{
    const ClassRow rows[] = {
        {&ZAbstractAnimationTimer::staticMetaObject, "ZAbstractAnimationTimer", &ZObject::staticMetaObject, {}},
        {&ZUnifiedTimer::staticMetaObject,
         "ZUnifiedTimer",
         &ZObject::staticMetaObject,
         {{"startTimers()", ZMetaMethod::Slot, ZMetaMethod::Private},
          {"stopTimer()", ZMetaMethod::Slot, ZMetaMethod::Private}}},
        {&ZAnimationTimer::staticMetaObject,
         "ZAnimationTimer",
         &ZAbstractAnimationTimer::staticMetaObject,
         {{"startAnimations()", ZMetaMethod::Slot, ZMetaMethod::Private},
          {"stopTimer()", ZMetaMethod::Slot, ZMetaMethod::Private}}},
        {&ZDefaultAnimationDriver::staticMetaObject,
         "ZDefaultAnimationDriver",
         &ZAnimationDriver::staticMetaObject,
         {{"startTimer()", ZMetaMethod::Slot, ZMetaMethod::Private},
          {"stopTimer()", ZMetaMethod::Slot, ZMetaMethod::Private}}},
        {&ZAnimationDriver::staticMetaObject,
         "ZAnimationDriver",
         &ZObject::staticMetaObject,
         {{"started()", ZMetaMethod::Signal, ZMetaMethod::Public},
          {"stopped()", ZMetaMethod::Signal, ZMetaMethod::Public}}},
    };
    for (const ClassRow &row : rows) {
        SCOPED_TRACE(row.className);
        const ZMetaObject *mo = row.meta;
        EXPECT_STREQ(mo->className(), row.className);
        EXPECT_EQ(mo->superClass(), row.super);
        EXPECT_EQ(mo->methodOffset(), row.super->methodCount());
        ASSERT_EQ(mo->methodCount() - mo->methodOffset(), int(row.methods.size()));
        for (size_t i = 0; i < row.methods.size(); ++i) {
            const ZMetaMethod m = mo->method(mo->methodOffset() + int(i));
            EXPECT_EQ(std::string(m.methodSignature().constData()), row.methods[i].signature);
            EXPECT_EQ(m.methodType(), row.methods[i].type);
            EXPECT_EQ(m.access(), row.methods[i].access);
            EXPECT_EQ(m.parameterCount(), 0);
            EXPECT_STREQ(m.typeName(), "void");
        }
        EXPECT_EQ(mo->propertyCount(), row.super->propertyCount());
        EXPECT_EQ(mo->enumeratorCount(), row.super->enumeratorCount());
        EXPECT_EQ(mo->constructorCount(), 0);
    }
}

TEST_F(TimersMetaObjectTest, MetacastAnswersOwnAndBaseClassNamesOnly)
{
    ZAnimationTimer *animationTimer = ZAnimationTimer::instance();
    ASSERT_TRUE(animationTimer);
    ZObject *defaultDriver = &unified->defaultDriver;
    const struct
    {
        ZObject *object;
        const char *name;
        bool matches;
    } rows[] = {
        {animationTimer, "ZAnimationTimer", true},
        {animationTimer, "ZAbstractAnimationTimer", true},
        {animationTimer, "ZObject", true},
        {animationTimer, "ZUnifiedTimer", false},
        {animationTimer, nullptr, false},
        {unified, "ZUnifiedTimer", true},
        {unified, "ZAbstractAnimationTimer", false},
        {unified, nullptr, false},
        {defaultDriver, "ZDefaultAnimationDriver", true},
        {defaultDriver, "ZAnimationDriver", true},
        {defaultDriver, "ZUnifiedTimer", false},
    };
    for (const auto &row : rows) {
        void *cast = row.object->zo_metacast(row.name);
        EXPECT_EQ(cast, row.matches ? static_cast<void *>(row.object) : nullptr)
            << row.object->metaObject()->className() << " as " << (row.name ? row.name : "null");
    }
}

TEST_F(TimersMetaObjectTest, MetacallDispatchesOwnSlotsAndPassesTheRestOn)
{
    const int offset = ZUnifiedTimer::staticMetaObject.methodOffset();

    // An invocation of local index 0 runs startTimers, which clears the pending flag.
    unified->startQueued = true;
    EXPECT_EQ(unified->zo_metacall(ZMetaObject::CallInvoke, offset + 0, nullptr), -2);
    EXPECT_FALSE(unified->startQueued);
    unified->stopQueued = true;
    EXPECT_EQ(unified->zo_metacall(ZMetaObject::CallInvoke, offset + 1, nullptr), -1);
    EXPECT_FALSE(unified->stopQueued);

    // No registered argument types; indexes past the class's own come back reduced.
    int answer = 7;
    int argIndex = 0;
    void *argv[] = {&answer, &argIndex};
    EXPECT_EQ(unified->zo_metacall(ZMetaObject::CallRegisterArgumentType, offset + 1, argv), -1);
    EXPECT_EQ(answer, -1);
    EXPECT_EQ(unified->zo_metacall(ZMetaObject::CallInvoke, offset + 5, nullptr), 3);
}

namespace {
// Runs an event loop in its own thread and records the queued calls its unified timer
// receives, and on which thread.
class LoopThread : public ZThread
{
public:
    class Filter : public ZObject
    {
    public:
        std::atomic<int> calls{0};
        std::atomic<ZThread *> thread{nullptr};
        bool eventFilter(ZObject *, ZEvent *e) override
        {
            if (e->type() == ZEvent::MetaCall) {
                thread = ZThread::currentThread();
                ++calls;
            }
            return false;
        }
    };

    void run() override
    {
        Filter f;
        ZUnifiedTimer *u = ZUnifiedTimer::instance();
        u->installEventFilter(&f);
        filter = &f;
        timer = u;
        ready = true;
        exec();
        startQueuedAfter = u->startQueued;
        calls = f.calls.load();
        callThread = f.thread.load();
        u->removeEventFilter(&f);
        filter = nullptr;
    }

    std::atomic<bool> ready{false};
    std::atomic<Filter *> filter{nullptr};
    std::atomic<ZUnifiedTimer *> timer{nullptr};
    bool startQueuedAfter = true;
    int calls = 0;
    ZThread *callThread = nullptr;
};
} // namespace

TEST_F(TimersMetaObjectTest, QueuedCallByNameRunsOnceOnTheTimersThread)
{
    // In this thread: nothing runs until control returns to the event loop.
    unified->startQueued = true;
    ZMetaObject::invokeMethod(unified, "startTimers", Zo::QueuedConnection);
    EXPECT_TRUE(unified->startQueued);
    processQueued();
    EXPECT_FALSE(unified->startQueued);

    // On another thread's timer the call runs there, once.
    LoopThread thread;
    thread.start();
    // Stops the thread before it is destroyed, also on a failed assertion.
    struct Stopper {
        LoopThread &thread;
        ~Stopper()
        {
            thread.quit();
            thread.wait();
        }
    } stopper { thread };
    ASSERT_TRUE(ZoTest::waitUntil([&] { return bool(thread.ready); }));
    ZUnifiedTimer *remote = thread.timer;
    ASSERT_NE(remote, unified);
    remote->startQueued = true; // published to the thread by the posting below
    ZMetaObject::invokeMethod(remote, "startTimers", Zo::QueuedConnection);
    EXPECT_TRUE(ZoTest::waitUntil([&] { return thread.filter.load()->calls.load() != 0; }));
    thread.quit();
    ASSERT_TRUE(thread.wait(ZoTest::LongWaitMs));
    EXPECT_EQ(thread.calls, 1);
    EXPECT_EQ(thread.callThread, &thread);
    EXPECT_FALSE(thread.startQueuedAfter);
}
