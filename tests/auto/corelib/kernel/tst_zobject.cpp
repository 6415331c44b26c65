// The object tree: ownership and deletion order, reparenting, child search, names,
// filters, and ZObject's own meta-object data.

#include "shared/coreapplicationfixture.h"
#include "zobject_testclasses.h"
#include "warningcapture.h"

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zobject_p.h"
#include "corelib/text/zregexp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ZString s(const char *latin1)
{
    return ZString::fromLatin1(latin1);
}

std::vector<std::string> names(const ZObjectList &list)
{
    std::vector<std::string> out;
    for (ZObject *o : list)
        out.push_back(o ? o->objectName().toStdString() : std::string("<null>"));
    return out;
}

template <typename T> std::vector<std::string> names(const ZList<T> &list)
{
    std::vector<std::string> out;
    for (T o : list)
        out.push_back(o->objectName().toStdString());
    return out;
}

// Records the name of each object whose destroyed() fires, in order.
struct DestroyLog
{
    std::vector<std::string> order;
    void watch(ZObject *o)
    {
        ZObject::connect(o, &ZObject::destroyed,
                         [this](ZObject *dying) { order.push_back(dying->objectName().toStdString()); });
    }
};

} // namespace

TEST(ZObjectTree, ParentEmitsDestroyedFirstThenChildrenInInsertionOrder)
{
    DestroyLog log;
    ZObject *root = new Leaf(nullptr, "root");
    ZObject *a = new Leaf(root, "a");
    ZObject *b = new Leaf(root, "b");
    new Leaf(a, "a1");
    new Leaf(root, "c");
    ASSERT_EQ(names(root->children()), (std::vector<std::string>{ "a", "b", "c" }));
    EXPECT_EQ(b->parent(), root);
    for (ZObject *o : root->findChildren<ZObject *>())
        log.watch(o);
    log.watch(root);

    delete root;
    EXPECT_EQ(log.order, (std::vector<std::string>{ "root", "a", "a1", "b", "c" }));
}

TEST(ZObjectTree, ChildDeletingLaterSiblingDuringDeleteChildren)
{
    DestroyLog log;
    ZObject *root = new Leaf(nullptr, "root");
    DyingHook *first = new DyingHook(root);
    first->setObjectName(s("first"));
    ZObject *second = new Leaf(root, "second");
    ZObject *third = new Leaf(root, "third");
    std::vector<std::string> seenDuringDeletion;
    first->onDestroy = [&] {
        // The parent has cleared our slot, the later ones are still listed.
        seenDuringDeletion = names(root->children());
        delete third;
    };
    log.watch(first);
    log.watch(second);
    log.watch(third);

    delete root; // a double delete of `third` would be reported by the address sanitizer
    EXPECT_EQ(seenDuringDeletion, (std::vector<std::string>{ "<null>", "second", "third" }));
    // `first`'s own destructor body runs before ~ZObject emits its destroyed().
    EXPECT_EQ(log.order, (std::vector<std::string>{ "third", "first", "second" }));
    EXPECT_EQ(seenDuringDeletion.size(), 3u);
}

TEST(ZObjectTree, ChildAddedDuringDeleteChildrenIsDeletedToo)
{
    ZObject *root = new Leaf(nullptr, "root");
    DyingHook *first = new DyingHook(root);
    bool lateDestroyed = false;
    first->onDestroy = [&] {
        Leaf *late = new Leaf(root, "late");
        ZObject::connect(late, &ZObject::destroyed, [&] { lateDestroyed = true; });
    };
    delete root;
    EXPECT_TRUE(lateDestroyed);
}

TEST(ZObjectTree, DeletingAChildDirectlyRemovesItFromItsParent)
{
    Leaf root(nullptr, "root");
    Leaf *a = new Leaf(&root, "a");
    new Leaf(&root, "b");
    delete a;
    EXPECT_EQ(names(root.children()), (std::vector<std::string>{ "b" }));
}

