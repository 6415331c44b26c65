#ifndef ZOBJECT_H
#define ZOBJECT_H

#include "corelib/kernel/zobjectdefs.h"
#include "corelib/text/zstring.h"
#include "corelib/thread/zatomic.h"
#include "corelib/tools/zlist.h"

#include <type_traits>
#include <utility>

class ZEvent;
class ZTimerEvent;
class ZChildEvent;
class ZObject;
class ZObjectPrivate;
class ZRegExp;
class ZMetaMethod;
class ZThread;
class ZVariant;

typedef ZList<ZObject *> ZObjectList;

// Base of the data attached to objects through setUserData; the object deletes it.
class Z_CORE_EXPORT ZObjectUserData
{
public:
    virtual ~ZObjectUserData();
};

// Supplies a meta-object per object for objects whose methods are made at run time.
class Z_CORE_EXPORT ZDynamicMetaObjectData
{
public:
    virtual ~ZDynamicMetaObjectData();
    virtual void objectDestroyed(ZObject *) { delete this; }
    virtual ZMetaObject *toDynamicMetaObject(ZObject *) = 0;
};

class Z_CORE_EXPORT ZObjectData
{
public:
    virtual ~ZObjectData() = 0;
    ZObject *z_ptr;
    ZObject *parent;
    ZObjectList children; // during deleteChildren, entries may be null

    uint isWidget : 1;
    uint signalsBlockedFlag : 1;
    uint beingDestroyed : 1;
    uint isDeletingChildren : 1;
    uint sendsChildEvents : 1;
    uint receivesChildEvents : 1;
    uint isWindowObject : 1;
    uint unused : 25;
    int postedEvents;
    ZDynamicMetaObjectData *dynamicMeta;
    ZMetaObject *dynamicMetaObject() const;
};

// Exported so that object trackers can hook them; they do nothing themselves.
extern "C" Z_CORE_EXPORT void zo_addObject(ZObject *);
extern "C" Z_CORE_EXPORT void zo_removeObject(ZObject *);

namespace ZoPrivate {

// A functor or member function wrapped for a connection; reference counted, so that a
// delivery in progress keeps it alive after a disconnect.
class ZSlotObjectBase
{
public:
    enum Operation { Destroy, Call, Compare };
    typedef void (*ImplFn)(int which, ZSlotObjectBase *self, ZObject *receiver, void **args, bool *ret);

