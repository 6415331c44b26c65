// Making and cutting connections, and emitting over them. The invariants are stated at
// the top of zobject_p.h.

#include "corelib/kernel/zobject_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zmetacallevent_p.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/thread/zthread.h"
#include "corelib/thread/zthread_p.h"

#include <cstdlib>

#include <cstdint>
#include <cstring>

namespace {

// 131 mutexes: object a uses number (a mod 524) div 4.
ZBasicMutex signalSlotMutexes[131];

// The last two signatures recorded by zFlagLocation in this thread.
struct FlaggedLocations
{
    const char *address[2] = { nullptr, nullptr };
    unsigned counter = 0;
};
thread_local FlaggedLocations flaggedLocations;

const int directOnlyMarker = 0;

} // namespace

ZSignalSpyCallbackSet zo_signal_spy_callback_set = { nullptr, nullptr, nullptr, nullptr };

void zo_register_signal_spy_callbacks(const ZSignalSpyCallbackSet &callback_set)
{
    zo_signal_spy_callback_set = callback_set;
}

ZBasicMutex *signalSlotLock(const ZObject *o)
{
    return &signalSlotMutexes[uintptr_t(o) % 524 / 4];
}

const char *zFlagLocation(const char *method)
{
    FlaggedLocations &f = flaggedLocations;
    f.address[f.counter++ % 2] = method;
    return method;
}

namespace {

// Two pool mutexes in increasing address, each once.
struct OrderedMutexLocker
{
    ZBasicMutex *m1, *m2;
    bool locked = false;
    OrderedMutexLocker(ZBasicMutex *a, ZBasicMutex *b)
        : m1(b == a ? a : (std::less<ZBasicMutex *>()(a, b) ? a : b)),
          m2(b == a ? nullptr : (std::less<ZBasicMutex *>()(a, b) ? b : a))
    { relock(); }
    ~OrderedMutexLocker() { unlock(); }
    void relock()
    {
        if (locked)
            return;
        m1->lock();
        if (m2)
            m2->lock();
        locked = true;
    }
    void unlock()
    {
        if (!locked)
            return;
        if (m2)
            m2->unlock();
        m1->unlock();
        locked = false;
    }
    // Adds `other` while `held` is locked; may release `held` meanwhile, so the caller
    // re-checks what it read. Returns whether `other` was taken (and must be released).
    static bool relock(ZBasicMutex *held, ZBasicMutex *other)
    {
        if (held == other)
            return false;
        if (std::less<ZBasicMutex *>()(held, other)) {
            other->lock();
            return true;
        }
        if (!other->tryLock()) {
            held->unlock();
            other->lock();
            held->lock();
        }
        return true;
    }
};

ZByteArray signatureWithoutCode(const char *s)
{
    return (s && *s) ? ZByteArray(s + 1) : ZByteArray("(null)");
}

int extractCode(const char *member)
{
    return ((int(*member) - '0') & 0x3);
}

bool checkSignal(const ZObject *sender, const char *signal, const char *op, const char *verb)
{
    const int code = extractCode(signal);
    if (code == 2)
        return true;
    if (code == 1)
        zWarning("ZObject::%s: Attempt to %s non-signal %s::%s", op, verb,
                 sender->metaObject()->className(), signal + 1);
    else
        zWarning("ZObject::%s: Use the SIGNAL macro to %s %s::%s", op, verb,
                 sender->metaObject()->className(), signal);
    return false;
}

int checkMethodCode(const ZObject *object, const char *method, const char *op)
{
    const int code = extractCode(method);
    if (code != 1 && code != 2) {
        zWarning("ZObject::%s: Use the SLOT or SIGNAL macro to %s %s::%s", op, op,
                 object->metaObject()->className(), method);
        return -1;
    }
    return code;
}

void warnNotFound(const ZObject *object, const char *member, const char *op)
{
    const char *type = "method";
    switch (extractCode(member)) {
    case 1: type = "slot"; break;
    case 2: type = "signal"; break;
    }
    const char *signature = member + 1;
    const char *location = nullptr;
    const FlaggedLocations &f = flaggedLocations;
    if (member == f.address[0] || member == f.address[1]) {
        const char *after = signature + std::strlen(signature) + 1;
        if (*after)
            location = after;
    }
    const bool parens = std::strchr(signature, ')') != nullptr;
    zWarning(parens ? "ZObject::%s: No such %s %s::%s%s%s" : "ZObject::%s: Parentheses expected, %s %s::%s%s%s",
             op, type, object->metaObject()->className(), signature, location ? " in " : "",
             location ? location : "");
}

void warnObjectNames(const ZObject *sender, const ZObject *receiver, const char *op)
{
    const ZString a = sender ? sender->objectName() : ZString();
    const ZString b = receiver ? receiver->objectName() : ZString();
    if (!a.isEmpty())
        zWarning("ZObject::%s:  (sender name:   '%s')", op, a.toLocal8Bit().constData());
    if (!b.isEmpty())
        zWarning("ZObject::%s:  (receiver name: '%s')", op, b.toLocal8Bit().constData());
}

void warnCompat(const ZMetaObject *sender, const ZMetaMethod &signal, const ZMetaObject *receiver,
                const ZMetaMethod &method)
{
    if ((signal.attributes() & ZMetaMethod::Compatibility)
        && !(method.attributes() & ZMetaMethod::Compatibility))
        zWarning("ZObject::connect: Connecting from COMPAT signal (%s::%s)", sender->className(),
                 signal.methodSignature().constData());
    else if ((method.attributes() & ZMetaMethod::Compatibility)
             && method.methodType() == ZMetaMethod::Slot)
        zWarning("ZObject::connect: Connecting from %s::%s to COMPAT slot (%s::%s)",
                 sender->className(), signal.methodSignature().constData(), receiver->className(),
                 method.methodSignature().constData());
}

// A zero-terminated table of meta-type ids for queued delivery, or null after a warning.
int *queuedTypes(const ZList<ZByteArray> &names)
{
    int *types = new int[names.count() + 1];
    for (int i = 0; i < names.count(); ++i) {
        const ZByteArray &name = names.at(i);
        types[i] = name.endsWith('*') ? int(ZMetaType::VoidStar) : ZMetaType::type(name.constData());
        if (!types[i]) {
            zWarning("ZObject::connect: Cannot queue arguments of type '%s'\n"
                     "(Make sure '%s' is registered using zRegisterMetaType().)",
                     name.constData(), name.constData());
            delete[] types;
            return nullptr;
        }
    }
    types[names.count()] = 0;
    return types;
}

int *queuedTypes(const ZArgumentType *argumentTypes, int argc)
{
    ZList<ZByteArray> names;
    int *types = new int[argc + 1];
    for (int i = 0; i < argc; ++i) {
        const ZArgumentType &t = argumentTypes[i];
        if (t.type())
            types[i] = t.type();
        else if (t.name().endsWith('*'))
            types[i] = ZMetaType::VoidStar;
        else
            types[i] = ZMetaType::type(t.name().constData());
        if (!types[i]) {
            zWarning("ZObject::connect: Cannot queue arguments of type '%s'\n"
                     "(Make sure '%s' is registered using zRegisterMetaType().)",
                     t.name().constData(), t.name().constData());
            delete[] types;
            return nullptr;
        }
    }
    types[argc] = 0;
    return types;
}

// A method index to a signal index; `base` moves to the class that declares the method.
int methodIndexToSignalIndex(const ZMetaObject **base, int signal_index)
{
    if (signal_index < 0)
        return signal_index;
    const ZMetaObject *metaObject = *base;
    while (metaObject && metaObject->methodOffset() > signal_index)
        metaObject = metaObject->superClass();
    if (metaObject) {
        const int signalOffset = ZMetaObjectPrivate::signalOffset(metaObject);
        const int methodOffset = metaObject->methodOffset();
        if (signal_index < metaObject->methodCount())
            signal_index = ZMetaObjectPrivate::fullMethodIndex(metaObject, signal_index - methodOffset)
                           + signalOffset;
        else
            signal_index = signal_index - methodOffset + signalOffset;
        *base = metaObject;
    }
    return signal_index;
}

} // namespace

