#ifndef ZOBJECT_P_H
#define ZOBJECT_P_H

// Private data of ZObject: the tree, the connection records and lists, sender tracking.
//
// Connection invariants, relied on by connect, disconnect and emission:
// 1. A record lives in its sender's list for its signal and, while connected, in its
//    receiver's `senders` list. Cutting it nulls `receiver` and unlinks it from `senders`
//    at once; the sender's list drops it only in cleanConnectionLists, and only while no
//    walker (`inUse`) has released the lock mid-list. A dying sender with walkers leaves
//    its records linked for the last walker to free.
// 2. Both lists of an object are guarded by its pool mutex (signalSlotLock); two mutexes
//    are taken in increasing address, and none is held while user code runs.
// 3. A record has two references: the sender's list and the handle handed back.

#include "corelib/kernel/zobject.h"
#include "corelib/kernel/zmetaobject_p.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/thread/zmutex.h"
#include "corelib/tools/zpointer.h"
#include "corelib/tools/zsharedpointer.h"

#include <atomic>
#include <vector>

class ZThreadData;
class ZObjectConnectionListVector;

// Functions the declarative engine installs; all null until it does.
struct Z_CORE_EXPORT ZAbstractDeclarativeData
{
    static void (*destroyed)(ZAbstractDeclarativeData *, ZObject *);
    static void (*destroyed_zml1)(ZAbstractDeclarativeData *, ZObject *);
    static void (*parentChanged)(ZAbstractDeclarativeData *, ZObject *, ZObject *);
    static void (*signalEmitted)(ZAbstractDeclarativeData *, ZObject *, int, void **);
    static int (*receivers)(ZAbstractDeclarativeData *, const ZObject *, int);
    static bool (*isSignalConnected)(ZAbstractDeclarativeData *, const ZObject *, int);
    // Bit 0 of the first word marks data of the older engine.
    uint ownedByZml1 : 1;
    uint unused : 31;
};

class Z_CORE_EXPORT ZObjectPrivate : public ZObjectData
{
    Z_DECLARE_PUBLIC(ZObject)

public:
    struct ExtraData
    {
        // Installed filters, most recent first; an entry reads null once its filter object dies.
        ZList<ZPointer<ZObject>> eventFilters;
        ZString objectName;
        // Slots by user-data id; owned.
        std::vector<ZObjectUserData *> userData;
        // Dynamic properties: parallel lists in insertion order.
        ZList<ZByteArray> propertyNames;
        ZList<ZVariant> propertyValues;
        // Ids of the timers this object started, in start order.
        std::vector<int> runningTimers;
        // Timer lists of queued re-registrations not yet run; freed if the object dies first.
        std::vector<void *> pendingTimerLists;
    };

    typedef void (*StaticMetaCallFunction)(ZObject *, ZMetaObject::Call, int, void **);

    struct Connection
    {
        ZObject *sender;
        ZObject *receiver;
        union {
            StaticMetaCallFunction callFunction;
            ZoPrivate::ZSlotObjectBase *slotObj;
        };
        Connection *nextConnectionList; // next of the same signal
        Connection *next;               // next incoming connection of the receiver
        Connection **prev;              // the link that points here in the receiver's list
        ZAtomicPointer<const int> argumentTypes;
        ZAtomicInt ref_;
        ushort method_offset;
        ushort method_relative;
        // Fixed once the record is listed: emission reads them without the lock.
        uint signal_index : 27;
        uint connectionType : 3;
        uint holdsSlotObject : 1; // the record was made for a slot object
        uint ownArgumentTypes : 1;
        // Cleared, under the lock, when the slot object's reference is dropped.
        bool isSlotObject;

