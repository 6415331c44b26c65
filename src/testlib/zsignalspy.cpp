#include "testlib/zsignalspy.h"

#include "testlib/ztesteventloop.h"
#include "testlib/ztestcase.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/thread/zmutex.h"
#include "corelib/thread/zthread.h"
#include "corelib/time/zelapsedtimer.h"
#include "corelib/tools/zpointer.h"
#include "corelib/tools/zvector.h"

#include <atomic>

class ZSignalSpyPrivate
{
public:
    ZByteArray sig; // set only once connected
    ZVector<int> args;
    ZTestEventLoop loop;
    std::atomic<bool> waiting{false};
    mutable ZMutex mutex; // guards the recorded list
    ZPointer<ZObject> sender;
    int signalIndex = -1;
};

namespace {

// The receiving slot's index: the first method after ZObject's own.
int spyMemberIndex()
{
    static const int index = ZObject::staticMetaObject.methodCount();
    return index;
}

} // namespace

ZSignalSpy::ZSignalSpy(const ZObject *obj, const char *aSignal) : d(new ZSignalSpyPrivate)
{
    if (!obj) {
        zWarning("ZSignalSpy: Cannot spy on a null object");
        return;
    }
    if (!aSignal) {
        zWarning("ZSignalSpy: Null signal name is not valid");
        return;
    }
    if (((aSignal[0] - '0') & 0x03) != 2) {
        zWarning("ZSignalSpy: Not a valid signal, use the SIGNAL macro");
        return;
    }
    const ZByteArray ba = ZMetaObject::normalizedSignature(aSignal + 1);
    const ZMetaObject *const mo = obj->metaObject();
    const int sigIndex = mo->indexOfMethod(ba.constData());
    if (sigIndex < 0) {
        zWarning("ZSignalSpy: No such signal: '%s'", ba.constData());
        return;
    }
    if (!ZMetaObject::connect(obj, sigIndex, this, spyMemberIndex(), Zo::DirectConnection, nullptr)) {
        zWarning("ZSignalSpy: ZMetaObject::connect returned false. Unable to connect.");
        return;
    }
    d->sig = ba;
    d->sender = const_cast<ZObject *>(obj);
    d->signalIndex = sigIndex;
    initArgs(mo->method(sigIndex), const_cast<ZObject *>(obj));
}

ZSignalSpy::~ZSignalSpy()
{
    // Cut before the recorder goes, not in ZObject's destructor after it.
    if (ZObject *sender = d->sender.data())
        ZMetaObject::disconnect(sender, d->signalIndex, this, spyMemberIndex());
    delete d;
}

bool ZSignalSpy::isValid() const
{
    return !d->sig.isEmpty();
}

ZByteArray ZSignalSpy::signal() const
{
    return d->sig;
}

int ZSignalSpy::count() const
{
    ZMutexLocker locker(&d->mutex);
    return ZList<ZList<ZVariant>>::count();
}

ZList<ZVariant> ZSignalSpy::takeFirst()
{
    ZMutexLocker locker(&d->mutex);
    return ZList<ZList<ZVariant>>::takeFirst();
}

bool ZSignalSpy::wait(int timeout)
{
    Z_ASSERT(!d->waiting);
    const int origCount = count();
    d->waiting = true;
    d->loop.enterLoopMSecs(timeout);
    d->waiting = false;
    return count() > origCount;
}

int ZSignalSpy::zo_metacall(ZMetaObject::Call call, int id, void **a)
{
    id = ZObject::zo_metacall(call, id, a);
    if (id < 0)
        return id;
    if (call == ZMetaObject::CallInvoke) {
        if (id == 0)
            recordEmission(a);
        --id;
    }
    return id;
}

void ZSignalSpy::initArgs(const ZMetaMethod &member, ZObject *obj)
{
    const int n = member.parameterCount();
    d->args.reserve(n);
    const ZList<ZByteArray> names = member.parameterTypes();
    for (int i = 0; i < n; ++i) {
        int tp = member.parameterType(i);
        if (tp == ZMetaType::UnknownType && obj) {
            void *argv[] = { &tp, &i };
            ZMetaObject::metacall(obj, ZMetaObject::CallRegisterArgumentType, member.methodIndex(), argv);
            if (tp == -1)
                tp = ZMetaType::UnknownType;
        }
        if (tp == ZMetaType::UnknownType) {
            zWarning("Don't know how to handle '%s', use zRegisterMetaType to register it.",
                     names.at(i).constData());
        }
        d->args.append(tp);
    }
}

void ZSignalSpy::recordEmission(void **a)
{
    ZList<ZVariant> list;
    list.reserve(d->args.count());
    for (int i = 0; i < d->args.count(); ++i) {
        const int type = d->args.at(i);
        if (type == ZMetaType::ZVariant)
            list << *reinterpret_cast<ZVariant *>(a[i + 1]);
        else
            list << ZVariant(type, a[i + 1]);
    }
    {
        ZMutexLocker locker(&d->mutex);
        append(list);
    }
    if (d->waiting.load()) {
        // The loop's timer belongs to its own thread: a worker asks it through the queue.
        if (ZThread::currentThread() == d->loop.thread())
            d->loop.exitLoop();
        else
            ZMetaObject::invokeMethod(&d->loop, "exitLoop", Zo::QueuedConnection);
    }
}

bool awaitSignal(ZObject *obj, const char *signal, int timeout)
{
    ZSignalSpy spy(obj, signal);
    ZElapsedTimer timer;
    timer.start();
    while (spy.isEmpty()) {
        const int remaining = timeout - int(timer.elapsed());
        if (remaining < 1)
            break;
        ZCoreApplication::processEvents(ZEventLoop::ProcessAllEvents, remaining);
        ZCoreApplication::sendPostedEvents(nullptr, ZEvent::DeferredDelete);
        ZTest::zSleep(10);
    }
    return !spy.isEmpty();
}
