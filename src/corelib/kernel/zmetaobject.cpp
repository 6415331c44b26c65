#include "corelib/kernel/zmetaobject_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zmetaobjectnormalize_p.h"
#include "corelib/kernel/zmetatype_p.h"
#include "corelib/tools/zlist.h"

#include <cstring>

namespace {

inline const ZMetaObjectPrivate *priv(const uint *data)
{
    return reinterpret_cast<const ZMetaObjectPrivate *>(data);
}

// String i of the table as a byte array sharing the static characters.
inline ZByteArray stringData(const ZMetaObject *mo, int index)
{
    Z_ASSERT(priv(mo->d.data)->revision >= 7);
    const ZByteArrayData *data = &mo->d.stringdata[index];
    Z_ASSERT(data->ref.isStatic() && data->alloc == 0 && data->capacityReserved == 0
             && data->size >= 0);
    ZByteArrayDataPtr holder = { const_cast<ZByteArrayData *>(data) };
    return ZByteArray(holder);
}

inline const char *rawStringData(const ZMetaObject *mo, int index)
{
    return static_cast<const char *>(mo->d.stringdata[index].data());
}

inline int stringSize(const ZMetaObject *mo, int index)
{
    return mo->d.stringdata[index].size;
}

inline bool isUnresolved(uint typeInfo) { return typeInfo & ZMetaTypeUnresolved; }

int typeFromTypeInfo(const ZMetaObject *mo, uint typeInfo)
{
    if (!isUnresolved(typeInfo))
        return int(typeInfo);
    return ZMetaType::type(rawStringData(mo, int(typeInfo & ~ZMetaTypeUnresolved)));
}

ZByteArray typeNameFromTypeInfo(const ZMetaObject *mo, uint typeInfo)
{
    if (isUnresolved(typeInfo))
        return stringData(mo, int(typeInfo & ~ZMetaTypeUnresolved));
    return ZByteArray(ZMetaType::typeName(int(typeInfo)));
}

const char *rawTypeNameFromTypeInfo(const ZMetaObject *mo, uint typeInfo)
{
    if (isUnresolved(typeInfo))
        return rawStringData(mo, int(typeInfo & ~ZMetaTypeUnresolved));
    return ZMetaType::typeName(int(typeInfo));
}

// Result buffer of the shared normaliser.
struct ByteArrayOut
{
    ZByteArray ba;
    ByteArrayOut() {}
    ByteArrayOut(const char *s, int n) : ba(s, n) {}
    void append(const char *s, int n) { ba.append(s, n); }
    void append(char c) { ba.append(c); }
    void prepend(const char *s, int n) { ba.prepend(s, n); }
    void remove(int pos, int n) { ba.remove(pos, n); }
    void reserve(int n) { ba.reserve(n); }
    const char *data() const { return ba.constData(); }
    int size() const { return ba.size(); }
};

// The registry retries unknown names under their normalised spelling.
ZByteArray normalizeForRegistry(const char *name)
{
    return ZMetaObject::normalizedType(name);
}

const bool normalizerInstalled = (zSetMetaTypeNameNormalizer(normalizeForRegistry), true);

} // namespace

// Method entries, read from the integer table.
class ZMetaMethodPrivate : public ZMetaMethod
{
public:
    static const ZMetaMethodPrivate *get(const ZMetaMethod *m)
    { return static_cast<const ZMetaMethodPrivate *>(m); }

    const uint *data() const { return mobj->d.data; }
    int nameIndex() const { return int(data()[handle]); }
    int argc() const { return int(data()[handle + 1]); }
    int parametersDataIndex() const { return int(data()[handle + 2]); }
    uint tagIndex() const { return data()[handle + 3]; }
    uint flags() const { return data()[handle + 4]; }
    uint typeInfo(int index) const { return data()[parametersDataIndex() + uint(index)]; }
    int ownIndex() const { return int(handle - uint(priv(data())->methodData)) / 5; }

    ZByteArray nameArray() const { return stringData(mobj, nameIndex()); }
    ZByteArray parameterTypeName(int index) const
    { return typeNameFromTypeInfo(mobj, typeInfo(index + 1)); }

    ZByteArray signature() const
    {
        ZByteArray result = nameArray();
        result.append('(');
        const int n = argc();
        for (int i = 0; i < n; ++i) {
            if (i)
                result.append(',');
            result.append(parameterTypeName(i));
        }
        result.append(')');
        return result;
    }
};

// ---------------------------------------------------------------------------------------
// ZMetaObject

const char *ZMetaObject::className() const
{
    return rawStringData(this, 0);
}

