#ifndef ZSIGNALSPY_H
#define ZSIGNALSPY_H

// Records every emission of one signal: one list of arguments per emission, in order.
// Recording takes a lock, so signals emitted by worker threads are counted too; read the
// list itself only once those threads are done, or through the locked accessors below.

#include "testlib/ztest_global.h"
#include "corelib/kernel/zobject.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zlist.h"

class ZSignalSpyPrivate;

class Z_TESTLIB_EXPORT ZSignalSpy : public ZObject, public ZList<ZList<ZVariant>>
{
public:
    // signal is the connect-by-name form: SIGNAL(name(args)). Misuse is a warning, and the
    // spy then records nothing.
    ZSignalSpy(const ZObject *obj, const char *signal);
    ~ZSignalSpy() override;

    bool isValid() const;
    ZByteArray signal() const;

    // Locked: safe while other threads emit.
    int count() const;
    int size() const { return count(); }
    bool isEmpty() const { return count() == 0; }
    ZList<ZVariant> takeFirst();

    // Runs the event loop until the next emission or timeout ms; true when one came.
    bool wait(int timeout = 5000);

    int zo_metacall(ZMetaObject::Call call, int id, void **a) override;

private:
    void initArgs(const ZMetaMethod &member, ZObject *obj);
    void recordEmission(void **a);

    ZSignalSpyPrivate *d;
    Z_DISABLE_COPY(ZSignalSpy)
};

// True when obj emits signal within timeout ms; earlier emissions do not count.
Z_TESTLIB_EXPORT bool awaitSignal(ZObject *obj, const char *signal, int timeout = 5000);

#endif // ZSIGNALSPY_H
