#ifndef ZMETAOBJECT_H
#define ZMETAOBJECT_H

#include "corelib/text/zbytearray.h"

template <typename T> class ZList;
class ZObject;
class ZMetaMethod;
class ZMetaEnum;
class ZMetaProperty;
class ZMetaClassInfo;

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

// Static part of a property: name, type and flags. Reading and writing values of an
// object go through the object's dispatch and come with the object model.
class Z_CORE_EXPORT ZMetaProperty
{
public:
    ZMetaProperty() : mobj(nullptr), handle(0), idx(0) {}

    bool isValid() const { return isReadable(); }
    const ZMetaObject *enclosingMetaObject() const { return mobj; }
    const char *name() const;
    const char *typeName() const;
    int userType() const;
    int propertyIndex() const;

    bool isReadable() const;
    bool isWritable() const;
    bool isResettable() const;
    bool isDesignable() const;
    bool isScriptable() const;
    bool isStored() const;
    bool isEditable() const;
    bool isUser() const;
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

private:
    bool flag(uint bit) const;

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