    explicit ZSlotObjectBase(ImplFn fn) : m_ref(1), m_impl(fn) {}
    void ref() noexcept { m_ref.ref(); }
    void destroyIfLastRef() noexcept
    {
        if (!m_ref.deref())
            m_impl(Destroy, this, nullptr, nullptr, nullptr);
    }
    bool compare(void **a)
    {
        bool ret = false;
        m_impl(Compare, this, nullptr, a, &ret);
        return ret;
    }
    void call(ZObject *r, void **a) { m_impl(Call, this, r, a, nullptr); }

protected:
    ~ZSlotObjectBase() {}

private:
    ZAtomicInt m_ref;
    const ImplFn m_impl;
    Z_DISABLE_COPY(ZSlotObjectBase)
};

template <typename... T> struct List {};

// Whether the first arguments of a signal convert to all arguments of a slot.
template <typename Signal, typename Slot> struct AreArgumentsCompatible;
template <typename... S> struct AreArgumentsCompatible<List<S...>, List<>> : std::true_type {};
template <typename A1, typename... A>
struct AreArgumentsCompatible<List<>, List<A1, A...>> : std::false_type {};
template <typename S1, typename... S, typename A1, typename... A>
struct AreArgumentsCompatible<List<S1, S...>, List<A1, A...>>
    : std::integral_constant<bool, std::is_convertible<S1, A1>::value
                                       && AreArgumentsCompatible<List<S...>, List<A...>>::value> {};

template <typename T> inline T &argumentAt(void **a, int i)
{
    return *reinterpret_cast<std::remove_reference_t<T> *>(a[i + 1]);
}

template <typename Func> struct FunctionPointer { enum { ArgumentCount = -1, IsPointerToMemberFunction = false }; };

template <typename Obj, typename Ret, typename... Args> struct FunctionPointer<Ret (Obj::*)(Args...)>
{
    typedef Obj Object;
    typedef List<Args...> Arguments;
    enum { ArgumentCount = sizeof...(Args), IsPointerToMemberFunction = true };
    template <size_t... I>
    static void call(Ret (Obj::*f)(Args...), Obj *o, void **a, std::index_sequence<I...>)
    { (void)a; (o->*f)(argumentAt<Args>(a, int(I))...); }
};
template <typename Obj, typename Ret, typename... Args> struct FunctionPointer<Ret (Obj::*)(Args...) const>
{
    typedef Obj Object;
    typedef List<Args...> Arguments;
    enum { ArgumentCount = sizeof...(Args), IsPointerToMemberFunction = true };
    template <size_t... I>
    static void call(Ret (Obj::*f)(Args...) const, Obj *o, void **a, std::index_sequence<I...>)
    { (void)a; (o->*f)(argumentAt<Args>(a, int(I))...); }
};

// Functors and plain functions: the arguments of their call operator.
template <typename F> struct FunctorArguments : FunctorArguments<decltype(&F::operator())> {};
template <typename C, typename R, typename... Args> struct FunctorArguments<R (C::*)(Args...) const>
{ typedef List<Args...> Arguments; };
template <typename C, typename R, typename... Args> struct FunctorArguments<R (C::*)(Args...)>
{ typedef List<Args...> Arguments; };
template <typename R, typename... Args> struct FunctorArguments<R (*)(Args...)>
{ typedef List<Args...> Arguments; };

template <typename Func> class ZSlotObject : public ZSlotObjectBase
{
    typedef FunctionPointer<Func> FP;
    Func function;
    static void impl(int which, ZSlotObjectBase *self, ZObject *r, void **a, bool *ret)
    {
        ZSlotObject *that = static_cast<ZSlotObject *>(self);
        switch (which) {
        case Destroy: delete that; break;
        case Call:
            FP::call(that->function, static_cast<typename FP::Object *>(r), a,
                     std::make_index_sequence<FP::ArgumentCount>());
            break;
        case Compare: *ret = *reinterpret_cast<Func *>(a) == that->function; break;
        }
    }

public:
    explicit ZSlotObject(Func f) : ZSlotObjectBase(&impl), function(f) {}
};

template <typename Func, typename Args> class ZFunctorSlotObject;
template <typename Func, typename... Args>
class ZFunctorSlotObject<Func, List<Args...>> : public ZSlotObjectBase
{
    Func function;
    template <size_t... I> void invoke(void **a, std::index_sequence<I...>)
    { (void)a; function(argumentAt<Args>(a, int(I))...); }
    static void impl(int which, ZSlotObjectBase *self, ZObject *, void **a, bool *)
    {
        ZFunctorSlotObject *that = static_cast<ZFunctorSlotObject *>(self);
        switch (which) {
        case Destroy: delete that; break;
        case Call: that->invoke(a, std::make_index_sequence<sizeof...(Args)>()); break;
        case Compare: break; // functors are never equal
        }
    }

public:
    explicit ZFunctorSlotObject(Func f) : ZSlotObjectBase(&impl), function(std::move(f)) {}
};

} // namespace ZoPrivate

class Z_CORE_EXPORT ZObject
{
    Z_OBJECT
    Z_PROPERTY(ZString objectName READ objectName WRITE setObjectName NOTIFY objectNameChanged)
    Z_DECLARE_PRIVATE(ZObject)

public:
    // Lives in the creating thread. A parent in another thread is refused with a warning
    // and the object starts without one; otherwise the parent owns and deletes it.
    Z_INVOKABLE explicit ZObject(ZObject *parent = nullptr);
    // Emits destroyed(), cuts every connection both ways, deletes the children, drops
    // posted events and timers. Delete from the object's thread, or use deleteLater().
    virtual ~ZObject();

    // Dispatches timer, child, deferred-delete, queued-call and user (>= ZEvent::User) events
    // to their handlers; false for a type it does not handle.
    virtual bool event(ZEvent *event);
    // Return true to stop the event before it reaches watched; the default passes all.
    virtual bool eventFilter(ZObject *watched, ZEvent *event);

    // Null until set. setObjectName emits objectNameChanged only when the name changes.
    ZString objectName() const;
    void setObjectName(const ZString &name);

    bool isWidgetType() const { return d_ptr->isWidget; }
    bool isWindowType() const { return d_ptr->isWindowObject; }
    // While blocked, emitting does nothing; destroyed() is still emitted (the destructor unblocks).
    bool signalsBlocked() const noexcept { return d_ptr->signalsBlockedFlag; }
    // Returns the previous state.
    bool blockSignals(bool b) noexcept;