// ---- records, handles, lists ----

ZObjectPrivate::Connection::~Connection()
{
    if (ownArgumentTypes) {
        const int *v = argumentTypes.loadAcquire();
        if (v != &directOnlyMarker)
            delete[] v;
    }
    if (isSlotObject)
        slotObj->destroyIfLastRef();
}

ZMetaObject::Connection::Connection(const Connection &other) : d_ptr(other.d_ptr)
{
    if (d_ptr)
        static_cast<ZObjectPrivate::Connection *>(d_ptr)->ref();
}

ZMetaObject::Connection &ZMetaObject::Connection::operator=(const Connection &other)
{
    if (other.d_ptr != d_ptr) {
        if (d_ptr)
            static_cast<ZObjectPrivate::Connection *>(d_ptr)->deref();
        d_ptr = other.d_ptr;
        if (other.d_ptr)
            static_cast<ZObjectPrivate::Connection *>(other.d_ptr)->ref();
    }
    return *this;
}

ZMetaObject::Connection::~Connection()
{
    if (d_ptr)
        static_cast<ZObjectPrivate::Connection *>(d_ptr)->deref();
}

void ZObjectPrivate::addConnection(int signal, Connection *c)
{
    Z_ASSERT(c->sender == z_ptr);
    if (!connectionLists)
        connectionLists = new ZObjectConnectionListVector;
    if (signal >= connectionLists->count())
        connectionLists->resize(size_t(signal) + 1);

    ConnectionList &list = (*connectionLists)[signal];
    if (list.last)
        list.last->nextConnectionList = c;
    else
        list.first = c;
    list.last = c;

    cleanConnectionLists();

    ZObjectPrivate *rd = c->receiver->d_func();
    c->prev = &rd->senders;
    c->next = *c->prev;
    *c->prev = c;
    if (c->next)
        c->next->prev = &c->next;

    if (signal < 0) {
        connectedSignals[0].store(~0u, std::memory_order_relaxed);
        connectedSignals[1].store(~0u, std::memory_order_relaxed);
    } else if (signal < ConnectedSignalBits) {
        connectedSignals[signal >> 5].fetch_or(1u << (signal & 0x1f), std::memory_order_relaxed);
    }
}

void ZObjectPrivate::cleanConnectionLists()
{
    if (!connectionLists || !connectionLists->dirty || connectionLists->inUse)
        return;
    for (int signal = -1; signal < connectionLists->count(); ++signal) {
        ConnectionList &list = (*connectionLists)[signal];
        Connection *last = nullptr;
        Connection **prev = &list.first;
        Connection *c = *prev;
        while (c) {
            if (c->receiver) {
                last = c;
                prev = &c->nextConnectionList;
                c = *prev;
            } else {
                Connection *next = c->nextConnectionList;
                *prev = next;
                c->deref();
                c = next;
            }
        }
        list.last = last;
    }
    connectionLists->dirty = false;
}

void ZObjectConnectionListVector::releaseRecords()
{
    for (int signal = -1; signal < count(); ++signal) {
        ZObjectPrivate::ConnectionList &list = (*this)[signal];
        ZObjectPrivate::Connection *c = list.first;
        while (c) {
            ZObjectPrivate::Connection *next = c->nextConnectionList;
            c->deref();
            c = next;
        }
        list.first = list.last = nullptr;
    }
}

namespace {

void dropSlotObjects(const std::vector<ZoPrivate::ZSlotObjectBase *> &slotObjects)
{
    for (ZoPrivate::ZSlotObjectBase *slotObj : slotObjects)
        slotObj->destroyIfLastRef();
}

} // namespace

void ZObjectConnectionListVector::destroyOrphaned(ZBasicMutex *held)
{
    std::vector<ZoPrivate::ZSlotObjectBase *> slotObjects;
    slotObjects.swap(deferredSlotObjects);
    releaseRecords();
    delete this;
    if (!slotObjects.empty()) {
        held->unlock();
        dropSlotObjects(slotObjects);
        held->lock();
    }
}

bool ZObjectPrivate::isSignalConnected(uint signal_index) const
{
    if (signal_index >= uint(ConnectedSignalBits))
        return true;
    if (connectedSignals[signal_index >> 5].load(std::memory_order_relaxed) & (1u << (signal_index & 0x1f)))
        return true;
    if (declarativeData && ZAbstractDeclarativeData::isSignalConnected)
        return ZAbstractDeclarativeData::isSignalConnected(declarativeData, z_ptr, int(signal_index));
    return false;
}

int ZObjectPrivate::signalIndex(const char *signalName, const ZMetaObject **meta) const
{
    const ZMetaObject *base = z_ptr->metaObject();
    ZArgumentTypeArray types;
    const ZByteArray name = ZMetaObjectPrivate::decodeSignature(signalName, types);
    int relative = ZMetaObjectPrivate::indexOfSignalRelative(&base, name, types.size(), types.constData());
    if (relative < 0)
        return relative;
    relative = ZMetaObjectPrivate::fullMethodIndex(base, relative);
    if (meta)
        *meta = base;
    return relative + ZMetaObjectPrivate::signalOffset(base);
}

// ---- connect ----

ZMetaObject::Connection ZObject::connect(const ZObject *sender, const char *signal,
                                         const ZObject *receiver, const char *method,
                                         Zo::ConnectionType type)
{
    if (!sender || !signal || !receiver || !method) {
        zWarning("ZObject::connect: Cannot connect %s::%s to %s::%s",
                 sender ? sender->metaObject()->className() : "(null)",
                 signatureWithoutCode(signal).constData(),
                 receiver ? receiver->metaObject()->className() : "(null)",
                 signatureWithoutCode(method).constData());
        return ZMetaObject::Connection();
    }
    if (!checkSignal(sender, signal, "connect", "bind"))
        return ZMetaObject::Connection();

    const ZMetaObject *smeta = sender->metaObject();
    const char *signal_arg = signal;
    ++signal;
    ZArgumentTypeArray signalTypes;
    ZByteArray signalName = ZMetaObjectPrivate::decodeSignature(signal, signalTypes);
    int signal_index = ZMetaObjectPrivate::indexOfSignalRelative(&smeta, signalName, signalTypes.size(),
                                                                 signalTypes.constData());
    ZArgumentTypeArray normalisedTypes;
    const ZArgumentTypeArray *usedSignalTypes = &signalTypes;
    if (signal_index < 0) {
        const ZByteArray normalised = ZMetaObject::normalizedSignature(signal);
        signalName = ZMetaObjectPrivate::decodeSignature(normalised.constData(), normalisedTypes);
        usedSignalTypes = &normalisedTypes;
        smeta = sender->metaObject();
        signal_index = ZMetaObjectPrivate::indexOfSignalRelative(&smeta, signalName, normalisedTypes.size(),
                                                                 normalisedTypes.constData());
    }
    if (signal_index < 0) {
        warnNotFound(sender, signal_arg, "connect");
        warnObjectNames(sender, receiver, "connect");
        return ZMetaObject::Connection();
    }
    signal_index = ZMetaObjectPrivate::fullMethodIndex(smeta, signal_index);
    signal_index += ZMetaObjectPrivate::signalOffset(smeta);

    const char *method_arg = method;
    const int membcode = checkMethodCode(receiver, method, "connect");
    if (membcode < 0)
        return ZMetaObject::Connection();
    ++method;

    const ZMetaObject *rmeta = receiver->metaObject();
    const ZByteArray normalisedMethod = ZMetaObject::normalizedSignature(method);
    ZArgumentTypeArray methodTypes;
    const ZByteArray methodName = ZMetaObjectPrivate::decodeSignature(normalisedMethod.constData(), methodTypes);
    int method_index_relative = membcode == 1
        ? ZMetaObjectPrivate::indexOfSlotRelative(&rmeta, methodName, methodTypes.size(), methodTypes.constData())
        : ZMetaObjectPrivate::indexOfSignalRelative(&rmeta, methodName, methodTypes.size(), methodTypes.constData());
    if (method_index_relative < 0) {
        warnNotFound(receiver, method_arg, "connect");
        warnObjectNames(sender, receiver, "connect");
        return ZMetaObject::Connection();
    }

    if (!ZMetaObjectPrivate::checkConnectArgs(usedSignalTypes->size(), usedSignalTypes->constData(),
                                              methodTypes.size(), methodTypes.constData())) {
        zWarning("ZObject::connect: Incompatible sender/receiver arguments"
                 "\n        %s::%s --> %s::%s",
                 sender->metaObject()->className(), signal, receiver->metaObject()->className(), method);
        return ZMetaObject::Connection();
    }

    int *types = nullptr;
    if ((type & ~Zo::UniqueConnection) == Zo::QueuedConnection) {
        types = queuedTypes(usedSignalTypes->constData(), usedSignalTypes->size());
        if (!types)
            return ZMetaObject::Connection();
    }

    const ZMetaMethod smethod = ZMetaObjectPrivate::signal(smeta, signal_index);
    const ZMetaMethod rmethod = rmeta->method(method_index_relative + rmeta->methodOffset());
    warnCompat(smeta, smethod, rmeta, rmethod);
    return ZMetaObjectPrivate::connect(sender, signal_index, smeta, receiver, method_index_relative,
                                       rmeta, type, types);
}

