#include "corelib/tools/zsharedpointer.h"

#include "corelib/global/zlogging.h"
#include "corelib/text/zstring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

typedef ZoSharedPointer::ExternalRefCountData Data;

// Every destruction is counted; the fixture checks that each test destroyed what it made.
struct Counted
{
    static std::atomic<int> made;
    static std::atomic<int> destroyed;
    explicit Counted(int v = 0) : value(v) { ++made; }
    Counted(const Counted &) = delete;
    virtual ~Counted() { ++destroyed; value = -1; }
    int value;
};
std::atomic<int> Counted::made{0};
std::atomic<int> Counted::destroyed{0};

struct Derived : Counted
{
    explicit Derived(int v = 0) : Counted(v) {}
};
struct Other : Counted {};

// No virtual destructor: only a deleter that remembers the real type destroys it fully.
struct PlainBase
{
    int base = 1;
};
struct PlainDerived : PlainBase
{
    static int destroyed;
    ~PlainDerived() { ++destroyed; }
};
int PlainDerived::destroyed = 0;

class ZSharedPointerTest : public ::testing::Test
{
protected:
    void SetUp() override { Counted::made = 0; Counted::destroyed = 0; }
    void TearDown() override { EXPECT_EQ(Counted::made.load(), Counted::destroyed.load()); }
};

::testing::AssertionResult counts(const Data *d, int strong, int weak)
{
    if (!d)
        return ::testing::AssertionFailure() << "no record";
    if (d->strongref.load() != strong || d->weakref.load() != weak)
        return ::testing::AssertionFailure() << "strong " << d->strongref.load() << " weak "
                                             << d->weakref.load() << ", expected " << strong << "/" << weak;
    return ::testing::AssertionSuccess();
}

struct WarningCapture
{
    static std::vector<std::string> *messages;
    static void handler(ZoMsgType type, const ZMessageLogContext &context, const ZString &text)
    {
        if (messages && type == ZtWarningMsg) {
            messages->push_back(text.toStdString());
            EXPECT_STREQ(context.file, "tools/zsharedpointer");
        }
    }
    WarningCapture() : previous(zInstallMessageHandler(handler)) { messages = &seen; }
    ~WarningCapture()
    {
        zInstallMessageHandler(previous);
        messages = nullptr;
    }
    std::vector<std::string> seen;
    ZtMessageHandler previous;
};
std::vector<std::string> *WarningCapture::messages = nullptr;

} // namespace

TEST_F(ZSharedPointerTest, CountsFollowCopiesMovesAndResets)
{
    ZSharedPointer<Counted> a(new Counted(7));
    Data *d = a.d_ptr();
    EXPECT_TRUE(counts(d, 1, 1));

    ZSharedPointer<Counted> b = a;
    EXPECT_TRUE(counts(d, 2, 2));
    ZWeakPointer<Counted> w = a;
    EXPECT_TRUE(counts(d, 2, 3));
    ZWeakPointer<Counted> w2 = w;
    EXPECT_TRUE(counts(d, 2, 4));

    ZSharedPointer<Counted> c = std::move(b);
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(b.d_ptr(), nullptr);
    EXPECT_TRUE(counts(d, 2, 4));

    c = a; // self-family assignment: drop one, take one
    EXPECT_TRUE(counts(d, 2, 4));
    a = a;
    EXPECT_TRUE(counts(d, 2, 4));

    c.reset();
    EXPECT_TRUE(counts(d, 1, 3));
    w2.clear();
    EXPECT_TRUE(counts(d, 1, 2));
    EXPECT_EQ(Counted::destroyed.load(), 0);
    EXPECT_EQ(w.data()->value, 7);

    a.reset(new Counted(8)); // last strong reference of the first object goes
    EXPECT_EQ(Counted::destroyed.load(), 1);
    EXPECT_TRUE(counts(d, 0, 1)); // the weak pointer keeps the record alive
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(w.data(), nullptr);
    EXPECT_EQ(a->value, 8);
    EXPECT_TRUE(counts(a.d_ptr(), 1, 1));
}