        Connection()
            : nextConnectionList(nullptr), ref_(2), holdsSlotObject(false), ownArgumentTypes(true),
              isSlotObject(false)
        {}
        ~Connection();
        int method() const { return method_offset + method_relative; }
        // Emission reads the receiver without the lock; it changes (to null) only under it.
        ZObject *loadReceiver() const { return __atomic_load_n(&receiver, __ATOMIC_ACQUIRE); }
        void cut() { __atomic_store_n(&receiver, nullptr, __ATOMIC_RELEASE); }
        void ref() { ref_.ref(); }
        void deref()
        {
            if (!ref_.deref()) {
                Z_ASSERT(!receiver);
                delete this;
            }
        }
    };

    struct ConnectionList
    {
        ConnectionList() : first(nullptr), last(nullptr) {}
        Connection *first;
        Connection *last;
    };

    struct Sender
    {
        ZObject *sender;
        int signal;
        int ref;
    };

    explicit ZObjectPrivate(int version = ZO_VERSION);
    virtual ~ZObjectPrivate();

    void deleteChildren();
    void setParent_helper(ZObject *);

    // Sends the thread-change event to the object, then to its children, depth first.
    void moveToThread_helper();
    // Moves the posted events of the object and its children; call with both lists locked.
    void setThreadData_helper(ZThreadData *currentData, ZThreadData *targetData);
    // The move itself, once the target's thread data is known.
    void moveToThreadData(ZThread *targetThread, ZThreadData *targetData);
    void _z_reregisterTimers(void *pointer);
    ExtraData *ensureExtraData()
    {
        if (!extraData)
            extraData = new ExtraData;
        return extraData;
    }

    void addConnection(int signal, Connection *c);
    void cleanConnectionLists();
    bool isSignalConnected(uint signalIdx) const;
    int signalIndex(const char *signalName, const ZMetaObject **meta = nullptr) const;
    bool isSender(const ZObject *receiver, const char *signal) const;
    ZObjectList receiverList(const char *signal) const;
    ZObjectList senderList() const;

    void connectNotify(const ZMetaMethod &signal) { z_ptr->connectNotify(signal); }
    void disconnectNotify(const ZMetaMethod &signal) { z_ptr->disconnectNotify(signal); }

    static ZObjectPrivate *get(ZObject *o) { return o->d_func(); }
    static const ZObjectPrivate *get(const ZObject *o) { return o->d_func(); }

    static Sender *setCurrentSender(ZObject *receiver, Sender *sender);
    static void resetCurrentSender(ZObject *receiver, Sender *currentSender, Sender *previousSender);

    static ZMetaObject::Connection connectImpl(const ZObject *sender, int signal_index,
                                               const ZObject *receiver, void **slot,
                                               ZoPrivate::ZSlotObjectBase *slotObj, int type,
                                               const int *types, const ZMetaObject *senderMetaObject);
    static ZMetaObject::Connection connect(const ZObject *sender, int signal_index,
                                           ZoPrivate::ZSlotObjectBase *slotObj, Zo::ConnectionType type);
    static bool disconnect(const ZObject *sender, int signal_index, void **slot);

    ExtraData *extraData;
    // The thread the object belongs to; null until per-thread data exists, and then every
    // object counts as living in the emitting thread.
    ZThreadData *threadData;
    // moveToThread stores threadData atomically; threads other than the owner load it so.
    ZThreadData *loadThreadData() const { return __atomic_load_n(&threadData, __ATOMIC_ACQUIRE); }
    // Set first thing in the destructor, so that a receiver dying in another thread leaves
    // the sender alone.
    std::atomic<bool> destroying{false};
    ZObjectConnectionListVector *connectionLists;
    Connection *senders;
    Sender *currentSender;
    // Read without the lock by emission's early exit, hence atomic; bits are never cleared.
    std::atomic<uint> connectedSignals[2];
    enum { ConnectedSignalBits = 64 };
    union {
        ZAbstractDeclarativeData *declarativeData;
        ZObject *currentChildBeingDeleted;
    };
    // Counts shared by the shared and weak pointers to this object, or null.
    ZAtomicPointer<ZoSharedPointer::ExternalRefCountData> sharedRefcount;
};