TEST(ZObjectTree, SetParentMovesTheChildBetweenParents)
{
    Leaf p1(nullptr, "p1");
    Leaf p2(nullptr, "p2");
    Leaf *child = new Leaf(&p1, "child");
    Leaf *other = new Leaf(&p2, "other");

    child->setParent(&p2);
    EXPECT_EQ(child->parent(), &p2);
    EXPECT_TRUE(p1.children().isEmpty());
    EXPECT_EQ(names(p2.children()), (std::vector<std::string>{ "other", "child" }));

    child->setParent(&p2); // same parent: no change, not listed twice
    EXPECT_EQ(p2.children().count(), 2);

    other->setParent(nullptr);
    EXPECT_EQ(other->parent(), nullptr);
    EXPECT_EQ(names(p2.children()), (std::vector<std::string>{ "child" }));
    delete other;
}

class ZObjectFind : public ::testing::Test
{
protected:
    // root
    //   x (Leaf)
    //     deep (SpecialLeaf)
    //     y (Leaf)
    //   y (SpecialLeaf)
    //     z (ZObject)
    //   w (Leaf)
    Leaf root{ nullptr, "root" };
    Leaf *x = new Leaf(&root, "x");
    SpecialLeaf *deep = new SpecialLeaf(x, "deep");
    Leaf *xy = new Leaf(x, "y");
    SpecialLeaf *y = new SpecialLeaf(&root, "y");
    ZObject *z = [this] {
        ZObject *o = new ZObject(y);
        o->setObjectName(s("z"));
        return o;
    }();
    Leaf *w = new Leaf(&root, "w");
};

TEST_F(ZObjectFind, FindChildPrefersADirectChildOverAnEarlierGrandchild)
{
    EXPECT_EQ(root.findChild<Leaf *>(s("y")), static_cast<Leaf *>(y));
    EXPECT_EQ(root.findChild<SpecialLeaf *>(), y);
    EXPECT_EQ(root.findChild<Leaf *>(), x);
    EXPECT_EQ(root.findChild<ZObject *>(s("z")), z);
    EXPECT_EQ(root.findChild<Leaf *>(s("z")), nullptr); // z is no Leaf
    EXPECT_EQ(root.findChild<ZObject *>(s("deep"), Zo::FindDirectChildrenOnly), nullptr);
    EXPECT_EQ(root.findChild<ZObject *>(s("deep")), deep);
    EXPECT_EQ(root.findChild<ZObject *>(s("")), nullptr); // empty is a name, not "any"
}

TEST_F(ZObjectFind, FindChildrenIsDepthFirstPreOrder)
{
    EXPECT_EQ(names(root.findChildren<ZObject *>()),
              (std::vector<std::string>{ "x", "deep", "y", "y", "z", "w" }));
    EXPECT_EQ(names(root.findChildren<Leaf *>(s("y"))), (std::vector<std::string>{ "y", "y" }));
    EXPECT_EQ(root.findChildren<SpecialLeaf *>().count(), 2);
    EXPECT_EQ(names(root.findChildren<Leaf *>(ZString(), Zo::FindDirectChildrenOnly)),
              (std::vector<std::string>{ "x", "y", "w" }));
    EXPECT_EQ(names(root.findChildren<ZObject *>(ZRegExp(s("^[xz]$")))),
              (std::vector<std::string>{ "x", "z" }));
    EXPECT_EQ(names(root.findChildren<ZObject *>(ZRegExp(s("e")), Zo::FindDirectChildrenOnly)),
              (std::vector<std::string>{}));
}

