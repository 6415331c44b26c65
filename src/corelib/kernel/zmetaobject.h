#ifndef ZMETAOBJECT_H
#define ZMETAOBJECT_H

#include "corelib/text/zbytearray.h"

template <typename T> class ZList;
class ZObject;
class ZMetaMethod;
class ZMetaEnum;
class ZMetaProperty;
class ZMetaClassInfo;
class ZVariant;

namespace Zo {
enum ConnectionType {
    AutoConnection = 0,
    DirectConnection = 1,
    QueuedConnection = 2,
    BlockingQueuedConnection = 3,
    UniqueConnection = 0x80 // or'ed into one of the others
};
} // namespace Zo

// An argument of a call by name: its type name and a pointer to the value. An empty
// name ends an argument list.
class Z_CORE_EXPORT ZGenericArgument
{
public:
    ZGenericArgument(const char *aName = nullptr, const void *aData = nullptr)
        : _data(aData), _name(aName) {}
    void *data() const { return const_cast<void *>(_data); }
    const char *name() const { return _name; }

private:
    const void *_data;
    const char *_name;
};

// Where a call by name stores its result; null data means that no result is wanted.
class Z_CORE_EXPORT ZGenericReturnArgument : public ZGenericArgument
{
public:
    ZGenericReturnArgument(const char *aName = nullptr, void *aData = nullptr)
        : ZGenericArgument(aName, aData) {}
};

template <class T>
class ZArgument : public ZGenericArgument
{
public:
    ZArgument(const char *aName, const T &aData) : ZGenericArgument(aName, static_cast<const void *>(&aData)) {}
};

template <class T>
class ZReturnArgument : public ZGenericReturnArgument
{
public:
    ZReturnArgument(const char *aName, T &aData) : ZGenericReturnArgument(aName, static_cast<void *>(&aData)) {}
};

#define Z_ARG(type, data) ZArgument<type >(#type, data)
#define Z_RETURN_ARG(type, data) ZReturnArgument<type >(#type, data)

// The constant description of one class: its name, super class, methods, properties,
// enumerators, class information and constructors, read from the tables that the
// meta-object code generator writes. An aggregate, so that generated records are
// constant-initialised data.
struct Z_CORE_EXPORT ZMetaObject
{
    enum Call {
        CallInvoke,
        CallReadProperty,
        CallWriteProperty,
        CallResetProperty,
        CallQueryDesignable,
        CallQueryScriptable,
        CallQueryStored,
        CallQueryEditable,
        CallQueryUser,
        CallCreateInstance,
        CallSignalIndex,
        CallRegisterPropertyType,
        CallRegisterArgumentType
    };

    const char *className() const;
    const ZMetaObject *superClass() const { return d.superdata; }

    int methodOffset() const;
    int enumeratorOffset() const;
    int propertyOffset() const;
    int classInfoOffset() const;

    int constructorCount() const;
    int methodCount() const;
    int enumeratorCount() const;
    int propertyCount() const;
    int classInfoCount() const;

    int indexOfConstructor(const char *constructor) const;
    int indexOfMethod(const char *method) const;
    int indexOfSignal(const char *signal) const;
    int indexOfSlot(const char *slot) const;
    int indexOfEnumerator(const char *name) const;
    int indexOfProperty(const char *name) const;
    int indexOfClassInfo(const char *name) const;

    ZMetaMethod constructor(int index) const;
    ZMetaMethod method(int index) const;
    ZMetaEnum enumerator(int index) const;
    ZMetaProperty property(int index) const;
    ZMetaClassInfo classInfo(int index) const;
    ZMetaProperty userProperty() const;

