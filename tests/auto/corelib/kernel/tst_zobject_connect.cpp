// Connections in every form, their refusals and warnings, and direct emission with
// connections changing and objects dying while it runs.

#include "zobject_testclasses.h"
#include "receiverthread.h"
#include "shared/coreapplicationfixture.h"
#include "shared/waituntil.h"
#include "warningcapture.h"

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zobject_p.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

ZString s(const char *latin1)
{
    return ZString::fromLatin1(latin1);
}

std::vector<std::string> list(const ZStringList &l)
{
    std::vector<std::string> out;
    for (const ZString &x : l)
        out.push_back(x.toStdString());
    return out;
}

int signalMethod(const ZObject &o, const char *signature)
{
    return o.metaObject()->indexOfSignal(signature);
}

} // namespace

TEST(ZObjectConnect, BySignatureStringNormalised)
{
    Sender snd;
    Receiver rcv;
    EXPECT_TRUE(ZObject::connect(&snd, SIGNAL(valueChanged( int )), &rcv, SLOT(onValue(int))));
    EXPECT_TRUE(ZObject::connect(&snd, SIGNAL(textChanged(ZString)), &rcv, SLOT(onText( const ZString & ))));
    EXPECT_TRUE(ZObject::connect(&snd, SIGNAL(twoArgs(int,ZString)), &rcv, SLOT(onFired())));
    snd.emitValue(42);
    snd.emitText(s("hello"));
    snd.emitTwo(1, s("x"));
    EXPECT_EQ(rcv.lastValue, 42);
    EXPECT_EQ(rcv.lastText, s("hello"));
    EXPECT_EQ(rcv.firedCount, 1);
    EXPECT_EQ(list(snd.notifications),
              (std::vector<std::string>{ "+valueChanged(int)", "+textChanged(ZString)", "+twoArgs(int,ZString)" }));
}

TEST(ZObjectConnect, SignalToSignalRelays)
{
    Sender snd;
    Receiver relay, end;
    ASSERT_TRUE(ZObject::connect(&snd, SIGNAL(valueChanged(int)), &relay, SIGNAL(relayed(int))));
    ASSERT_TRUE(ZObject::connect(&relay, &Receiver::relayed, &end, &Receiver::onValue));
    snd.emitValue(7);
    EXPECT_EQ(end.lastValue, 7);
}

struct BadConnect
{
    const char *name;
    bool nullSender, nullReceiver;
    const char *signal, *method;
    const char *warning;
};

TEST(ZObjectConnect, BadRequestsWarnAndGiveNullHandles)
{
    const BadConnect cases[] = {
        { "null receiver", false, true, "2fired()", "1onFired()",
          "ZObject::connect: Cannot connect Sender::fired() to (null)::onFired()" },
        { "null sender", true, false, "2fired()", "1onFired()",
          "ZObject::connect: Cannot connect (null)::fired() to Receiver::onFired()" },
        { "null signal", false, false, nullptr, "1onFired()",
          "ZObject::connect: Cannot connect Sender::(null) to Receiver::onFired()" },
        { "slot as signal", false, false, "1fired()", "1onFired()",
          "ZObject::connect: Attempt to bind non-signal Sender::fired()" },
        // Only the low two bits of the code are read: '0' is a method, 'f' would read as a signal.
        { "method code", false, false, "0fired()", "1onFired()",
          "ZObject::connect: Use the SIGNAL macro to bind Sender::0fired()" },
        { "method without code", false, false, "2fired()", "onFired()",
          "ZObject::connect: Use the SLOT or SIGNAL macro to connect Receiver::onFired()" },
        { "unknown signal", false, false, "2nothing()", "1onFired()",
          "ZObject::connect: No such signal Sender::nothing()" },
        { "no parentheses", false, false, "2fired", "1onFired()",
          "ZObject::connect: Parentheses expected, signal Sender::fired" },
        { "unknown slot", false, false, "2fired()", "1nothing()",
          "ZObject::connect: No such slot Receiver::nothing()" },
        { "signal code for a slot", false, false, "2fired()", "2onFired()",
          "ZObject::connect: No such signal Receiver::onFired()" },
        { "incompatible", false, false, "2textChanged(ZString)", "1onValue(int)",
          "ZObject::connect: Incompatible sender/receiver arguments\n"
          "        Sender::textChanged(ZString) --> Receiver::onValue(int)" },
        { "slot wants more", false, false, "2fired()", "1onValue(int)",
          "ZObject::connect: Incompatible sender/receiver arguments\n"
          "        Sender::fired() --> Receiver::onValue(int)" },
    };
    for (const BadConnect &c : cases) {
        SCOPED_TRACE(c.name);
        Sender snd;
        Receiver rcv;
        WarningCapture warnings;
        const ZMetaObject::Connection h = ZObject::connect(c.nullSender ? nullptr : &snd, c.signal,
                                                           c.nullReceiver ? nullptr : &rcv, c.method);
        EXPECT_FALSE(h);
        ASSERT_FALSE(warnings.all().empty());
        EXPECT_EQ(warnings.all()[0], c.warning);
        snd.emitFired();
        EXPECT_EQ(rcv.firedCount, 0);
        EXPECT_TRUE(snd.notifications.isEmpty());
    }
}

