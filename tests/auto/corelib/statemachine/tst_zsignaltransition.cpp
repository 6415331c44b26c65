#include "corelib/kernel/zmetaobject.h"
#include "corelib/statemachine/zsignaltransition_p.h"
#include "corelib/statemachine/zstate.h"
#include "corelib/statemachine/zstatemachine_p.h"
#include "corelib/thread/zthread.h"

#include "shared/messagecapture.h"
#include "signalevent_testclasses.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

int signalIndexOf(const char *signature)
{
    return EmittingObject::staticMetaObject.indexOfSignal(signature);
}

// A running machine in s1 with a second state s2.
class SignalTransitionTest : public TwoStateMachineFixture
{
protected:
    int count(const ZObject *sender, int index)
    {
        auto it = md()->connections.constFind(sender);
        if (it == md()->connections.constEnd() || index >= it.value().counts.size())
            return 0;
        return it.value().counts.at(index);
    }
};

} // namespace

TEST_F(SignalTransitionTest, EmissionBecomesSignalEventWithArgumentsAsVariants)
{
    EmittingObject sender;
    auto *t = new SignalArgumentRecorder(&sender, SIGNAL(pair(int,ZString)), s1);
    t->setTargetState(s2);
    startMachine();

    sender.emitPair(42, ZString::fromLatin1("forty-two"));
    // Same thread: processed inside the emission.
    EXPECT_TRUE(machine->configuration().contains(s2));
    ASSERT_EQ(t->arguments.size(), 1u);
    const ZList<ZVariant> args = t->arguments[0];
    ASSERT_EQ(args.size(), 2);
    EXPECT_EQ(args.at(0).userType(), int(ZMetaType::Int));
    EXPECT_EQ(args.at(0).toInt(), 42);
    EXPECT_EQ(args.at(1).userType(), int(ZMetaType::ZString));
    EXPECT_EQ(args.at(1).toString(), ZString::fromLatin1("forty-two"));
    EXPECT_EQ(t->signalIndexes[0], signalIndexOf("pair(int,ZString)"));
}

TEST_F(SignalTransitionTest, SpellingsOfOneSignalResolveToOneIndex)
{
    struct Case { const char *text; const char *resolved; };
    const Case cases[] = {
        { "2pair(int,ZString)", "pair(int,ZString)" },
        { "pair(int,ZString)", "pair(int,ZString)" },
        { "pair(int, const ZString &)", "pair(int,ZString)" },
        { "2plain()", "plain()" },
        { " plain ( ) ", "plain()" },
    };
    EmittingObject sender;
    startMachine();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        auto *t = new ZSignalTransition(&sender, c.text, s1);
        EXPECT_EQ(ZSignalTransitionPrivate::get(t)->signalIndex, signalIndexOf(c.resolved));
        EXPECT_EQ(count(&sender, signalIndexOf(c.resolved)), 1);
        s1->removeTransition(t);
        EXPECT_EQ(ZSignalTransitionPrivate::get(t)->signalIndex, -1);
        EXPECT_FALSE(md()->connections.contains(&sender));
        delete t;
    }
}

TEST_F(SignalTransitionTest, UnknownSignalWarnsAndNeverRegisters)
{
    EmittingObject sender;
    startMachine();
    ZoTest::WarningCapture warnings;
    auto *t = new ZSignalTransition(&sender, "2nope(int)", s1);
    t->setTargetState(s2);
    ASSERT_EQ(warnings.seen.size(), 1u);
    EXPECT_EQ(warnings.last(), "ZSignalTransition: no such signal: EmittingObject::nope(int)");
    EXPECT_EQ(ZSignalTransitionPrivate::get(t)->signalIndex, -1);
    EXPECT_TRUE(md()->connections.isEmpty());
}

TEST_F(SignalTransitionTest, MissingSenderOrSignalRegistersNothingSilently)
{
    EmittingObject sender;
    startMachine();
    ZoTest::WarningCapture warnings;
    auto *noSender = new ZSignalTransition(nullptr, "2plain()", s1);
    auto *noSignal = new ZSignalTransition(&sender, "", s1);
    EXPECT_EQ(ZSignalTransitionPrivate::get(noSender)->signalIndex, -1);
    EXPECT_EQ(ZSignalTransitionPrivate::get(noSignal)->signalIndex, -1);
    EXPECT_TRUE(md()->connections.isEmpty());
    EXPECT_TRUE(warnings.seen.empty());
}

TEST_F(SignalTransitionTest, OneConnectionPerSenderAndSignalCountsTransitions)
{
    EmittingObject sender;
    startMachine();
    const int plain = signalIndexOf("plain()");
    auto *a = new ZSignalTransition(&sender, SIGNAL(plain()), s1);
    auto *b = new ZSignalTransition(&sender, SIGNAL(plain()), s1);
    EXPECT_EQ(count(&sender, plain), 2);
    EXPECT_EQ(sender.receivers(SIGNAL(plain())), 1);

    s1->removeTransition(a);
    EXPECT_EQ(count(&sender, plain), 1);
    EXPECT_EQ(sender.receivers(SIGNAL(plain())), 1);

    s1->removeTransition(b);
    EXPECT_FALSE(md()->connections.contains(&sender));
    EXPECT_EQ(sender.receivers(SIGNAL(plain())), 0);
    delete a;
    delete b;
}

