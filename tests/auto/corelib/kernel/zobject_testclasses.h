#ifndef ZOBJECT_TESTCLASSES_H
#define ZOBJECT_TESTCLASSES_H

// Object classes whose meta-object code zmoc writes at build time, for the object tests.

#include "corelib/kernel/zobject.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/text/zstringlist.h"

#include <functional>

class Leaf : public ZObject
{
    Z_OBJECT
public:
    explicit Leaf(ZObject *parent = nullptr, const char *name = nullptr) : ZObject(parent)
    {
        if (name)
            setObjectName(ZString::fromLatin1(name));
    }
};

class SpecialLeaf : public Leaf
{
    Z_OBJECT
public:
    using Leaf::Leaf;
};

// Runs a callback from its destructor (to delete siblings while the parent deletes children).
class DyingHook : public ZObject
{
    Z_OBJECT
public:
    explicit DyingHook(ZObject *parent = nullptr) : ZObject(parent) {}
    ~DyingHook() override
    {
        if (onDestroy)
            onDestroy();
    }
    std::function<void()> onDestroy;
};

class Sender : public ZObject
{
    Z_OBJECT
public:
    explicit Sender(ZObject *parent = nullptr) : ZObject(parent) {}
    void emitFired() { fired(); }
    void emitValue(int v) { valueChanged(v); }
    void emitText(const ZString &s) { textChanged(s); }
    void emitTwo(int v, const ZString &s) { twoArgs(v, s); }

    ZStringList notifications;

Z_SIGNALS:
    void fired();
    void valueChanged(int value);
    void textChanged(const ZString &text);
    void twoArgs(int value, const ZString &text);

protected:
    void connectNotify(const ZMetaMethod &signal) override
    {
        notifications.append(ZString::fromLatin1("+") + ZString::fromLatin1(signal.methodSignature().constData()));
    }
    void disconnectNotify(const ZMetaMethod &signal) override
    {
        notifications.append(ZString::fromLatin1("-") + ZString::fromLatin1(signal.methodSignature().constData()));
    }
};

class Receiver : public ZObject
{
    Z_OBJECT
public:
    explicit Receiver(ZObject *parent = nullptr) : ZObject(parent) {}

    int firedCount = 0;
    int lastValue = -1;
    ZString lastText;
    ZStringList calls;
    ZObject *seenSender = nullptr;
    int seenSignalIndex = -2;
    std::function<void()> onFiredHook;

public Z_SLOTS:
    void onFired()
    {
        ++firedCount;
        calls.append(objectName());
        seenSender = sender();
        seenSignalIndex = senderSignalIndex();
        if (onFiredHook)
            onFiredHook();
    }
    void onValue(int v) { lastValue = v; calls.append(ZString::fromLatin1("value")); }
    void onText(const ZString &text) { lastText = text; }
    void onTwo(int v, const ZString &text) { lastValue = v; lastText = text; }

Z_SIGNALS:
    void relayed(int value);
};

// Slots named after a child and one of its signals.
class Panel : public ZObject
{
    Z_OBJECT
public:
    explicit Panel(ZObject *parent = nullptr) : ZObject(parent) {}
    ZStringList calls;

public Z_SLOTS:
    void on_button_fired() { calls.append(ZString::fromLatin1("fired")); }
    void on_button_valueChanged() { calls.append(ZString::fromLatin1("value")); }
    void on_deep_textChanged(const ZString &t) { calls.append(t); }
    void on_foo() {}
    void on_foo_bar() {}
};

#endif // ZOBJECT_TESTCLASSES_H