TEST(ZObjectConnect, NotFoundNamesTheCallSiteAndTheObjects)
{
    Sender snd;
    Receiver rcv;
    snd.setObjectName(s("button"));
    rcv.setObjectName(s("panel"));
    WarningCapture warnings;
    const int line = __LINE__ + 1;
    EXPECT_FALSE(ZObject::connect(&snd, SIGNAL(clicked()), &rcv, SLOT(onFired())));
    ASSERT_EQ(warnings.all().size(), 3u);
    EXPECT_EQ(warnings.all()[0], "ZObject::connect: No such signal Sender::clicked() in " __FILE__ ":"
                                     + std::to_string(line));
    EXPECT_EQ(warnings.all()[1], "ZObject::connect:  (sender name:   'button')");
    EXPECT_EQ(warnings.all()[2], "ZObject::connect:  (receiver name: 'panel')");
}

TEST(ZObjectConnect, UniqueConnectionIsRefusedSilentlyWhenRepeated)
{
    Sender snd;
    Receiver rcv;
    WarningCapture warnings;
    const auto unique = Zo::ConnectionType(Zo::AutoConnection | Zo::UniqueConnection);
    EXPECT_TRUE(ZObject::connect(&snd, SIGNAL(fired()), &rcv, SLOT(onFired()), unique));
    EXPECT_FALSE(ZObject::connect(&snd, SIGNAL(fired()), &rcv, SLOT(onFired()), unique));
    EXPECT_TRUE(ZObject::connect(&snd, &Sender::fired, &rcv, &Receiver::onFired, unique));
    EXPECT_FALSE(ZObject::connect(&snd, &Sender::fired, &rcv, &Receiver::onFired, unique));
    EXPECT_TRUE(warnings.all().empty());
    snd.emitFired();
    EXPECT_EQ(rcv.firedCount, 2); // one method connection, one member-function connection

    // Without the flag the same pair is connected again and runs again.
    EXPECT_TRUE(ZObject::connect(&snd, SIGNAL(fired()), &rcv, SLOT(onFired())));
    rcv.firedCount = 0;
    snd.emitFired();
    EXPECT_EQ(rcv.firedCount, 3);
    EXPECT_EQ(snd.receivers(SIGNAL(fired())), 3);
}

TEST(ZObjectConnect, ByMetaMethod)
{
    Sender snd;
    Receiver rcv;
    const ZMetaMethod signal = snd.metaObject()->method(signalMethod(snd, "valueChanged(int)"));
    const ZMetaMethod slot = rcv.metaObject()->method(rcv.metaObject()->indexOfSlot("onValue(int)"));
    const ZMetaMethod text = rcv.metaObject()->method(rcv.metaObject()->indexOfSlot("onText(ZString)"));
    ASSERT_TRUE(ZObject::connect(&snd, signal, &rcv, slot));
    snd.emitValue(5);
    EXPECT_EQ(rcv.lastValue, 5);

    WarningCapture warnings;
    EXPECT_FALSE(ZObject::connect(&snd, signal, &rcv, text));
    EXPECT_FALSE(ZObject::connect(&snd, slot, &rcv, slot)); // a slot is no signal
    EXPECT_FALSE(ZObject::connect(&rcv, signal, &rcv, slot)); // Sender's signal on a Receiver
    EXPECT_EQ(warnings.all(),
              (std::vector<std::string>{
                  "ZObject::connect: Incompatible sender/receiver arguments\n"
                  "        Sender::valueChanged(int) --> Receiver::onText(ZString)",
                  "ZObject::connect: Cannot connect Sender::onValue(int) to Receiver::onValue(int)",
                  "ZObject::connect: Can't find signal valueChanged(int) on instance of class Receiver" }));

    warnings.clear();
    EXPECT_TRUE(ZObject::disconnect(&snd, signal, &rcv, slot));
    EXPECT_FALSE(ZObject::disconnect(&snd, signal, &rcv, slot));
    EXPECT_FALSE(ZObject::disconnect(&snd, slot, &rcv, slot));
    EXPECT_EQ(warnings.all(),
              (std::vector<std::string>{ "ZObject::disconnect: Attempt to unbind non-signal Sender::onValue(int)" }));
    snd.emitValue(6);
    EXPECT_EQ(rcv.lastValue, 5);
}