ZMetaObject::Connection ZObject::connect(const ZObject *sender, const ZMetaMethod &signal,
                                         const ZObject *receiver, const ZMetaMethod &method,
                                         Zo::ConnectionType type)
{
    if (!sender || !receiver || signal.methodType() != ZMetaMethod::Signal
        || method.methodType() == ZMetaMethod::Constructor) {
        zWarning("ZObject::connect: Cannot connect %s::%s to %s::%s",
                 sender ? sender->metaObject()->className() : "(null)",
                 signal.methodSignature().constData(),
                 receiver ? receiver->metaObject()->className() : "(null)",
                 method.methodSignature().constData());
        return ZMetaObject::Connection();
    }
    int signal_index, method_index, dummy;
    ZMetaObjectPrivate::memberIndexes(sender, signal, &signal_index, &dummy);
    ZMetaObjectPrivate::memberIndexes(receiver, method, &dummy, &method_index);
    if (signal_index == -1) {
        zWarning("ZObject::connect: Can't find signal %s on instance of class %s",
                 signal.methodSignature().constData(), sender->metaObject()->className());
        return ZMetaObject::Connection();
    }
    if (method_index == -1) {
        zWarning("ZObject::connect: Can't find method %s on instance of class %s",
                 method.methodSignature().constData(), receiver->metaObject()->className());
        return ZMetaObject::Connection();
    }
    if (!ZMetaObject::checkConnectArgs(signal.methodSignature().constData(),
                                       method.methodSignature().constData())) {
        zWarning("ZObject::connect: Incompatible sender/receiver arguments"
                 "\n        %s::%s --> %s::%s",
                 sender->metaObject()->className(), signal.methodSignature().constData(),
                 receiver->metaObject()->className(), method.methodSignature().constData());
        return ZMetaObject::Connection();
    }
    int *types = nullptr;
    if ((type & ~Zo::UniqueConnection) == Zo::QueuedConnection) {
        types = queuedTypes(signal.parameterTypes());
        if (!types)
            return ZMetaObject::Connection();
    }
    warnCompat(sender->metaObject(), signal, receiver->metaObject(), method);
    return ZMetaObjectPrivate::connect(sender, signal_index, signal.enclosingMetaObject(), receiver,
                                       method_index, nullptr, type, types);
}

void ZMetaObjectPrivate::memberIndexes(const ZObject *obj, const ZMetaMethod &member,
                                       int *signalIndex, int *methodIndex)
{
    *signalIndex = -1;
    *methodIndex = -1;
    if (!obj || !member.mobj)
        return;
    const ZMetaObject *m = obj->metaObject();
    while (m && m != member.mobj)
        m = m->d.superdata;
    if (!m)
        return;
    *signalIndex = *methodIndex = member.methodIndex();
    const ZMetaObject *base = m;
    if (member.methodType() == ZMetaMethod::Signal)
        *signalIndex = methodIndexToSignalIndex(&base, *signalIndex);
    else
        *signalIndex = -1;
}

ZMetaObject::Connection ZMetaObject::connect(const ZObject *sender, int signal_index,
                                             const ZObject *receiver, int method_index, int type,
                                             int *types)
{
    const ZMetaObject *smeta = sender->metaObject();
    signal_index = methodIndexToSignalIndex(&smeta, signal_index);
    return ZMetaObjectPrivate::connect(sender, signal_index, smeta, receiver, method_index, nullptr,
                                       type, types);
}

ZMetaObject::Connection ZMetaObjectPrivate::connect(const ZObject *sender, int signal_index,
                                                    const ZMetaObject *smeta, const ZObject *receiver,
                                                    int method_index, const ZMetaObject *rmeta,
                                                    int type, int *types)
{
    ZObject *s = const_cast<ZObject *>(sender);
    ZObject *r = const_cast<ZObject *>(receiver);
    const int method_offset = rmeta ? rmeta->methodOffset() : 0;
    ZObjectPrivate::StaticMetaCallFunction callFunction = rmeta ? rmeta->d.static_metacall : nullptr;

    OrderedMutexLocker locker(signalSlotLock(sender), signalSlotLock(receiver));

    if (type & Zo::UniqueConnection) {
        ZObjectConnectionListVector *lists = ZObjectPrivate::get(s)->connectionLists;
        if (lists && lists->count() > signal_index) {
            for (const ZObjectPrivate::Connection *c = (*lists)[signal_index].first; c;
                 c = c->nextConnectionList) {
                if (!c->isSlotObject && c->receiver == r && c->method() == method_offset + method_index) {
                    delete[] types;
                    return ZMetaObject::Connection();
                }
            }
        }
        type &= ~Zo::UniqueConnection;
    }

    ZObjectPrivate::Connection *c = new ZObjectPrivate::Connection;
    c->sender = s;
    c->signal_index = uint(signal_index);
    c->receiver = r;
    c->method_relative = ushort(method_index);
    c->method_offset = ushort(method_offset);
    c->connectionType = uint(type);
    c->isSlotObject = false;
    c->argumentTypes.storeRelease(types);
    c->callFunction = callFunction;

    ZObjectPrivate::get(s)->addConnection(signal_index, c);
    locker.unlock();

    const ZMetaMethod smethod = ZMetaObjectPrivate::signal(smeta, signal_index);
    if (smethod.isValid())
        s->connectNotify(smethod);
    return ZMetaObject::Connection(c);
}

