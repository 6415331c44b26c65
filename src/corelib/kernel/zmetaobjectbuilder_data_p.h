#ifndef ZMETAOBJECTBUILDER_DATA_P_H
#define ZMETAOBJECTBUILDER_DATA_P_H

// The records behind a builder, shared by its own file and its stream form.

#include "corelib/kernel/zmetaobjectbuilder_p.h"
#include "corelib/kernel/zmetaobject_p.h"
#include "corelib/kernel/zobject.h"

#include <vector>

class ZMetaMethodBuilderPrivate
{
public:
    ZMetaMethodBuilderPrivate(ZMetaMethod::MethodType methodType, const ZByteArray &sig,
                              const ZByteArray &type = ZByteArray("void"),
                              ZMetaMethod::Access access = ZMetaMethod::Public, int rev = 0)
        : signature(ZMetaObject::normalizedSignature(sig.constData())),
          returnType(type.isNull() ? ZByteArray() : ZMetaObject::normalizedType(type.constData())),
          attributes(((int(methodType) << 2) & MethodTypeMask) | (int(access) & AccessMask)),
          revision(rev)
    {
        Z_ASSERT((methodType == ZMetaMethod::Constructor) == returnType.isNull());
    }

    ZMetaMethod::MethodType methodType() const
    { return ZMetaMethod::MethodType((attributes & MethodTypeMask) >> 2); }
    ZMetaMethod::Access access() const { return ZMetaMethod::Access(attributes & AccessMask); }
    void setAccess(ZMetaMethod::Access a) { attributes = (attributes & ~int(AccessMask)) | int(a); }
    ZList<ZByteArray> parameterTypes() const
    { return ZMetaObjectPrivate::splitParameterTypes(signature.constData()); }
    int parameterCount() const { return parameterTypes().size(); }
    ZByteArray name() const
    {
        const int paren = signature.indexOf('(');
        return paren < 0 ? ZByteArray() : signature.left(paren);
    }

    ZByteArray signature;
    ZByteArray returnType;
    ZList<ZByteArray> parameterNames;
    ZByteArray tag;
    int attributes;
    int revision;
};

class ZMetaPropertyBuilderPrivate
{
public:
    ZMetaPropertyBuilderPrivate(const ZByteArray &_name, const ZByteArray &_type, int notifierIdx = -1)
        : name(_name), type(ZMetaObject::normalizedType(_type.constData())),
          flags(PropReadable | PropWritable | PropScriptable), notifySignal(notifierIdx), revision(0)
    {
        if (notifySignal != -1)
            flags |= PropNotify;
    }

    bool flag(int f) const { return (flags & f) != 0; }
    void setFlag(int f, bool value)
    {
        if (value)
            flags |= f;
        else
            flags &= ~f;
    }

    ZByteArray name;
    ZByteArray type;
    int flags;
    int notifySignal;
    int revision;
};

class ZMetaEnumBuilderPrivate
{
public:
    explicit ZMetaEnumBuilderPrivate(const ZByteArray &_name) : name(_name), isFlag(false) {}

    ZByteArray name;
    bool isFlag;
    ZList<ZByteArray> keys;
    ZList<int> values;
};

class ZMetaObjectBuilderPrivate
{
public:
    ZByteArray className;
    const ZMetaObject *superClass = &ZObject::staticMetaObject;
    ZMetaObjectBuilder::StaticMetacallFunction staticMetacallFunction = nullptr;
    std::vector<ZMetaMethodBuilderPrivate> methods;
    std::vector<ZMetaMethodBuilderPrivate> constructors;
    std::vector<ZMetaPropertyBuilderPrivate> properties;
    ZList<ZByteArray> classInfoNames;
    ZList<ZByteArray> classInfoValues;
    std::vector<ZMetaEnumBuilderPrivate> enumerators;
    ZList<const ZMetaObject *> relatedMetaObjects;
    int flags = 0;

    bool hasRevisionedMethods() const
    {
        for (const ZMetaMethodBuilderPrivate &m : methods) {
            if (m.revision)
                return true;
        }
        return false;
    }
    bool hasNotifySignals() const
    {
        for (const ZMetaPropertyBuilderPrivate &p : properties) {
            if (p.notifySignal != -1)
                return true;
        }
        return false;
    }
    bool hasRevisionedProperties() const
    {
        for (const ZMetaPropertyBuilderPrivate &p : properties) {
            if (p.revision)
                return true;
        }
        return false;
    }
};

#endif // ZMETAOBJECTBUILDER_DATA_P_H