TEST(ZObjectConnect, MemberFunctionsAndFunctors)
{
    Sender snd;
    Receiver rcv;
    int sum = 0;
    ZString text;
    ZObject::connect(&snd, &Sender::valueChanged, &rcv, &Receiver::onValue);
    ZObject::connect(&snd, &Sender::twoArgs, &rcv, &Receiver::onValue); // fewer slot arguments
    ZObject::connect(&snd, &Sender::valueChanged, [&](int v) { sum += v; });
    ZObject::connect(&snd, &Sender::twoArgs, &rcv, [&](int, const ZString &t) { text = t; });
    snd.emitValue(3);
    snd.emitTwo(4, s("four"));
    EXPECT_EQ(rcv.lastValue, 4);
    EXPECT_EQ(sum, 3);
    EXPECT_EQ(text, s("four"));

    EXPECT_TRUE(ZObject::disconnect(&snd, &Sender::valueChanged, &rcv, &Receiver::onValue));
    EXPECT_FALSE(ZObject::disconnect(&snd, &Sender::valueChanged, &rcv, &Receiver::onValue));
    snd.emitValue(10);
    EXPECT_EQ(rcv.lastValue, 4);
    EXPECT_EQ(sum, 13);

    // Every connection of the signal, functors included.
    EXPECT_TRUE(ZObject::disconnect(&snd, &Sender::valueChanged));
    snd.emitValue(100);
    EXPECT_EQ(sum, 13);
}

TEST(ZObjectConnect, FunctorWithContextIsCutWhenTheContextDies)
{
    Sender snd;
    int calls = 0;
    Receiver *context = new Receiver;
    ZObject::connect(&snd, &Sender::fired, context, [&] { ++calls; });
    snd.emitFired();
    delete context;
    snd.emitFired();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(snd.receivers(SIGNAL(fired())), 0);
}

TEST(ZObjectConnect, DisconnectThroughAHandleOnlyOnce)
{
    Sender snd;
    Receiver rcv;
    ZMetaObject::Connection h = ZObject::connect(&snd, SIGNAL(fired()), &rcv, SLOT(onFired()));
    ZMetaObject::Connection copy = h;
    ASSERT_TRUE(h);
    EXPECT_TRUE(ZObject::disconnect(h));
    EXPECT_FALSE(h);
    EXPECT_TRUE(copy); // still holds the record, which is no longer connected
    EXPECT_FALSE(ZObject::disconnect(copy));
    snd.emitFired();
    EXPECT_EQ(rcv.firedCount, 0);
    // No notification on this path.
    EXPECT_EQ(list(snd.notifications), (std::vector<std::string>{ "+fired()" }));
}

TEST(ZObjectConnect, DisconnectByStringsInEveryForm)
{
    Sender snd;
    Receiver a, b;
    auto connectAll = [&] {
        ZObject::connect(&snd, SIGNAL(fired()), &a, SLOT(onFired()));
        ZObject::connect(&snd, SIGNAL(valueChanged(int)), &a, SLOT(onValue(int)));
        ZObject::connect(&snd, SIGNAL(fired()), &b, SLOT(onFired()));
        ZObject::connect(&snd, SIGNAL(valueChanged(int)), &b, SLOT(onFired()));
    };
    auto counts = [&] {
        a.calls.clear();
        b.calls.clear();
        snd.emitFired();
        snd.emitValue(1);
        return std::vector<int>{ a.calls.count(), b.calls.count() };
    };

    connectAll();
    EXPECT_EQ(counts(), (std::vector<int>{ 2, 2 }));
    EXPECT_TRUE(snd.disconnect(SIGNAL(fired()), &a, SLOT(onFired())));
    EXPECT_EQ(counts(), (std::vector<int>{ 1, 2 }));
    EXPECT_TRUE(snd.disconnect(SIGNAL( valueChanged( int ) )));
    EXPECT_EQ(counts(), (std::vector<int>{ 0, 1 }));
    EXPECT_TRUE(snd.disconnect(&b));
    EXPECT_EQ(counts(), (std::vector<int>{ 0, 0 }));
    EXPECT_FALSE(snd.disconnect(&b));

    connectAll();
    EXPECT_TRUE(snd.disconnect(&b, SLOT(onFired())));
    EXPECT_EQ(counts(), (std::vector<int>{ 2, 0 }));
    snd.notifications.clear();
    EXPECT_TRUE(snd.disconnect());
    EXPECT_EQ(counts(), (std::vector<int>{ 0, 0 }));
    // A wildcard cut notifies once, with an invalid method.
    EXPECT_EQ(list(snd.notifications), (std::vector<std::string>{ "-" }));
}

TEST(ZObjectConnect, DisconnectBadRequestsWarn)
{
    Sender snd;
    Receiver rcv;
    WarningCapture warnings;
    EXPECT_FALSE(ZObject::disconnect(nullptr, SIGNAL(fired()), &rcv, SLOT(onFired())));
    EXPECT_FALSE(ZObject::disconnect(&snd, SIGNAL(fired()), nullptr, SLOT(onFired())));
    EXPECT_FALSE(ZObject::disconnect(&snd, SLOT(fired()), &rcv, nullptr));
    EXPECT_FALSE(ZObject::disconnect(&snd, "2nothing()", &rcv, nullptr));
    EXPECT_FALSE(ZObject::disconnect(&snd, "2fired()", &rcv, "1nothing()"));
    EXPECT_EQ(warnings.all(),
              (std::vector<std::string>{ "ZObject::disconnect: Unexpected null parameter",
                                         "ZObject::disconnect: Unexpected null parameter",
                                         "ZObject::disconnect: Attempt to unbind non-signal Sender::fired()",
                                         "ZObject::disconnect: No such signal Sender::nothing()",
                                         "ZObject::disconnect: No such slot Receiver::nothing()" }));
}

