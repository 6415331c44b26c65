// Calling methods and constructors by name.

#include "metastringtable.h"
#include "shared/coreapplicationfixture.h"
#include "receiverthread.h"
#include "warningcapture.h"

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/ztranslator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>

namespace {

// Queued calls travel only through an application object.
class ZMetaObjectInvoke : public CoreApplicationFixture
{
};

} // namespace

TEST_F(ZMetaObjectInvoke, DirectCallsByName)
{
    Target t;
    int sum = 0;
    EXPECT_TRUE(ZMetaObject::invokeMethod(&t, "add", Zo::DirectConnection, Z_RETURN_ARG(int, sum),
                                          Z_ARG(int, 2), Z_ARG(int, 3)));
    EXPECT_EQ(sum, 5);

    // Stored as taking ZString; found through the normalised signature.
    const ZString label = ZString::fromLatin1("hello");
    EXPECT_TRUE(ZMetaObject::invokeMethod(&t, "setLabel", Z_ARG(const ZString &, label)));
    EXPECT_EQ(t.m_text, label);

    // Surplus arguments are ignored by the callee.
    EXPECT_TRUE(ZMetaObject::invokeMethod(&t, "one", Z_ARG(int, 4)));
    EXPECT_TRUE(t.metaObject()->method(t.metaObject()->indexOfMethod("one(int)"))
                    .invoke(&t, Z_ARG(int, 6), Z_ARG(int, 99)));
    EXPECT_EQ(t.values, (std::vector<int>{ 4, 6 }));

    ZString doubled;
    EXPECT_TRUE(ZMetaObject::invokeMethod(&t, "twice", Z_RETURN_ARG(ZString, doubled),
                                          Z_ARG(ZString, ZString::fromLatin1("ab"))));
    EXPECT_EQ(doubled, ZString::fromLatin1("abab"));
}

TEST_F(ZMetaObjectInvoke, RefusedCalls)
{
    Target t;
    const ZMetaMethod one = t.metaObject()->method(t.metaObject()->indexOfMethod("one(int)"));
    int i = 0;
    double d = 0;
    struct Case { const char *what; std::function<bool()> call; const char *warning; };
    const Case cases[] = {
        { "null object", [&] { return ZMetaObject::invokeMethod(nullptr, "one", Z_ARG(int, 1)); }, nullptr },
        { "empty name", [&] { return ZMetaObject::invokeMethod(&t, "", Z_ARG(int, 1)); }, nullptr },
        { "unknown method", [&] { return ZMetaObject::invokeMethod(&t, "nope", Z_ARG(int, 1), Z_ARG(double, d)); },
          "ZMetaObject::invokeMethod: No such method Target::nope(int,double)" },
        { "wrong argument type", [&] { return ZMetaObject::invokeMethod(&t, "one", Z_ARG(double, d)); },
          "ZMetaObject::invokeMethod: No such method Target::one(double)" },
        { "too few arguments", [&] { return one.invoke(&t); }, nullptr },
        { "incompatible result", [&] {
              return ZMetaObject::invokeMethod(&t, "add", Z_RETURN_ARG(double, d), Z_ARG(int, 1), Z_ARG(int, 2));
          }, nullptr },
        { "invalid method", [&] { return ZMetaMethod().invoke(&t, Z_ARG(int, i)); }, nullptr },
    };
    for (const Case &c : cases) {
        WarningCapture warnings;
        EXPECT_FALSE(c.call()) << c.what;
        if (c.warning) {
            ASSERT_EQ(warnings.all().size(), 1u) << c.what;
            EXPECT_EQ(warnings.all()[0], c.warning) << c.what;
        } else {
            EXPECT_TRUE(warnings.all().empty()) << c.what;
        }
    }
    EXPECT_TRUE(t.values.empty());
    EXPECT_EQ(d, 0.0);
}

TEST_F(ZMetaObjectInvoke, AcrossThreads)
{
    ReceiverThread rt(true);
    int sum = 0;
    {
        WarningCapture warnings;
        EXPECT_FALSE(ZMetaObject::invokeMethod(rt.target, "add", Zo::QueuedConnection, Z_RETURN_ARG(int, sum),
                                               Z_ARG(int, 1), Z_ARG(int, 2)));
        ASSERT_EQ(warnings.all().size(), 1u);
        EXPECT_EQ(warnings.all()[0],
                  "ZMetaMethod::invoke: Unable to invoke methods with return values in queued connections");
    }
    // Blocking: the callee writes the result before invoke returns.
    EXPECT_TRUE(ZMetaObject::invokeMethod(rt.target, "add", Zo::BlockingQueuedConnection,
                                          Z_RETURN_ARG(int, sum), Z_ARG(int, 20), Z_ARG(int, 22)));
    EXPECT_EQ(sum, 42);

    // Queued: the argument is copied, so the caller's may change at once.
    ZString label = ZString::fromLatin1("first");
    EXPECT_TRUE(ZMetaObject::invokeMethod(rt.target, "setLabel", Z_ARG(ZString, label)));
    label = ZString::fromLatin1("changed");
    rt.drain();
    EXPECT_EQ(rt.target->m_text, ZString::fromLatin1("first"));
    EXPECT_EQ(rt.target->calls, 1);
}

