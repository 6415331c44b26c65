#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreapplication_p.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zeventqueue_p.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/ztranslator.h"
#include "corelib/thread/zrunnable.h"
#include "corelib/thread/zthread_p.h"
#include "corelib/thread/zthreadpool.h"

#include "shared/coreapplicationfixture.h"
#include "warningcapture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// Counts the events of one type that reach the watched objects.
class TypeCounter : public ZObject
{
public:
    explicit TypeCounter(ZEvent::Type t) : type(t) {}
    bool eventFilter(ZObject *, ZEvent *e) override
    {
        if (e->type() == type)
            ++count;
        return false;
    }
    ZEvent::Type type;
    int count = 0;
};

// Answers from a fixed table; empty when the table is.
class TableTranslator : public ZTranslator
{
public:
    TableTranslator() = default;
    explicit TableTranslator(std::map<std::string, std::string> t) : table(std::move(t)) {}
    ZString translate(const char *, const char *sourceText, const char *, int) const override
    {
        ++asked;
        auto it = table.find(sourceText);
        return it == table.end() ? ZString() : ZString::fromUtf8(it->second.c_str());
    }
    bool isEmpty() const override { return table.empty(); }
    std::map<std::string, std::string> table;
    mutable int asked = 0;
};

std::vector<std::string> toStd(const ZStringList &list)
{
    std::vector<std::string> out;
    for (const ZString &s : list)
        out.push_back(s.toStdString());
    return out;
}

class ZCoreApplicationTest : public CoreApplicationFixture
{
protected:
    void TearDown() override
    {
        CoreApplicationFixture::TearDown();
        // Identity is process-wide: leave none behind for the next test.
        ZCoreApplication::setApplicationName(ZString());
        ZCoreApplication::setApplicationVersion(ZString());
        ZCoreApplication::setOrganizationName(ZString());
        ZCoreApplication::setOrganizationDomain(ZString());
    }
};

// Tests that construct their own application object.
class ZCoreApplicationLifeTest : public CoreApplicationFixture
{
protected:
    void SetUp() override {}
};

} // namespace