    // Calls the method named member with the given arguments; see ZMetaMethod::invoke.
    static bool invokeMethod(ZObject *obj, const char *member, Zo::ConnectionType type,
                             ZGenericReturnArgument ret, ZGenericArgument val0 = ZGenericArgument(),
                             ZGenericArgument val1 = ZGenericArgument(), ZGenericArgument val2 = ZGenericArgument(),
                             ZGenericArgument val3 = ZGenericArgument(), ZGenericArgument val4 = ZGenericArgument(),
                             ZGenericArgument val5 = ZGenericArgument(), ZGenericArgument val6 = ZGenericArgument(),
                             ZGenericArgument val7 = ZGenericArgument(), ZGenericArgument val8 = ZGenericArgument(),
                             ZGenericArgument val9 = ZGenericArgument());
    static bool invokeMethod(ZObject *obj, const char *member, ZGenericReturnArgument ret,
                             ZGenericArgument val0 = ZGenericArgument(), ZGenericArgument val1 = ZGenericArgument(),
                             ZGenericArgument val2 = ZGenericArgument(), ZGenericArgument val3 = ZGenericArgument(),
                             ZGenericArgument val4 = ZGenericArgument(), ZGenericArgument val5 = ZGenericArgument(),
                             ZGenericArgument val6 = ZGenericArgument(), ZGenericArgument val7 = ZGenericArgument(),
                             ZGenericArgument val8 = ZGenericArgument(), ZGenericArgument val9 = ZGenericArgument())
    {
        return invokeMethod(obj, member, Zo::AutoConnection, ret, val0, val1, val2, val3, val4, val5,
                            val6, val7, val8, val9);
    }
    static bool invokeMethod(ZObject *obj, const char *member, Zo::ConnectionType type,
                             ZGenericArgument val0 = ZGenericArgument(nullptr), ZGenericArgument val1 = ZGenericArgument(),
                             ZGenericArgument val2 = ZGenericArgument(), ZGenericArgument val3 = ZGenericArgument(),
                             ZGenericArgument val4 = ZGenericArgument(), ZGenericArgument val5 = ZGenericArgument(),
                             ZGenericArgument val6 = ZGenericArgument(), ZGenericArgument val7 = ZGenericArgument(),
                             ZGenericArgument val8 = ZGenericArgument(), ZGenericArgument val9 = ZGenericArgument())
    {
        return invokeMethod(obj, member, type, ZGenericReturnArgument(), val0, val1, val2, val3, val4,
                            val5, val6, val7, val8, val9);
    }
    static bool invokeMethod(ZObject *obj, const char *member, ZGenericArgument val0 = ZGenericArgument(nullptr),
                             ZGenericArgument val1 = ZGenericArgument(), ZGenericArgument val2 = ZGenericArgument(),
                             ZGenericArgument val3 = ZGenericArgument(), ZGenericArgument val4 = ZGenericArgument(),
                             ZGenericArgument val5 = ZGenericArgument(), ZGenericArgument val6 = ZGenericArgument(),
                             ZGenericArgument val7 = ZGenericArgument(), ZGenericArgument val8 = ZGenericArgument(),
                             ZGenericArgument val9 = ZGenericArgument())
    {
        return invokeMethod(obj, member, Zo::AutoConnection, ZGenericReturnArgument(), val0, val1, val2,
                            val3, val4, val5, val6, val7, val8, val9);
    }

    // Runs the invokable constructor matching the argument types; null when there is none.
    ZObject *newInstance(ZGenericArgument val0 = ZGenericArgument(nullptr), ZGenericArgument val1 = ZGenericArgument(),
                         ZGenericArgument val2 = ZGenericArgument(), ZGenericArgument val3 = ZGenericArgument(),
                         ZGenericArgument val4 = ZGenericArgument(), ZGenericArgument val5 = ZGenericArgument(),
                         ZGenericArgument val6 = ZGenericArgument(), ZGenericArgument val7 = ZGenericArgument(),
                         ZGenericArgument val8 = ZGenericArgument(), ZGenericArgument val9 = ZGenericArgument()) const;

    static bool checkConnectArgs(const char *signal, const char *method);
    static bool checkConnectArgs(const ZMetaMethod &signal, const ZMetaMethod &method);
    static ZByteArray normalizedSignature(const char *method);
    static ZByteArray normalizedType(const char *type);

    // Calls the class's own dispatch function with a null object; 0 when it has none.
    int static_metacall(Call, int, void **) const;

    typedef void (*StaticMetacallFunction)(ZObject *, Call, int, void **);

    // The object when its class is this class or derives from it, else null.
    ZObject *cast(ZObject *obj) const;
    const ZObject *cast(const ZObject *obj) const;

    // Runs a method or property call on the object through its own dispatch.
    static int metacall(ZObject *object, Call cl, int idx, void **argv);

    class Connection;
    // Indexes are method indexes; a negative signal index means every signal.
    static Connection connect(const ZObject *sender, int signal_index, const ZObject *receiver,
                              int method_index, int type = 0, int *types = nullptr);
    static bool disconnect(const ZObject *sender, int signal_index, const ZObject *receiver,
                           int method_index);
    static bool disconnectOne(const ZObject *sender, int signal_index, const ZObject *receiver,
                              int method_index);

    // Connects each slot named on_<child name>_<signal> to that signal of a descendant.
    static void connectSlotsByName(ZObject *o);

    // Emission: argv holds the return value's address (or null), then each argument's.
    static void activate(ZObject *sender, int signal_offset, int local_signal_index, void **argv);
    static void activate(ZObject *sender, const ZMetaObject *m, int local_signal_index, void **argv);
    static void activate(ZObject *sender, int method_index, void **argv);