int ZMetaObject::methodOffset() const
{
    int offset = 0;
    for (const ZMetaObject *m = d.superdata; m; m = m->d.superdata)
        offset += priv(m->d.data)->methodCount;
    return offset;
}

int ZMetaObject::enumeratorOffset() const
{
    int offset = 0;
    for (const ZMetaObject *m = d.superdata; m; m = m->d.superdata)
        offset += priv(m->d.data)->enumeratorCount;
    return offset;
}

int ZMetaObject::propertyOffset() const
{
    int offset = 0;
    for (const ZMetaObject *m = d.superdata; m; m = m->d.superdata)
        offset += priv(m->d.data)->propertyCount;
    return offset;
}

int ZMetaObject::classInfoOffset() const
{
    int offset = 0;
    for (const ZMetaObject *m = d.superdata; m; m = m->d.superdata)
        offset += priv(m->d.data)->classInfoCount;
    return offset;
}

int ZMetaObject::constructorCount() const
{
    Z_ASSERT(priv(d.data)->revision >= 2);
    return priv(d.data)->constructorCount;
}

int ZMetaObject::methodCount() const
{
    return priv(d.data)->methodCount + methodOffset();
}

int ZMetaObject::enumeratorCount() const
{
    return priv(d.data)->enumeratorCount + enumeratorOffset();
}

int ZMetaObject::propertyCount() const
{
    return priv(d.data)->propertyCount + propertyOffset();
}

int ZMetaObject::classInfoCount() const
{
    return priv(d.data)->classInfoCount + classInfoOffset();
}

int ZMetaObject::static_metacall(Call cl, int idx, void **argv) const
{
    Z_ASSERT(priv(d.data)->revision >= 6);
    if (!d.static_metacall)
        return 0;
    d.static_metacall(nullptr, cl, idx, argv);
    return -1;
}

ZMetaMethod ZMetaObject::method(int index) const
{
    int i = index;
    i -= methodOffset();
    if (i < 0 && d.superdata)
        return d.superdata->method(index);

    ZMetaMethod result;
    if (i >= 0 && i < priv(d.data)->methodCount) {
        result.mobj = this;
        result.handle = uint(priv(d.data)->methodData + 5 * i);
    }
    return result;
}

ZMetaMethod ZMetaObject::constructor(int index) const
{
    Z_ASSERT(priv(d.data)->revision >= 2);
    ZMetaMethod result;
    if (index >= 0 && index < priv(d.data)->constructorCount) {
        result.mobj = this;
        result.handle = uint(priv(d.data)->constructorData + 5 * index);
    }
    return result;
}

ZMetaEnum ZMetaObject::enumerator(int index) const
{
    int i = index;
    i -= enumeratorOffset();
    if (i < 0 && d.superdata)
        return d.superdata->enumerator(index);

    ZMetaEnum result;
    if (i >= 0 && i < priv(d.data)->enumeratorCount) {
        result.mobj = this;
        result.handle = uint(priv(d.data)->enumeratorData + 4 * i);
    }
    return result;
}

ZMetaProperty ZMetaObject::property(int index) const
{
    int i = index;
    i -= propertyOffset();
    if (i < 0 && d.superdata)
        return d.superdata->property(index);

    ZMetaProperty result;
    if (i >= 0 && i < priv(d.data)->propertyCount) {
        result.mobj = this;
        result.handle = uint(priv(d.data)->propertyData + 3 * i);
        result.idx = i;
        if (d.data[result.handle + 2] & PropEnumOrFlag) {
            // The enumerator of the property's type, in this class or in the class that
            // scopes the type name.
            const char *type = rawTypeNameFromTypeInfo(this, d.data[result.handle + 1]);
            int enumIndex = indexOfEnumerator(type);
            const ZMetaObject *scope = this;
            if (enumIndex < 0 && type) {
                const ZByteArray name(type);
                const int sep = name.lastIndexOf("::");
                if (sep > 0) {
                    const ZByteArray scopeName = name.left(sep);
                    const ZByteArray enumName = name.mid(sep + 2);
                    scope = nullptr;
                    for (const ZMetaObject *m = this; m && !scope; m = m->d.superdata) {
                        if (scopeName == m->className()) {
                            scope = m;
                            break;
                        }
                        for (const ZMetaObject *const *r = m->d.relatedMetaObjects; r && *r; ++r) {
                            if (scopeName == (*r)->className()) {
                                scope = *r;
                                break;
                            }
                        }
                    }
                    if (scope)
                        enumIndex = scope->indexOfEnumerator(enumName.constData());
                }
            }
            if (scope && enumIndex >= 0)
                result.menum = scope->enumerator(enumIndex);
        }
    }
    return result;
}