TEST(ZObjectBasics, ObjectNameChangedOnlyOnChange)
{
    Leaf o;
    std::vector<std::string> seen;
    ZObject::connect(&o, &ZObject::objectNameChanged,
                     [&](const ZString &name) { seen.push_back(name.toStdString()); });
    EXPECT_TRUE(o.objectName().isEmpty());
    o.setObjectName(s("one"));
    o.setObjectName(s("one"));
    o.setObjectName(s("two"));
    EXPECT_EQ(seen, (std::vector<std::string>{ "one", "two" }));
    ZString read;
    void *readArgs[] = { &read };
    ZMetaObject::metacall(&o, ZMetaObject::CallReadProperty, 0, readArgs);
    EXPECT_EQ(read, s("two"));
}

TEST(ZObjectBasics, BlockSignalsReturnsPreviousStateAndSilencesEmission)
{
    Leaf o;
    int count = 0;
    ZObject::connect(&o, &ZObject::objectNameChanged, [&] { ++count; });
    EXPECT_FALSE(o.blockSignals(true));
    o.setObjectName(s("a"));
    EXPECT_TRUE(o.signalsBlocked());
    EXPECT_TRUE(o.blockSignals(false));
    o.setObjectName(s("b"));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(o.objectName(), s("b"));
}

TEST(ZObjectBasics, DestroyedIsEmittedEvenWhenSignalsAreBlocked)
{
    bool destroyed = false;
    Leaf *o = new Leaf;
    ZObject::connect(o, &ZObject::destroyed, [&] { destroyed = true; });
    o->blockSignals(true);
    delete o;
    EXPECT_TRUE(destroyed);
}

TEST(ZObjectBasics, InheritsAndCast)
{
    SpecialLeaf special;
    Leaf leaf;
    ZObject plain;
    EXPECT_TRUE(special.inherits("Leaf"));
    EXPECT_TRUE(special.inherits("ZObject"));
    EXPECT_FALSE(leaf.inherits("SpecialLeaf"));
    EXPECT_FALSE(plain.inherits("Leaf"));
    EXPECT_EQ(zobject_cast<Leaf *>(static_cast<ZObject *>(&special)), &special);
    EXPECT_EQ(zobject_cast<SpecialLeaf *>(static_cast<ZObject *>(&leaf)), nullptr);
    EXPECT_EQ(zobject_cast<Leaf *>(static_cast<ZObject *>(nullptr)), nullptr);
    EXPECT_STREQ(special.metaObject()->className(), "SpecialLeaf");
}

TEST(ZObjectBasics, EventFiltersMostRecentFirstAndOnce)
{
    Leaf o, f1, f2;
    o.installEventFilter(&f1);
    o.installEventFilter(&f2);
    o.installEventFilter(&f1);
    o.installEventFilter(nullptr);
    const ZList<ZPointer<ZObject>> &filters = ZObjectPrivate::get(&o)->extraData->eventFilters;
    ASSERT_EQ(filters.count(), 2);
    EXPECT_EQ(filters.at(0), &f1);
    EXPECT_EQ(filters.at(1), &f2);
    o.removeEventFilter(&f1);
    ASSERT_EQ(filters.count(), 2); // nulled, swept by the next install
    EXPECT_EQ(filters.at(0), nullptr);
    o.installEventFilter(&f2);
    ASSERT_EQ(filters.count(), 1);
    EXPECT_EQ(filters.at(0), &f2);
}

class ZObjectFiltersWithApplication : public CoreApplicationFixture {};

// A filter destroyed while installed reads null: delivery skips it, the next install sweeps it.
TEST_F(ZObjectFiltersWithApplication, DestroyedEventFilterIsSkippedAndSwept)
{
    struct CountingFilter : ZObject
    {
        int *seen;
        explicit CountingFilter(int *s) : seen(s) {}
        bool eventFilter(ZObject *, ZEvent *) override { ++*seen; return false; }
    };
    int deadSeen = 0, liveSeen = 0;
    Leaf o;
    CountingFilter live(&liveSeen);
    o.installEventFilter(&live);
    CountingFilter *dead = new CountingFilter(&deadSeen);
    o.installEventFilter(dead);
    delete dead;
    const ZList<ZPointer<ZObject>> &filters = ZObjectPrivate::get(&o)->extraData->eventFilters;
    ASSERT_EQ(filters.count(), 2);
    EXPECT_TRUE(filters.at(0).isNull());

    ZEvent e(ZEvent::User);
    ZCoreApplication::sendEvent(&o, &e);
    EXPECT_EQ(deadSeen, 0);
    EXPECT_EQ(liveSeen, 1);
    o.installEventFilter(&live);
    EXPECT_EQ(filters.count(), 1);
}