    struct Data // the six pointer-sized fields of every record, in this order
    {
        const ZMetaObject *superdata;
        const ZByteArrayData *stringdata;
        const uint *data;
        StaticMetacallFunction static_metacall;
        const ZMetaObject *const *relatedMetaObjects;
        void *extradata; // reserved, always null
    } d;
};

// Handle of one connection; keeps the connection record alive, not the connection.
class Z_CORE_EXPORT ZMetaObject::Connection
{
public:
    Connection() : d_ptr(nullptr) {}
    Connection(const Connection &other);
    Connection &operator=(const Connection &other);
    ~Connection();
    explicit operator bool() const { return d_ptr != nullptr; }

private:
    void *d_ptr; // ZObjectPrivate::Connection
    explicit Connection(void *data) : d_ptr(data) {}
    friend class ZObject;
    friend class ZObjectPrivate;
    friend struct ZMetaObject;
    friend struct ZMetaObjectPrivate;
};

// Header of one string of a generated string table: static, never counted, no capacity.
#define Z_META_STRING_HEADER(size, offset) \
    { { Z_REFCOUNT_INITIALIZE_STATIC, size, 0, 0, offset } }

class Z_CORE_EXPORT ZMetaMethod
{
public:
    enum Access { Private, Protected, Public };
    enum MethodType { Method, Signal, Slot, Constructor };
    enum Attributes { Compatibility = 0x1, Cloned = 0x2, Scriptable = 0x4 };

    ZMetaMethod() : mobj(nullptr), handle(0) {}

    bool isValid() const { return mobj != nullptr; }
    const ZMetaObject *enclosingMetaObject() const { return mobj; }
    ZByteArray methodSignature() const;
    ZByteArray name() const;
    const char *typeName() const;
    int returnType() const;
    int parameterCount() const;
    int parameterType(int index) const;
    void getParameterTypes(int *types) const;
    ZList<ZByteArray> parameterTypes() const;
    ZList<ZByteArray> parameterNames() const;
    const char *tag() const;
    Access access() const;
    MethodType methodType() const;
    int attributes() const;
    int methodIndex() const;
    int revision() const;

    // The method whose address the pointer-to-member points at, asked of each class from
    // record to the root; invalid when no class claims it.
    static ZMetaMethod fromSignalImpl(const ZMetaObject *record, void **signal);

    // Calls the method on object: directly, queued to the object's thread (arguments
    // copied, no result) or blocking until the object's thread has run it.
    bool invoke(ZObject *object, Zo::ConnectionType connectionType, ZGenericReturnArgument returnValue,
                ZGenericArgument val0 = ZGenericArgument(nullptr), ZGenericArgument val1 = ZGenericArgument(),
                ZGenericArgument val2 = ZGenericArgument(), ZGenericArgument val3 = ZGenericArgument(),
                ZGenericArgument val4 = ZGenericArgument(), ZGenericArgument val5 = ZGenericArgument(),
                ZGenericArgument val6 = ZGenericArgument(), ZGenericArgument val7 = ZGenericArgument(),
                ZGenericArgument val8 = ZGenericArgument(), ZGenericArgument val9 = ZGenericArgument()) const;
    bool invoke(ZObject *object, ZGenericReturnArgument returnValue,
                ZGenericArgument val0 = ZGenericArgument(nullptr), ZGenericArgument val1 = ZGenericArgument(),
                ZGenericArgument val2 = ZGenericArgument(), ZGenericArgument val3 = ZGenericArgument(),
                ZGenericArgument val4 = ZGenericArgument(), ZGenericArgument val5 = ZGenericArgument(),
                ZGenericArgument val6 = ZGenericArgument(), ZGenericArgument val7 = ZGenericArgument(),
                ZGenericArgument val8 = ZGenericArgument(), ZGenericArgument val9 = ZGenericArgument()) const
    {
        return invoke(object, Zo::AutoConnection, returnValue, val0, val1, val2, val3, val4, val5, val6,
                      val7, val8, val9);
    }
    bool invoke(ZObject *object, Zo::ConnectionType connectionType,
                ZGenericArgument val0 = ZGenericArgument(nullptr), ZGenericArgument val1 = ZGenericArgument(),
                ZGenericArgument val2 = ZGenericArgument(), ZGenericArgument val3 = ZGenericArgument(),
                ZGenericArgument val4 = ZGenericArgument(), ZGenericArgument val5 = ZGenericArgument(),
                ZGenericArgument val6 = ZGenericArgument(), ZGenericArgument val7 = ZGenericArgument(),
                ZGenericArgument val8 = ZGenericArgument(), ZGenericArgument val9 = ZGenericArgument()) const
    {
        return invoke(object, connectionType, ZGenericReturnArgument(), val0, val1, val2, val3, val4, val5,
                      val6, val7, val8, val9);
    }
    bool invoke(ZObject *object, ZGenericArgument val0 = ZGenericArgument(nullptr),
                ZGenericArgument val1 = ZGenericArgument(), ZGenericArgument val2 = ZGenericArgument(),
                ZGenericArgument val3 = ZGenericArgument(), ZGenericArgument val4 = ZGenericArgument(),
                ZGenericArgument val5 = ZGenericArgument(), ZGenericArgument val6 = ZGenericArgument(),
                ZGenericArgument val7 = ZGenericArgument(), ZGenericArgument val8 = ZGenericArgument(),
                ZGenericArgument val9 = ZGenericArgument()) const
    {
        return invoke(object, Zo::AutoConnection, ZGenericReturnArgument(), val0, val1, val2, val3, val4,
                      val5, val6, val7, val8, val9);
    }