TEST_F(ZSharedPointerTest, NullPointersHaveNoRecord)
{
    ZSharedPointer<Counted> n(static_cast<Counted *>(nullptr));
    EXPECT_EQ(n.d_ptr(), nullptr);
    ZSharedPointer<Counted> copy = n;
    ZWeakPointer<Counted> w = n;
    EXPECT_TRUE(copy.isNull());
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(w.toStrongRef().isNull());
    EXPECT_TRUE(n == nullptr);
}

TEST_F(ZSharedPointerTest, WeakPromotion)
{
    ZWeakPointer<Counted> w;
    {
        ZSharedPointer<Counted> s(new Counted(3));
        w = s;
        ZSharedPointer<Counted> promoted = w.toStrongRef();
        ASSERT_FALSE(promoted.isNull());
        EXPECT_EQ(promoted, s);
        EXPECT_TRUE(counts(s.d_ptr(), 2, 3));
    }
    EXPECT_EQ(Counted::destroyed.load(), 1);
    // The last strong reference is gone: promotion gives null and takes nothing.
    Data *d = w.d_ptr();
    ZSharedPointer<Counted> late = w.toStrongRef();
    EXPECT_TRUE(late.isNull());
    EXPECT_EQ(late.d_ptr(), nullptr);
    EXPECT_TRUE(counts(d, 0, 1));
    ZSharedPointer<Counted> assigned(new Counted);
    assigned = w; // drops the previous object
    EXPECT_TRUE(assigned.isNull());
    EXPECT_EQ(Counted::destroyed.load(), 2);
}

TEST_F(ZSharedPointerTest, CustomDeleters)
{
    static int functionCalls;
    functionCalls = 0;
    struct Local {
        static void del(Counted *p) { ++functionCalls; delete p; }
    };
    // A stateful deleter: it runs once, and its own copy is destroyed with the record's use of it.
    struct StatefulDeleter
    {
        int *calls;
        std::shared_ptr<int> alive; // freed only if the record destroys the deleter
        void operator()(Counted *p) const { ++*calls; delete p; }
    };

    int lambdaCalls = 0;
    int statefulCalls = 0;
    auto token = std::make_shared<int>(0);
    {
        ZSharedPointer<Counted> f(new Counted, &Local::del);
        ZSharedPointer<Counted> l(new Counted, [&lambdaCalls](Counted *p) { ++lambdaCalls; delete p; });
        ZSharedPointer<Counted> s(new Counted, StatefulDeleter{&statefulCalls, token});
        EXPECT_EQ(token.use_count(), 2);
        ZWeakPointer<Counted> ws = s;
        ZSharedPointer<Counted> f2 = f;
        f.reset();
        EXPECT_EQ(functionCalls, 0);
        s.reset();
        EXPECT_EQ(statefulCalls, 1);
        EXPECT_EQ(token.use_count(), 1); // deleter destroyed although the record lives on
        EXPECT_TRUE(ws.isNull());
    }
    EXPECT_EQ(functionCalls, 1);
    EXPECT_EQ(lambdaCalls, 1);
    EXPECT_EQ(statefulCalls, 1);

    // The default deleter deletes through the type given at construction.
    PlainDerived::destroyed = 0;
    {
        ZSharedPointer<PlainBase> p(new PlainDerived);
        ZSharedPointer<PlainBase> q = p;
    }
    EXPECT_EQ(PlainDerived::destroyed, 1);
}

