#include "corelib/thread/zexception.h"

#include "corelib/thread/zmutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

// Carries a value and keeps its type across threads by overriding raise and clone.
class ValueException : public ZException
{
public:
    explicit ValueException(int v = 0) : value(v) { ++alive; }
    ValueException(const ValueException &other) : ZException(other), value(other.value) { ++alive; }
    ~ValueException() override { --alive; }
    void raise() const override { throw *this; }
    ValueException *clone() const override { return new ValueException(*this); }

    int value;
    static std::atomic<int> alive;
};
std::atomic<int> ValueException::alive{0};

// Does not override: travels as a plain ZException.
class SlicedException : public ZException
{
};

enum class Caught { Value, Unhandled, Sliced, Base, Nothing };

Caught classify(ZoPrivate::ExceptionStore &store, int *value = nullptr)
{
    try {
        store.throwPossibleException();
    } catch (const ValueException &e) {
        if (value)
            *value = e.value;
        return Caught::Value;
    } catch (const ZUnhandledException &) {
        return Caught::Unhandled;
    } catch (const SlicedException &) {
        return Caught::Sliced;
    } catch (const ZException &) {
        return Caught::Base;
    }
    return Caught::Nothing;
}

TEST(ZException, rethrownInAnotherThread)
{
    ZMutex mutex;
    ZoPrivate::ExceptionStore store;
    std::thread worker([&] {
        try {
            throw ValueException(42);
        } catch (const ZException &e) {
            ZMutexLocker locker(&mutex);
            store.setException(e);
        }
    });
    worker.join();

    ZMutexLocker locker(&mutex);
    ASSERT_TRUE(store.hasException());
    EXPECT_FALSE(store.hasThrown());
    int value = 0;
    EXPECT_EQ(classify(store, &value), Caught::Value);
    EXPECT_EQ(value, 42);
    EXPECT_TRUE(store.hasThrown());
    // Every call throws again.
    EXPECT_EQ(classify(store, &value), Caught::Value);
    EXPECT_TRUE(store.hasThrown());
}

TEST(ZException, raiseKeepsTypeOnlyWhenOverridden)
{
    struct Case
    {
        const char *name;
        const ZException *exception;
        Caught expected;
    };
    const ZException base;
    const ZUnhandledException unhandled;
    const SlicedException sliced;
    const ValueException value(7);
    const Case cases[] = {
        {"base", &base, Caught::Base},
        {"unhandled", &unhandled, Caught::Unhandled},
        {"sliced", &sliced, Caught::Base},
        {"value", &value, Caught::Value},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZoPrivate::ExceptionStore store;
        store.setException(*c.exception);
        EXPECT_EQ(classify(store), c.expected);
    }
}

TEST(ZException, firstExceptionWins)
{
    ZoPrivate::ExceptionStore store;
    store.setException(ValueException(1));
    store.setException(ValueException(2));
    int value = 0;
    EXPECT_EQ(classify(store, &value), Caught::Value);
    EXPECT_EQ(value, 1);
}

TEST(ZException, emptyStoreDoesNotThrow)
{
    ZoPrivate::ExceptionStore store;
    EXPECT_FALSE(store.hasException());
    EXPECT_EQ(store.exception().exception(), nullptr);
    EXPECT_EQ(classify(store), Caught::Nothing);
    EXPECT_FALSE(store.hasThrown());
}

TEST(ZException, sharedRecordOutlivesFirstHolder)
{
    const int before = ValueException::alive.load();
    {
        ZoPrivate::ExceptionStore *first = new ZoPrivate::ExceptionStore;
        first->setException(ValueException(5));
        ZoPrivate::ExceptionStore copy(*first);
        ZoPrivate::ExceptionStore assigned;
        assigned = *first;
        EXPECT_EQ(copy.exception().exception(), first->exception().exception());
        delete first;
        EXPECT_EQ(ValueException::alive.load(), before + 1);
        int value = 0;
        EXPECT_EQ(classify(copy, &value), Caught::Value);
        EXPECT_EQ(value, 5);
        // Copies share the has-thrown flag of the record.
        EXPECT_TRUE(assigned.hasThrown());
        assigned = copy; // already shared: nothing changes
        EXPECT_EQ(ValueException::alive.load(), before + 1);
    }
    EXPECT_EQ(ValueException::alive.load(), before);
}

TEST(ZException, holderReleasesOnReassignment)
{
    const int before = ValueException::alive.load();
    ZoPrivate::ExceptionHolder a(new ValueException(1));
    ZoPrivate::ExceptionHolder b(new ValueException(2));
    EXPECT_EQ(ValueException::alive.load(), before + 2);
    a = b; // a's old record was the last holder of exception 1
    EXPECT_EQ(ValueException::alive.load(), before + 1);
    EXPECT_EQ(static_cast<ValueException *>(a.exception())->value, 2);
    a = a;
    EXPECT_EQ(ValueException::alive.load(), before + 1);
}

TEST(ZException, holdersCopiedAcrossThreads)
{
    const int before = ValueException::alive.load();
    {
        ZoPrivate::ExceptionHolder holder(new ValueException(3));
        std::thread threads[4];
        for (std::thread &t : threads) {
            t = std::thread([holder] {
                for (int i = 0; i < 2000; ++i) {
                    ZoPrivate::ExceptionHolder copy(holder);
                    ZoPrivate::ExceptionHolder other;
                    other = copy;
                }
            });
        }
        for (std::thread &t : threads)
            t.join();
        EXPECT_EQ(ValueException::alive.load(), before + 1);
    }
    EXPECT_EQ(ValueException::alive.load(), before);
}

} // namespace
