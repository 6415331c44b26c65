// Guarded pointers to objects, weak pointers that track an object no shared pointer owns,
// and the shared and weak pointers read back out of variants.

#include "corelib/tools/zpointer.h"

#include "corelib/kernel/zobject.h"
#include "corelib/kernel/zobjectcleanuphandler.h"
#include "corelib/kernel/zsignalmapper.h"
#include "corelib/kernel/zvariant.h"

#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

Z_DECLARE_METATYPE(ZSharedPointer<ZObject>)
Z_DECLARE_METATYPE(ZSharedPointer<ZSignalMapper>)
Z_DECLARE_METATYPE(ZWeakPointer<ZObject>)
Z_DECLARE_METATYPE(ZPointer<ZObject>)
Z_DECLARE_METATYPE(ZSharedPointer<int>)

namespace {

typedef ZoSharedPointer::ExternalRefCountData Data;

// Runs a callback from its destructor, while its parent is still whole.
class Hook : public ZObject
{
public:
    explicit Hook(ZObject *parent = nullptr) : ZObject(parent) {}
    ~Hook() override
    {
        if (onDestroy)
            onDestroy();
    }
    std::function<void()> onDestroy;
};

Data *recordOf(const ZPointer<ZObject> &p)
{
    // The record is the first word of the guarded pointer's weak pointer.
    return *reinterpret_cast<Data *const *>(&p);
}

} // namespace

