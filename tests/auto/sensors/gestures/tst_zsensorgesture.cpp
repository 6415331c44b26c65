#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/plugin/zpluginloader.h"
#include "sensors/zsensorgesture.h"
#include "sensors/zsensorgesturemanager.h"
#include "shared/messagecapture.h"
#include "testrecognizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

ZString s(const char *text)
{
    return ZString::fromLatin1(text);
}

ZObject *otherStatic;
ZObject *otherInstance() { return otherStatic; }
// A block whose header declares no document: only the static list shows the plug-in.
const char *noMetaData()
{
    static const char block[64] = {};
    return block;
}

long count(const std::vector<std::string> &lines, const std::string &prefix)
{
    return std::count_if(lines.begin(), lines.end(), [&](const std::string &l) { return l.rfind(prefix, 0) == 0; });
}

} // namespace

// The registry is built once per process: this test comes first and sees it built.
TEST(SensorGestureRegistry, loadsPluginsOnceAndCreatesRecognizersOnFirstLookup)
{
    ZCoreApplication::setLibraryPaths(ZStringList() << s(ZO_TEST_SENSOR_PLUGIN_DIR));
    otherStatic = new ZObject; // a static plug-in of another interface
    zRegisterStaticPluginFunction({ otherInstance, noMetaData });

    ZoTest::WarningCapture warnings;
    ZSensorGestureManager manager;
    EXPECT_EQ(1, count(warnings.seen, "Could not load "));
    EXPECT_EQ(ZStringList() << s("test.shake") << s("test.twist"), manager.gestureIds());

    ZSensorGestureRecognizer *shake = ZSensorGestureManager::sensorGestureRecognizer(s("test.shake"));
    ASSERT_NE(nullptr, shake);
    EXPECT_EQ(s("test.shake"), shake->id());
    // The plug-in's second recognizer for the same id was refused.
    EXPECT_EQ(1, count(warnings.seen, "Ignoring recognizer  \"test.shake\" from plugin \"TestGestures\""));
    EXPECT_EQ(shake, ZSensorGestureManager::sensorGestureRecognizer(s("test.shake")));
    EXPECT_NE(nullptr, ZSensorGestureManager::sensorGestureRecognizer(s("test.twist")));
    EXPECT_EQ(nullptr, ZSensorGestureManager::sensorGestureRecognizer(s("no.such.id")));

    EXPECT_EQ(ZStringList() << s("detected(ZString)") << s("ping()") << s("counted(int)"),
              manager.recognizerSignals(s("test.shake")));
    EXPECT_TRUE(manager.recognizerSignals(s("no.such.id")).isEmpty());
}

TEST(SensorGestureRegistry, anIdRegistersOnce)
{
    ZSensorGestureManager manager;
    int announced = 0;
    ZObject::connect(&manager, &ZSensorGestureManager::newSensorGestureAvailable, [&] { ++announced; });
    ZObject parent;
    TestRecognizer *first = new TestRecognizer(s("app.once"), &parent);
    EXPECT_TRUE(manager.registerSensorGestureRecognizer(first));
    EXPECT_EQ(nullptr, first->parent()); // the registry holds it now
    EXPECT_FALSE(manager.registerSensorGestureRecognizer(new TestRecognizer(s("app.once"))));
    EXPECT_FALSE(manager.registerSensorGestureRecognizer(new TestRecognizer(s("test.twist"))));
    EXPECT_EQ(1, announced);
    EXPECT_EQ(first, ZSensorGestureManager::sensorGestureRecognizer(s("app.once")));
    EXPECT_TRUE(manager.gestureIds().contains(s("app.once")));
}

namespace {

// Application recognizers registered once for the relay tests.
TestRecognizer *appRecognizer(const char *id)
{
    if (auto *r = static_cast<TestRecognizer *>(ZSensorGestureManager::sensorGestureRecognizer(s(id))))
        return r;
    ZSensorGestureManager manager;
    auto *r = new TestRecognizer(s(id));
    EXPECT_TRUE(manager.registerSensorGestureRecognizer(r));
    return r;
}

} // namespace

TEST(SensorGesture, relaysTheSignalsOfItsValidIds)
{
    TestRecognizer *r = appRecognizer("app.relay");
    ZSensorGesture gesture(ZStringList() << s("unknown") << s("app.relay"));
    EXPECT_EQ(ZStringList() << s("app.relay"), gesture.validIds());
    EXPECT_EQ(ZStringList() << s("unknown"), gesture.invalidIds());
    EXPECT_EQ(ZStringList() << s("detected(ZString)") << s("ping()") << s("counted(int)"), gesture.gestureSignals());
    EXPECT_STREQ("ZSensorGesture", static_cast<ZObject &>(gesture).metaObject()->className());
    EXPECT_EQ(1, r->creates);

    GestureReceiver receiver;
    ASSERT_TRUE(ZObject::connect(&gesture, SIGNAL(ping()), &receiver, SLOT(onPing())));
    ASSERT_TRUE(ZObject::connect(&gesture, SIGNAL(counted(int)), &receiver, SLOT(onCounted(int))));
    ASSERT_TRUE(ZObject::connect(&gesture, SIGNAL(detected(ZString)), &receiver, SLOT(onDetected(ZString))));
    r->fire(1); // not started: nothing relayed
    EXPECT_EQ(0, receiver.pings);

    gesture.startDetection();
    gesture.startDetection(); // no second connection, no second start
    EXPECT_TRUE(gesture.isActive());
    r->fire(7);
    EXPECT_EQ(1, receiver.pings);
    EXPECT_EQ(7, receiver.lastCount);
    EXPECT_EQ(s("app.relay"), receiver.lastDetected);
    EXPECT_EQ(1, r->starts);

    gesture.stopDetection();
    r->fire(9);
    EXPECT_EQ(1, receiver.pings);
    EXPECT_EQ(7, receiver.lastCount);
    EXPECT_EQ(1, r->stops);
}

TEST(SensorGesture, gesturesOnOneRecognizerShareItsRunningState)
{
    TestRecognizer *r = appRecognizer("app.shared");
    const int starts = r->starts, stops = r->stops;
    std::unique_ptr<ZSensorGesture> one(new ZSensorGesture(ZStringList() << s("app.shared")));
    ZSensorGesture two(ZStringList() << s("app.shared"));
    EXPECT_EQ(1, r->creates); // created once for the process
    one->startDetection();
    two.startDetection();
    EXPECT_EQ(starts + 1, r->starts);
    one.reset(); // destroying an active gesture stops its use of the recognizer
    EXPECT_TRUE(r->running);
    two.stopDetection();
    EXPECT_FALSE(r->running);
    EXPECT_EQ(stops + 1, r->stops);
    EXPECT_EQ(r, ZSensorGestureManager::sensorGestureRecognizer(s("app.shared")));

    ZSensorGesture none(ZStringList() << s("unknown"));
    EXPECT_TRUE(none.gestureSignals().isEmpty());
    none.startDetection();
    EXPECT_FALSE(none.isActive());
}

TEST(SensorGestureRecognizer, refusesToStartOrStopBeforeItWasCreated)
{
    TestRecognizer r(s("never.created"));
    ZoTest::WarningCapture warnings;
    r.startBackend();
    EXPECT_EQ("Not starting. Gesture Recognizer not initialized", warnings.last());
    r.stopBackend();
    EXPECT_EQ("Not stopping. Gesture Recognizer not initialized", warnings.last());
    EXPECT_EQ(0, r.starts + r.stops);
    r.createBackend();
    r.createBackend();
    EXPECT_EQ(1, r.creates);
}