ZMetaClassInfo ZMetaObject::classInfo(int index) const
{
    int i = index;
    i -= classInfoOffset();
    if (i < 0 && d.superdata)
        return d.superdata->classInfo(index);

    ZMetaClassInfo result;
    if (i >= 0 && i < priv(d.data)->classInfoCount) {
        result.mobj = this;
        result.handle = uint(priv(d.data)->classInfoData + 2 * i);
    }
    return result;
}

ZMetaProperty ZMetaObject::userProperty() const
{
    for (int i = propertyCount() - 1; i >= 0; --i) {
        const ZMetaProperty prop = property(i);
        if (prop.isUser())
            return prop;
    }
    return ZMetaProperty();
}

namespace {

// Name look-up over the class and its super classes, last entry first.
template <int EntrySize, int CountField, int DataField>
int indexOfName(const ZMetaObject *self, const char *name)
{
    if (!name)
        return -1;
    for (const ZMetaObject *m = self; m; m = m->d.superdata) {
        const int *header = reinterpret_cast<const int *>(m->d.data);
        for (int i = header[CountField] - 1; i >= 0; --i) {
            const char *entry = rawStringData(m, int(m->d.data[header[DataField] + EntrySize * i]));
            if (name[0] == entry[0] && std::strcmp(name + 1, entry + 1) == 0) {
                int offset = 0;
                for (const ZMetaObject *s = m->d.superdata; s; s = s->d.superdata)
                    offset += reinterpret_cast<const int *>(s->d.data)[CountField];
                return i + offset;
            }
        }
    }
    return -1;
}

} // namespace

int ZMetaObject::indexOfEnumerator(const char *name) const
{
    return indexOfName<4, 8, 9>(this, name);
}

int ZMetaObject::indexOfProperty(const char *name) const
{
    const int index = indexOfName<3, 6, 7>(this, name);
    // Dynamic records create properties on demand; that needs the object model's
    // dynamic meta-object, so a table without one answers -1 here.
    return index;
}

int ZMetaObject::indexOfClassInfo(const char *name) const
{
    return indexOfName<2, 2, 3>(this, name);
}

// ---------------------------------------------------------------------------------------
// Normalisation and look-up by signature

ZByteArray ZMetaObject::normalizedType(const char *type)
{
    return ZMetaObjectNormalize::normalizedType<ByteArrayOut>(type).ba;
}

ZByteArray ZMetaObject::normalizedSignature(const char *method)
{
    return ZMetaObjectNormalize::normalizedSignature<ByteArrayOut>(method).ba;
}

void ZArgumentTypeArray::append(const ZArgumentType &t)
{
    if (s == a) {
        const int na = a * 2;
        ZArgumentType *np = static_cast<ZArgumentType *>(std::malloc(size_t(na) * sizeof(ZArgumentType)));
        Z_CHECK_PTR(np);
        for (int i = 0; i < s; ++i) {
            new (np + i) ZArgumentType(std::move(ptr[i]));
            ptr[i].~ZArgumentType();
        }
        if (ptr != reinterpret_cast<ZArgumentType *>(inlineStore))
            std::free(ptr);
        ptr = np;
        a = na;
    }
    new (ptr + s) ZArgumentType(t);
    ++s;
}

ZByteArray ZMetaObjectPrivate::decodeSignature(const char *signature, ZArgumentTypeArray &types)
{
    Z_ASSERT(signature);
    const char *lparens = std::strchr(signature, '(');
    if (!lparens)
        return ZByteArray();
    const char *rparens = std::strrchr(lparens + 1, ')');
    if (!rparens || rparens[1])
        return ZByteArray();
    const int nameLength = int(lparens - signature);

    const char *begin = lparens + 1;
    while (begin != rparens) {
        const char *end = begin;
        int templdepth = 0;
        for (; end != rparens; ++end) {
            if (*end == '<')
                ++templdepth;
            else if (*end == '>')
                --templdepth;
            else if (templdepth == 0 && *end == ',')
                break;
        }
        types.append(ZArgumentType(ZByteArray(begin, int(end - begin))));
        begin = end;
        if (begin != rparens)
            ++begin; // the comma
    }
    return ZByteArray::fromRawData(signature, nameLength);
}