TEST_F(SignalTransitionTest, ShortFormOfDefaultArgumentSignalConnectsFullForm)
{
    EmittingObject sender;
    auto *t = new SignalArgumentRecorder(&sender, SIGNAL(withDefault()), s1);
    t->setTargetState(s2);
    startMachine();
    ZSignalTransitionPrivate *td = ZSignalTransitionPrivate::get(t);
    EXPECT_EQ(td->signalIndex, signalIndexOf("withDefault(int)"));
    EXPECT_EQ(td->originalSignalIndex, signalIndexOf("withDefault()"));

    sender.emitWithDefault(3);
    EXPECT_TRUE(machine->configuration().contains(s2));
    ASSERT_EQ(t->arguments.size(), 1u);
    ASSERT_EQ(t->arguments[0].size(), 1);
    EXPECT_EQ(t->arguments[0].at(0).toInt(), 3);
    // onTransition sees the signal as it was named.
    EXPECT_EQ(t->signalIndexes[0], signalIndexOf("withDefault()"));
}

TEST_F(SignalTransitionTest, SenderDestroyedWhileRegisteredIsDropped)
{
    auto *sender = new EmittingObject;
    auto *t = new ZSignalTransition(sender, SIGNAL(plain()), s1);
    t->setTargetState(s2);
    startMachine();
    ASSERT_NE(ZSignalTransitionPrivate::get(t)->signalIndex, -1);

    delete sender;
    EXPECT_EQ(t->senderObject(), nullptr);
    // Removing the transition must not touch the dead sender.
    s1->removeTransition(t);
    EXPECT_EQ(ZSignalTransitionPrivate::get(t)->signalIndex, -1);
    delete t;

    // A new sender registers afresh and fires.
    EmittingObject other;
    auto *u = new ZSignalTransition(&other, SIGNAL(plain()), s1);
    u->setTargetState(s2);
    EXPECT_EQ(count(&other, signalIndexOf("plain()")), 1);
    other.emitPlain();
    EXPECT_TRUE(machine->configuration().contains(s2));
}

TEST_F(SignalTransitionTest, HaltDropsEveryRegistrationIncludingDeadSenders)
{
    auto *dying = new EmittingObject;
    EmittingObject living;
    new ZSignalTransition(dying, SIGNAL(plain()), s1);
    new ZSignalTransition(&living, SIGNAL(pair(int,ZString)), s1);
    new ZSignalTransition(&living, SIGNAL(plain()), s2); // registered on entry of s2 only
    auto *toFinal = new ZSignalTransition(&living, SIGNAL(plain()), s1);
    toFinal->setTargetState(s2);
    startMachine();
    delete dying;

    living.emitPlain(); // to s2, whose transition registers now
    ASSERT_TRUE(machine->configuration().contains(s2));
    EXPECT_EQ(count(&living, signalIndexOf("plain()")), 2);

    machine->stop();
    ASSERT_TRUE(waitUntil([&] { return !machine->isRunning(); }));
    EXPECT_TRUE(md()->connections.isEmpty());
    EXPECT_EQ(living.receivers(SIGNAL(plain())), 0);
    EXPECT_EQ(living.receivers(SIGNAL(pair(int,ZString))), 0);
    for (ZSignalTransition *t : machine->findChildren<ZSignalTransition *>())
        EXPECT_EQ(ZSignalTransitionPrivate::get(t)->signalIndex, -1);
}

TEST_F(SignalTransitionTest, SenderInAnotherThreadRegistersAtStartAndArrivesQueued)
{
    ZThread worker;
    worker.start();
    auto *sender = new EmittingObject;
    sender->moveToThread(&worker);

    // s2's transition: not active at start, registered anyway for its foreign sender.
    ZState *s3 = new ZState(machine);
    auto *t = new SignalArgumentRecorder(sender, SIGNAL(pair(int,ZString)), s2);
    t->setTargetState(s3);
    s1->addTransition(s2);
    startMachine();
    ASSERT_TRUE(waitUntil([&] { return machine->configuration().contains(s2); }));
    EXPECT_NE(ZSignalTransitionPrivate::get(t)->signalIndex, -1);

    std::thread emitter([&] { sender->emitPair(9, ZString::fromLatin1("far")); });
    emitter.join();
    // Queued to the machine's thread: nothing happens until its event loop runs.
    EXPECT_TRUE(t->arguments.empty());
    ASSERT_TRUE(waitUntil([&] { return machine->configuration().contains(s3); }));
    ASSERT_EQ(t->arguments.size(), 1u);
    EXPECT_EQ(t->arguments[0].at(0).toInt(), 9);
    EXPECT_EQ(t->arguments[0].at(1).toString(), ZString::fromLatin1("far"));

    worker.quit();
    ASSERT_TRUE(worker.wait(5000));
    delete sender;
}

namespace {

// Emits its sender's signal while it is being entered, in the middle of a microstep.
class EmittingState : public ZState
{
public:
    EmittingState(EmittingObject *sender, ZState *parent) : ZState(parent), sender(sender) {}

protected:
    void onEntry(ZEvent *e) override
    {
        ZState::onEntry(e);
        sender->emitPlain();
    }

private:
    EmittingObject *sender;
};

} // namespace

TEST_F(SignalTransitionTest, SignalDuringAProcessingRunWaitsForTheNextCycle)
{
    EmittingObject sender;
    auto *emitting = new EmittingState(&sender, machine);
    ZState *s3 = new ZState(machine);
    auto *toEmitting = new ZSignalTransition(&sender, SIGNAL(pair(int,ZString)), s1);
    toEmitting->setTargetState(emitting);
    auto *out = new ZSignalTransition(&sender, SIGNAL(plain()), emitting);
    out->setTargetState(s3);
    startMachine();

    sender.emitPair(1, ZString());
    // Both microsteps ran inside the one emission: the inner signal was queued, not nested.
    EXPECT_TRUE(machine->configuration().contains(s3));
    EXPECT_FALSE(machine->configuration().contains(emitting));
    EXPECT_TRUE(md()->isInternalEventQueueEmpty());
}