TEST_F(ZSharedPointerTest, CastsShareTheRecord)
{
    ZSharedPointer<Counted> base(new Derived(5));
    Data *d = base.d_ptr();

    ZSharedPointer<Derived> down = zSharedPointerCast<Derived>(base);
    EXPECT_EQ(down.d_ptr(), d);
    EXPECT_EQ(down->value, 5);
    EXPECT_TRUE(counts(d, 2, 2));

    ZSharedPointer<Derived> dyn = zSharedPointerDynamicCast<Derived>(base);
    EXPECT_EQ(dyn.data(), down.data());
    EXPECT_TRUE(counts(d, 3, 3));

    ZSharedPointer<Other> wrong = zSharedPointerDynamicCast<Other>(base);
    EXPECT_TRUE(wrong.isNull());
    EXPECT_EQ(wrong.d_ptr(), nullptr);
    EXPECT_TRUE(counts(d, 3, 3));

    ZSharedPointer<const Counted> constant = base;
    ZSharedPointer<Counted> mutableAgain = zSharedPointerConstCast<Counted>(constant);
    EXPECT_TRUE(counts(d, 5, 5));
    mutableAgain->value = 6;
    EXPECT_EQ(down->value, 6);

    ZWeakPointer<Counted> weakBase = down; // upcast of a weak handle
    base.reset();
    dyn.reset();
    constant.reset();
    mutableAgain.reset();
    EXPECT_EQ(Counted::destroyed.load(), 0);
    down.reset(); // the last of them, whichever type it has, destroys the object
    EXPECT_EQ(Counted::destroyed.load(), 1);
    EXPECT_TRUE(weakBase.isNull());
    ZWeakPointer<const Counted> converted = weakBase; // dangling: no pointer adjustment
    EXPECT_EQ(converted.data(), nullptr);
}

TEST_F(ZSharedPointerTest, CreateUsesOneBlock)
{
    ZSharedPointer<Derived> p = ZSharedPointer<Derived>::create(9);
    ASSERT_FALSE(p.isNull());
    EXPECT_EQ(p->value, 9);
    typedef ZoSharedPointer::ExternalRefCountWithContiguousData<Derived> Block;
    const char *record = reinterpret_cast<const char *>(p.d_ptr());
    const char *object = reinterpret_cast<const char *>(p.data());
    EXPECT_GE(object, record + sizeof(Data));
    EXPECT_LE(object + sizeof(Derived), record + sizeof(Block));

    ZWeakPointer<Counted> w = p;
    ZSharedPointer<Counted> asBase = p;
    p.reset();
    EXPECT_EQ(Counted::destroyed.load(), 0);
    asBase.reset();
    EXPECT_EQ(Counted::destroyed.load(), 1);
    EXPECT_TRUE(w.isNull()); // block stays until the weak pointer goes (ASan checks the free)
}

TEST_F(ZSharedPointerTest, CreateWithThrowingConstructorFreesTheBlock)
{
    struct Throws : Counted
    {
        explicit Throws(bool doThrow) { if (doThrow) throw std::runtime_error("no"); }
    };
    EXPECT_THROW(ZSharedPointer<Throws>::create(true), std::runtime_error);
    EXPECT_EQ(Counted::destroyed.load(), 1); // the base part was built and unwound
    EXPECT_FALSE(ZSharedPointer<Throws>::create(false).isNull());
}

// Copies and releases from several threads: the object is destroyed exactly once, by
// whichever thread happens to drop the last reference.
TEST_F(ZSharedPointerTest, ConcurrentCopiesDestroyOnce)
{
    const int threads = 4;
    const int rounds = 100;
    for (int round = 0; round < rounds; ++round) {
        ZSharedPointer<Counted> shared(new Counted(round));
        ZWeakPointer<Counted> weak = shared;
        std::atomic<int> go{0};
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t) {
            pool.emplace_back([&go, round, mine = shared, myWeak = weak]() mutable {
                ++go;
                while (go.load() < threads)
                    std::this_thread::yield();
                for (int i = 0; i < 50; ++i) {
                    ZSharedPointer<Counted> c = mine;
                    ZSharedPointer<Counted> p = myWeak.toStrongRef();
                    EXPECT_EQ(p->value, round);
                }
                mine.reset();
            });
        }
        shared.reset();
        for (std::thread &th : pool)
            th.join();
        EXPECT_TRUE(weak.isNull());
    }
    EXPECT_EQ(Counted::destroyed.load(), rounds);
}