namespace {

bool methodMatch(const ZMetaObject *m, int handle, const ZByteArray &name, int argc,
                 const ZArgumentType *types)
{
    const uint *data = m->d.data;
    if (int(data[handle + 1]) != argc)
        return false;
    const int nameIndex = int(data[handle]);
    if (stringSize(m, nameIndex) != name.size()
        || std::memcmp(rawStringData(m, nameIndex), name.constData(), size_t(name.size())) != 0)
        return false;

    const int paramsIndex = int(data[handle + 2]) + 1;
    for (int i = 0; i < argc; ++i) {
        const uint typeInfo = data[paramsIndex + i];
        if (types[i].type()) {
            if (types[i].type() != typeFromTypeInfo(m, typeInfo))
                return false;
        } else {
            if (types[i].name() != typeNameFromTypeInfo(m, typeInfo))
                return false;
        }
    }
    return true;
}

enum MethodKind { SignalsOnly, SlotsOnly, AllMethods };

template <MethodKind Kind>
int indexOfMethodRelative(const ZMetaObject **baseObject, const ZByteArray &name, int argc,
                          const ZArgumentType *types)
{
    for (const ZMetaObject *m = *baseObject; m; m = m->d.superdata) {
        const ZMetaObjectPrivate *p = priv(m->d.data);
        Z_ASSERT(p->revision >= 7);
        const int i = (Kind == SignalsOnly) ? p->signalCount - 1 : p->methodCount - 1;
        const int end = (Kind == SlotsOnly) ? p->signalCount : 0;
        for (int j = i; j >= end; --j) {
            if (methodMatch(m, p->methodData + 5 * j, name, argc, types)) {
                *baseObject = m;
                return j;
            }
        }
    }
    return -1;
}

} // namespace

int ZMetaObjectPrivate::indexOfSignalRelative(const ZMetaObject **baseObject, const ZByteArray &name,
                                              int argc, const ZArgumentType *types)
{
    const int i = indexOfMethodRelative<SignalsOnly>(baseObject, name, argc, types);
    const ZMetaObject *m = *baseObject;
    if (i >= 0 && m && m->d.superdata) {
        const ZMetaObject *super = m->d.superdata;
        const int conflict = indexOfMethodRelative<AllMethods>(&super, name, argc, types);
        if (conflict >= 0) {
            ZMetaMethod conflictMethod = super->method(super->methodOffset() + conflict);
            zWarning("ZMetaObject::indexOfSignal: signal %s from %s redefined in %s",
                     conflictMethod.methodSignature().constData(), super->className(),
                     m->className());
        }
    }
    return i;
}

int ZMetaObjectPrivate::indexOfSlotRelative(const ZMetaObject **m, const ZByteArray &name, int argc,
                                            const ZArgumentType *types)
{
    return indexOfMethodRelative<SlotsOnly>(m, name, argc, types);
}

int ZMetaObjectPrivate::indexOfSignal(const ZMetaObject *m, const ZByteArray &name, int argc,
                                      const ZArgumentType *types)
{
    int i = indexOfSignalRelative(&m, name, argc, types);
    if (i >= 0)
        i += m->methodOffset();
    return i;
}

int ZMetaObjectPrivate::indexOfSlot(const ZMetaObject *m, const ZByteArray &name, int argc,
                                    const ZArgumentType *types)
{
    int i = indexOfSlotRelative(&m, name, argc, types);
    if (i >= 0)
        i += m->methodOffset();
    return i;
}

int ZMetaObjectPrivate::indexOfMethod(const ZMetaObject *m, const ZByteArray &name, int argc,
                                      const ZArgumentType *types)
{
    int i = indexOfMethodRelative<AllMethods>(&m, name, argc, types);
    if (i >= 0)
        i += m->methodOffset();
    return i;
}

int ZMetaObjectPrivate::indexOfConstructor(const ZMetaObject *m, const ZByteArray &name, int argc,
                                           const ZArgumentType *types)
{
    const ZMetaObjectPrivate *p = priv(m->d.data);
    for (int i = p->constructorCount - 1; i >= 0; --i) {
        if (methodMatch(m, p->constructorData + 5 * i, name, argc, types))
            return i;
    }
    return -1;
}

int ZMetaObject::indexOfMethod(const char *method) const
{
    ZArgumentTypeArray types;
    const ZByteArray name = ZMetaObjectPrivate::decodeSignature(method, types);
    return ZMetaObjectPrivate::indexOfMethod(this, name, types.size(), types.constData());
}

int ZMetaObject::indexOfSignal(const char *signal) const
{
    ZArgumentTypeArray types;
    const ZByteArray name = ZMetaObjectPrivate::decodeSignature(signal, types);
    return ZMetaObjectPrivate::indexOfSignal(this, name, types.size(), types.constData());
}