ZMetaObject::Connection ZObject::connectImpl(const ZObject *sender, void **signal,
                                             const ZObject *receiver, void **slot,
                                             ZoPrivate::ZSlotObjectBase *slotObj,
                                             Zo::ConnectionType type, const int *types,
                                             const ZMetaObject *senderMetaObject)
{
    if (!signal) {
        zWarning("ZObject::connect: invalid null parameter");
        if (slotObj)
            slotObj->destroyIfLastRef();
        return ZMetaObject::Connection();
    }
    int signal_index = -1;
    void *args[] = { &signal_index, signal };
    for (; senderMetaObject && signal_index < 0; senderMetaObject = senderMetaObject->superClass()) {
        if (senderMetaObject->d.static_metacall)
            senderMetaObject->d.static_metacall(nullptr, ZMetaObject::CallSignalIndex, 0, args);
        if (signal_index >= 0 && signal_index < ZMetaObjectPrivate::get(senderMetaObject)->signalCount)
            break;
        signal_index = -1;
    }
    if (!senderMetaObject) {
        zWarning("ZObject::connect: signal not found in %s", sender ? sender->metaObject()->className() : "(null)");
        slotObj->destroyIfLastRef();
        return ZMetaObject::Connection();
    }
    signal_index += ZMetaObjectPrivate::signalOffset(senderMetaObject);
    return ZObjectPrivate::connectImpl(sender, signal_index, receiver, slot, slotObj, type, types,
                                       senderMetaObject);
}

ZMetaObject::Connection ZObjectPrivate::connectImpl(const ZObject *sender, int signal_index,
                                                    const ZObject *receiver, void **slot,
                                                    ZoPrivate::ZSlotObjectBase *slotObj, int type,
                                                    const int *types, const ZMetaObject *senderMetaObject)
{
    if (!sender || !slotObj || !senderMetaObject || !receiver) {
        zWarning("ZObject::connect: invalid null parameter");
        if (slotObj)
            slotObj->destroyIfLastRef();
        return ZMetaObject::Connection();
    }
    ZObject *s = const_cast<ZObject *>(sender);
    ZObject *r = const_cast<ZObject *>(receiver);

    OrderedMutexLocker locker(signalSlotLock(sender), signalSlotLock(receiver));

    if (type & Zo::UniqueConnection && slot) {
        ZObjectConnectionListVector *lists = get(s)->connectionLists;
        if (lists && lists->count() > signal_index) {
            for (const Connection *c = (*lists)[signal_index].first; c; c = c->nextConnectionList) {
                if (c->receiver == r && c->isSlotObject && c->slotObj->compare(slot)) {
                    locker.unlock();
                    slotObj->destroyIfLastRef();
                    return ZMetaObject::Connection();
                }
            }
        }
    }
    type &= ~Zo::UniqueConnection;

    Connection *c = new Connection;
    c->sender = s;
    c->signal_index = uint(signal_index);
    c->receiver = r;
    c->slotObj = slotObj;
    c->connectionType = uint(type);
    c->isSlotObject = true;
    c->holdsSlotObject = true;
    c->method_offset = 0;
    c->method_relative = 0;
    if (types) {
        c->argumentTypes.storeRelease(types);
        c->ownArgumentTypes = false;
    }

    get(s)->addConnection(signal_index, c);
    ZMetaObject::Connection ret(c);
    locker.unlock();

    const ZMetaMethod method = ZMetaObjectPrivate::signal(senderMetaObject, signal_index);
    Z_ASSERT(method.isValid());
    s->connectNotify(method);
    return ret;
}

ZMetaObject::Connection ZObjectPrivate::connect(const ZObject *sender, int signal_index,
                                                ZoPrivate::ZSlotObjectBase *slotObj,
                                                Zo::ConnectionType type)
{
    if (!sender) {
        zWarning("ZObject::connect: invalid null parameter");
        if (slotObj)
            slotObj->destroyIfLastRef();
        return ZMetaObject::Connection();
    }
    const ZMetaObject *senderMetaObject = sender->metaObject();
    signal_index = methodIndexToSignalIndex(&senderMetaObject, signal_index);
    return connectImpl(sender, signal_index, sender, nullptr, slotObj, type, nullptr, senderMetaObject);
}

// ---- disconnect ----

namespace {

// Cuts the matching records of one list; the sender's mutex is held and may be released
// and retaken in between (the records stay listed until cleanConnectionLists).
bool disconnectHelper(ZObjectPrivate::Connection *c, const ZObject *receiver, int method_index,
                      void **slot, ZBasicMutex *senderMutex, ZMetaObjectPrivate::DisconnectType type,
                      ZObjectConnectionListVector *lists)
{
    bool success = false;
    while (c) {
        if (c->receiver
            && (!receiver || (c->receiver == receiver
                              && (method_index < 0 || (!c->isSlotObject && c->method() == method_index))
                              && (!slot || (c->isSlotObject && c->slotObj->compare(slot)))))) {
            bool needToUnlock = false;
            ZBasicMutex *receiverMutex = nullptr;
            if (c->receiver) {
                receiverMutex = signalSlotLock(c->receiver);
                needToUnlock = OrderedMutexLocker::relock(senderMutex, receiverMutex);
            }
            if (c->receiver) {
                *c->prev = c->next;
                if (c->next)
                    c->next->prev = c->prev;
            }
            if (needToUnlock)
                receiverMutex->unlock();
            c->cut();
            if (c->isSlotObject) {
                c->isSlotObject = false;
                if (!lists->deferSlotObject(c->slotObj)) {
                    senderMutex->unlock();
                    c->slotObj->destroyIfLastRef();
                    senderMutex->lock();
                }
            }
            success = true;
            if (type == ZMetaObjectPrivate::DisconnectOne)
                return success;
        }
        c = c->nextConnectionList;
    }
    return success;
}

} // namespace

bool ZMetaObjectPrivate::disconnect(const ZObject *sender, int signal_index, const ZMetaObject *smeta,
                                    const ZObject *receiver, int method_index, void **slot,
                                    DisconnectType disconnectType)
{
    if (!sender)
        return false;
    ZObject *s = const_cast<ZObject *>(sender);
    ZBasicMutex *senderMutex = signalSlotLock(sender);
    senderMutex->lock();

    ZObjectConnectionListVector *lists = ZObjectPrivate::get(s)->connectionLists;
    if (!lists) {
        senderMutex->unlock();
        return false;
    }
    ++lists->inUse;
    bool success = false;
    if (signal_index < 0) {
        for (int i = -1; i < lists->count(); ++i) {
            if (disconnectHelper((*lists)[i].first, receiver, method_index, slot, senderMutex, disconnectType,
                                 lists)) {
                success = true;
                lists->dirty = true;
            }
        }
    } else if (signal_index < lists->count()) {
        if (disconnectHelper((*lists)[signal_index].first, receiver, method_index, slot, senderMutex,
                             disconnectType, lists)) {
            success = true;
            lists->dirty = true;
        }
    }
    --lists->inUse;
    Z_ASSERT(lists->inUse >= 0);
    if (lists->orphaned && !lists->inUse)
        lists->destroyOrphaned(senderMutex);
    senderMutex->unlock();

    if (success) {
        const ZMetaMethod smethod = ZMetaObjectPrivate::signal(smeta, signal_index);
        if (smethod.isValid())
            s->disconnectNotify(smethod);
    }
    return success;
}

bool ZMetaObject::disconnect(const ZObject *sender, int signal_index, const ZObject *receiver,
                             int method_index)
{
    const ZMetaObject *smeta = sender->metaObject();
    signal_index = methodIndexToSignalIndex(&smeta, signal_index);
    return ZMetaObjectPrivate::disconnect(sender, signal_index, smeta, receiver, method_index, nullptr);
}

bool ZMetaObject::disconnectOne(const ZObject *sender, int signal_index, const ZObject *receiver,
                                int method_index)
{
    const ZMetaObject *smeta = sender->metaObject();
    signal_index = methodIndexToSignalIndex(&smeta, signal_index);
    return ZMetaObjectPrivate::disconnect(sender, signal_index, smeta, receiver, method_index, nullptr,
                                          ZMetaObjectPrivate::DisconnectOne);
}