TEST(ZObjectConnect, ConnectionsByMethodIndexAndToAllSignals)
{
    Sender snd;
    Receiver rcv, all;
    const int fired = signalMethod(snd, "fired()");
    const int slot = rcv.metaObject()->indexOfSlot("onFired()");
    ASSERT_TRUE(ZMetaObject::connect(&snd, fired, &rcv, slot));
    ASSERT_TRUE(ZMetaObject::connect(&snd, fired, &rcv, slot));
    ASSERT_TRUE(ZMetaObject::connect(&snd, -1, &all, all.metaObject()->indexOfSlot("onFired()")));
    all.setObjectName(s("all"));
    rcv.setObjectName(s("one"));

    ZStringList order;
    rcv.onFiredHook = all.onFiredHook = [&] { order.append(ZString()); };
    snd.emitFired();
    EXPECT_EQ(list(rcv.calls), (std::vector<std::string>{ "one", "one" }));
    EXPECT_EQ(all.firedCount, 1); // after the signal's own connections
    snd.emitValue(1);
    EXPECT_EQ(all.firedCount, 2);

    EXPECT_TRUE(ZMetaObject::disconnectOne(&snd, fired, &rcv, slot));
    rcv.firedCount = 0;
    snd.emitFired();
    EXPECT_EQ(rcv.firedCount, 1);
    EXPECT_TRUE(ZMetaObject::disconnect(&snd, fired, &rcv, slot));
    EXPECT_FALSE(ZMetaObject::disconnect(&snd, fired, &rcv, slot));
}

TEST(ZObjectEmission, SenderAndSignalIndexInsideTheSlotOnly)
{
    Sender snd;
    Receiver rcv;
    ZObject::connect(&snd, SIGNAL(fired()), &rcv, SLOT(onFired()));
    snd.emitFired();
    EXPECT_EQ(rcv.seenSender, &snd);
    EXPECT_EQ(rcv.seenSignalIndex, signalMethod(snd, "fired()"));
    EXPECT_EQ(rcv.sender(), nullptr);
    EXPECT_EQ(rcv.senderSignalIndex(), -1);

    // A sender that the slot disconnects is no longer reported.
    ZObject *during = &rcv;
    rcv.onFiredHook = [&] {
        snd.disconnect(&rcv);
        during = rcv.sender();
    };
    snd.emitFired();
    EXPECT_EQ(during, nullptr);
}

TEST(ZObjectEmission, DisconnectingALaterConnectionDuringEmissionSkipsIt)
{
    Sender snd;
    Receiver first, second;
    second.setObjectName(s("second"));
    ZMetaObject::Connection later;
    ZObject::connect(&snd, &Sender::fired, &first, &Receiver::onFired);
    later = ZObject::connect(&snd, &Sender::fired, &second, &Receiver::onFired);
    first.onFiredHook = [&] { ZObject::disconnect(later); };
    snd.emitFired();
    EXPECT_EQ(first.firedCount, 1);
    EXPECT_EQ(second.firedCount, 0);

    // The cut record stays listed until the next connection is added after the emission.
    ZObjectConnectionListVector *lists = ZObjectPrivate::get(&snd)->connectionLists;
    const int index = ZObjectPrivate::get(&snd)->signalIndex("fired()");
    int listed = 0;
    for (auto *c = (*lists)[index].first; c; c = c->nextConnectionList)
        ++listed;
    EXPECT_EQ(listed, 2);
    ZObject::connect(&snd, &Sender::valueChanged, &second, &Receiver::onValue);
    listed = 0;
    for (auto *c = (*lists)[index].first; c; c = c->nextConnectionList)
        ++listed;
    EXPECT_EQ(listed, 1);
}

TEST(ZObjectEmission, ConnectionMadeDuringEmissionWaitsForTheNextOne)
{
    Sender snd;
    Receiver first, late;
    ZObject::connect(&snd, &Sender::fired, &first, &Receiver::onFired);
    first.onFiredHook = [&] {
        if (first.firedCount == 1)
            ZObject::connect(&snd, &Sender::fired, &late, &Receiver::onFired);
    };
    snd.emitFired();
    EXPECT_EQ(late.firedCount, 0);
    snd.emitFired();
    EXPECT_EQ(late.firedCount, 1);
}

TEST(ZObjectEmission, SenderDeletedByASlotStopsTheEmission)
{
    Sender *snd = new Sender;
    Receiver killer, after;
    bool destroyedSeen = false;
    ZObject::connect(snd, &Sender::fired, &killer, &Receiver::onFired);
    ZObject::connect(snd, &Sender::fired, &after, &Receiver::onFired);
    ZObject::connect(snd, &ZObject::destroyed, [&] { destroyedSeen = true; });
    killer.onFiredHook = [&] { delete snd; };
    snd->emitFired(); // the freed lists would be reported by the address sanitizer
    EXPECT_TRUE(destroyedSeen);
    EXPECT_EQ(killer.firedCount, 1);
    EXPECT_EQ(after.firedCount, 0);
    EXPECT_EQ(ZObjectPrivate::get(&after)->senders, nullptr);
}