// Promotion racing with the last release: it gets a live object or null, never a
// revived one; ASan catches a read of a destroyed object.
TEST_F(ZSharedPointerTest, PromotionRacesWithLastRelease)
{
    const int rounds = 500;
    for (int round = 0; round < rounds; ++round) {
        ZSharedPointer<Counted> shared(new Counted(round));
        ZWeakPointer<Counted> weak = shared;
        ZSharedPointer<Counted> got;
        std::thread releaser([&] { shared.reset(); });
        got = weak.toStrongRef();
        releaser.join();
        if (!got.isNull()) {
            EXPECT_EQ(got->value, round);
            EXPECT_EQ(Counted::destroyed.load(), round);
        }
        got.reset();
        EXPECT_EQ(Counted::destroyed.load(), round + 1);
    }
}

// An object tracked through a record slot, as a ZObject keeps one.
namespace {
struct Tracked
{
    ZAtomicPointer<Data> slot;
    bool beingDeleted = false;
    ~Tracked() { Data::trackedObjectDestroyed(slot); }
    ZWeakPointer<Tracked> weak()
    {
        return ZWeakPointer<Tracked>(ZoSharedPointer::AdoptRecord(), Data::getAndRef(slot, beingDeleted), this);
    }
};
} // namespace

TEST_F(ZSharedPointerTest, TrackingRecordOfAnObject)
{
    Tracked *obj = new Tracked;
    ZWeakPointer<Tracked> w1 = obj->weak();
    Data *d = w1.d_ptr();
    EXPECT_EQ(obj->slot.load(), d);
    EXPECT_TRUE(counts(d, -1, 2));
    EXPECT_EQ(w1.data(), obj);

    ZWeakPointer<Tracked> w2 = obj->weak();
    EXPECT_EQ(w2.d_ptr(), d); // shared record, one more weak reference
    EXPECT_TRUE(counts(d, -1, 3));

    {
        WarningCapture capture;
        ZSharedPointer<Tracked> strong = w1.toStrongRef();
        EXPECT_TRUE(strong.isNull());
        ASSERT_EQ(capture.seen.size(), 1u);
        EXPECT_EQ(capture.seen[0], "ZSharedPointer: cannot create a ZSharedPointer from a ZObject-tracking ZWeakPointer");
    }
    EXPECT_TRUE(counts(d, -1, 3));

    d->setZObjectShared(nullptr, true);
    EXPECT_TRUE(counts(d, -1, 3));

    delete obj;
    EXPECT_TRUE(counts(d, 0, 2));
    EXPECT_EQ(w1.data(), nullptr);
    EXPECT_EQ(w2.data(), nullptr);
    {
        WarningCapture capture;
        EXPECT_TRUE(w2.toStrongRef().isNull());
        EXPECT_TRUE(capture.seen.empty()); // a destroyed object is no tracking misuse
    }
    w1.clear();
    w2.clear(); // frees the record (ASan reports a leak otherwise)

    // An object destroyed with its last weak pointer already gone frees the record itself.
    Tracked *alone = new Tracked;
    alone->weak().clear();
    EXPECT_TRUE(counts(alone->slot.load(), -1, 1));
    delete alone;
}

// Concurrent first weak pointers agree on one record; the losers' records are freed.
TEST_F(ZSharedPointerTest, ConcurrentFirstTrackingAgrees)
{
    for (int round = 0; round < 100; ++round) {
        Tracked obj;
        const int threads = 4;
        std::vector<ZWeakPointer<Tracked>> got(threads);
        std::atomic<int> go{0};
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t) {
            pool.emplace_back([&, t] {
                ++go;
                while (go.load() < threads)
                    std::this_thread::yield();
                got[t] = obj.weak();
            });
        }
        for (std::thread &th : pool)
            th.join();
        for (const ZWeakPointer<Tracked> &w : got)
            ASSERT_EQ(w.d_ptr(), obj.slot.load());
        EXPECT_TRUE(counts(obj.slot.load(), -1, threads + 1));
    }
}