    ZObject *parent() const { return d_ptr->parent; }
    // Creation order; a child removed during deletion leaves a null entry until it ends.
    const ZObjectList &children() const { return d_ptr->children; }
    // The new parent takes ownership and gets ChildAdded, the old one ChildRemoved. A parent
    // in another thread is refused with a warning and the object is left without one.
    void setParent(ZObject *parent);
    // By meta-object class name, the object's own class included.
    bool inherits(const char *classname) const
    { return const_cast<ZObject *>(this)->zo_metacast(classname) != nullptr; }

    // First match of type T (and name, unless null), children before grandchildren; null if none.
    template <typename T>
    T findChild(const ZString &aName = ZString(),
                Zo::FindChildOptions options = Zo::FindChildrenRecursively) const
    {
        typedef std::remove_cv_t<std::remove_pointer_t<T>> ObjType;
        return static_cast<T>(zo_zFindChild_helper(this, aName, ObjType::staticMetaObject, options));
    }
    // All matches, depth first in child order; a regular expression matches anywhere in the name.
    template <typename T>
    ZList<T> findChildren(const ZString &aName = ZString(),
                          Zo::FindChildOptions options = Zo::FindChildrenRecursively) const
    {
        typedef std::remove_cv_t<std::remove_pointer_t<T>> ObjType;
        ZList<T> list;
        zo_zFindChildren_helper(this, aName, ObjType::staticMetaObject,
                                reinterpret_cast<ZList<void *> *>(&list), options);
        return list;
    }
    template <typename T>
    ZList<T> findChildren(const ZRegExp &re,
                          Zo::FindChildOptions options = Zo::FindChildrenRecursively) const
    {
        typedef std::remove_cv_t<std::remove_pointer_t<T>> ObjType;
        ZList<T> list;
        zo_zFindChildren_helper(this, re, ObjType::staticMetaObject,
                                reinterpret_cast<ZList<void *> *>(&list), options);
        return list;
    }

    // The filter sees this object's events before it does, newest filter first; installing it
    // again moves it to the front. Both must live in one thread, else a warning and no change.
    // The filter is not owned and is forgotten when it dies.
    void installEventFilter(ZObject *filterObj);
    // Safe from inside a filter being run; unknown filters are ignored.
    void removeEventFilter(ZObject *obj);

    // Null when the object belongs to no thread.
    ZThread *thread() const;
    // Moves the object and its children, their posted events and timers. Call it from the
    // object's thread (any thread for a thread-less object); the object must have no parent.
    // Otherwise it warns and does nothing. Null leaves the object thread-less.
    void moveToThread(ZThread *thread);

    // Interval in milliseconds; the object receives ZTimerEvents in its thread. 0 (with a
    // warning) for a negative interval or a thread without an event dispatcher.
    int startTimer(int interval, Zo::TimerType timerType = Zo::CoarseTimer);
    // From the object's thread only; warns for an id this object did not start. 0 is ignored.
    void killTimer(int id);

    // Names the meta-object does not declare are dynamic properties; setting one always
    // returns false, and an invalid value removes it.
    bool setProperty(const char *name, const ZVariant &value);
    // Declared properties are written through the meta-object (its result is returned);
    // a dynamic change sends ZDynamicPropertyChange to the object.
    ZVariant property(const char *name) const; // invalid when unknown or name is null
    ZList<ZByteArray> dynamicPropertyNames() const; // in the order they were first set

    // A new id per call; register at start-up, before other threads exist (not thread-safe).
    static uint registerUserData();
    // The object takes ownership and deletes the data with itself.
    // A previous object in the slot is not deleted.
    void setUserData(uint id, ZObjectUserData *data);
    ZObjectUserData *userData(uint id) const; // null for an unset or unknown id

    // Debug output (zDebug): the tree of children, and the connections in and out.
    void dumpObjectTree();
    void dumpObjectInfo();