TEST(ZObjectEmission, ReceiverDeletedByItsOwnSlotIsSafe)
{
    Sender snd;
    Receiver *rcv = new Receiver;
    Receiver after;
    ZObject::connect(&snd, &Sender::fired, rcv, &Receiver::onFired);
    ZObject::connect(&snd, &Sender::fired, &after, &Receiver::onFired);
    rcv->onFiredHook = [&] { delete rcv; };
    snd.emitFired();
    EXPECT_EQ(after.firedCount, 1);
    EXPECT_EQ(snd.receivers(SIGNAL(fired())), 1);
}

// A functor cut by an earlier slot of the same emission is not called, and is freed by the
// time the emission returns, whichever way it was cut.
TEST(ZObjectEmission, FunctorCutByAnEarlierSlotIsNotCalledAndIsFreed)
{
    enum How { Handle, BySignal, ContextDies, SenderDies };
    for (How how : { Handle, BySignal, ContextDies, SenderDies }) {
        SCOPED_TRACE(int(how));
        Sender *snd = new Sender;
        Receiver first;
        Receiver *context = new Receiver;
        auto token = std::make_shared<int>(0);
        int calls = 0;
        ZObject::connect(snd, &Sender::fired, &first, &Receiver::onFired);
        ZMetaObject::Connection later =
            ZObject::connect(snd, &Sender::fired, context, [token, &calls] { ++calls; });
        first.onFiredHook = [&] {
            switch (how) {
            case Handle: ZObject::disconnect(later); break;
            case BySignal: ZObject::disconnect(snd, SIGNAL(fired()), context, nullptr); break;
            case ContextDies: delete context; context = nullptr; break;
            case SenderDies: delete snd; snd = nullptr; break;
            }
        };
        snd->emitFired();
        if (snd)
            snd->emitFired(); // and stays cut
        EXPECT_EQ(first.firedCount, how == SenderDies ? 1 : 2);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(token.use_count(), 1);
        delete context;
        delete snd;
    }
}

// A functor that cuts its own connection goes on using what it captured until it returns.
TEST(ZObjectEmission, FunctorCuttingItselfKeepsItsCapturesUntilItReturns)
{
    Sender snd;
    Receiver context;
    auto handle = std::make_shared<ZMetaObject::Connection>();
    const std::string text(100, 'x'); // on the heap, so a freed copy is reported
    std::string seen;
    *handle = ZObject::connect(&snd, &Sender::fired, &context, [handle, text, &seen] {
        ZObject::disconnect(*handle);
        seen = text;
    });
    snd.emitFired();
    snd.emitFired();
    EXPECT_EQ(seen, text);
    EXPECT_EQ(snd.receivers(SIGNAL(fired())), 0);
}

TEST(ZObjectEmission, BlockedSignalsReachNoOne)
{
    Sender snd;
    Receiver rcv;
    ZObject::connect(&snd, &Sender::fired, &rcv, &Receiver::onFired);
    snd.blockSignals(true);
    snd.emitFired();
    snd.blockSignals(false);
    snd.emitFired();
    EXPECT_EQ(rcv.firedCount, 1);
}

TEST(ZObjectEmission, ReceiversAndIsSignalConnected)
{
    Sender snd;
    Receiver rcv;
    const ZMetaMethod fired = snd.metaObject()->method(signalMethod(snd, "fired()"));
    EXPECT_FALSE(snd.isSignalConnected(fired));
    EXPECT_EQ(snd.receivers(SIGNAL(fired())), 0);
    ZObject::connect(&snd, SIGNAL(fired()), &rcv, SLOT(onFired()));
    ZObject::connect(&snd, SIGNAL(fired()), &rcv, SLOT(onFired()));
    EXPECT_TRUE(snd.isSignalConnected(fired));
    EXPECT_EQ(snd.receivers(SIGNAL(fired())), 2);
    EXPECT_EQ(ZObjectPrivate::get(&snd)->receiverList("fired()").count(), 2);
    EXPECT_TRUE(ZObjectPrivate::get(&snd)->isSender(&rcv, "fired()"));
    EXPECT_EQ(ZObjectPrivate::get(&rcv)->senderList().count(), 2);

    WarningCapture warnings;
    EXPECT_EQ(snd.receivers("2nothing()"), 0);
    EXPECT_EQ(snd.receivers("1fired()"), 0);
    EXPECT_EQ(warnings.all(), (std::vector<std::string>{ "ZObject::receivers: No such signal Sender::nothing()",
                                                         "ZObject::receivers: Attempt to bind non-signal Sender::fired()" }));
}

TEST(ZObjectEmission, ObjectsSharingAPoolMutexConnectWithoutDeadlock)
{
    // Pick two objects whose pool mutexes coincide.
    std::vector<Receiver *> pool;
    Receiver *a = nullptr, *b = nullptr;
    for (int i = 0; i < 2000 && !b; ++i) {
        Receiver *r = new Receiver;
        pool.push_back(r);
        for (Receiver *other : pool) {
            if (other != r && signalSlotLock(other) == signalSlotLock(r)) {
                a = other;
                b = r;
                break;
            }
        }
    }
    ASSERT_NE(b, nullptr);
    ZObject::connect(a, &Receiver::relayed, b, &Receiver::onValue);
    ZObject::connect(b, &Receiver::relayed, a, &Receiver::onValue);
    a->relayed(1);
    EXPECT_EQ(b->lastValue, 1);
    for (Receiver *r : pool)
        delete r;
}