int ZMetaObject::indexOfSlot(const char *slot) const
{
    ZArgumentTypeArray types;
    const ZByteArray name = ZMetaObjectPrivate::decodeSignature(slot, types);
    return ZMetaObjectPrivate::indexOfSlot(this, name, types.size(), types.constData());
}

int ZMetaObject::indexOfConstructor(const char *constructor) const
{
    Z_ASSERT(priv(d.data)->revision >= 7);
    ZArgumentTypeArray types;
    const ZByteArray name = ZMetaObjectPrivate::decodeSignature(constructor, types);
    return ZMetaObjectPrivate::indexOfConstructor(this, name, types.size(), types.constData());
}

bool ZMetaObjectPrivate::checkConnectArgs(int signalArgc, const ZArgumentType *signalTypes,
                                          int methodArgc, const ZArgumentType *methodTypes)
{
    if (signalArgc < methodArgc)
        return false;
    for (int i = 0; i < methodArgc; ++i) {
        if (signalTypes[i] != methodTypes[i])
            return false;
    }
    return true;
}

bool ZMetaObject::checkConnectArgs(const char *signal, const char *method)
{
    const char *s1 = signal;
    const char *s2 = method;
    while (*s1 && *s1++ != '(') {
    }
    while (*s2 && *s2++ != '(') {
    }
    if (*s2 == ')' || std::strcmp(s1, s2) == 0)
        return true;
    const size_t l1 = std::strlen(s1);
    const size_t l2 = std::strlen(s2);
    return l2 < l1 && std::strncmp(s1, s2, l2 - 1) == 0 && s1[l2 - 1] == ',';
}

bool ZMetaObject::checkConnectArgs(const ZMetaMethod &signal, const ZMetaMethod &method)
{
    if (signal.methodType() != ZMetaMethod::Signal)
        return false;
    if (signal.parameterCount() < method.parameterCount())
        return false;
    const ZMetaMethodPrivate *s = ZMetaMethodPrivate::get(&signal);
    const ZMetaMethodPrivate *m = ZMetaMethodPrivate::get(&method);
    for (int i = 0; i < method.parameterCount(); ++i) {
        const uint sourceTypeInfo = s->typeInfo(i + 1);
        const uint targetTypeInfo = m->typeInfo(i + 1);
        if (isUnresolved(sourceTypeInfo) || isUnresolved(targetTypeInfo)) {
            if (s->parameterTypeName(i) != m->parameterTypeName(i))
                return false;
        } else if (sourceTypeInfo != targetTypeInfo) {
            return false;
        }
    }
    return true;
}

ZList<ZByteArray> ZMetaObjectPrivate::splitParameterTypes(const char *signature)
{
    ZList<ZByteArray> list;
    const char *s = signature;
    while (*s && *s != '(')
        ++s;
    if (*s)
        ++s;
    while (*s && *s != ')' && *(s + 1) != ')') {
        const char *begin = s;
        int level = 0;
        while (*s && (level > 0 || *s != ',') && *s != ')') {
            if (*s == '<')
                ++level;
            else if (*s == '>')
                --level;
            ++s;
        }
        list.append(ZByteArray(begin, int(s - begin)));
        if (*s == ',')
            ++s;
    }
    return list;
}

// ---------------------------------------------------------------------------------------
// Signal indexes

int ZMetaObjectPrivate::signalOffset(const ZMetaObject *m)
{
    Z_ASSERT(m);
    int offset = 0;
    for (m = m->d.superdata; m; m = m->d.superdata)
        offset += priv(m->d.data)->signalCount;
    return offset;
}

int ZMetaObjectPrivate::absoluteSignalCount(const ZMetaObject *m)
{
    Z_ASSERT(m);
    return priv(m->d.data)->signalCount + signalOffset(m);
}

int ZMetaObjectPrivate::signalIndex(const ZMetaMethod &m)
{
    if (!m.mobj)
        return -1;
    return ZMetaMethodPrivate::get(&m)->ownIndex() + signalOffset(m.mobj);
}

ZMetaMethod ZMetaObjectPrivate::signal(const ZMetaObject *m, int signalIndex)
{
    ZMetaMethod result;
    if (signalIndex < 0)
        return result;
    Z_ASSERT(m);
    int i = signalIndex;
    i -= signalOffset(m);
    if (i < 0 && m->d.superdata)
        return signal(m->d.superdata, signalIndex);
    if (i >= 0 && i < priv(m->d.data)->signalCount) {
        result.mobj = m;
        result.handle = uint(priv(m->d.data)->methodData + 5 * i);
    }
    return result;
}