    // String forms: signatures made with SIGNAL, SLOT and METHOD. On a null argument, an
    // unknown member or incompatible arguments: a warning and an invalid Connection.
    // Thread-safe; Zo::UniqueConnection refuses a duplicate the same way. Auto picks direct
    // or queued at each emission by the receiver's thread; queued needs registered types.
    static ZMetaObject::Connection connect(const ZObject *sender, const char *signal,
                                           const ZObject *receiver, const char *member,
                                           Zo::ConnectionType = Zo::AutoConnection);
    static ZMetaObject::Connection connect(const ZObject *sender, const ZMetaMethod &signal,
                                           const ZObject *receiver, const ZMetaMethod &method,
                                           Zo::ConnectionType type = Zo::AutoConnection);
    ZMetaObject::Connection connect(const ZObject *sender, const char *signal, const char *member,
                                    Zo::ConnectionType type = Zo::AutoConnection) const
    { return connect(sender, signal, this, member, type); }

    // Member function to member function; argument mismatches fail to compile.
    template <typename Func1, typename Func2>
    static std::enable_if_t<ZoPrivate::FunctionPointer<Func2>::IsPointerToMemberFunction, ZMetaObject::Connection>
    connect(const typename ZoPrivate::FunctionPointer<Func1>::Object *sender, Func1 signal,
            const typename ZoPrivate::FunctionPointer<Func2>::Object *receiver, Func2 slot,
            Zo::ConnectionType type = Zo::AutoConnection)
    {
        typedef ZoPrivate::FunctionPointer<Func1> SignalType;
        typedef ZoPrivate::FunctionPointer<Func2> SlotType;
        static_assert(int(SignalType::ArgumentCount) >= int(SlotType::ArgumentCount),
                      "The slot requires more arguments than the signal provides.");
        static_assert(ZoPrivate::AreArgumentsCompatible<typename SignalType::Arguments,
                                                        typename SlotType::Arguments>::value,
                      "Signal and slot arguments are not compatible.");
        return connectImpl(sender, reinterpret_cast<void **>(&signal), receiver,
                           reinterpret_cast<void **>(&slot), new ZoPrivate::ZSlotObject<Func2>(slot),
                           type, nullptr, &SignalType::Object::staticMetaObject);
    }

    // Functor or plain function, called in the context object's stead (sender by default):
    // it runs in the context's thread and the connection dies with the context.
    template <typename Func1, typename Func2>
    static std::enable_if_t<!ZoPrivate::FunctionPointer<Func2>::IsPointerToMemberFunction, ZMetaObject::Connection>
    connect(const typename ZoPrivate::FunctionPointer<Func1>::Object *sender, Func1 signal,
            const ZObject *context, Func2 slot, Zo::ConnectionType type = Zo::AutoConnection)
    {
        typedef ZoPrivate::FunctionPointer<Func1> SignalType;
        typedef typename ZoPrivate::FunctorArguments<Func2>::Arguments SlotArguments;
        static_assert(ZoPrivate::AreArgumentsCompatible<typename SignalType::Arguments, SlotArguments>::value,
                      "Signal and slot arguments are not compatible.");
        return connectImpl(sender, reinterpret_cast<void **>(&signal), context, nullptr,
                           new ZoPrivate::ZFunctorSlotObject<Func2, SlotArguments>(std::move(slot)),
                           type, nullptr, &SignalType::Object::staticMetaObject);
    }
    template <typename Func1, typename Func2>
    static std::enable_if_t<!ZoPrivate::FunctionPointer<Func2>::IsPointerToMemberFunction
                                && !std::is_convertible<Func2, const ZObject *>::value,
                            ZMetaObject::Connection>
    connect(const typename ZoPrivate::FunctionPointer<Func1>::Object *sender, Func1 signal, Func2 slot)
    {
        return connect(sender, signal, sender, std::move(slot), Zo::DirectConnection);
    }

    // Null acts as a wildcard (signal, receiver, member; a member needs a receiver).
    // True when at least one connection was cut; thread-safe. A call already posted for a
    // queued connection is still delivered.
    static bool disconnect(const ZObject *sender, const char *signal, const ZObject *receiver,
                           const char *member);
    static bool disconnect(const ZObject *sender, const ZMetaMethod &signal, const ZObject *receiver,
                           const ZMetaMethod &member);
    bool disconnect(const char *signal = nullptr, const ZObject *receiver = nullptr,
                    const char *member = nullptr) const
    { return disconnect(this, signal, receiver, member); }
    bool disconnect(const ZObject *receiver, const char *member = nullptr) const
    { return disconnect(this, nullptr, receiver, member); }
    // Cuts that one connection and invalidates the handle; false when it was already gone.
    static bool disconnect(const ZMetaObject::Connection &);

