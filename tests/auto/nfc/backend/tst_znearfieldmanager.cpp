#include "nfc/znearfieldmanager.h"
#include "nfc/znearfieldmanager_p.h"

#include "corelib/kernel/zmetatype.h"
#include "handlers_testclasses.h"
#include "shared/messagecapture.h"
#include "../shared/nfcfixture.h"

#include <gtest/gtest.h>

using Modes = ZNearFieldManager::TargetAccessModes;

class NearFieldManager : public NfcTest
{
};

TEST_F(NearFieldManager, ResolvesHandlerMethodsBeforeTheBackendSeesThem)
{
    RecordingBackend *backend = new RecordingBackend;
    ZNearFieldManager manager(backend);
    NdefReceiver receiver;
    struct Case {
        const char *name;
        const char *method;
        int id;           // what the manager returns
        const char *call; // what the back-end saw, empty for nothing
        bool warns;
    };
    const Case cases[] = {
        {"slot with the message", SLOT(messageOnly(ZNdefMessage)), 8, "any:messageOnly(ZNdefMessage)", false},
        {"slot, unnormalised", SLOT(messageOnly(const ZNdefMessage &)), 8, "any:messageOnly(ZNdefMessage)", false},
        {"slot with message and target", SLOT(messageAndTarget(ZNdefMessage, ZNearFieldTarget *)), 8,
         "any:messageAndTarget(ZNdefMessage,ZNearFieldTarget*)", false},
        {"signal", SIGNAL(relay(ZNdefMessage)), 8, "any:relay(ZNdefMessage)", false},
        {"method code", METHOD(messageOnly(ZNdefMessage)), 8, "any:messageOnly(ZNdefMessage)", false},
        {"signal looked up as a slot", SLOT(relay(ZNdefMessage)), -1, "", false},
        {"slot the object lacks", SLOT(missing(ZNdefMessage)), -1, "", false},
        {"kind code 3 finds nothing", "3messageOnly(ZNdefMessage)", -1, "", false},
        {"int argument", SLOT(takesInt(int)), -1, "", true},
        {"arguments in the wrong order", SLOT(messageAndTarget(ZNearFieldTarget *, ZNdefMessage)), -1, "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        backend->calls.clear();
        ZoTest::WarningCapture warnings;
        EXPECT_EQ(manager.registerNdefMessageHandler(&receiver, c.method), c.id);
        if (*c.call) {
            ASSERT_EQ(backend->calls.size(), 1u);
            EXPECT_EQ(backend->calls[0], c.call);
            EXPECT_EQ(backend->lastObject, &receiver);
        } else {
            EXPECT_TRUE(backend->calls.empty());
        }
        if (c.warns) {
            ASSERT_EQ(warnings.seen.size(), 1u);
            EXPECT_EQ(warnings.last().rfind("Signatures do not match: ", 0), 0u);
            EXPECT_NE(warnings.last().find("znearfieldmanager.cpp:"), std::string::npos);
        } else {
            EXPECT_TRUE(warnings.seen.empty());
        }
    }

    // The form with a format and type hands over a filter of exactly that one record.
    backend->calls.clear();
    EXPECT_EQ(manager.registerNdefMessageHandler(ZNdefRecord::NfcRtd, "U", &receiver, SLOT(messageOnly(ZNdefMessage))),
              7);
    ASSERT_EQ(backend->lastFilter.recordCount(), 1);
    EXPECT_EQ(backend->lastFilter.recordAt(0).typeNameFormat, ZNdefRecord::NfcRtd);
    EXPECT_EQ(backend->lastFilter.recordAt(0).type, ZByteArray("U"));
    EXPECT_EQ(backend->lastFilter.recordAt(0).minimum, 1u);
    EXPECT_EQ(backend->lastFilter.recordAt(0).maximum, 1u);
    EXPECT_FALSE(backend->lastFilter.orderMatch());
    EXPECT_EQ(manager.registerNdefMessageHandler(ZNdefRecord::NfcRtd, "U", &receiver, SLOT(takesInt(int))), -1);

    ZNdefFilter filter;
    filter.setOrderMatch(true);
    filter.appendRecord(ZNdefRecord::Mime, "a/b", 0, 3);
    EXPECT_EQ(manager.registerNdefMessageHandler(filter, &receiver, SLOT(messageOnly(ZNdefMessage))), 7);
    EXPECT_TRUE(backend->lastFilter.orderMatch());
    EXPECT_EQ(backend->lastFilter.recordAt(0).maximum, 3u);
}

TEST_F(NearFieldManager, AccessModesChangeByDifference)
{
    RecordingBackend *backend = new RecordingBackend;
    ZNearFieldManager manager(backend);
    const Modes read = ZNearFieldManager::NdefReadTargetAccess;
    const Modes write = ZNearFieldManager::NdefWriteTargetAccess;
    const Modes tagType = ZNearFieldManager::TagTypeSpecificTargetAccess;
    struct Step {
        Modes wanted;
        std::vector<std::string> calls;
    };
    const Step steps[] = {
        {read | write, {"request:3"}},
        {read | write, {}},
        {write | tagType, {"release:1", "request:4"}},
        {tagType, {"release:2"}},
        {Modes(), {"release:4"}},
        {Modes(), {}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(int(s.wanted));
        backend->calls.clear();
        manager.setTargetAccessModes(s.wanted);
        EXPECT_EQ(backend->calls, s.calls);
        EXPECT_EQ(int(manager.targetAccessModes()), int(s.wanted));
    }

    // The base keeps the rest when one mode is released, and ignores a mode never asked for.
    ZNearFieldManagerPrivate base;
    base.requestAccess(read | write);
    base.releaseAccess(read);
    EXPECT_EQ(int(base.requestedModes), int(write));
    base.releaseAccess(tagType);
    EXPECT_EQ(int(base.requestedModes), int(write));
}

TEST_F(NearFieldManager, RelaysTheBackendsTargets)
{
    RecordingBackend *backend = new RecordingBackend;
    ZNearFieldManager manager(backend);
    std::vector<std::string> seen;
    ZNearFieldTarget *const fake = reinterpret_cast<ZNearFieldTarget *>(0x1000);
    ZObject::connect(&manager, &ZNearFieldManager::targetDetected,
                     [&](ZNearFieldTarget *t) { seen.push_back(t == fake ? "detected" : "?"); });
    ZObject::connect(&manager, &ZNearFieldManager::targetLost,
                     [&](ZNearFieldTarget *t) { seen.push_back(t == fake ? "lost" : "?"); });
    backend->detect(fake);
    backend->lose(fake);
    EXPECT_EQ(seen, std::vector<std::string>({"detected", "lost"}));
    // Known by name, so that a back-end on another thread can announce through a queue.
    EXPECT_NE(ZMetaType::type("ZNearFieldTarget*"), 0);
}