TEST_F(ZCoreApplicationLifeTest, CommandLineDropsOnlyTheDebuggerOption)
{
    struct Case
    {
        const char *name;
        std::vector<const char *> args; // after the program name
        std::vector<std::string> kept;  // program name included
        const char *debuggerValue;
    };
    const Case cases[] = {
        {"value after '='", {"-zmljsdebugger=port:1234", "file"}, {"prog", "file"}, "port:1234"},
        {"two dashes, value next", {"a", "--zmljsdebugger", "port:5", "b"}, {"prog", "a", "b"}, "port:5"},
        {"option last stays", {"x", "-zmljsdebugger"}, {"prog", "x", "-zmljsdebugger"}, ""},
        {"other options stay in place", {"-platform", "minimal", "--style=x"}, {"prog", "-platform", "minimal", "--style=x"}, ""},
        {"no arguments", {}, {"prog"}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> storage{"prog"};
        for (const char *a : c.args)
            storage.push_back(a);
        std::vector<char *> args;
        for (std::string &s : storage)
            args.push_back(&s[0]);
        args.push_back(nullptr);
        int count = int(storage.size());
        {
            ZCoreApplication::setEventDispatcher(new CountingDispatcher);
            ZCoreApplication a(count, args.data());
            EXPECT_EQ(count, int(c.kept.size()));
            EXPECT_EQ(args[size_t(count)], nullptr);
            EXPECT_EQ(toStd(ZCoreApplication::arguments()), c.kept);
            EXPECT_EQ(static_cast<ZCoreApplicationPrivate *>(ZObjectPrivate::get(&a))->zmljsDebugArgumentsString()
                          .toStdString(),
                      c.debuggerValue);
        }
    }
}

TEST_F(ZCoreApplicationLifeTest, EmptyCommandLineGivesNoArguments)
{
    int zero = 0;
    ZCoreApplication::setEventDispatcher(new CountingDispatcher);
    {
        ZCoreApplication a(zero, argv);
        EXPECT_TRUE(ZCoreApplication::arguments().isEmpty());
        EXPECT_TRUE(ZCoreApplication::applicationName().isEmpty());
    }
    int one = 1;
    ZCoreApplication::setEventDispatcher(new CountingDispatcher);
    ZCoreApplication b(one, nullptr);
    EXPECT_EQ(one, 0);
    EXPECT_TRUE(ZCoreApplication::arguments().isEmpty());
}

TEST_F(ZCoreApplicationLifeTest, LifeCycleStatesAndDispatcher)
{
    WarningCapture warnings;
    EXPECT_EQ(ZCoreApplication::instance(), nullptr);
    EXPECT_TRUE(ZCoreApplication::startingUp());
    EXPECT_TRUE(ZCoreApplication::arguments().isEmpty());
    EXPECT_TRUE(ZCoreApplication::applicationFilePath().isNull());
    EXPECT_TRUE(ZCoreApplication::applicationDirPath().isNull());
    EXPECT_FALSE(ZCoreApplication::installTranslator(nullptr));
    TableTranslator t;
    EXPECT_FALSE(ZCoreApplication::installTranslator(&t));
    EXPECT_EQ(warnings.all(),
              (std::vector<std::string>{"ZCoreApplication::arguments: Please instantiate the ZApplication object first",
                                        "ZCoreApplication::applicationFilePath: Please instantiate the ZApplication object first",
                                        "ZCoreApplication::applicationDirPath: Please instantiate the ZApplication object first",
                                        "ZApplication::installTranslator: Please instantiate the ZApplication object first"}));

    // No application object: nothing is delivered.
    TypeCounter receiver(ZEvent::User);
    ZObject target;
    target.installEventFilter(&receiver);
    ZEvent e(ZEvent::User);
    EXPECT_FALSE(ZCoreApplication::sendEvent(&target, &e));
    EXPECT_EQ(receiver.count, 0);

    int closingDownAtDeletion = -1;
    createApplication();
    dispatcher->closingDownAtDestruction = &closingDownAtDeletion;
    EXPECT_EQ(ZCoreApplication::instance(), app.get());
    EXPECT_FALSE(ZCoreApplication::startingUp());
    EXPECT_FALSE(ZCoreApplication::closingDown());
    EXPECT_EQ(ZCoreApplication::eventDispatcher(), dispatcher);
    EXPECT_EQ(dispatcher->parent(), app.get());
    EXPECT_EQ(dispatcher->startingUpCalls, 1);
    ZCoreApplication::sendEvent(&target, &e);
    EXPECT_EQ(receiver.count, 1);
    EXPECT_EQ(ZCoreApplication::applicationPid(), zint64(getpid()));

    app.reset();
    EXPECT_EQ(closingDownAtDeletion, 1);
    EXPECT_EQ(ZCoreApplication::instance(), nullptr);
    EXPECT_EQ(ZCoreApplication::eventDispatcher(), nullptr);
    EXPECT_TRUE(ZCoreApplication::closingDown());
    EXPECT_TRUE(ZCoreApplication::startingUp());
}

TEST_F(ZCoreApplicationLifeTest, NothingIsDeliveredFromTheStartOfDestruction)
{
    createApplication();
    // Destroyed with the application's children, after the object stopped being one.
    struct Child : ZObject
    {
        Child(ZObject *parent, TypeCounter *c, bool *d, bool *i) : ZObject(parent), counter(c), delivered(d), instanceSeen(i) {}
        ~Child() override
        {
            ZObject probe;
            probe.installEventFilter(counter);
            ZEvent e(ZEvent::User);
            *delivered = ZCoreApplication::sendEvent(&probe, &e);
            *instanceSeen = ZCoreApplication::instance() != nullptr;
        }
        TypeCounter *counter;
        bool *delivered, *instanceSeen;
    };
    TypeCounter counter(ZEvent::User);
    bool delivered = true, instanceSeen = true;
    new Child(app.get(), &counter, &delivered, &instanceSeen);
    app.reset();
    EXPECT_FALSE(delivered);
    EXPECT_FALSE(instanceSeen);
    EXPECT_EQ(counter.count, 0);
}

TEST_F(ZCoreApplicationLifeTest, PostedEventsLeftAtDestructionAreFreedUndelivered)
{
    createApplication();
    struct Flagged : ZEvent
    {
        explicit Flagged(bool *f) : ZEvent(ZEvent::User), flag(f) {}
        ~Flagged() override { *flag = true; }
        bool *flag;
    };
    TypeCounter counter(ZEvent::User);
    ZObject target;
    target.installEventFilter(&counter);
    bool freed = false;
    ZCoreApplication::postEvent(&target, new Flagged(&freed));
    EXPECT_EQ(ZObjectPrivate::get(&target)->postedEvents, 1);
    app.reset();
    EXPECT_TRUE(freed);
    EXPECT_EQ(counter.count, 0);
    EXPECT_EQ(ZObjectPrivate::get(&target)->postedEvents, 0);
    EXPECT_EQ(zGlobalPostedEventsCount(), 0u);
}

TEST_F(ZCoreApplicationTest, IdentitySettersEmitOnlyOnChange)
{
    struct Case
    {
        const char *name;
        void (*set)(const ZString &);
        ZString (*get)();
        void (ZCoreApplication::*changed)();
    };
    const Case cases[] = {
        {"applicationName", &ZCoreApplication::setApplicationName, &ZCoreApplication::applicationName,
         &ZCoreApplication::applicationNameChanged},
        {"applicationVersion", &ZCoreApplication::setApplicationVersion, &ZCoreApplication::applicationVersion,
         &ZCoreApplication::applicationVersionChanged},
        {"organizationName", &ZCoreApplication::setOrganizationName, &ZCoreApplication::organizationName,
         &ZCoreApplication::organizationNameChanged},
        {"organizationDomain", &ZCoreApplication::setOrganizationDomain, &ZCoreApplication::organizationDomain,
         &ZCoreApplication::organizationDomainChanged},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int emitted = 0;
        ZMetaObject::Connection conn = ZObject::connect(app.get(), c.changed, [&emitted] { ++emitted; });
        c.set(ZString(ZLatin1String("first")));
        EXPECT_EQ(emitted, 1);
        c.set(ZString(ZLatin1String("first")));
        EXPECT_EQ(emitted, 1);
        EXPECT_EQ(c.get().toStdString(), "first");
        c.set(ZString(ZLatin1String("second")));
        EXPECT_EQ(emitted, 2);
        ZObject::disconnect(conn);
    }
}

TEST_F(ZCoreApplicationLifeTest, IdentityWithoutApplicationAndNameFallback)
{
    // Set before the object exists: stored, nothing to emit to.
    ZCoreApplication::setOrganizationName(ZString(ZLatin1String("Org")));
    createApplication();
    EXPECT_EQ(ZCoreApplication::organizationName().toStdString(), "Org");
    // No name set: the program's base name, without folder or extension.
    EXPECT_EQ(ZCoreApplication::applicationName().toStdString(), "tst_app");
    EXPECT_EQ(zAppName().toStdString(), "tst_app");
    EXPECT_TRUE(zo_applicationName_noFallback().isEmpty());
    ZCoreApplication::setApplicationName(ZString(ZLatin1String("Named")));
    EXPECT_EQ(ZCoreApplication::applicationName().toStdString(), "Named");
    ZCoreApplication::setApplicationName(ZString());
    app.reset();
    EXPECT_TRUE(ZCoreApplication::applicationName().isEmpty());
    WarningCapture warnings;
    EXPECT_TRUE(zAppName().isNull());
    EXPECT_EQ(warnings.all(),
              (std::vector<std::string>{"ZApplication::zAppName: Please instantiate the ZApplication object first"}));
    ZCoreApplication::setOrganizationName(ZString());
}

TEST_F(ZCoreApplicationTest, AttributesAreBitsWithOneSetAtStart)
{
    EXPECT_TRUE(ZCoreApplication::testAttribute(Zo::AA_SynthesizeMouseForUnhandledTouchEvents));
    const Zo::ApplicationAttribute attrs[] = {Zo::AA_ImmediateWidgetCreation, Zo::AA_X11InitThreads,
                                              Zo::AA_UseOpenGLES};
    for (Zo::ApplicationAttribute a : attrs) {
        EXPECT_FALSE(ZCoreApplication::testAttribute(a));
        ZCoreApplication::setAttribute(a);
        EXPECT_TRUE(ZCoreApplication::testAttribute(a));
        EXPECT_TRUE(ZCoreApplicationPrivate::testAttribute(uint(a)));
        EXPECT_TRUE(ZCoreApplication::testAttribute(Zo::AA_SynthesizeMouseForUnhandledTouchEvents));
        ZCoreApplication::setAttribute(a, false);
        EXPECT_FALSE(ZCoreApplication::testAttribute(a));
    }
}

TEST_F(ZCoreApplicationTest, FilePathComesFromTheSystemAndFollowsArgv0)
{
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    exe[n] = 0;
    const std::string real(exe);
    EXPECT_EQ(ZCoreApplication::applicationFilePath().toStdString(), real);
    EXPECT_EQ(ZCoreApplication::applicationDirPath().toStdString(), real.substr(0, real.rfind('/')));

    // A cached path holds while argv[0] stays the same...
    ZCoreApplicationPrivate::setApplicationFilePath(ZString(ZLatin1String("/elsewhere/app")));
    EXPECT_EQ(ZCoreApplication::applicationFilePath().toStdString(), "/elsewhere/app");
    // ...and is computed again once argv[0] says something else.
    char other[] = "renamed";
    argv[0] = other;
    EXPECT_EQ(ZCoreApplication::applicationFilePath().toStdString(), real);
    argv[0] = arg0;
    ZCoreApplication::applicationFilePath();
}

namespace {
std::vector<std::string> routineLog;
std::vector<std::string> postLog;
bool sawStartingUp = false;
bool sawInstance = false;
void preA()
{
    routineLog.push_back("preA");
    sawStartingUp = ZCoreApplication::startingUp();
    sawInstance = ZCoreApplication::instance() != nullptr;
}
void preB() { routineLog.push_back("preB"); }
void postA() { postLog.push_back("postA"); }
void postB() { postLog.push_back("postB"); }
void postLate() { postLog.push_back("postLate"); }
void postAddsLate() { postLog.push_back("postAddsLate"); zAddPostRoutine(&postLate); }
} // namespace

TEST_F(ZCoreApplicationLifeTest, PreRoutinesRunForEveryApplicationObject)
{
    routineLog.clear();
    zAddPreRoutine(&preA); // stays registered for the rest of the process
    EXPECT_TRUE(routineLog.empty());
    createApplication();
    EXPECT_EQ(routineLog, (std::vector<std::string>{"preA"}));
    EXPECT_TRUE(sawStartingUp);
    EXPECT_TRUE(sawInstance);
    // Registered while an application object exists: runs at once, and again later.
    zAddPreRoutine(&preB);
    EXPECT_EQ(routineLog, (std::vector<std::string>{"preA", "preB"}));
    app.reset();
    createApplication();
    EXPECT_EQ(routineLog, (std::vector<std::string>{"preA", "preB", "preB", "preA"}));
}

TEST_F(ZCoreApplicationLifeTest, PostRoutinesRunNewestFirstOnceAtDestruction)
{
    createApplication();
    postLog.clear();
    zAddPostRoutine(&postA);
    zAddPostRoutine(&postB);
    zAddPostRoutine(&postAddsLate);
    zAddPostRoutine(&postLate);
    zAddPostRoutine(&postLate);
    zRemovePostRoutine(&postLate); // every occurrence
    EXPECT_TRUE(postLog.empty());
    app.reset();
    EXPECT_EQ(postLog, (std::vector<std::string>{"postAddsLate", "postLate", "postB", "postA"}));
    postLog.clear();
    createApplication();
    app.reset();
    EXPECT_TRUE(postLog.empty());
}

TEST_F(ZCoreApplicationTest, TranslatorsAskedNewestFirstAndAnnounced)
{
    TypeCounter changes(ZEvent::LanguageChange);
    app->installEventFilter(&changes);

    TableTranslator empty;
    EXPECT_TRUE(ZCoreApplication::installTranslator(&empty));
    EXPECT_EQ(changes.count, 0);

    TableTranslator older(std::map<std::string, std::string>{{"Open", "Ouvrir"}, {"Save", "Enregistrer"}});
    TableTranslator newer(std::map<std::string, std::string>{{"Open", "Öffnen"}});
    EXPECT_TRUE(ZCoreApplication::installTranslator(&older));
    EXPECT_TRUE(ZCoreApplication::installTranslator(&newer));
    EXPECT_EQ(changes.count, 2);
    EXPECT_EQ(ZCoreApplication::translate("ctx", "Open").toStdString(), "Öffnen");
    EXPECT_EQ(ZCoreApplication::translate("ctx", "Save").toStdString(), "Enregistrer");
    EXPECT_EQ(ZCoreApplication::translate("ctx", "Quit").toStdString(), "Quit");
    EXPECT_TRUE(ZCoreApplication::translate("ctx", nullptr).isNull());
    EXPECT_EQ(zoTrId("Save").toStdString(), "Enregistrer");

    // Twice installed, once removed: both entries go, one announcement.
    EXPECT_TRUE(ZCoreApplication::installTranslator(&newer));
    EXPECT_EQ(changes.count, 3);
    EXPECT_TRUE(ZCoreApplicationPrivate::isTranslatorInstalled(&newer));
    EXPECT_TRUE(ZCoreApplication::removeTranslator(&newer));
    EXPECT_EQ(changes.count, 4);
    EXPECT_FALSE(ZCoreApplicationPrivate::isTranslatorInstalled(&newer));
    EXPECT_EQ(ZCoreApplication::translate("ctx", "Open").toStdString(), "Ouvrir");
    EXPECT_FALSE(ZCoreApplication::removeTranslator(&newer));
    EXPECT_FALSE(ZCoreApplication::removeTranslator(nullptr));
    EXPECT_EQ(changes.count, 4);

    // A deleted translator leaves the list and is never asked again.
    TableTranslator *temporary = new TableTranslator(std::map<std::string, std::string>{{"Save", "Speichern"}});
    ZCoreApplication::installTranslator(temporary);
    EXPECT_EQ(ZCoreApplication::translate("ctx", "Save").toStdString(), "Speichern");
    delete temporary;
    EXPECT_EQ(ZCoreApplication::translate("ctx", "Save").toStdString(), "Enregistrer");
    ZCoreApplication::removeTranslator(&older);
    ZCoreApplication::removeTranslator(&empty);
}

TEST_F(ZCoreApplicationTest, TranslateSubstitutesTheCountMarker)
{
    struct Case
    {
        const char *source;
        int n;
        const char *expected;
    };
    const Case cases[] = {
        {"%n files", 3, "3 files"},
        {"%Ln files, %n left", 3, "3 files, 3 left"},
        {"%n files", -1, "%n files"},
        {"100% done %", 3, "100% done %"},
        {"%1 and %n", 7, "%1 and 7"},
        {"%%n", 2, "%2"},
        {"%L", 2, "%L"},
        {"%n%n", 12, "1212"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(ZCoreApplication::translate("ctx", c.source, nullptr, c.n).toStdString(), c.expected);
    }
    // The count goes into the translation, not only into the source text.
    TableTranslator t(std::map<std::string, std::string>{{"%n file(s)", "%n Datei(en)"}});
    ZCoreApplication::installTranslator(&t);
    EXPECT_EQ(ZCoreApplication::translate("ctx", "%n file(s)", nullptr, 1).toStdString(), "1 Datei(en)");
    ZCoreApplication::removeTranslator(&t);
}

namespace {
// Sees every delivery and can merge events of its own type.
class RoutingApp : public ZCoreApplication
{
public:
    using ZCoreApplication::ZCoreApplication;
    bool notify(ZObject *receiver, ZEvent *event) override
    {
        if (event->type() == ZEvent::User)
            ++notified;
        return ZCoreApplication::notify(receiver, event);
    }
    bool compressEvent(ZEvent *event, ZObject *receiver, ZPostEventList *list) override
    {
        ++compressCalls;
        if (event->type() == ZEvent::User + 1) {
            delete event;
            return true;
        }
        return ZCoreApplication::compressEvent(event, receiver, list);
    }
    int notified = 0;
    int compressCalls = 0;
};
} // namespace

TEST_F(ZCoreApplicationLifeTest, SubclassNotifyAndCompressSeeEveryEvent)
{
    ZCoreApplication::setEventDispatcher(new CountingDispatcher);
    RoutingApp *routing = new RoutingApp(argc, argv);
    app.reset(routing);
    TypeCounter user(ZEvent::User), merged(ZEvent::Type(ZEvent::User + 1));
    ZObject target;
    target.installEventFilter(&user);
    target.installEventFilter(&merged);

    ZEvent e(ZEvent::User);
    ZCoreApplication::sendEvent(&target, &e);
    ZCoreApplication::postEvent(&target, new ZEvent(ZEvent::User));
    // Only a receiver that already has queued events is offered for merging.
    EXPECT_EQ(routing->compressCalls, 0);
    ZCoreApplication::postEvent(&target, new ZEvent(ZEvent::Type(ZEvent::User + 1)));
    ZCoreApplication::postEvent(&target, new ZEvent(ZEvent::Type(ZEvent::User + 1)));
    EXPECT_EQ(routing->compressCalls, 2);
    // The core merging still applies behind the override.
    ZCoreApplication::postEvent(&target, new ZEvent(ZEvent::Quit));
    ZCoreApplication::postEvent(&target, new ZEvent(ZEvent::Quit));
    EXPECT_EQ(ZObjectPrivate::get(&target)->postedEvents, 2);
    ZCoreApplication::sendPostedEvents();
    EXPECT_EQ(routing->notified, 2);
    EXPECT_EQ(user.count, 2);
    EXPECT_EQ(merged.count, 0);
}

TEST_F(ZCoreApplicationTest, ApplicationFiltersRunInInstallationOrderBeforeTheObjects)
{
    std::vector<std::string> log;
    struct Named : ZObject
    {
        Named(std::string n, std::vector<std::string> *l, bool c = false) : name(std::move(n)), log(l), claim(c) {}
        bool eventFilter(ZObject *, ZEvent *e) override
        {
            if (e->type() == ZEvent::User)
                log->push_back(name);
            return claim && e->type() == ZEvent::User;
        }
        std::string name;
        std::vector<std::string> *log;
        bool claim;
    };
    Named first("first", &log), second("second", &log), own("own", &log);
    app->installEventFilter(&first);
    app->installEventFilter(&second);
    ZObject target;
    target.installEventFilter(&own);
    ZEvent e(ZEvent::User);
    ZCoreApplication::sendEvent(&target, &e);
    EXPECT_EQ(log, (std::vector<std::string>{"second", "first", "own"}));

    log.clear();
    Named claimer("claimer", &log, true);
    app->installEventFilter(&claimer);
    EXPECT_TRUE(ZCoreApplication::sendEvent(&target, &e));
    EXPECT_EQ(log, (std::vector<std::string>{"claimer"}));
}

TEST_F(ZCoreApplicationTest, MetaObjectListsMembersInOrder)
{
    const ZMetaObject *mo = app->metaObject();
    EXPECT_STREQ(mo->className(), "ZCoreApplication");
    EXPECT_EQ(mo->superClass(), &ZObject::staticMetaObject);
    std::vector<std::string> methods;
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i)
        methods.push_back(mo->method(i).methodSignature().constData());
    EXPECT_EQ(methods, (std::vector<std::string>{"aboutToQuit()", "organizationNameChanged()",
                                                 "organizationDomainChanged()", "applicationNameChanged()",
                                                 "applicationVersionChanged()", "quit()"}));
    EXPECT_EQ(mo->method(mo->methodOffset() + 5).methodType(), ZMetaMethod::Slot);

    struct Prop
    {
        const char *name;
        const char *type;
        const char *notify;
    };
    const Prop props[] = {
        {"applicationName", "ZString", "applicationNameChanged()"},
        {"applicationVersion", "ZString", "applicationVersionChanged()"},
        {"organizationName", "ZString", "organizationNameChanged()"},
        {"organizationDomain", "ZString", "organizationDomainChanged()"},
        {"quitLockEnabled", "bool", nullptr},
    };
    ASSERT_EQ(mo->propertyCount() - mo->propertyOffset(), 5);
    EXPECT_EQ(mo->propertyOffset(), ZObject::staticMetaObject.propertyCount());
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(props[i].name);
        const ZMetaProperty p = mo->property(mo->propertyOffset() + i);
        EXPECT_STREQ(p.name(), props[i].name);
        EXPECT_STREQ(p.typeName(), props[i].type);
        EXPECT_TRUE(p.isWritable());
        if (props[i].notify)
            EXPECT_EQ(std::string(p.notifySignal().methodSignature().constData()), props[i].notify);
        else
            EXPECT_FALSE(p.hasNotifySignal());
    }

    // The accessors behind the table are the static ones.
    ZCoreApplication::setApplicationVersion(ZString(ZLatin1String("1.2")));
    ZString read;
    void *readArgs[] = { &read };
    app->zo_metacall(ZMetaObject::CallReadProperty, mo->propertyOffset() + 1, readArgs);
    EXPECT_EQ(read.toStdString(), "1.2");
    bool lock = false;
    void *writeArgs[] = { &lock };
    app->zo_metacall(ZMetaObject::CallWriteProperty, mo->propertyOffset() + 4, writeArgs);
    EXPECT_FALSE(ZCoreApplication::isQuitLockEnabled());
    ZCoreApplication::setQuitLockEnabled(true);

    EXPECT_STREQ(ZTranslator::staticMetaObject.className(), "ZTranslator");
    EXPECT_EQ(ZTranslator::staticMetaObject.methodCount(), ZObject::staticMetaObject.methodCount());
    EXPECT_EQ(ZTranslator::staticMetaObject.propertyCount(), ZObject::staticMetaObject.propertyCount());
}