TEST_F(ZMetaObjectInvoke, QueuedArgumentTypesMustBeRegistered)
{
    ReceiverThread rt;
    Unqueueable o;
    OnRequest r;
    r.tag = 12;
    const bool onRequestKnown = ZMetaType::type("OnRequest") != 0;
    ASSERT_FALSE(onRequestKnown); // nothing asked for its id yet
    struct Case { const char *method; const char *type; };
    for (const Case c : { Case{ "takeOpaque", "Unqueueable" }, Case{ "takeOnRequest", "OnRequest" } }) {
        WarningCapture warnings;
        const bool ok = std::strcmp(c.method, "takeOpaque") == 0
            ? ZMetaObject::invokeMethod(rt.target, c.method, Zo::QueuedConnection, Z_ARG(Unqueueable, o))
            : ZMetaObject::invokeMethod(rt.target, c.method, Zo::QueuedConnection, Z_ARG(OnRequest, r));
        EXPECT_FALSE(ok) << c.method;
        ASSERT_EQ(warnings.all().size(), 1u) << c.method;
        EXPECT_EQ(warnings.all()[0],
                  std::string("ZMetaMethod::invoke: Unable to handle unregistered datatype '") + c.type + "'");
    }
    // Once registered, the same call goes through with a copy.
    zRegisterMetaType<OnRequest>("OnRequest");
    EXPECT_TRUE(ZMetaObject::invokeMethod(rt.target, "takeOnRequest", Zo::QueuedConnection, Z_ARG(OnRequest, r)));
    r.tag = 0;
    rt.drain();
    EXPECT_EQ(rt.target->lastTag, 12);
    EXPECT_EQ(rt.target->calls, 1);
}

TEST_F(ZMetaObjectInvoke, RefusedQueuedCallLeavesNoCopyOfItsGoodArguments)
{
    zRegisterMetaType<CopyCounter>("CopyCounter");
    ReceiverThread rt;
    const int aliveBefore = CopyCounter::alive.load();
    const int copiesBefore = CopyCounter::copies.load();
    {
        const CopyCounter c(5);
        Unqueueable o;
        WarningCapture warnings;
        // The first argument is queueable, the second is not: nothing may be posted or kept.
        EXPECT_FALSE(ZMetaObject::invokeMethod(rt.target, "takeCountedAndOpaque", Zo::QueuedConnection,
                                               Z_ARG(CopyCounter, c), Z_ARG(Unqueueable, o)));
        ASSERT_EQ(warnings.all().size(), 1u);
        EXPECT_EQ(warnings.all()[0], "ZMetaMethod::invoke: Unable to handle unregistered datatype 'Unqueueable'");
    }
    rt.drain();
    EXPECT_EQ(rt.target->calls, 0);
    EXPECT_EQ(CopyCounter::alive.load(), aliveBefore);
    EXPECT_EQ(CopyCounter::copies.load(), copiesBefore);
}

TEST_F(ZMetaObjectInvoke, SameThreadAutoRunsAtOnceAndBlockingWarns)
{
    Target t;
    EXPECT_TRUE(ZMetaObject::invokeMethod(&t, "one", Z_ARG(int, 3)));
    EXPECT_EQ(t.values, std::vector<int>{ 3 });

    WarningCapture warnings;
    EXPECT_FALSE(ZMetaObject::invokeMethod(&t, "one", Zo::BlockingQueuedConnection, Z_ARG(int, 4)));
    ASSERT_EQ(warnings.all().size(), 1u);
    char expected[160];
    std::snprintf(expected, sizeof expected,
                  "ZMetaMethod::invoke: Dead lock detected in BlockingQueuedConnection: Receiver is Target(%p)",
                  static_cast<void *>(&t));
    EXPECT_EQ(warnings.all()[0], expected);
    EXPECT_EQ(t.values, std::vector<int>{ 3 });

    // Queued to the own thread: runs when the thread delivers its posted events.
    EXPECT_TRUE(ZMetaObject::invokeMethod(&t, "one", Zo::QueuedConnection, Z_ARG(int, 5)));
    EXPECT_EQ(t.values, std::vector<int>{ 3 });
    ZCoreApplication::sendPostedEvents();
    EXPECT_EQ(t.values, (std::vector<int>{ 3, 5 }));
}