bool ZObject::disconnect(const ZObject *sender, const char *signal, const ZObject *receiver,
                         const char *method)
{
    if (!sender || (!receiver && method)) {
        zWarning("ZObject::disconnect: Unexpected null parameter");
        return false;
    }
    const char *signal_arg = signal;
    ZByteArray signalName;
    if (signal) {
        signalName = ZMetaObject::normalizedSignature(signal);
        signal = signalName.constData();
        if (!checkSignal(sender, signal, "disconnect", "unbind"))
            return false;
        ++signal;
    }
    ZByteArray methodName;
    const char *method_arg = method;
    int membcode = -1;
    if (method) {
        methodName = ZMetaObject::normalizedSignature(method);
        method = methodName.constData();
        membcode = checkMethodCode(receiver, method, "disconnect");
        if (membcode < 0)
            return false;
        ++method;
    }

    ZArgumentTypeArray signalTypes;
    const ZByteArray sname = signal ? ZMetaObjectPrivate::decodeSignature(signal, signalTypes) : ZByteArray();
    ZArgumentTypeArray methodTypes;
    const ZByteArray mname = method ? ZMetaObjectPrivate::decodeSignature(method, methodTypes) : ZByteArray();

    bool res = false;
    const ZMetaObject *smeta = sender->metaObject();
    bool signalFound = false;
    bool methodFound = false;
    do {
        int signal_index = -1;
        if (signal) {
            signal_index = ZMetaObjectPrivate::indexOfSignalRelative(&smeta, sname, signalTypes.size(),
                                                                     signalTypes.constData());
            if (signal_index < 0)
                break;
            signal_index = ZMetaObjectPrivate::fullMethodIndex(smeta, signal_index);
            signal_index += ZMetaObjectPrivate::signalOffset(smeta);
            signalFound = true;
        }
        if (!method) {
            res |= ZMetaObjectPrivate::disconnect(sender, signal_index, smeta, receiver, -1, nullptr);
        } else {
            const ZMetaObject *rmeta = receiver->metaObject();
            do {
                const int method_index = ZMetaObjectPrivate::indexOfMethod(rmeta, mname, methodTypes.size(),
                                                                           methodTypes.constData());
                if (method_index < 0)
                    break;
                while (method_index < rmeta->methodOffset())
                    rmeta = rmeta->superClass();
                res |= ZMetaObjectPrivate::disconnect(sender, signal_index, smeta, receiver, method_index,
                                                      nullptr);
                methodFound = true;
            } while ((rmeta = rmeta->superClass()));
        }
    } while (signal && (smeta = smeta->superClass()));

    if (signal && !signalFound) {
        warnNotFound(sender, signal_arg, "disconnect");
        warnObjectNames(sender, receiver, "disconnect");
    } else if (method && !methodFound) {
        warnNotFound(receiver, method_arg, "disconnect");
        warnObjectNames(sender, receiver, "disconnect");
    }
    if (res && !signal)
        const_cast<ZObject *>(sender)->disconnectNotify(ZMetaMethod());
    return res;
}

bool ZObject::disconnect(const ZObject *sender, const ZMetaMethod &signal, const ZObject *receiver,
                         const ZMetaMethod &method)
{
    if (!sender || (!receiver && method.isValid())) {
        zWarning("ZObject::disconnect: Unexpected null parameter");
        return false;
    }
    if (signal.isValid() && signal.methodType() != ZMetaMethod::Signal) {
        zWarning("ZObject::%s: Attempt to %s non-signal %s::%s", "disconnect", "unbind",
                 sender->metaObject()->className(), signal.methodSignature().constData());
        return false;
    }
    if (method.isValid() && method.methodType() == ZMetaMethod::Constructor) {
        zWarning("ZObject::disconect: cannot use constructor as argument %s::%s",
                 receiver->metaObject()->className(), method.methodSignature().constData());
        return false;
    }
    int signal_index, method_index, dummy;
    ZMetaObjectPrivate::memberIndexes(sender, signal, &signal_index, &dummy);
    ZMetaObjectPrivate::memberIndexes(receiver, method, &dummy, &method_index);
    if (signal.isValid() && signal_index == -1) {
        zWarning("ZObject::disconect: signal %s not found on class %s",
                 signal.methodSignature().constData(), sender->metaObject()->className());
        return false;
    }
    if (receiver && method.isValid() && method_index == -1) {
        zWarning("ZObject::disconect: method %s not found on class %s",
                 method.methodSignature().constData(), receiver->metaObject()->className());
        return false;
    }
    if (!ZMetaObjectPrivate::disconnect(sender, signal_index, signal.enclosingMetaObject(), receiver,
                                        method_index, nullptr))
        return false;
    if (!signal.isValid())
        const_cast<ZObject *>(sender)->disconnectNotify(signal);
    return true;
}

bool ZObject::disconnect(const ZMetaObject::Connection &connection)
{
    ZObjectPrivate::Connection *c = static_cast<ZObjectPrivate::Connection *>(connection.d_ptr);
    if (!c)
        return false;
    // A record's receiver changes only under both objects' mutexes: read it under the
    // sender's, which the record names for as long as it lives.
    ZBasicMutex *senderMutex = signalSlotLock(c->sender);
    ZoPrivate::ZSlotObjectBase *slotObj = nullptr;
    senderMutex->lock();
    for (;;) {
        ZObject *receiver = c->receiver;
        if (!receiver) {
            senderMutex->unlock();
            return false;
        }
        ZBasicMutex *receiverMutex = signalSlotLock(receiver);
        const bool needToUnlock = OrderedMutexLocker::relock(senderMutex, receiverMutex);
        if (c->receiver != receiver) {
            // Cut by another thread while the sender's mutex was released.
            if (needToUnlock)
                receiverMutex->unlock();
            continue;
        }
        ZObjectConnectionListVector *lists = ZObjectPrivate::get(c->sender)->connectionLists;
        Z_ASSERT(lists);
        lists->dirty = true;
        *c->prev = c->next;
        if (c->next)
            c->next->prev = c->prev;
        c->cut();
        if (c->isSlotObject) {
            if (!lists->deferSlotObject(c->slotObj))
                slotObj = c->slotObj;
            c->isSlotObject = false;
        }
        if (needToUnlock)
            receiverMutex->unlock();
        break;
    }
    senderMutex->unlock();
    if (slotObj)
        slotObj->destroyIfLastRef();
    ZMetaObject::Connection &handle = const_cast<ZMetaObject::Connection &>(connection);
    handle.d_ptr = nullptr;
    c->deref();
    return true;
}

bool ZObject::disconnectImpl(const ZObject *sender, void **signal, const ZObject *receiver, void **slot,
                             const ZMetaObject *senderMetaObject)
{
    if (!sender || (!receiver && slot)) {
        zWarning("ZObject::disconnect: Unexpected null parameter");
        return false;
    }
    int signal_index = -1;
    if (signal) {
        void *args[] = { &signal_index, signal };
        for (; senderMetaObject && signal_index < 0; senderMetaObject = senderMetaObject->superClass()) {
            if (senderMetaObject->d.static_metacall)
                senderMetaObject->d.static_metacall(nullptr, ZMetaObject::CallSignalIndex, 0, args);
            if (signal_index >= 0 && signal_index < ZMetaObjectPrivate::get(senderMetaObject)->signalCount)
                break;
            signal_index = -1;
        }
        if (!senderMetaObject) {
            zWarning("ZObject::disconnect: signal not found in %s", sender->metaObject()->className());
            return false;
        }
        signal_index += ZMetaObjectPrivate::signalOffset(senderMetaObject);
    }
    return ZMetaObjectPrivate::disconnect(sender, signal_index, senderMetaObject, receiver, -1, slot);
}