// Outgoing connections of one object by signal index; index -1 is `allSignals`.
class ZObjectConnectionListVector : public std::vector<ZObjectPrivate::ConnectionList>
{
public:
    // Set under the lock; an emission checks it without the lock after each direct call.
    std::atomic<bool> orphaned{false};
    bool dirty = false;
    // While it is not 0, records stay linked (and allocated) even once cut or orphaned, so
    // an emission can walk the records it saw under the lock without taking it again.
    int inUse = 0;
    // Emissions in progress (part of inUse). They call slot objects without the lock and
    // without a reference, so a slot object cut meanwhile is dropped when the last ends.
    int emitting = 0;
    std::vector<ZoPrivate::ZSlotObjectBase *> deferredSlotObjects;
    ZObjectPrivate::ConnectionList allsignals;

    ~ZObjectConnectionListVector() { Z_ASSERT(deferredSlotObjects.empty()); }

    // Drops the lists' references on every record; for a vector orphaned while in use.
    void releaseRecords();
    // For a slot object just taken from a cut record, with the lock held: true when an
    // emission may be calling it, and it is kept for the last one to drop; false when the
    // caller drops it (outside the lock).
    bool deferSlotObject(ZoPrivate::ZSlotObjectBase *slotObj)
    {
        if (!emitting)
            return false;
        deferredSlotObjects.push_back(slotObj);
        return true;
    }
    // Deletes an orphaned vector no longer in use; its deferred slot objects are dropped
    // with `held` released.
    void destroyOrphaned(ZBasicMutex *held);

    ZObjectPrivate::ConnectionList &operator[](int at)
    {
        if (at < 0)
            return allsignals;
        return std::vector<ZObjectPrivate::ConnectionList>::operator[](size_t(at));
    }
    int count() const { return int(size()); }
};

// Installs a sender record on a receiver for the length of one delivery.
struct ZConnectionSenderSwitcher
{
    ZObject *receiver = nullptr;
    ZObjectPrivate::Sender *previousSender = nullptr;
    ZObjectPrivate::Sender currentSender = { nullptr, 0, 0 };
    bool switched = false;

    ZConnectionSenderSwitcher() = default;
    ZConnectionSenderSwitcher(ZObject *r, ZObject *s, int signal) { switchSender(r, s, signal); }
    void switchSender(ZObject *r, ZObject *s, int signal)
    {
        receiver = r;
        currentSender = { s, signal, 1 };
        previousSender = ZObjectPrivate::setCurrentSender(receiver, &currentSender);
        switched = true;
    }
    ~ZConnectionSenderSwitcher()
    {
        if (switched)
            ZObjectPrivate::resetCurrentSender(receiver, &currentSender, previousSender);
    }
    Z_DISABLE_COPY(ZConnectionSenderSwitcher)
};

// Observers of every emission and of every method call it makes (signal spies in tests).
struct ZSignalSpyCallbackSet
{
    typedef void (*BeginCallback)(ZObject *caller, int signal_or_method_index, void **argv);
    typedef void (*EndCallback)(ZObject *caller, int signal_or_method_index);
    BeginCallback signal_begin_callback;
    BeginCallback slot_begin_callback;
    EndCallback signal_end_callback;
    EndCallback slot_end_callback;
};
extern Z_CORE_EXPORT ZSignalSpyCallbackSet zo_signal_spy_callback_set;
Z_CORE_EXPORT void zo_register_signal_spy_callbacks(const ZSignalSpyCallbackSet &callback_set);

// Counts moves of objects between threads, so that an emission can tell whether the
// thread of its receivers, read when it began, still holds.
extern std::atomic<unsigned> zo_threadAffinityChanges;

// The pool mutex that guards an object's connection lists.
Z_CORE_EXPORT ZBasicMutex *signalSlotLock(const ZObject *o);

#endif // ZOBJECT_P_H