namespace {

std::vector<std::string> spyLog;

void spySignalBegin(ZObject *o, int index, void **)
{
    spyLog.push_back("signal+ " + o->objectName().toStdString() + " " + std::to_string(index));
}
void spySignalEnd(ZObject *o, int index)
{
    spyLog.push_back("signal- " + o->objectName().toStdString() + " " + std::to_string(index));
}
void spySlotBegin(ZObject *o, int index, void **argv)
{
    spyLog.push_back("slot+ " + o->objectName().toStdString() + " " + std::to_string(index) + " "
                     + std::to_string(*static_cast<int *>(argv[1])));
}
void spySlotEnd(ZObject *o, int index)
{
    spyLog.push_back("slot- " + o->objectName().toStdString() + " " + std::to_string(index));
}

struct SpyInstaller
{
    SpyInstaller()
    {
        spyLog.clear();
        zo_register_signal_spy_callbacks({ spySignalBegin, spySlotBegin, spySignalEnd, spySlotEnd });
    }
    ~SpyInstaller() { zo_register_signal_spy_callbacks({ nullptr, nullptr, nullptr, nullptr }); }
};

} // namespace

TEST(ZObjectEmission, SpyCallbacksFrameEmissionsAndMethodCalls)
{
    Sender snd;
    Receiver rcv;
    snd.setObjectName(s("snd"));
    rcv.setObjectName(s("rcv"));
    ZObject::connect(&snd, SIGNAL(valueChanged(int)), &rcv, SLOT(onValue(int)));
    const int signalIndex = ZObjectPrivate::get(&snd)->signalIndex("valueChanged(int)");
    const int slotIndex = rcv.metaObject()->indexOfSlot("onValue(int)");
    const std::string sig = std::to_string(signalIndex);
    const std::string slot = std::to_string(slotIndex);

    SpyInstaller spies;
    snd.emitValue(9);
    snd.emitFired(); // not connected: the spies still see it
    snd.blockSignals(true);
    snd.emitValue(10); // blocked: nothing at all
    const std::string fired = std::to_string(ZObjectPrivate::get(&snd)->signalIndex("fired()"));
    EXPECT_EQ(spyLog, (std::vector<std::string>{ "signal+ snd " + sig, "slot+ rcv " + slot + " 9",
                                                 "slot- rcv " + slot, "signal- snd " + sig,
                                                 "signal+ snd " + fired, "signal- snd " + fired }));
    EXPECT_EQ(rcv.lastValue, 9);
}

TEST(ZObjectConnect, SlotsByName)
{
    Panel panel;
    Sender *button = new Sender(&panel);
    button->setObjectName(s("button"));
    Sender *holder = new Sender(&panel);
    Sender *deep = new Sender(holder);
    deep->setObjectName(s("deep"));

    WarningCapture warnings;
    ZMetaObject::connectSlotsByName(&panel);
    // on_foo has its last '_' at position 2: no warning for it.
    EXPECT_EQ(warnings.all(),
              (std::vector<std::string>{ "ZMetaObject::connectSlotsByName: No matching signal for on_foo_bar()" }));
    button->emitFired();
    button->emitValue(3); // valueChanged(int) to a slot without arguments
    deep->emitText(s("deep text"));
    holder->emitFired();
    EXPECT_EQ(list(panel.calls), (std::vector<std::string>{ "fired", "value", "deep text" }));
    ZMetaObject::connectSlotsByName(nullptr);
}

TEST(ZObjectEmission, ConnectAndDisconnectFromAnotherThreadWhileEmitting)
{
    Sender snd;
    Receiver context;
    std::atomic<int> calls{ 0 };
    std::atomic<bool> done{ false };
    // A steady connection that every emission must reach.
    int steady = 0;
    ZObject::connect(&snd, &Sender::fired, &context, [&] { ++steady; }, Zo::DirectConnection);

    std::thread churn([&] {
        for (int i = 0; i < 3000; ++i) {
            ZMetaObject::Connection c = ZObject::connect(&snd, &Sender::fired, &context,
                                                         [&] { ++calls; }, Zo::DirectConnection);
            if (i % 2)
                ZObject::disconnect(c);
            else
                ZObject::disconnect(&snd, SIGNAL(fired()), &context, nullptr);
            if (!(i % 2))
                ZObject::connect(&snd, &Sender::fired, &context, [&] { ++steady; }, Zo::DirectConnection);
        }
        done = true;
    });
    int emissions = 0;
    while (!done || emissions < 100) {
        snd.emitFired();
        ++emissions;
    }
    churn.join();
    snd.emitFired();
    ++emissions;
    EXPECT_EQ(snd.receivers(SIGNAL(fired())), 1);
    EXPECT_EQ(ZObjectPrivate::get(&snd)->connectionLists->inUse, 0);
    EXPECT_GT(steady, 0);
    EXPECT_LE(steady, emissions);
}