TEST_F(ZCoreApplicationTest, NativeFiltersGoToTheMainThreadsDispatcher)
{
    struct Claiming : ZAbstractNativeEventFilter
    {
        bool handleNativeEvent(const ZByteArray &, void *, long *) override
        {
            ++seen;
            return true;
        }
        int seen = 0;
    } filter;
    long result = 0;
    app->installNativeEventFilter(nullptr);
    app->installNativeEventFilter(&filter);
    EXPECT_TRUE(dispatcher->filterNativeEvent(ZByteArray("msg"), nullptr, &result));
    EXPECT_EQ(filter.seen, 1);
    app->removeNativeEventFilter(&filter);
    EXPECT_FALSE(dispatcher->filterNativeEvent(ZByteArray("msg"), nullptr, &result));
    EXPECT_EQ(filter.seen, 1);
}

TEST_F(ZCoreApplicationLifeTest, ApplicationOutsideTheMainThreadOnlyWarns)
{
    std::vector<std::string> seen;
    bool hadDispatcher = false;
    std::thread other([&] {
        WarningCapture warnings;
        {
            int count = 1;
            ZCoreApplication a(count, argv);
            hadDispatcher = ZAbstractEventDispatcher::instance() != nullptr;
            seen = warnings.all();
        }
        ZThreadData::finishCurrentThread();
    });
    other.join();
    EXPECT_TRUE(hadDispatcher);
    EXPECT_EQ(seen, (std::vector<std::string>{"WARNING: ZApplication was not created in the main() thread."}));
}