bool ZObjectPrivate::disconnect(const ZObject *sender, int signal_index, void **slot)
{
    const ZMetaObject *senderMetaObject = sender->metaObject();
    signal_index = methodIndexToSignalIndex(&senderMetaObject, signal_index);
    return ZMetaObjectPrivate::disconnect(sender, signal_index, senderMetaObject, sender, -1, slot);
}

namespace {

// Tells a sender in another thread, in that thread, that a receiver that died cut a signal.
class DisconnectNotifyEvent : public ZMetaCallEvent
{
public:
    explicit DisconnectNotifyEvent(int signal)
        : ZMetaCallEvent(0, 0, nullptr, nullptr, -1), signal_(signal)
    {}
    void placeMetaCall(ZObject *object) override
    {
        ZObjectPrivate::get(object)->disconnectNotify(ZMetaObjectPrivate::signal(object->metaObject(), signal_));
    }

private:
    int signal_;
};

} // namespace

// Step of the destructor: cuts every outgoing and incoming connection of the object.
void zo_disconnectDyingObject(ZObjectPrivate *d)
{
    ZObject *z = d->z_ptr;
    ZBasicMutex *signalSlotMutex = signalSlotLock(z);
    signalSlotMutex->lock();

    if (ZObjectConnectionListVector *lists = d->connectionLists) {
        // An emission walking the lists (a slot is deleting us) reads records without the
        // lock: they stay linked until it is done.
        const bool walked = lists->inUse > 0;
        ++lists->inUse;
        for (int signal = -1; signal < lists->count(); ++signal) {
            ZObjectPrivate::ConnectionList &list = (*lists)[signal];
            ZObjectPrivate::Connection *c = list.first;
            while (c) {
                if (!c->receiver) {
                    ZObjectPrivate::Connection *next = c->nextConnectionList;
                    if (!walked) {
                        list.first = next;
                        c->deref();
                    }
                    c = next;
                    continue;
                }
                ZBasicMutex *m = signalSlotLock(c->receiver);
                const bool needToUnlock = OrderedMutexLocker::relock(signalSlotMutex, m);
                if (c->receiver) {
                    *c->prev = c->next;
                    if (c->next)
                        c->next->prev = c->prev;
                }
                c->cut();
                if (needToUnlock)
                    m->unlock();
                ZObjectPrivate::Connection *next = c->nextConnectionList;
                if (!walked)
                    list.first = next;
                if (c->isSlotObject) {
                    c->isSlotObject = false;
                    if (!lists->deferSlotObject(c->slotObj)) {
                        signalSlotMutex->unlock();
                        c->slotObj->destroyIfLastRef();
                        signalSlotMutex->lock();
                        // Records appended meanwhile are reached through c's link.
                        next = c->nextConnectionList;
                    }
                }
                if (!walked)
                    c->deref();
                c = next;
            }
            if (!walked)
                list.last = nullptr;
        }
        if (!--lists->inUse) {
            if (walked) {
                // The walkers left while our mutex was released.
                d->connectionLists = nullptr;
                lists->destroyOrphaned(signalSlotMutex);
            } else {
                delete lists;
            }
        } else {
            lists->orphaned = true; // the last emission that still walks it frees it
        }
        d->connectionLists = nullptr;
    }

    // Incoming. A record's `prev` is pointed at the cursor, so that another thread unlinking
    // it while our mutex is released in relock advances the cursor instead.
    ZObjectPrivate::Connection *node = d->senders;
    while (node) {
        ZObject *sender = node->sender;
        ZBasicMutex *m = signalSlotLock(sender);
        node->prev = &node;
        bool needToUnlock = OrderedMutexLocker::relock(signalSlotMutex, m);
        if (!node || node->sender != sender) {
            Z_ASSERT(needToUnlock);
            if (needToUnlock)
                m->unlock();
            continue;
        }
        ZObjectPrivate *senderData = ZObjectPrivate::get(sender);
        const ZThreadData *senderThread = senderData->loadThreadData();
        if (senderThread && senderThread->threadId.loadAcquire() != ZThread::currentThreadId()) {
            // Another thread may be destroying the sender right now, so it is not called from
            // here: its own thread is told, unless it is already dying. Posted while the
            // still-linked record keeps its destructor waiting for our mutex.
            if (!senderData->destroying.load(std::memory_order_acquire))
                ZCoreApplication::postEvent(sender, new DisconnectNotifyEvent(int(node->signal_index)));
        } else {
            // The sender is ours and alive; the linked record keeps it so while we notify.
            const int signal = int(node->signal_index);
            if (needToUnlock)
                m->unlock();
            senderData->disconnectNotify(ZMetaObjectPrivate::signal(sender->metaObject(), signal));
            node->prev = &node;
            needToUnlock = OrderedMutexLocker::relock(signalSlotMutex, m);
            if (!node || node->sender != sender) {
                if (needToUnlock)
                    m->unlock();
                continue;
            }
        }
        node->cut();
        ZObjectConnectionListVector *senderLists = ZObjectPrivate::get(sender)->connectionLists;
        if (senderLists)
            senderLists->dirty = true;
        ZoPrivate::ZSlotObjectBase *slotObj = nullptr;
        if (node->isSlotObject) {
            if (!senderLists || !senderLists->deferSlotObject(node->slotObj))
                slotObj = node->slotObj;
            node->isSlotObject = false;
        }
        node = node->next;
        if (needToUnlock)
            m->unlock();
        if (slotObj) {
            if (node)
                node->prev = &node;
            signalSlotMutex->unlock();
            slotObj->destroyIfLastRef();
            signalSlotMutex->lock();
        }
    }
    d->senders = nullptr;
    signalSlotMutex->unlock();
}

// ---- connections by slot name ----

void ZMetaObject::connectSlotsByName(ZObject *o)
{
    if (!o)
        return;
    const ZMetaObject *mo = o->metaObject();
    Z_ASSERT(mo);
    ZObjectList list = o->findChildren<ZObject *>(ZString());
    list.append(o);

    for (int i = 0; i < mo->methodCount(); ++i) {
        const ZByteArray slotSignature = mo->method(i).methodSignature();
        const char *slot = slotSignature.constData();
        if (slot[0] != 'o' || slot[1] != 'n' || slot[2] != '_')
            continue;

        bool foundIt = false;
        for (ZObject *co : list) {
            const ZByteArray coName = co->objectName().toLatin1();
            const size_t len = size_t(coName.size());
            if (coName.isEmpty() || std::strncmp(slot + 3, coName.constData(), len) || slot[len + 3] != '_')
                continue;
            const char *signal = slot + len + 4;

            const ZMetaObject *smeta = nullptr;
            int sigIndex = ZObjectPrivate::get(co)->signalIndex(signal, &smeta);
            if (sigIndex < 0) {
                // No exact match: the signals whose signature starts like this one; the lowest wins.
                ZList<ZByteArray> compatibleSignals;
                const ZMetaObject *smo = co->metaObject();
                const size_t sigLen = std::strlen(signal) - 1; // without the ')'
                for (int k = ZMetaObjectPrivate::absoluteSignalCount(smo) - 1; k >= 0; --k) {
                    const ZMetaMethod method = ZMetaObjectPrivate::signal(smo, k);
                    if (!std::strncmp(method.methodSignature().constData(), signal, sigLen)) {
                        smeta = method.enclosingMetaObject();
                        sigIndex = k;
                        compatibleSignals.prepend(method.methodSignature());
                    }
                }
                if (compatibleSignals.size() > 1) {
                    ZByteArray names;
                    for (const ZByteArray &name : compatibleSignals) {
                        names.append(names.isEmpty() ? "(\"" : ", \"");
                        names.append(name);
                        names.append("\"");
                    }
                    names.append(")");
                    zWarning("ZMetaObject::connectSlotsByName: Connecting slot %s "
                             "with the first of the following compatible signals: %s",
                             slot, names.constData());
                }
            }
            if (sigIndex < 0)
                continue;
            if (ZMetaObject::Connection(ZMetaObjectPrivate::connect(co, sigIndex, smeta, o, i, nullptr,
                                                                    Zo::AutoConnection, nullptr))) {
                foundIt = true;
                break;
            }
        }
        if (foundIt) {
            // Skip the clones of the slot just connected.
            while (mo->method(i + 1).attributes() & ZMetaMethod::Cloned)
                ++i;
        } else if (!(mo->method(i).attributes() & ZMetaMethod::Cloned)) {
            // A slot named on_x without a second '_' is not meant for this.
            const char *paren = std::strchr(slot, '(');
            int underscore = -1;
            for (const char *p = slot; p < paren; ++p) {
                if (*p == '_')
                    underscore = int(p - slot);
            }
            if (underscore >= 4)
                zWarning("ZMetaObject::connectSlotsByName: No matching signal for %s", slot);
        }
    }
}