// Emissions call functors without the lock; functors cut from another thread meanwhile
// must stay alive while called, and all be freed once the emissions are over.
TEST(ZObjectEmission, FunctorsCutFromAnotherThreadStayAliveWhileCalled)
{
    struct Canary
    {
        explicit Canary(std::atomic<int> &live) : live(live) { ++live; }
        ~Canary()
        {
            alive = false;
            --live;
        }
        std::atomic<int> &live;
        std::atomic<bool> alive{ true };
    };
    Sender snd;
    Receiver context;
    std::atomic<int> liveCanaries{ 0 };
    std::atomic<int> deadCalls{ 0 };
    std::atomic<int> steadyCalls{ 0 };
    std::atomic<bool> done{ false };
    // Steady functors around the churning one make each emission last.
    for (int i = 0; i < 8; ++i)
        ZObject::connect(&snd, &Sender::fired, &context, [&steadyCalls] { ++steadyCalls; }, Zo::DirectConnection);

    std::thread churn([&] {
        for (int i = 0; i < 2000; ++i) {
            auto canary = std::make_shared<Canary>(liveCanaries);
            ZMetaObject::Connection c = ZObject::connect(&snd, &Sender::fired, &context, [canary, &deadCalls] {
                if (!canary->alive)
                    ++deadCalls;
            }, Zo::DirectConnection);
            canary.reset();
            std::this_thread::yield();
            ZObject::disconnect(c);
        }
        done = true;
    });
    int emissions = 0;
    while (!done || emissions < 100) {
        snd.emitFired();
        ++emissions;
    }
    churn.join();
    EXPECT_EQ(deadCalls.load(), 0);
    EXPECT_EQ(liveCanaries.load(), 0);
    EXPECT_EQ(steadyCalls.load(), 8 * emissions);
}

TEST(ZObjectConnect, DyingReceiverNotifiesEachSender)
{
    Sender a, b;
    Receiver *rcv = new Receiver;
    ZObject::connect(&a, SIGNAL(fired()), rcv, SLOT(onFired()));
    ZObject::connect(&a, &Sender::valueChanged, rcv, &Receiver::onValue);
    ZObject::connect(&b, &Sender::textChanged, rcv, [] {});
    a.notifications.clear();
    b.notifications.clear();
    delete rcv;
    // Newest incoming connection first.
    EXPECT_EQ(list(a.notifications), (std::vector<std::string>{ "-valueChanged(int)", "-fired()" }));
    EXPECT_EQ(list(b.notifications), (std::vector<std::string>{ "-textChanged(ZString)" }));
    a.emitFired();
    a.emitValue(1);
    b.emitText(s("t"));
    EXPECT_EQ(a.receivers(SIGNAL(fired())) + a.receivers(SIGNAL(valueChanged(int))), 0);
}

namespace {

struct DeclarativeLog
{
    std::vector<std::string> events;
};
DeclarativeLog declarativeLog;

} // namespace

TEST(ZObjectConnect, DeclarativeHooksAreCalledForObjectsWithDeclarativeData)
{
    declarativeLog.events.clear();
    ZAbstractDeclarativeData::parentChanged = [](ZAbstractDeclarativeData *, ZObject *, ZObject *p) {
        declarativeLog.events.push_back(p ? "parent" : "unparent");
    };
    ZAbstractDeclarativeData::signalEmitted = [](ZAbstractDeclarativeData *, ZObject *, int index, void **) {
        declarativeLog.events.push_back("emitted " + std::to_string(index));
    };
    ZAbstractDeclarativeData::isSignalConnected = [](ZAbstractDeclarativeData *, const ZObject *, int index) {
        return index == 3; // Sender::fired(), after ZObject's three signals
    };
    ZAbstractDeclarativeData::receivers = [](ZAbstractDeclarativeData *, const ZObject *, int) { return 2; };
    ZAbstractDeclarativeData::destroyed = [](ZAbstractDeclarativeData *, ZObject *) {
        declarativeLog.events.push_back("destroyed");
    };
    ZAbstractDeclarativeData::destroyed_zml1 = [](ZAbstractDeclarativeData *, ZObject *) {
        declarativeLog.events.push_back("destroyed zml1");
    };

    ZAbstractDeclarativeData data{};
    ZAbstractDeclarativeData oldData{};
    oldData.ownedByZml1 = true;
    Leaf parent;
    Sender *snd = new Sender;
    Sender *old = new Sender;
    ZObjectPrivate::get(snd)->declarativeData = &data;
    ZObjectPrivate::get(old)->declarativeData = &oldData;
    ASSERT_EQ(ZObjectPrivate::get(snd)->signalIndex("fired()"), 3);

    snd->setParent(&parent);
    snd->setParent(nullptr);
    snd->emitFired();   // no connection, but the hook says connected
    snd->emitValue(1);  // neither
    EXPECT_EQ(snd->receivers(SIGNAL(fired())), 2);
    EXPECT_EQ(snd->receivers(SIGNAL(valueChanged(int))), 0);
    delete snd;
    delete old;

    ZAbstractDeclarativeData::parentChanged = nullptr;
    ZAbstractDeclarativeData::signalEmitted = nullptr;
    ZAbstractDeclarativeData::isSignalConnected = nullptr;
    ZAbstractDeclarativeData::receivers = nullptr;
    ZAbstractDeclarativeData::destroyed = nullptr;
    ZAbstractDeclarativeData::destroyed_zml1 = nullptr;
    EXPECT_EQ(declarativeLog.events,
              (std::vector<std::string>{ "parent", "unparent", "emitted 3", "destroyed", "destroyed zml1" }));
}

