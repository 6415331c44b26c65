#ifndef TESTLIB_TESTCLASSES_H
#define TESTLIB_TESTCLASSES_H

// Objects whose signals the spy, the waits and the signal trace watch; zmoc writes their tables.

#include "corelib/kernel/zobject.h"
#include "corelib/kernel/zvariant.h"

#include <functional>

struct UnregisteredThing
{
    int x;
};

class Emitter : public ZObject
{
    Z_OBJECT
public:
    explicit Emitter(ZObject *parent = nullptr) : ZObject(parent) {}

    void emitFired(int v) { fired(v); }
    void emitTexts(const ZString &s, double d) { texts(s, d); }
    void emitVariant(const ZVariant &v) { variant(v); }
    void emitPointer(ZObject *o) { pointer(o); }
    void emitRef(int &r) { reference(r); }
    void emitThing(UnregisteredThing t) { thing(t); }
    void emitBare() { bare(); }

Z_SIGNALS:
    void fired(int value);
    void texts(const ZString &text, double number);
    void variant(const ZVariant &value);
    void pointer(ZObject *object);
    void reference(int &value);
    void thing(UnregisteredThing value);
    void bare();
};

// Runs a callback from a slot, so a test can act while a signal is delivered.
class Receiver : public ZObject
{
    Z_OBJECT
public:
    explicit Receiver(ZObject *parent = nullptr) : ZObject(parent) {}
    std::function<void()> onCall;
    int calls = 0;

public Z_SLOTS:
    void call()
    {
        ++calls;
        if (onCall)
            onCall();
    }
    void take(int) { call(); }
};

#endif // TESTLIB_TESTCLASSES_H
