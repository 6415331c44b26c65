// Objects deleted together by a cleanup handler, and objects that leave it by dying.

#include "zobject_testclasses.h"

#include "corelib/kernel/zobjectcleanuphandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Names of the objects whose destroyed() fired, in order.
struct DeathLog
{
    std::vector<std::string> order;
    Leaf *make(const char *name)
    {
        Leaf *o = new Leaf(nullptr, name);
        ZObject::connect(o, &ZObject::destroyed,
                         [this](ZObject *dying) { order.push_back(dying->objectName().toStdString()); });
        return o;
    }
};

} // namespace

TEST(ZObjectCleanupHandler, ClearDeletesInReverseOrderOfAddition)
{
    DeathLog log;
    ZObjectCleanupHandler handler;
    EXPECT_TRUE(handler.isEmpty());
    EXPECT_EQ(handler.add(nullptr), nullptr);
    EXPECT_TRUE(handler.isEmpty());

    Leaf *a = log.make("A");
    EXPECT_EQ(handler.add(a), a);
    handler.add(log.make("B"));
    handler.add(log.make("C"));
    EXPECT_FALSE(handler.isEmpty());
    handler.clear();
    EXPECT_EQ(log.order, (std::vector<std::string>{ "C", "B", "A" }));
    EXPECT_TRUE(handler.isEmpty());
}

TEST(ZObjectCleanupHandler, ObjectsDeletedElsewhereLeaveTheList)
{
    DeathLog log;
    ZObjectCleanupHandler handler;
    Leaf *only = log.make("only");
    handler.add(only);
    delete only;
    EXPECT_TRUE(handler.isEmpty()); // and clear() must not delete it again
    handler.clear();

    // An object that deletes a later-listed one while clear() runs: each dies once.
    DyingHook *first = new DyingHook;
    Leaf *second = log.make("second");
    first->onDestroy = [second] { delete second; };
    handler.add(second);
    handler.add(first); // front of the list: deleted first
    handler.clear();
    EXPECT_EQ(log.order, (std::vector<std::string>{ "only", "second" }));
    EXPECT_TRUE(handler.isEmpty());
}

TEST(ZObjectCleanupHandler, RemoveKeepsTheObjectAlive)
{
    DeathLog log;
    Leaf *kept = log.make("kept");
    {
        ZObjectCleanupHandler handler;
        Leaf stranger;
        handler.remove(&stranger); // not listed: nothing happens
        handler.add(log.make("owned"));
        handler.add(kept);
        handler.remove(kept);
        EXPECT_EQ(kept->receivers(SIGNAL(destroyed(ZObject*))), 1); // only the log's
    } // the handler's destructor clears
    EXPECT_EQ(log.order, (std::vector<std::string>{ "owned" }));
    delete kept;
    EXPECT_EQ(log.order, (std::vector<std::string>{ "owned", "kept" }));
}

TEST(ZObjectCleanupHandler, AddedTwiceIsListedTwiceAndDeletedOnce)
{
    DeathLog log;
    ZObjectCleanupHandler handler;
    Leaf *twice = log.make("twice");
    handler.add(twice);
    handler.add(twice);
    handler.remove(twice); // one entry goes, and both connections with it
    EXPECT_FALSE(handler.isEmpty());
    EXPECT_EQ(twice->receivers(SIGNAL(destroyed(ZObject*))), 1); // only the log's
    handler.clear();
    EXPECT_EQ(log.order, (std::vector<std::string>{ "twice" }));
}

TEST(ZObjectCleanupHandler, MetaObjectTables)
{
    const ZMetaObject &mo = ZObjectCleanupHandler::staticMetaObject;
    EXPECT_STREQ(mo.className(), "ZObjectCleanupHandler");
    EXPECT_EQ(mo.superClass(), &ZObject::staticMetaObject);
    ASSERT_EQ(mo.methodCount() - mo.methodOffset(), 1);
    const ZMetaMethod slot = mo.method(mo.methodOffset());
    EXPECT_EQ(slot.methodSignature(), ZByteArray("objectDestroyed(ZObject*)"));
    EXPECT_EQ(slot.methodType(), ZMetaMethod::Slot);
    EXPECT_EQ(slot.access(), ZMetaMethod::Private);
    EXPECT_EQ(mo.propertyCount(), ZObject::staticMetaObject.propertyCount());
    ZObjectCleanupHandler handler;
    EXPECT_EQ(handler.zo_metacast("ZObjectCleanupHandler"), &handler);
    EXPECT_EQ(handler.zo_metacast("ZSignalMapper"), nullptr);
}
