#ifndef ZMETAOBJECTBUILDER_P_H
#define ZMETAOBJECTBUILDER_P_H

// Assembles a class description at run time and writes it out as a meta-object record with
// generated-style tables, either as one allocated block or as relocatable bytes.

#include "corelib/global/zflags.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/text/zbytearray.h"
#include "corelib/tools/zhash.h"
#include "corelib/tools/zlist.h"

class ZDataStream;
template <class Key, class T> class ZMap;
class ZMetaObjectBuilderPrivate;
class ZMetaMethodBuilder;
class ZMetaPropertyBuilder;
class ZMetaEnumBuilder;
class ZMetaMethodBuilderPrivate;
class ZMetaPropertyBuilderPrivate;
class ZMetaEnumBuilderPrivate;

namespace ZoPrivate {
// Built-in ids are written as ids; everything else as a name.
Z_CORE_EXPORT bool isBuiltinType(const ZByteArray &type);
}

class Z_CORE_EXPORT ZMetaObjectBuilder
{
public:
    enum AddMember {
        ClassName = 0x00000001,
        SuperClass = 0x00000002,
        Methods = 0x00000004,
        Signals = 0x00000008,
        Slots = 0x00000010,
        Constructors = 0x00000020,
        Properties = 0x00000040,
        Enumerators = 0x00000080,
        ClassInfos = 0x00000100,
        RelatedMetaObjects = 0x00000200,
        StaticMetacall = 0x00000400,
        PublicMethods = 0x00000800,
        ProtectedMethods = 0x00001000,
        PrivateMethods = 0x00002000,
        AllMembers = 0x7FFFFFFF,
        AllPrimaryMembers = 0x7FFFFBFC
    };
    Z_DECLARE_FLAGS(AddMembers, AddMember)

    enum MetaObjectFlag { DynamicMetaObject = 0x01 };
    Z_DECLARE_FLAGS(MetaObjectFlags, MetaObjectFlag)

    typedef ZMetaObject::StaticMetacallFunction StaticMetacallFunction;

    ZMetaObjectBuilder();
    explicit ZMetaObjectBuilder(const ZMetaObject *prototype, AddMembers members = AllMembers);
    virtual ~ZMetaObjectBuilder();

    ZByteArray className() const;
    void setClassName(const ZByteArray &name);
    const ZMetaObject *superClass() const;
    void setSuperClass(const ZMetaObject *meta);
    MetaObjectFlags flags() const;
    void setFlags(MetaObjectFlags);
    StaticMetacallFunction staticMetacallFunction() const;
    void setStaticMetacallFunction(StaticMetacallFunction value);

    int methodCount() const;
    int constructorCount() const;
    int propertyCount() const;
    int enumeratorCount() const;
    int classInfoCount() const;
    int relatedMetaObjectCount() const;

    ZMetaMethodBuilder addMethod(const ZByteArray &signature);
    ZMetaMethodBuilder addMethod(const ZByteArray &signature, const ZByteArray &returnType);
    ZMetaMethodBuilder addMethod(const ZMetaMethod &prototype);
    ZMetaMethodBuilder addSlot(const ZByteArray &signature);
    ZMetaMethodBuilder addSignal(const ZByteArray &signature);
    ZMetaMethodBuilder addConstructor(const ZByteArray &signature);
    ZMetaMethodBuilder addConstructor(const ZMetaMethod &prototype);
    ZMetaPropertyBuilder addProperty(const ZByteArray &name, const ZByteArray &type, int notifierId = -1);
    ZMetaPropertyBuilder addProperty(const ZMetaProperty &prototype);
    ZMetaEnumBuilder addEnumerator(const ZByteArray &name);
    ZMetaEnumBuilder addEnumerator(const ZMetaEnum &prototype);
    int addClassInfo(const ZByteArray &name, const ZByteArray &value);
    int addRelatedMetaObject(const ZMetaObject *meta);
    void addMetaObject(const ZMetaObject *prototype, AddMembers members = AllMembers);

    ZMetaMethodBuilder method(int index) const;
    ZMetaMethodBuilder constructor(int index) const;
    ZMetaPropertyBuilder property(int index) const;
    ZMetaEnumBuilder enumerator(int index) const;
    const ZMetaObject *relatedMetaObject(int index) const;
    ZByteArray classInfoName(int index) const;
    ZByteArray classInfoValue(int index) const;

    void removeMethod(int index);
    void removeConstructor(int index);
    void removeProperty(int index);
    void removeEnumerator(int index);
    void removeClassInfo(int index);
    void removeRelatedMetaObject(int index);

    int indexOfMethod(const ZByteArray &signature);
    int indexOfSignal(const ZByteArray &signature);
    int indexOfSlot(const ZByteArray &signature);
    int indexOfConstructor(const ZByteArray &signature);
    int indexOfProperty(const ZByteArray &name);
    int indexOfEnumerator(const ZByteArray &name);
    int indexOfClassInfo(const ZByteArray &name);