// Each way an object can die: the guard reads null afterwards, and also while code
// that runs during the destruction looks at it.
TEST(ZPointer, ReadsNullOnceTheObjectDies)
{
    struct Case
    {
        const char *name;
        // Returns the object to guard; `kill` destroys it; `during` is read during destruction.
        std::function<void(ZObject *&root, ZObject *&victim, std::function<void()> &kill)> setUp;
    };
    const Case cases[] = {
        { "deleted directly",
          [](ZObject *&root, ZObject *&victim, std::function<void()> &kill) {
              root = victim = new ZObject;
              kill = [&root] { delete root; };
          } },
        { "deleted with its parent",
          [](ZObject *&root, ZObject *&victim, std::function<void()> &kill) {
              root = new ZObject;
              victim = new ZObject(root);
              kill = [&root] { delete root; };
          } },
        { "deleted by an earlier sibling's destructor",
          [](ZObject *&root, ZObject *&victim, std::function<void()> &kill) {
              root = new ZObject;
              Hook *first = new Hook(root);
              ZObject *second = new ZObject(root);
              victim = second;
              first->onDestroy = [second] { delete second; };
              kill = [&root] { delete root; };
          } },
        { "deleted from a slot of another object's destroyed()",
          [](ZObject *&root, ZObject *&victim, std::function<void()> &kill) {
              root = new ZObject;
              ZObject *other = new ZObject;
              victim = other;
              ZObject::connect(root, &ZObject::destroyed, [other] { delete other; });
              kill = [&root] { delete root; };
          } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZObject *root = nullptr;
        ZObject *victim = nullptr;
        std::function<void()> kill;
        c.setUp(root, victim, kill);
        ZPointer<ZObject> guard(victim);
        ZPointer<ZObject> copy = guard;
        ASSERT_EQ(guard.data(), victim);
        ASSERT_FALSE(copy.isNull());

        // Seen from a slot of the victim's own destroyed() and from a child's destructor.
        std::vector<bool> nullDuring;
        ZObject::connect(victim, &ZObject::destroyed, [&] { nullDuring.push_back(guard.isNull()); });
        Hook *child = new Hook(victim);
        child->onDestroy = [&] { nullDuring.push_back(guard.isNull()); };

        kill();
        EXPECT_TRUE(guard.isNull());
        EXPECT_EQ(copy.data(), nullptr);
        EXPECT_TRUE(guard == nullptr);
        EXPECT_EQ(nullDuring, (std::vector<bool>{ true, true }));
    }
}

TEST(ZPointer, SharesTheObjectsRecordAndDropsTheOldOneOnAssignment)
{
    ZObject *a = new ZObject;
    ZObject b;
    ZPointer<ZObject> p1(a);
    Data *ra = recordOf(p1);
    ASSERT_NE(ra, nullptr);
    EXPECT_EQ(ra->strongref.load(), -1); // tracking only
    EXPECT_EQ(ra->weakref.load(), 2);    // p1 and the object
    {
        ZPointer<ZObject> p2(a);
        EXPECT_EQ(recordOf(p2), ra);
        EXPECT_EQ(ra->weakref.load(), 3);
        p2 = &b; // re-targets and releases its reference on a's record
        EXPECT_EQ(ra->weakref.load(), 2);
        EXPECT_EQ(p2, &b);
        p2 = p1;
        EXPECT_EQ(ra->weakref.load(), 3);
        p2 = nullptr;
        EXPECT_TRUE(p2.isNull());
        EXPECT_EQ(recordOf(p2), nullptr);
    }
    EXPECT_EQ(ra->weakref.load(), 2);
    delete a;
    EXPECT_EQ(ra->weakref.load(), 1); // the object's own reference is gone; p1 frees it
    EXPECT_TRUE(p1.isNull());
    p1.clear();

    ZPointer<ZObject> none;
    EXPECT_TRUE(none.isNull());
    EXPECT_EQ(recordOf(none), nullptr);
    ZPointer<ZObject> fromNull(static_cast<ZObject *>(nullptr));
    EXPECT_EQ(recordOf(fromNull), nullptr);
}

TEST(ZPointer, ComparesAndReadsLikeAPlainPointer)
{
    ZSignalMapper mapper;
    ZObject other;
    ZPointer<ZSignalMapper> pm(&mapper);
    ZPointer<ZObject> po(&mapper);
    ZPointer<const ZObject> pc(&other);

    EXPECT_TRUE(pm == po);            // the same object through different types
    EXPECT_TRUE(po == &mapper);
    EXPECT_TRUE(&mapper == pm);
    EXPECT_TRUE(pc == &other);
    EXPECT_TRUE(pc != po);
    EXPECT_TRUE(pm != nullptr);
    ZSignalMapper *raw = pm; // reads as a plain pointer
    EXPECT_EQ(raw, &mapper);
    pm->setMapping(&other, 4);
    EXPECT_EQ((*pm).mapping(4), &other);

    ZPointer<ZObject> a, b;
    EXPECT_TRUE(a == b); // two null guards
}

// A weak pointer made from an object that no shared pointer owns tracks it, but can never
// be made strong.
TEST(ZPointer, WeakPointerTrackingAnUnownedObject)
{
    ZObject *obj = new ZObject;
    ZWeakPointer<ZObject> w1(obj, true);
    ZWeakPointer<ZObject> w2;
    w2 = obj;
    ASSERT_NE(w1.d_ptr(), nullptr);
    EXPECT_EQ(w2.d_ptr(), w1.d_ptr());
    EXPECT_EQ(w1.d_ptr()->weakref.load(), 3);
    EXPECT_EQ(w1.data(), obj);

    ZPointer<ZObject> guard(obj); // the same record as the weak pointers
    EXPECT_EQ(recordOf(guard), w1.d_ptr());
    {
        ZoTest::WarningCapture capture("tools/zsharedpointer");
        EXPECT_TRUE(w1.toStrongRef().isNull());
        EXPECT_EQ(capture.seen, (std::vector<std::string>{
                                    "ZSharedPointer: cannot create a ZSharedPointer from a ZObject-tracking ZWeakPointer" }));
    }
    delete obj;
    EXPECT_TRUE(w1.isNull());
    EXPECT_TRUE(w2.isNull());
}

TEST(ZPointer, PointerTypesCarryTheirKindInTheMetaTypeFlags)
{
    struct Case
    {
        const char *name;
        int id;
        int kind;
    };
    const int kinds = ZMetaType::SharedPointerToZObject | ZMetaType::WeakPointerToZObject
        | ZMetaType::TrackingPointerToZObject;
    const Case cases[] = {
        { "shared to ZObject", zTypeIdOf<ZSharedPointer<ZObject>>(), ZMetaType::SharedPointerToZObject },
        { "shared to a subclass", zTypeIdOf<ZSharedPointer<ZSignalMapper>>(), ZMetaType::SharedPointerToZObject },
        { "weak", zTypeIdOf<ZWeakPointer<ZObject>>(), ZMetaType::WeakPointerToZObject },
        { "guarded", zTypeIdOf<ZPointer<ZObject>>(), ZMetaType::TrackingPointerToZObject },
        { "shared to a non-object", zTypeIdOf<ZSharedPointer<int>>(), 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ZMetaType::TypeFlags flags = ZMetaType::typeFlags(c.id);
        EXPECT_EQ(int(flags) & kinds, c.kind);
        EXPECT_TRUE(flags & ZMetaType::DestructorRequired);
    }
}

TEST(ZPointer, SharedAndWeakPointersFromVariants)
{
    ZSharedPointer<ZSignalMapper> owner(new ZSignalMapper);
    Data *d = owner.d_ptr();
    ZVariant v = ZVariant::fromValue(owner);
    ASSERT_EQ(d->strongref.load(), 2); // the variant's copy

    {
        ZSharedPointer<ZObject> asObject = zSharedPointerFromVariant<ZObject>(v);
        EXPECT_EQ(asObject.data(), owner.data());
        EXPECT_EQ(d->strongref.load(), 3);
        ZSharedPointer<ZSignalMapper> asMapper = zSharedPointerFromVariant<ZSignalMapper>(v);
        EXPECT_EQ(asMapper, owner);
        // The meta-object decides: a mapper is no cleanup handler.
        EXPECT_TRUE(zSharedPointerFromVariant<ZObjectCleanupHandler>(v).isNull());
        EXPECT_EQ(d->strongref.load(), 4);
    }
    EXPECT_EQ(d->strongref.load(), 2);

    ZWeakPointer<ZObject> weakOwner = owner;
    ZVariant wv = ZVariant::fromValue(weakOwner);
    ZWeakPointer<ZSignalMapper> weakMapper = zWeakPointerFromVariant<ZSignalMapper>(wv);
    EXPECT_EQ(weakMapper.data(), owner.data());
    EXPECT_EQ(weakMapper.toStrongRef(), owner); // owned, so it can be made strong
    EXPECT_TRUE(zWeakPointerFromVariant<ZObjectCleanupHandler>(wv).isNull());

    // A guarded pointer in a variant reads back as a weak pointer that follows the object.
    ZObject *plain = new ZObject;
    ZVariant gv = ZVariant::fromValue(ZPointer<ZObject>(plain));
    ZWeakPointer<ZObject> fromGuard = zWeakPointerFromVariant<ZObject>(gv);
    EXPECT_EQ(fromGuard.data(), plain);
    delete plain;
    EXPECT_TRUE(fromGuard.isNull());
    EXPECT_TRUE(zWeakPointerFromVariant<ZObject>(gv).isNull());

    v = ZVariant();
    wv = ZVariant();
    owner.reset(); // the last strong reference: the mapper goes
    EXPECT_TRUE(weakMapper.isNull());
}

TEST(ZPointerDeathTest, VariantOfAnotherTypeIsACallerError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(ZoSharedPointer::sharedPointerFromVariant_internal(ZVariant(5)),
                 "ZMetaType::typeFlags\\(variant.userType\\(\\)\\) & ZMetaType::SharedPointerToZObject");
    EXPECT_DEATH(ZoSharedPointer::weakPointerFromVariant_internal(ZVariant::fromValue(ZSharedPointer<ZObject>())),
                 "ZMetaType::WeakPointerToZObject \\|\\| ");
}