int ZMetaObjectPrivate::fullMethodIndex(const ZMetaObject *m, int index)
{
    const ZMetaObjectPrivate *p = priv(m->d.data);
    Z_ASSERT(index >= 0 && index < p->methodCount);
    while (m->d.data[p->methodData + 5 * index + 4] & MethodCloned) {
        Z_ASSERT(index > 0);
        --index;
    }
    return index;
}

// ---------------------------------------------------------------------------------------
// ZMetaMethod

ZByteArray ZMetaMethod::methodSignature() const
{
    if (!mobj)
        return ZByteArray();
    return ZMetaMethodPrivate::get(this)->signature();
}

ZByteArray ZMetaMethod::name() const
{
    if (!mobj)
        return ZByteArray();
    return ZMetaMethodPrivate::get(this)->nameArray();
}

const char *ZMetaMethod::typeName() const
{
    if (!mobj)
        return nullptr;
    return rawTypeNameFromTypeInfo(mobj, ZMetaMethodPrivate::get(this)->typeInfo(0));
}

int ZMetaMethod::returnType() const
{
    if (!mobj)
        return 0;
    return typeFromTypeInfo(mobj, ZMetaMethodPrivate::get(this)->typeInfo(0));
}

int ZMetaMethod::parameterCount() const
{
    if (!mobj)
        return 0;
    return ZMetaMethodPrivate::get(this)->argc();
}

int ZMetaMethod::parameterType(int index) const
{
    if (!mobj || index < 0 || index >= parameterCount())
        return 0;
    const ZMetaMethodPrivate *p = ZMetaMethodPrivate::get(this);
    const int type = typeFromTypeInfo(mobj, p->typeInfo(index + 1));
    if (type)
        return type;
    // Unregistered: the class may know the type and register it now.
    int result = 0;
    if (mobj->d.static_metacall) {
        result = -1;
        void *argv[] = { &result, &index };
        mobj->d.static_metacall(nullptr, ZMetaObject::CallRegisterArgumentType, p->ownIndex(), argv);
        if (result == -1)
            result = 0;
    }
    return result;
}

void ZMetaMethod::getParameterTypes(int *types) const
{
    if (!mobj)
        return;
    const ZMetaMethodPrivate *p = ZMetaMethodPrivate::get(this);
    for (int i = 0; i < p->argc(); ++i)
        types[i] = typeFromTypeInfo(mobj, p->typeInfo(i + 1));
}

ZList<ZByteArray> ZMetaMethod::parameterTypes() const
{
    ZList<ZByteArray> list;
    if (!mobj)
        return list;
    const ZMetaMethodPrivate *p = ZMetaMethodPrivate::get(this);
    const int argc = p->argc();
    list.reserve(argc);
    for (int i = 0; i < argc; ++i)
        list.append(p->parameterTypeName(i));
    return list;
}

ZList<ZByteArray> ZMetaMethod::parameterNames() const
{
    ZList<ZByteArray> list;
    if (!mobj)
        return list;
    const ZMetaMethodPrivate *p = ZMetaMethodPrivate::get(this);
    const int argc = p->argc();
    const int namesIndex = p->parametersDataIndex() + 1 + argc;
    list.reserve(argc);
    for (int i = 0; i < argc; ++i)
        list.append(stringData(mobj, int(mobj->d.data[namesIndex + i])));
    return list;
}

const char *ZMetaMethod::tag() const
{
    if (!mobj)
        return nullptr;
    return rawStringData(mobj, int(ZMetaMethodPrivate::get(this)->tagIndex()));
}

ZMetaMethod::Access ZMetaMethod::access() const
{
    if (!mobj)
        return Private;
    return Access(ZMetaMethodPrivate::get(this)->flags() & AccessMask);
}

ZMetaMethod::MethodType ZMetaMethod::methodType() const
{
    if (!mobj)
        return Method;
    return MethodType((ZMetaMethodPrivate::get(this)->flags() >> 2) & 3);
}

int ZMetaMethod::attributes() const
{
    if (!mobj)
        return 0;
    return int(ZMetaMethodPrivate::get(this)->flags() >> 4);
}

int ZMetaMethod::methodIndex() const
{
    if (!mobj)
        return -1;
    return ZMetaMethodPrivate::get(this)->ownIndex() + mobj->methodOffset();
}