    template <typename Func1, typename Func2>
    static std::enable_if_t<ZoPrivate::FunctionPointer<Func2>::IsPointerToMemberFunction, bool>
    disconnect(const typename ZoPrivate::FunctionPointer<Func1>::Object *sender, Func1 signal,
               const typename ZoPrivate::FunctionPointer<Func2>::Object *receiver, Func2 slot)
    {
        typedef ZoPrivate::FunctionPointer<Func1> SignalType;
        return disconnectImpl(sender, reinterpret_cast<void **>(&signal), receiver,
                              reinterpret_cast<void **>(&slot), &SignalType::Object::staticMetaObject);
    }
    // Every connection of the signal, to the receiver only when one is given.
    template <typename Func1>
    static bool disconnect(const typename ZoPrivate::FunctionPointer<Func1>::Object *sender, Func1 signal,
                           const ZObject *receiver = nullptr)
    {
        typedef ZoPrivate::FunctionPointer<Func1> SignalType;
        return disconnectImpl(sender, reinterpret_cast<void **>(&signal), receiver, nullptr,
                              &SignalType::Object::staticMetaObject);
    }

    // Within a slot called by a signal, in the receiver's thread: the emitting object and
    // the signal's method index. Null and -1 otherwise, or once the sender has disconnected.
    ZObject *sender() const;
    int senderSignalIndex() const;
    // Live connections of a SIGNAL() string; 0 with a warning for an unknown signal.
    int receivers(const char *signal) const;
    // Cheap check before building costly signal arguments; the signal must be this object's.
    bool isSignalConnected(const ZMetaMethod &signal) const;

Z_SIGNALS:
    // Emitted first in the destructor, connections still in place: the object is no longer
    // of its derived class.
    void destroyed(ZObject * = nullptr);
    void objectNameChanged(const ZString &objectName, ZPrivateSignal);

public Z_SLOTS:
    // Thread-safe: posts a deferred delete that the object's thread runs when control returns
    // to its event loop. Posting it again is harmless.
    void deleteLater();

protected:
    virtual void timerEvent(ZTimerEvent *event);
    virtual void childEvent(ZChildEvent *event);
    virtual void customEvent(ZEvent *event);
    virtual void connectNotify(const ZMetaMethod &signal);
    virtual void disconnectNotify(const ZMetaMethod &signal);

    ZObject(ZObjectPrivate &dd, ZObject *parent = nullptr);

    ZObjectData *d_ptr;

private Z_SLOTS:
    // Runs queued in the object's new thread after a move.
    void _z_reregisterTimers(void *timers);

private:
    Z_DISABLE_COPY(ZObject)
    void init(ZObject *parent);

    static ZMetaObject::Connection connectImpl(const ZObject *sender, void **signal, const ZObject *receiver,
                                               void **slotPtr, ZoPrivate::ZSlotObjectBase *slot,
                                               Zo::ConnectionType type, const int *types,
                                               const ZMetaObject *senderMetaObject);
    static bool disconnectImpl(const ZObject *sender, void **signal, const ZObject *receiver,
                               void **slot, const ZMetaObject *senderMetaObject);

    friend struct ZMetaObject;
    friend struct ZMetaObjectPrivate;
};

Z_CORE_EXPORT ZObject *zo_zFindChild_helper(const ZObject *parent, const ZString &name,
                                            const ZMetaObject &mo, Zo::FindChildOptions options);
Z_CORE_EXPORT void zo_zFindChildren_helper(const ZObject *parent, const ZString &name,
                                           const ZMetaObject &mo, ZList<void *> *list,
                                           Zo::FindChildOptions options);
Z_CORE_EXPORT void zo_zFindChildren_helper(const ZObject *parent, const ZRegExp &re,
                                           const ZMetaObject &mo, ZList<void *> *list,
                                           Zo::FindChildOptions options);

// Deletes the object through its virtual destructor; null is ignored.
Z_CORE_EXPORT void zDeleteInEventHandler(ZObject *o);

template <typename T> inline T zobject_cast(ZObject *object)
{
    typedef std::remove_cv_t<std::remove_pointer_t<T>> ObjType;
    return static_cast<T>(ObjType::staticMetaObject.cast(object));
}
template <typename T> inline T zobject_cast(const ZObject *object)
{
    typedef std::remove_cv_t<std::remove_pointer_t<T>> ObjType;
    return static_cast<T>(ObjType::staticMetaObject.cast(object));
}

#endif // ZOBJECT_H