TEST_F(ZMetaObjectInvoke, NewInstance)
{
    std::unique_ptr<ZObject> item(Shop::Item::staticMetaObject.newInstance(Z_ARG(int, 17)));
    ASSERT_TRUE(item);
    EXPECT_EQ(static_cast<Shop::Item *>(item.get())->price, 17);

    const ZString text = ZString::fromLatin1("made");
    std::unique_ptr<ZObject> target(
        Target::staticMetaObject.newInstance(Z_ARG(int, 4), Z_ARG(const ZString &, text)));
    ASSERT_TRUE(target);
    EXPECT_EQ(static_cast<Target *>(target.get())->m_number, 4);
    EXPECT_EQ(static_cast<Target *>(target.get())->m_text, text);

    EXPECT_EQ(Shop::Item::staticMetaObject.newInstance(Z_ARG(double, 1.0)), nullptr);
    EXPECT_EQ(Shop::Item::staticMetaObject.newInstance(), nullptr);
}

namespace {

int tailCalls = 0;
void tailCall(ZObject *, ZMetaObject::Call c, int id, void **)
{
    if (c == ZMetaObject::CallInvoke && id == 0)
        ++tailCalls;
}

// A base class with 70000 methods (never read one by one) and a class with one slot.
const uint hugeData[] = { 7, 0, 0, 0, 70000, 14, 0, 0, 0, 0, 0, 0, 0, 0 };
const uint tailData[] = { 7, 0, 0, 0, 1, 14, 0, 0, 0, 0, 0, 0, 0, 0,
                          1, 0, 19, 2, 0x0a,
                          43 };

const ZMetaObject &tailRecord()
{
    static const StringTable hugeStrings{ "Huge" };
    static const StringTable tailStrings{ "Tail", "run", "" };
    static const ZMetaObject huge = { { &ZObject::staticMetaObject, hugeStrings.headers, hugeData, nullptr,
                                        nullptr, nullptr } };
    static const ZMetaObject tail = { { &huge, tailStrings.headers, tailData, tailCall, nullptr, nullptr } };
    return tail;
}

class TailObject : public ZObject
{
public:
    const ZMetaObject *metaObject() const override { return &tailRecord(); }
};

} // namespace

// A queued call stores the method's offset and index in 16 bits each; past 65535 it would
// run another method, so it is refused.
TEST_F(ZMetaObjectInvoke, MethodIndexBeyondSixteenBitsIsNotQueued)
{
    TailObject o;
    const ZMetaMethod run = tailRecord().method(tailRecord().methodOffset());
    ASSERT_EQ(run.methodSignature(), ZByteArray("run()"));
    ASSERT_GT(tailRecord().methodOffset(), 65535);

    tailCalls = 0;
    EXPECT_TRUE(run.invoke(&o, Zo::DirectConnection));
    EXPECT_EQ(tailCalls, 1);

    WarningCapture warnings;
    EXPECT_FALSE(run.invoke(&o, Zo::QueuedConnection));
    ASSERT_EQ(warnings.all().size(), 1u);
    char expected[160];
    std::snprintf(expected, sizeof expected,
                  "ZMetaMethod::invoke: Unable to invoke Tail::run() across threads: method index %d is beyond 65535",
                  ZObject::staticMetaObject.methodCount() + 70000);
    EXPECT_EQ(warnings.all()[0], expected);
    ZCoreApplication::sendPostedEvents();
    EXPECT_EQ(tailCalls, 1);
}

namespace {

// Answers only in the Target context, so the context that tr passes shows.
class ContextTranslator : public ZTranslator
{
public:
    ZString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int) const override
    {
        if (std::strcmp(context, "Target") != 0)
            return ZString();
        return ZString::fromUtf8(sourceText) + ZString::fromLatin1("/")
            + ZString::fromUtf8(disambiguation ? disambiguation : "-");
    }
    bool isEmpty() const override { return false; }
};

class ZMetaObjectTr : public CoreApplicationFixture
{
};

} // namespace

TEST_F(ZMetaObjectTr, TranslatesInTheContextOfTheClassName)
{
    EXPECT_EQ(Target::staticMetaObject.tr("%n files", nullptr, 3), ZString::fromLatin1("3 files"));
    ContextTranslator translator;
    ZCoreApplication::installTranslator(&translator);
    EXPECT_EQ(Target::staticMetaObject.tr("open", "verb"), ZString::fromLatin1("open/verb"));
    EXPECT_EQ(Target::staticMetaObject.trUtf8("open"), ZString::fromLatin1("open/-"));
    EXPECT_EQ(Shop::Item::staticMetaObject.tr("open"), ZString::fromLatin1("open"));
    ZCoreApplication::removeTranslator(&translator);
}