    // One block holding the record and its tables; release it with free().
    ZMetaObject *toMetaObject() const;
    // Position-independent form; refused (empty, ok false) with related records or a
    // dispatch function, which are addresses.
    ZByteArray toRelocatableData(bool *ok = nullptr) const;
    static void fromRelocatableData(ZMetaObject *output, const ZMetaObject *superClass,
                                    const ZByteArray &data);

    // The stream form; records outside the builder travel by class name and are found
    // again through `references` ("ZObject" always resolves).
    void serialize(ZDataStream &stream) const;
    void deserialize(ZDataStream &stream,
                     const ZMap<ZByteArray, const ZMetaObject *> &references);

private:
    Z_DISABLE_COPY(ZMetaObjectBuilder)

    ZMetaObjectBuilderPrivate *d;

    friend class ZMetaMethodBuilder;
    friend class ZMetaPropertyBuilder;
    friend class ZMetaEnumBuilder;
};

class Z_CORE_EXPORT ZMetaMethodBuilder
{
public:
    ZMetaMethodBuilder() : _mobj(nullptr), _index(0) {}

    int index() const;
    ZMetaMethod::MethodType methodType() const;
    ZByteArray signature() const;
    ZByteArray returnType() const;
    void setReturnType(const ZByteArray &value);
    ZList<ZByteArray> parameterTypes() const;
    ZList<ZByteArray> parameterNames() const;
    void setParameterNames(const ZList<ZByteArray> &value);
    ZByteArray tag() const;
    void setTag(const ZByteArray &value);
    ZMetaMethod::Access access() const;
    void setAccess(ZMetaMethod::Access value);
    int attributes() const;
    void setAttributes(int value);
    int revision() const;
    void setRevision(int revision);

private:
    const ZMetaObjectBuilder *_mobj;
    int _index;

    friend class ZMetaObjectBuilder;
    friend class ZMetaPropertyBuilder;

    ZMetaMethodBuilder(const ZMetaObjectBuilder *mobj, int index) : _mobj(mobj), _index(index) {}
    ZMetaMethodBuilderPrivate *d_func() const;
};

class Z_CORE_EXPORT ZMetaPropertyBuilder
{
public:
    ZMetaPropertyBuilder() : _mobj(nullptr), _index(0) {}

    int index() const { return _index; }
    ZByteArray name() const;
    ZByteArray type() const;
    bool hasNotifySignal() const;
    ZMetaMethodBuilder notifySignal() const;
    void setNotifySignal(const ZMetaMethodBuilder &value);
    void removeNotifySignal();

    bool isReadable() const;
    bool isWritable() const;
    bool isResettable() const;
    bool isDesignable() const;
    bool isScriptable() const;
    bool isStored() const;
    bool isEditable() const;
    bool isUser() const;
    bool hasStdCppSet() const;
    bool isEnumOrFlag() const;
    bool isConstant() const;
    bool isFinal() const;

    void setReadable(bool value);
    void setWritable(bool value);
    void setResettable(bool value);
    void setDesignable(bool value);
    void setScriptable(bool value);
    void setStored(bool value);
    void setEditable(bool value);
    void setUser(bool value);
    void setStdCppSet(bool value);
    void setEnumOrFlag(bool value);
    void setConstant(bool value);
    void setFinal(bool value);

    int revision() const;
    void setRevision(int revision);

private:
    const ZMetaObjectBuilder *_mobj;
    int _index;

    friend class ZMetaObjectBuilder;

    ZMetaPropertyBuilder(const ZMetaObjectBuilder *mobj, int index) : _mobj(mobj), _index(index) {}
    ZMetaPropertyBuilderPrivate *d_func() const;
    bool flag(int f) const;
    void setFlag(int f, bool value);
};

class Z_CORE_EXPORT ZMetaEnumBuilder
{
public:
    ZMetaEnumBuilder() : _mobj(nullptr), _index(0) {}

    int index() const { return _index; }
    ZByteArray name() const;
    bool isFlag() const;
    void setIsFlag(bool value);
    int keyCount() const;
    ZByteArray key(int index) const;
    int value(int index) const;
    int addKey(const ZByteArray &name, int value);
    void removeKey(int index);

private:
    const ZMetaObjectBuilder *_mobj;
    int _index;

    friend class ZMetaObjectBuilder;

    ZMetaEnumBuilder(const ZMetaObjectBuilder *mobj, int index) : _mobj(mobj), _index(index) {}
    ZMetaEnumBuilderPrivate *d_func() const;
};

// The strings of one table being written: each text once, the class name at index 0.
class Z_CORE_EXPORT ZMetaStringTable
{
public:
    explicit ZMetaStringTable(const ZByteArray &className);

    int enter(const ZByteArray &value);
    static int preferredAlignment();
    int blobSize() const;
    void writeBlob(char *out) const;

private:
    ZHash<ZByteArray, int> m_entries;
    ZList<ZByteArray> m_texts; // by index
    int m_index;
    ZByteArray m_className;
};

Z_DECLARE_OPERATORS_FOR_FLAGS(ZMetaObjectBuilder::AddMembers)
Z_DECLARE_OPERATORS_FOR_FLAGS(ZMetaObjectBuilder::MetaObjectFlags)

#endif // ZMETAOBJECTBUILDER_P_H