// ---- sender tracking, queries ----

ZObjectPrivate::Sender *ZObjectPrivate::setCurrentSender(ZObject *receiver, Sender *sender)
{
    Sender *previous = receiver->d_func()->currentSender;
    receiver->d_func()->currentSender = sender;
    return previous;
}

void ZObjectPrivate::resetCurrentSender(ZObject *receiver, Sender *currentSender, Sender *previousSender)
{
    // ref 0: the receiver died during the call and its data must not be touched.
    if (currentSender->ref == 1)
        receiver->d_func()->currentSender = previousSender;
    if (previousSender)
        previousSender->ref = currentSender->ref;
}

ZObject *ZObject::sender() const
{
    Z_D(const ZObject);
    ZBasicMutex *m = signalSlotLock(this);
    m->lock();
    ZObject *result = nullptr;
    if (d->currentSender) {
        for (ZObjectPrivate::Connection *c = d->senders; c; c = c->next) {
            if (c->sender == d->currentSender->sender) {
                result = c->sender;
                break;
            }
        }
    }
    m->unlock();
    return result;
}

int ZObject::senderSignalIndex() const
{
    Z_D(const ZObject);
    ZBasicMutex *m = signalSlotLock(this);
    m->lock();
    int result = -1;
    if (d->currentSender) {
        for (ZObjectPrivate::Connection *c = d->senders; c; c = c->next) {
            if (c->sender == d->currentSender->sender) {
                result = ZMetaObjectPrivate::signal(c->sender->metaObject(), d->currentSender->signal)
                             .methodIndex();
                break;
            }
        }
    }
    m->unlock();
    return result;
}

int ZObject::receivers(const char *signal) const
{
    Z_D(const ZObject);
    if (!signal)
        return 0;
    const ZByteArray normalised = ZMetaObject::normalizedSignature(signal);
    signal = normalised.constData();
    if (!checkSignal(this, signal, "receivers", "bind"))
        return 0;
    const int signal_index = d->signalIndex(signal + 1);
    if (signal_index < 0) {
        warnNotFound(this, signal, "receivers");
        return 0;
    }
    if (!d->isSignalConnected(uint(signal_index)))
        return 0;
    int count = 0;
    if (d->declarativeData && ZAbstractDeclarativeData::receivers)
        count += ZAbstractDeclarativeData::receivers(d->declarativeData, this, signal_index);
    ZBasicMutex *m = signalSlotLock(this);
    m->lock();
    if (d->connectionLists && signal_index < d->connectionLists->count()) {
        for (const ZObjectPrivate::Connection *c = (*d->connectionLists)[signal_index].first; c;
             c = c->nextConnectionList)
            count += c->receiver ? 1 : 0;
    }
    m->unlock();
    return count;
}

bool ZObject::isSignalConnected(const ZMetaMethod &signal) const
{
    Z_D(const ZObject);
    if (!signal.isValid())
        return false;
    int signal_index, dummy;
    ZMetaObjectPrivate::memberIndexes(this, signal, &signal_index, &dummy);
    Z_ASSERT_X(signal_index >= 0 && signal.methodType() == ZMetaMethod::Signal,
               "ZObject::isSignalConnected", "the parameter must be a signal member of the object");
    if (signal_index < 0)
        return false;
    if (signal_index < ZObjectPrivate::ConnectedSignalBits)
        return d->isSignalConnected(uint(signal_index));
    ZBasicMutex *m = signalSlotLock(this);
    m->lock();
    bool result = false;
    if (d->connectionLists && signal_index < d->connectionLists->count()) {
        for (const ZObjectPrivate::Connection *c = (*d->connectionLists)[signal_index].first; c;
             c = c->nextConnectionList) {
            if (c->receiver) {
                result = true;
                break;
            }
        }
    }
    m->unlock();
    return result;
}

bool ZObjectPrivate::isSender(const ZObject *receiver, const char *signal) const
{
    const int signal_index = signalIndex(signal);
    if (signal_index < 0)
        return false;
    ZBasicMutex *m = signalSlotLock(z_ptr);
    m->lock();
    bool result = false;
    if (connectionLists && signal_index < connectionLists->count()) {
        for (const Connection *c = (*connectionLists)[signal_index].first; c; c = c->nextConnectionList) {
            if (c->receiver == receiver) {
                result = true;
                break;
            }
        }
    }
    m->unlock();
    return result;
}

ZObjectList ZObjectPrivate::receiverList(const char *signal) const
{
    ZObjectList list;
    const int signal_index = signalIndex(signal);
    if (signal_index < 0)
        return list;
    ZBasicMutex *m = signalSlotLock(z_ptr);
    m->lock();
    if (connectionLists && signal_index < connectionLists->count()) {
        for (const Connection *c = (*connectionLists)[signal_index].first; c; c = c->nextConnectionList) {
            if (c->receiver)
                list.append(c->receiver);
        }
    }
    m->unlock();
    return list;
}

ZObjectList ZObjectPrivate::senderList() const
{
    ZObjectList list;
    ZBasicMutex *m = signalSlotLock(z_ptr);
    m->lock();
    for (Connection *c = senders; c; c = c->next)
        list.append(c->sender);
    m->unlock();
    return list;
}

// ---- emission ----

namespace {

// The call c makes; read under the sender's lock, which keeps c and its slot object alive.
ZMetaCall metaCallOf(const ZObjectPrivate::Connection *c)
{
    if (c->isSlotObject)
        return ZMetaCall(c->slotObj);
    return ZMetaCall(c->method_offset, c->method_relative, c->callFunction);
}

// Posts a copy of the emission to the receiver's thread; the sender's mutex is held.
void queuedActivate(ZObject *sender, int signal, ZObjectPrivate::Connection *c, void **argv)
{
    const int *argumentTypes = c->argumentTypes.loadAcquire();
    if (!argumentTypes) {
        const ZMetaMethod m = ZMetaObjectPrivate::signal(sender->metaObject(), signal);
        const int *built = queuedTypes(m.parameterTypes());
        if (!built)
            built = &directOnlyMarker;
        if (c->argumentTypes.testAndSetOrdered(nullptr, built)) {
            argumentTypes = built;
        } else {
            // Another emitting thread published its table first.
            if (built != &directOnlyMarker)
                delete[] built;
            argumentTypes = c->argumentTypes.loadAcquire();
        }
    }
    if (argumentTypes == &directOnlyMarker)
        return;
    int argc = 0;
    while (argumentTypes[argc])
        ++argc;
    ZCoreApplication::postEvent(c->receiver, ZMetaCallEvent::create(metaCallOf(c), sender, signal,
                                                                    argumentTypes, argc, argv));
}

bool receiverInThread(const ZObject *receiver, void *threadId)
{
    const ZThreadData *data = ZObjectPrivate::get(receiver)->loadThreadData();
    return !data || data->threadId.loadAcquire() == threadId;
}

} // namespace