namespace {

// Posted events travel only through an application object.
class ZObjectEmissionThreads : public CoreApplicationFixture
{
protected:
    // Events waiting for o in its thread's queue.
    static int queuedFor(ZObject *o)
    {
        ZThreadData *data = ZObjectPrivate::get(o)->loadThreadData();
        ZMutexLocker locker(&data->postEventList.mutex);
        int n = 0;
        for (const ZPostEvent &pe : data->postEventList.entries)
            n += pe.event && pe.receiver == o;
        return n;
    }
};

} // namespace

TEST_F(ZObjectEmissionThreads, SenderDeletedWhileABlockingEmissionWaitsEndsTheEmission)
{
    ReceiverThread rt; // delivers only when drained
    Target *sender = new Target;
    ZObject::connect(sender, SIGNAL(ping(int)), rt.target, SLOT(onPing(int)), Zo::BlockingQueuedConnection);
    std::atomic<int> laterCalls{ 0 };
    ZObject::connect(sender, &Target::ping, [&laterCalls](int) { ++laterCalls; });
    std::atomic<bool> returned{ false };
    std::thread emitter([&] {
        sender->ping(3);
        returned = true;
    });
    // Once the call is queued the emitter waits with the sender's lock released.
    const bool queued = ZoTest::waitUntil([&] { return queuedFor(rt.target) == 1; });
    if (!queued) {
        rt.drain();
        emitter.join();
        delete sender;
        FAIL() << "the blocking call was never queued";
    }
    EXPECT_FALSE(returned.load());
    delete sender;
    rt.drain();
    emitter.join();
    EXPECT_EQ(rt.target->values, std::vector<int>{ 3 });
    // The sender died during the emission: the connection after it is not called.
    EXPECT_EQ(laterCalls.load(), 0);
}

TEST_F(ZObjectEmissionThreads, ReceiverDyingInItsThreadNotifiesTheSenderInTheSendersThread)
{
    Sender sender;
    ReceiverThread rt;
    ZObject::connect(&sender, SIGNAL(valueChanged(int)), rt.target, SLOT(onPing(int)));
    sender.notifications.clear();
    rt.stop(); // the receiver dies in its own thread
    // Nothing ran in the dying receiver's thread: the sender could have been dying in ours.
    EXPECT_TRUE(sender.notifications.isEmpty());
    EXPECT_EQ(queuedFor(&sender), 1);
    ZCoreApplication::sendPostedEvents();
    EXPECT_EQ(sender.notifications, ZStringList{ ZString::fromLatin1("-valueChanged(int)") });
}

// Receivers are read once when an emission begins; a slot that moves a later receiver to
// another thread must still turn its delivery into a posted call. 70 receivers reach past
// the ones whose thread is read up front.
TEST_F(ZObjectEmissionThreads, ReceiverMovedAwayByAnEarlierSlotIsPostedNotCalled)
{
    struct Case
    {
        int receivers;
        int moved;
    };
    for (const Case &tc : { Case{ 3, 2 }, Case{ 70, 1 }, Case{ 70, 68 } }) {
        SCOPED_TRACE(tc.moved);
        Sender snd;
        std::vector<std::unique_ptr<Receiver>> rcv;
        std::vector<int> order;
        for (int i = 0; i < tc.receivers; ++i) {
            rcv.push_back(std::make_unique<Receiver>());
            ZObject::connect(&snd, &Sender::fired, rcv.back().get(), &Receiver::onFired);
            rcv.back()->onFiredHook = [&order, i] { order.push_back(i); };
        }
        ZThreadData *here = ZThreadData::current();
        ZThreadData *none = new ZThreadData(0);
        Receiver *moved = rcv[size_t(tc.moved)].get();
        rcv[0]->onFiredHook = [&] {
            order.push_back(0);
            ZObjectPrivate::get(moved)->moveToThreadData(nullptr, none);
        };
        snd.emitFired();
        std::vector<int> expected;
        for (int i = 0; i < tc.receivers; ++i) {
            if (i != tc.moved)
                expected.push_back(i);
        }
        EXPECT_EQ(order, expected);
        EXPECT_EQ(moved->firedCount, 0);

        // The posted call comes along when the receiver comes back.
        ZObjectPrivate::get(moved)->moveToThreadData(nullptr, here);
        ZCoreApplication::sendPostedEvents();
        EXPECT_EQ(moved->firedCount, 1);
    }
}