TEST_F(ZCoreApplicationLifeTest, WithoutApplicationPostedEventsQueueUnmergedAndSweepsDropThem)
{
    TypeCounter quits(ZEvent::Quit);
    ZObject target;
    target.installEventFilter(&quits);
    ZCoreApplication::postEvent(&target, new ZEvent(ZEvent::Quit));
    ZCoreApplication::postEvent(&target, new ZEvent(ZEvent::Quit));
    EXPECT_EQ(ZObjectPrivate::get(&target)->postedEvents, 2);
    ZCoreApplication::sendPostedEvents();
    EXPECT_EQ(ZObjectPrivate::get(&target)->postedEvents, 0);
    EXPECT_EQ(quits.count, 0);

    // With an application object the same posts merge and arrive.
    createApplication();
    ZCoreApplication::postEvent(&target, new ZEvent(ZEvent::Quit));
    ZCoreApplication::postEvent(&target, new ZEvent(ZEvent::Quit));
    EXPECT_EQ(ZObjectPrivate::get(&target)->postedEvents, 1);
    ZCoreApplication::sendPostedEvents();
    EXPECT_EQ(quits.count, 1);
}

TEST_F(ZCoreApplicationLifeTest, DestructionWaitsForThePoolsWork)
{
    struct SlowTask : ZRunnable
    {
        explicit SlowTask(std::atomic<bool> *d) : done(d) {}
        void run() override
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            done->store(true);
        }
        std::atomic<bool> *done;
    };
    std::atomic<bool> done{false};
    createApplication();
    ZThreadPool::globalInstance()->start(new SlowTask(&done));
    app.reset();
    EXPECT_TRUE(done.load());
}