std::atomic<unsigned> zo_threadAffinityChanges{0};

void ZMetaObject::activate(ZObject *sender, int signalOffset, int local_signal_index, void **argv)
{
    const int signal_index = signalOffset + local_signal_index;
    ZObjectPrivate *sp = sender->d_func();
    const ZSignalSpyCallbackSet spy = zo_signal_spy_callback_set;
    if (!sp->isSignalConnected(uint(signal_index)) && !spy.signal_begin_callback
        && !spy.signal_end_callback)
        return;
    if (sp->signalsBlockedFlag)
        return;
    if (sp->declarativeData && ZAbstractDeclarativeData::signalEmitted)
        ZAbstractDeclarativeData::signalEmitted(sp->declarativeData, sender, signal_index, argv);

    void *empty_argv[] = { nullptr };
    if (!argv)
        argv = empty_argv;
    if (spy.signal_begin_callback)
        spy.signal_begin_callback(sender, signal_index, argv);

    ZBasicMutex *m = signalSlotLock(sender);
    void *const currentThreadId = ZThread::currentThreadId();
    m->lock();
    ZObjectConnectionListVector *lists = sp->connectionLists;
    if (!lists) {
        m->unlock();
        if (spy.signal_end_callback)
            spy.signal_end_callback(sender, signal_index);
        return;
    }
    ++lists->inUse;
    ++lists->emitting;

    // Both lists' bounds are taken now: connections added by a slot during this emission
    // are not delivered by it. While inUse holds, the records up to these bounds stay
    // linked and allocated, and their links do not change, so the walk itself needs no
    // lock; it is taken only to read what a disconnect changes (a slot object) and for
    // posting. Consecutive records that need the same state keep it.
    struct Bounds
    {
        ZObjectPrivate::Connection *first, *last;
    } bounds[2] = { { nullptr, nullptr }, { lists->allsignals.first, lists->allsignals.last } };
    if (signal_index < lists->count())
        bounds[0] = { (*lists)[signal_index].first, (*lists)[signal_index].last };
    bool locked = true;

    // Whether each receiver lives in this thread, read now under the lock: a receiver of
    // another thread may be deleted there at any moment, so the walk must not touch it
    // unlocked. A move to another thread meanwhile makes the walk read again, locked.
    std::uint64_t inThisThread = 0;
    int known = 0;
    for (const Bounds &b : bounds) {
        for (ZObjectPrivate::Connection *c = b.first; c && known < 64;
             c = c == b.last ? nullptr : c->nextConnectionList) {
            // A queued connection posts whatever thread the receiver lives in: not
            // reading the receiver's thread record saves a cache miss per call.
            if (c->receiver && c->connectionType != Zo::QueuedConnection
                && receiverInThread(c->receiver, currentThreadId))
                inThisThread |= std::uint64_t(1) << known;
            ++known;
        }
    }
    const unsigned affinity = zo_threadAffinityChanges.load(std::memory_order_acquire);

    int index = -1;
    for (const Bounds &b : bounds) {
        ZObjectPrivate::Connection *c = b.first;
        if (!c)
            continue;
        do {
            ++index;
            ZObject *const receiver = c->loadReceiver();
            if (!receiver)
                continue;
            bool receiverInSameThread;
            if (index < known && zo_threadAffinityChanges.load(std::memory_order_acquire) == affinity) {
                receiverInSameThread = inThisThread & (std::uint64_t(1) << index);
            } else {
                if (!locked) {
                    m->lock();
                    locked = true;
                }
                if (!c->receiver)
                    continue;
                receiverInSameThread = c->connectionType != Zo::QueuedConnection
                    && receiverInThread(receiver, currentThreadId);
            }
            const bool direct = c->connectionType == Zo::DirectConnection
                || (c->connectionType == Zo::AutoConnection && receiverInSameThread);
            if (!direct) {
                if (!locked) {
                    m->lock();
                    locked = true;
                    if (!c->receiver)
                        continue; // cut while we were unlocked
                }
                if (c->connectionType != Zo::BlockingQueuedConnection) {
                    queuedActivate(sender, signal_index, c, argv);
                    continue;
                }
                if (receiverInSameThread) {
                    // Waiting here would wait for ourselves: the call is skipped.
                    const char *senderClass = sender->metaObject()->className();
                    const char *receiverClass = receiver->metaObject()->className();
                    m->unlock();
                    zWarning("Zo: Dead lock detected while activating a BlockingQueuedConnection: "
                             "Sender is %s(%p), receiver is %s(%p)",
                             senderClass, static_cast<void *>(sender), receiverClass,
                             static_cast<void *>(receiver));
                } else {
                    // Built and posted under the lock: the record and its slot object are
                    // still ours to read, and the receiver cannot finish dying before the
                    // event is queued, so its death discards the event and wakes us.
                    metaCallOf(c).postAndWait(receiver, sender, signal_index, argv, m);
                }
                m->lock();
                if (lists->orphaned.load(std::memory_order_relaxed))
                    break; // the sender died while we waited
                continue;
            }
            if (locked) {
                m->unlock();
                locked = false;
            }
            if (c->holdsSlotObject) {
                // Not cut when its receiver was read, and a cut now keeps the slot object
                // until this emission ends (deferSlotObject).
                ZoPrivate::ZSlotObjectBase *const slotObj = c->slotObj;
                ZConnectionSenderSwitcher sw;
                if (receiverInSameThread)
                    sw.switchSender(receiver, sender, signal_index);
                // Functor calls have no method index for the spies.
                slotObj->call(receiver, argv);
            } else {
                // A method record's call is fixed when it is made.
                const ZMetaCall call(c->method_offset, c->method_relative, c->callFunction);
                ZConnectionSenderSwitcher sw;
                if (receiverInSameThread)
                    sw.switchSender(receiver, sender, signal_index);
                if (spy.slot_begin_callback)
                    spy.slot_begin_callback(receiver, call.methodIndex(), argv);
                call.call(receiver, argv);
                if (spy.slot_end_callback)
                    spy.slot_end_callback(receiver, call.methodIndex());
            }
            // A slot deleted the sender: nothing more is delivered.
            if (lists->orphaned.load(std::memory_order_acquire))
                break;
        } while (c != b.last && (c = c->nextConnectionList) != nullptr);
        if (lists->orphaned.load(std::memory_order_acquire))
            break;
    }

    if (!locked)
        m->lock();
    --lists->inUse;
    Z_ASSERT_X(lists->inUse >= 0, "ZMetaObject::activate", "connectionLists->inUse >= 0");
    std::vector<ZoPrivate::ZSlotObjectBase *> cutSlotObjects;
    if (!--lists->emitting && !lists->deferredSlotObjects.empty())
        cutSlotObjects.swap(lists->deferredSlotObjects);
    if (lists->orphaned.load(std::memory_order_relaxed) && !lists->inUse)
        lists->destroyOrphaned(m);
    m->unlock();
    dropSlotObjects(cutSlotObjects);
    if (spy.signal_end_callback)
        spy.signal_end_callback(sender, signal_index);
}

void ZMetaObject::activate(ZObject *sender, const ZMetaObject *m, int local_signal_index, void **argv)
{
    activate(sender, ZMetaObjectPrivate::signalOffset(m), local_signal_index, argv);
}

void ZMetaObject::activate(ZObject *sender, int method_index, void **argv)
{
    const ZMetaObject *mo = sender->metaObject();
    while (mo->methodOffset() > method_index)
        mo = mo->superClass();
    activate(sender, mo, method_index - mo->methodOffset(), argv);
}