int ZMetaMethod::revision() const
{
    if (!mobj)
        return 0;
    const ZMetaMethodPrivate *p = ZMetaMethodPrivate::get(this);
    if (!(p->flags() & MethodRevisioned))
        return 0;
    const ZMetaObjectPrivate *d = priv(mobj->d.data);
    return int(mobj->d.data[d->methodData + 5 * d->methodCount + p->ownIndex()]);
}

ZMetaMethod ZMetaMethod::fromSignalImpl(const ZMetaObject *record, void **signal)
{
    for (const ZMetaObject *m = record; m; m = m->d.superdata) {
        if (!m->d.static_metacall)
            continue;
        int index = -1;
        void *argv[] = { &index, signal };
        m->d.static_metacall(nullptr, ZMetaObject::CallSignalIndex, 0, argv);
        if (index >= 0) {
            ZMetaMethod result;
            result.mobj = m;
            result.handle = uint(priv(m->d.data)->methodData + 5 * index);
            return result;
        }
    }
    return ZMetaMethod();
}

// ---------------------------------------------------------------------------------------
// ZMetaEnum

const char *ZMetaEnum::name() const
{
    if (!mobj)
        return nullptr;
    return rawStringData(mobj, int(mobj->d.data[handle]));
}

bool ZMetaEnum::isFlag() const
{
    return mobj && mobj->d.data[handle + 1];
}

int ZMetaEnum::keyCount() const
{
    if (!mobj)
        return 0;
    return int(mobj->d.data[handle + 2]);
}

const char *ZMetaEnum::key(int index) const
{
    if (!mobj)
        return nullptr;
    const int count = int(mobj->d.data[handle + 2]);
    const int data = int(mobj->d.data[handle + 3]);
    if (index >= 0 && index < count)
        return rawStringData(mobj, int(mobj->d.data[data + 2 * index]));
    return nullptr;
}

int ZMetaEnum::value(int index) const
{
    if (!mobj)
        return 0;
    const int count = int(mobj->d.data[handle + 2]);
    const int data = int(mobj->d.data[handle + 3]);
    if (index >= 0 && index < count)
        return int(mobj->d.data[data + 2 * index + 1]);
    return -1;
}

const char *ZMetaEnum::scope() const
{
    return mobj ? mobj->className() : nullptr;
}

namespace {

// Splits "Scope::Key" (or "Key") and checks the scope against the class name. Returns
// false when a scope is given and differs.
bool stripScope(const ZMetaObject *mobj, const char *key, int length, const char **proper,
                int *properLength)
{
    int sep = -1;
    for (int i = length - 1; i > 0; --i) {
        if (key[i] == ':') {
            if (key[i - 1] == ':')
                sep = i - 1;
            break;
        }
    }
    *proper = key;
    *properLength = length;
    if (sep < 0)
        return true;
    const char *className = mobj->className();
    if (int(std::strlen(className)) != sep || std::memcmp(className, key, size_t(sep)) != 0)
        return false;
    *proper = key + sep + 2;
    *properLength = length - sep - 2;
    return true;
}

bool keyEquals(const char *key, const char *proper, int length)
{
    return int(std::strlen(key)) == length && std::memcmp(key, proper, size_t(length)) == 0;
}

} // namespace

int ZMetaEnum::keyToValue(const char *key, bool *ok) const
{
    if (ok)
        *ok = false;
    if (!mobj || !key)
        return -1;
    const char *proper;
    int properLength;
    if (!stripScope(mobj, key, int(std::strlen(key)), &proper, &properLength))
        return -1;
    const int count = keyCount();
    for (int i = 0; i < count; ++i) {
        if (keyEquals(this->key(i), proper, properLength)) {
            if (ok)
                *ok = true;
            return value(i);
        }
    }
    return -1;
}

const char *ZMetaEnum::valueToKey(int value) const
{
    if (!mobj)
        return nullptr;
    const int count = keyCount();
    for (int i = 0; i < count; ++i) {
        if (value == this->value(i))
            return key(i);
    }
    return nullptr;
}

int ZMetaEnum::keysToValue(const char *keys, bool *ok) const
{
    if (ok)
        *ok = false;
    if (!mobj || !keys)
        return -1;
    if (ok)
        *ok = true;
    const ZList<ZByteArray> parts = ZByteArray(keys).split('|');
    if (parts.isEmpty())
        return 0;
    int value = 0;
    const int count = keyCount();
    for (const ZByteArray &part : parts) {
        const ZByteArray trimmed = part.trimmed();
        const char *proper;
        int properLength;
        bool found = false;
        if (stripScope(mobj, trimmed.constData(), trimmed.size(), &proper, &properLength)) {
            for (int i = count - 1; i >= 0; --i) {
                if (keyEquals(key(i), proper, properLength)) {
                    value |= this->value(i);
                    found = true;
                    break;
                }
            }
        }
        if (!found) {
            if (ok)
                *ok = false;
            value = -1;
        }
    }
    return value;
}

