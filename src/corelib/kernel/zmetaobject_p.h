#ifndef ZMETAOBJECT_P_H
#define ZMETAOBJECT_P_H

// Layout of the meta-object integer table (revision 7) and the look-ups that the object
// model's connection code calls with already parsed signatures.

#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/zmetatype.h"

#include <cstdlib>
#include <new>

enum ZMetaMethodFlag : uint {
    AccessPrivate = 0x00,
    AccessProtected = 0x01,
    AccessPublic = 0x02,
    AccessMask = 0x03,

    MethodMethod = 0x00,
    MethodSignal = 0x04,
    MethodSlot = 0x08,
    MethodConstructor = 0x0c,
    MethodTypeMask = 0x0c,

    MethodCompatibility = 0x10,
    MethodCloned = 0x20,
    MethodScriptable = 0x40,
    MethodRevisioned = 0x80
};

enum ZMetaPropertyFlag : uint {
    PropReadable = 0x00000001,
    PropWritable = 0x00000002,
    PropResettable = 0x00000004,
    PropEnumOrFlag = 0x00000008,
    PropStdCppSet = 0x00000100,
    PropConstant = 0x00000400,
    PropFinal = 0x00000800,
    PropDesignable = 0x00001000,
    PropResolveDesignable = 0x00002000,
    PropScriptable = 0x00004000,
    PropResolveScriptable = 0x00008000,
    PropStored = 0x00010000,
    PropResolveStored = 0x00020000,
    PropEditable = 0x00040000,
    PropResolveEditable = 0x00080000,
    PropUser = 0x00100000,
    PropResolveUser = 0x00200000,
    PropNotify = 0x00400000,
    PropRevisioned = 0x00800000
};

enum : uint {
    ZMetaObjectRevision = 7,
    ZMetaObjectDynamicFlag = 0x1,
    ZMetaTypeUnresolved = 0x80000000u // or'ed with a string index in a type word
};

// One parsed argument type of a signature: a registered id, or 0 and the name.
class ZArgumentType
{
public:
    ZArgumentType() : _type(0) {}
    explicit ZArgumentType(int type) : _type(type) {}
    explicit ZArgumentType(const ZByteArray &name)
        : _type(zMetaTypeIdOfNormalizedName(name.constData())), _name(name) {}

    int type() const { return _type; }
    ZByteArray name() const
    {
        if (_type && _name.isNull())
            const_cast<ZArgumentType *>(this)->_name = ZMetaType::typeName(_type);
        return _name;
    }
    bool operator==(const ZArgumentType &other) const
    {
        if (_type)
            return _type == other._type;
        return !other._type && _name == other._name;
    }
    bool operator!=(const ZArgumentType &other) const { return !(*this == other); }

private:
    int _type;
    ZByteArray _name;
};

// Argument types of one signature: ten inline, longer lists on the heap.
class ZArgumentTypeArray
{
public:
    ZArgumentTypeArray() : ptr(reinterpret_cast<ZArgumentType *>(inlineStore)), s(0), a(Inline) {}
    ~ZArgumentTypeArray()
    {
        for (int i = 0; i < s; ++i)
            ptr[i].~ZArgumentType();
        if (ptr != reinterpret_cast<ZArgumentType *>(inlineStore))
            std::free(ptr);
    }
    ZArgumentTypeArray(const ZArgumentTypeArray &) = delete;
    ZArgumentTypeArray &operator=(const ZArgumentTypeArray &) = delete;

    void append(const ZArgumentType &t);
    int size() const { return s; }
    const ZArgumentType *constData() const { return ptr; }
    const ZArgumentType &operator[](int i) const { return ptr[i]; }

private:
    enum { Inline = 10 };
    alignas(ZArgumentType) char inlineStore[Inline * sizeof(ZArgumentType)];
    ZArgumentType *ptr;
    int s;
    int a;
};

struct Z_CORE_EXPORT ZMetaObjectPrivate
{
    int revision;
    int className;
    int classInfoCount, classInfoData;
    int methodCount, methodData;
    int propertyCount, propertyData;
    int enumeratorCount, enumeratorData;
    int constructorCount, constructorData;
    int flags;
    int signalCount;

    static const ZMetaObjectPrivate *get(const ZMetaObject *m)
    { return reinterpret_cast<const ZMetaObjectPrivate *>(m->d.data); }

    static int signalOffset(const ZMetaObject *m);
    static int absoluteSignalCount(const ZMetaObject *m);
    static int signalIndex(const ZMetaMethod &m);
    static ZMetaMethod signal(const ZMetaObject *m, int signalIndex);
    static int fullMethodIndex(const ZMetaObject *m, int index);

    static ZByteArray decodeSignature(const char *signature, ZArgumentTypeArray &types);
    static int indexOfSignalRelative(const ZMetaObject **baseObject, const ZByteArray &name,
                                     int argc, const ZArgumentType *types);
    static int indexOfSlotRelative(const ZMetaObject **m, const ZByteArray &name, int argc,
                                   const ZArgumentType *types);
    static int indexOfSignal(const ZMetaObject *m, const ZByteArray &name, int argc,
                             const ZArgumentType *types);
    static int indexOfSlot(const ZMetaObject *m, const ZByteArray &name, int argc,
                           const ZArgumentType *types);
    static int indexOfMethod(const ZMetaObject *m, const ZByteArray &name, int argc,
                             const ZArgumentType *types);
    static int indexOfConstructor(const ZMetaObject *m, const ZByteArray &name, int argc,
                                  const ZArgumentType *types);
    static bool checkConnectArgs(int signalArgc, const ZArgumentType *signalTypes,
                                 int methodArgc, const ZArgumentType *methodTypes);
    static ZList<ZByteArray> splitParameterTypes(const char *signature);
    // Connection making and cutting over already resolved indexes (signal indexes count
    // signals only; method_index is relative to rcv_mobj, absolute without one).
    static ZMetaObject::Connection connect(const ZObject *sender, int signal_index,
                                           const ZMetaObject *smeta, const ZObject *receiver,
                                           int method_index, const ZMetaObject *rcv_mobj,
                                           int type, int *types);
    enum DisconnectType { DisconnectAll, DisconnectOne };
    static bool disconnect(const ZObject *sender, int signal_index, const ZMetaObject *smeta,
                           const ZObject *receiver, int method_index, void **slot,
                           DisconnectType = DisconnectAll);
    static void memberIndexes(const ZObject *obj, const ZMetaMethod &member, int *signalIndex,
                              int *methodIndex);
};

#endif // ZMETAOBJECT_P_H