    friend bool operator==(const ZMetaMethod &a, const ZMetaMethod &b)
    { return a.mobj == b.mobj && a.handle == b.handle; }
    friend bool operator!=(const ZMetaMethod &a, const ZMetaMethod &b) { return !(a == b); }

private:
    const ZMetaObject *mobj;
    uint handle;
    friend struct ZMetaObject;
    friend struct ZMetaObjectPrivate;
    friend class ZMetaMethodPrivate;
};

class Z_CORE_EXPORT ZMetaEnum
{
public:
    ZMetaEnum() : mobj(nullptr), handle(0) {}

    bool isValid() const { return name() != nullptr; }
    const ZMetaObject *enclosingMetaObject() const { return mobj; }
    const char *name() const;
    bool isFlag() const;
    int keyCount() const;
    const char *key(int index) const;
    int value(int index) const;
    const char *scope() const;
    int keyToValue(const char *key, bool *ok = nullptr) const;
    const char *valueToKey(int value) const;
    int keysToValue(const char *keys, bool *ok = nullptr) const;
    ZByteArray valueToKeys(int value) const;

private:
    const ZMetaObject *mobj;
    uint handle;
    friend struct ZMetaObject;
};

// One property of a class: name, type and flags from the tables; values of an object
// are read and written through the object's dispatch.
class Z_CORE_EXPORT ZMetaProperty
{
public:
    ZMetaProperty() : mobj(nullptr), handle(0), idx(0) {}

    bool isValid() const { return isReadable(); }
    const ZMetaObject *enclosingMetaObject() const { return mobj; }
    const char *name() const;
    const char *typeName() const;
    // The variant type; every custom type reports the user-type marker.
    int type() const;
    int userType() const;
    int propertyIndex() const;

    bool isReadable() const;
    bool isWritable() const;
    bool isResettable() const;
    // With an object, the object's class may answer differently from the flag.
    bool isDesignable(const ZObject *obj = nullptr) const;
    bool isScriptable(const ZObject *obj = nullptr) const;
    bool isStored(const ZObject *obj = nullptr) const;
    bool isEditable(const ZObject *obj = nullptr) const;
    bool isUser(const ZObject *obj = nullptr) const;
    bool isConstant() const;
    bool isFinal() const;
    bool hasStdCppSet() const;
    bool hasNotifySignal() const;
    bool isEnumType() const;
    bool isFlagType() const;
    ZMetaEnum enumerator() const { return menum; }
    int notifySignalIndex() const;
    ZMetaMethod notifySignal() const;
    int revision() const;

    ZVariant read(const ZObject *obj) const;
    bool write(ZObject *obj, const ZVariant &value) const;
    bool reset(ZObject *obj) const;

private:
    bool flag(uint bit) const;
    bool query(ZMetaObject::Call call, uint bit, const ZObject *obj) const;
    ZByteArray qualifiedEnumName() const;

    const ZMetaObject *mobj;
    uint handle;
    int idx;
    ZMetaEnum menum;
    friend struct ZMetaObject;
};

class Z_CORE_EXPORT ZMetaClassInfo
{
public:
    ZMetaClassInfo() : mobj(nullptr), handle(0) {}

    const char *name() const;
    const char *value() const;
    const ZMetaObject *enclosingMetaObject() const { return mobj; }

private:
    const ZMetaObject *mobj;
    uint handle;
    friend struct ZMetaObject;
};

#endif // ZMETAOBJECT_H
