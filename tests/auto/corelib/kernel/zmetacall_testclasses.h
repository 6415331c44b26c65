#ifndef ZMETACALL_TESTCLASSES_H
#define ZMETACALL_TESTCLASSES_H

// Object classes for queued calls, calls by name and property access through meta-objects.

#include "corelib/kernel/zobject.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/text/zstring.h"
#include "corelib/thread/zthread.h"

#include <atomic>
#include <vector>

// Counts its copies, so that tests see how many a queued call makes and frees.
struct CopyCounter
{
    static inline std::atomic<int> copies{0};
    static inline std::atomic<int> alive{0};
    int value = 0;
    CopyCounter() { ++alive; }
    explicit CopyCounter(int v) : value(v) { ++alive; }
    CopyCounter(const CopyCounter &o) : value(o.value) { ++copies; ++alive; }
    CopyCounter &operator=(const CopyCounter &o) = default;
    ~CopyCounter() { --alive; }
};
Z_DECLARE_METATYPE(CopyCounter)

// Known to no registry and to no class.
struct Unqueueable
{
    int tag = 3;
};

// Declared, but registered only when a test asks for its id.
struct OnRequest
{
    int tag = 0;
};
Z_DECLARE_METATYPE(OnRequest)

class Target : public ZObject
{
    Z_OBJECT
    Z_PROPERTY(int number READ number WRITE setNumber RESET resetNumber NOTIFY numberChanged)
    Z_PROPERTY(Level level READ level WRITE setLevel)
    Z_PROPERTY(Sides sides READ sides WRITE setSides)
    Z_PROPERTY(ZString text MEMBER m_text DESIGNABLE isDesignableNow)
    Z_PROPERTY(Unqueueable opaque READ opaque)
    Z_PROPERTY(int fixed READ fixed)

public:
    enum Level { Low, Mid = 5, High };
    enum Side { Left = 1, Right = 2, Top = 4 };
    Z_DECLARE_FLAGS(Sides, Side)
    Z_ENUM(Level)
    Z_FLAGS(Sides)

    Z_INVOKABLE explicit Target(ZObject *parent = nullptr) : ZObject(parent) {}
    Z_INVOKABLE Target(int n, const ZString &t) : m_number(n), m_text(t) {}

    int number() const { return m_number; }
    void setNumber(int n)
    {
        if (n != m_number) {
            m_number = n;
            numberChanged(n);
        }
    }
    void resetNumber() { m_number = 42; }
    Level level() const { return m_level; }
    void setLevel(Level l) { m_level = l; }
    Sides sides() const { return m_sides; }
    void setSides(Sides s) { m_sides = s; }
    bool isDesignableNow() const { return designable; }
    Unqueueable opaque() const { return Unqueueable(); }
    int fixed() const { return 9; }

    Z_INVOKABLE int add(int a, int b) { return a + b; }
    Z_INVOKABLE ZString twice(const ZString &s) { return s + s; }
    Z_INVOKABLE void takeOpaque(Unqueueable o) { lastTag = o.tag; }
    Z_INVOKABLE void takeOnRequest(OnRequest o) { lastTag = o.tag; ++calls; }
    Z_INVOKABLE void takeCountedAndOpaque(CopyCounter c, Unqueueable o) { lastTag = c.value + o.tag; ++calls; }

Z_SIGNALS:
    void numberChanged(int n);
    void sendCounted(const CopyCounter &c);
    void ping(int n);
    void sendOpaque(Unqueueable o);

public Z_SLOTS:
    void setLabel(ZString label) { m_text = label; ++calls; }
    void onCounted(const CopyCounter &c)
    {
        values.push_back(c.value);
        liveDuringCall = CopyCounter::alive.load();
        senderSeen = sender();
        threadSeen = ZThread::currentThreadId();
    }
    void onPing(int n)
    {
        values.push_back(n);
        threadSeen = ZThread::currentThreadId();
    }
    void onOpaque(Unqueueable o) { values.push_back(o.tag); }
    void one(int n) { values.push_back(n); ++calls; }

public:
    int m_number = 0;
    Level m_level = Low;
    Sides m_sides;
    ZString m_text;
    bool designable = true;
    int lastTag = -1;
    int calls = 0;
    int liveDuringCall = -1;
    ZObject *senderSeen = nullptr;
    void *threadSeen = nullptr;
    std::vector<int> values;
};

namespace Shop {
class Item : public ZObject
{
    Z_OBJECT
public:
    Z_INVOKABLE explicit Item(int price) : price(price) {}
    int price;
};
} // namespace Shop

#endif // ZMETACALL_TESTCLASSES_H