ZByteArray ZMetaEnum::valueToKeys(int value) const
{
    ZByteArray keys;
    if (!mobj)
        return keys;
    int v = value;
    const int count = keyCount();
    for (int i = 0; i < count; ++i) {
        const int k = this->value(i);
        if ((k != 0 && (v & k) == k) || k == value) {
            v &= ~k;
            if (!keys.isEmpty())
                keys.append('|');
            keys.append(key(i));
        }
    }
    return keys;
}

// ---------------------------------------------------------------------------------------
// ZMetaProperty

bool ZMetaProperty::flag(uint bit) const
{
    return mobj && (mobj->d.data[handle + 2] & bit);
}

const char *ZMetaProperty::name() const
{
    if (!mobj)
        return nullptr;
    return rawStringData(mobj, int(mobj->d.data[handle]));
}

const char *ZMetaProperty::typeName() const
{
    if (!mobj)
        return nullptr;
    return rawTypeNameFromTypeInfo(mobj, mobj->d.data[handle + 1]);
}

int ZMetaProperty::userType() const
{
    if (!mobj)
        return 0;
    const int type = typeFromTypeInfo(mobj, mobj->d.data[handle + 1]);
    if (type)
        return type;
    int id = 0;
    if (isEnumType()) {
        ZByteArray qualified(menum.scope());
        qualified.append("::");
        qualified.append(menum.name());
        id = ZMetaType::type(qualified.constData());
    } else {
        id = ZMetaType::type(typeName());
    }
    if (id)
        return id;
    int registered = -1;
    if (mobj->d.static_metacall) {
        void *argv[] = { &registered };
        mobj->d.static_metacall(nullptr, ZMetaObject::CallRegisterPropertyType, idx, argv);
    }
    if (isEnumType())
        return (registered == -1 || registered == 0) ? int(ZMetaType::Int) : registered;
    return registered == -1 ? 0 : registered;
}

int ZMetaProperty::propertyIndex() const
{
    if (!mobj)
        return -1;
    return idx + mobj->propertyOffset();
}

bool ZMetaProperty::isReadable() const { return flag(PropReadable); }
bool ZMetaProperty::isWritable() const { return flag(PropWritable); }
bool ZMetaProperty::isResettable() const { return flag(PropResettable); }
bool ZMetaProperty::isConstant() const { return flag(PropConstant); }
bool ZMetaProperty::isFinal() const { return flag(PropFinal); }
bool ZMetaProperty::hasStdCppSet() const { return flag(PropStdCppSet); }
bool ZMetaProperty::hasNotifySignal() const { return flag(PropNotify); }

bool ZMetaProperty::isEnumType() const
{
    return flag(PropEnumOrFlag) && menum.name();
}

bool ZMetaProperty::isFlagType() const
{
    return isEnumType() && menum.isFlag();
}

int ZMetaProperty::notifySignalIndex() const
{
    if (!hasNotifySignal())
        return -1;
    const ZMetaObjectPrivate *d = priv(mobj->d.data);
    return int(mobj->d.data[d->propertyData + 3 * d->propertyCount + idx]) + mobj->methodOffset();
}

ZMetaMethod ZMetaProperty::notifySignal() const
{
    const int index = notifySignalIndex();
    return index == -1 ? ZMetaMethod() : mobj->method(index);
}

int ZMetaProperty::revision() const
{
    if (!flag(PropRevisioned))
        return 0;
    const ZMetaObjectPrivate *d = priv(mobj->d.data);
    int offset = d->propertyData + 3 * d->propertyCount;
    for (int i = 0; i < d->propertyCount; ++i) {
        if (mobj->d.data[d->propertyData + 3 * i + 2] & PropNotify) {
            offset += d->propertyCount;
            break;
        }
    }
    return int(mobj->d.data[offset + idx]);
}

// ---------------------------------------------------------------------------------------
// ZMetaClassInfo

const char *ZMetaClassInfo::name() const
{
    if (!mobj)
        return nullptr;
    return rawStringData(mobj, int(mobj->d.data[handle]));
}

const char *ZMetaClassInfo::value() const
{
    if (!mobj)
        return nullptr;
    return rawStringData(mobj, int(mobj->d.data[handle + 1]));
}