TEST(ZObjectMetaData, TablesOfZObject)
{
    const ZMetaObject &mo = ZObject::staticMetaObject;
    EXPECT_STREQ(mo.className(), "ZObject");
    EXPECT_EQ(mo.superClass(), nullptr);
    const char *const methods[] = { "destroyed(ZObject*)", "destroyed()", "objectNameChanged(ZString)",
                                    "deleteLater()" };
    ASSERT_GE(mo.methodCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(mo.method(i).methodSignature(), ZByteArray(methods[i])) << i;
    EXPECT_EQ(mo.method(0).methodType(), ZMetaMethod::Signal);
    EXPECT_TRUE(mo.method(1).attributes() & ZMetaMethod::Cloned);
    EXPECT_EQ(mo.method(3).methodType(), ZMetaMethod::Slot);
    EXPECT_EQ(ZMetaObjectPrivate::get(&mo)->signalCount, 3);

    const ZMetaProperty name = mo.property(mo.indexOfProperty("objectName"));
    EXPECT_TRUE(name.isWritable());
    EXPECT_EQ(name.notifySignal().methodSignature(), ZByteArray("objectNameChanged(ZString)"));

    ASSERT_EQ(mo.constructorCount(), 2);
    ZObject parent;
    ZObject *made = nullptr;
    ZObject *parentArg = &parent;
    void *args[] = { &made, &parentArg };
    mo.static_metacall(ZMetaObject::CallCreateInstance, 0, args);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->parent(), &parent);

    // Reading and writing the property through the object's dispatch.
    ZString value = s("by-dispatch");
    void *writeArgs[] = { &value };
    ZMetaObject::metacall(made, ZMetaObject::CallWriteProperty, 0, writeArgs);
    EXPECT_EQ(made->objectName(), value);
    EXPECT_EQ(made->zo_metacast("ZObject"), made);
    EXPECT_EQ(made->zo_metacast("Leaf"), nullptr);
}

TEST(ZObjectTree, TrackedObjectDeletedDirectlyReleasesItsWeakPointers)
{
    using ZoSharedPointer::ExternalRefCountData;
    struct Case { const char *name; int strong; bool warns; };
    const Case cases[] = { { "only tracked", -1, false }, { "held by a shared pointer", 1, true } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WarningCapture warnings;
        Leaf *o = new Leaf;
        ExternalRefCountData *counts = ExternalRefCountData::getAndRef(o); // ours and the object's
        EXPECT_EQ(ExternalRefCountData::getAndRef(o), counts);            // one record per object
        ExternalRefCountData::weakDeref(counts);
        counts->strongref.store(c.strong);
        delete o;
        if (c.warns)
            EXPECT_EQ(warnings.all(), (std::vector<std::string>{
                          "ZObject: shared ZObject was deleted directly. The program is malformed and may crash." }));
        else
            EXPECT_TRUE(warnings.all().empty());
        EXPECT_EQ(counts->strongref.load(), 0); // weak pointers now see it gone
        EXPECT_EQ(counts->weakref.load(), 1);   // the object dropped its own reference
        ExternalRefCountData::weakDeref(counts); // frees the record
    }
}

TEST(ZObjectTreeDeathTest, PrivateDataOfAnotherLibraryVersionIsFatal)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_DEATH({ ZObjectPrivate wrong(0x050301); },
                 "Cannot mix incompatible Zo library \\(version 0x50301\\) with this library \\(version 0x50302\\)");
}
