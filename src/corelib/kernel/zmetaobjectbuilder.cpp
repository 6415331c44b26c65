#include "corelib/kernel/zmetaobjectbuilder_p.h"
#include "corelib/kernel/zmetaobjectbuilder_data_p.h"

#include "corelib/kernel/zmetaobject_p.h"
#include "corelib/kernel/zobject.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

bool ZoPrivate::isBuiltinType(const ZByteArray &type)
{
    const int id = ZMetaType::type(type.constData());
    if (!id && !type.isEmpty() && type != "void")
        return false;
    return id < int(ZMetaType::User);
}

ZMetaObjectBuilder::ZMetaObjectBuilder() : d(new ZMetaObjectBuilderPrivate) {}

ZMetaObjectBuilder::ZMetaObjectBuilder(const ZMetaObject *prototype, AddMembers members)
    : d(new ZMetaObjectBuilderPrivate)
{
    addMetaObject(prototype, members);
}

ZMetaObjectBuilder::~ZMetaObjectBuilder() { delete d; }

ZByteArray ZMetaObjectBuilder::className() const { return d->className; }
void ZMetaObjectBuilder::setClassName(const ZByteArray &name) { d->className = name; }
const ZMetaObject *ZMetaObjectBuilder::superClass() const { return d->superClass; }
void ZMetaObjectBuilder::setSuperClass(const ZMetaObject *meta)
{
    Z_ASSERT(meta);
    d->superClass = meta;
}
ZMetaObjectBuilder::MetaObjectFlags ZMetaObjectBuilder::flags() const
{
    return MetaObjectFlags(MetaObjectFlag(d->flags));
}
void ZMetaObjectBuilder::setFlags(MetaObjectFlags flags) { d->flags = int(flags); }
ZMetaObjectBuilder::StaticMetacallFunction ZMetaObjectBuilder::staticMetacallFunction() const
{
    return d->staticMetacallFunction;
}
void ZMetaObjectBuilder::setStaticMetacallFunction(StaticMetacallFunction value)
{
    d->staticMetacallFunction = value;
}

int ZMetaObjectBuilder::methodCount() const { return int(d->methods.size()); }
int ZMetaObjectBuilder::constructorCount() const { return int(d->constructors.size()); }
int ZMetaObjectBuilder::propertyCount() const { return int(d->properties.size()); }
int ZMetaObjectBuilder::enumeratorCount() const { return int(d->enumerators.size()); }
int ZMetaObjectBuilder::classInfoCount() const { return d->classInfoNames.size(); }
int ZMetaObjectBuilder::relatedMetaObjectCount() const { return d->relatedMetaObjects.size(); }

ZMetaMethodBuilder ZMetaObjectBuilder::addMethod(const ZByteArray &signature)
{
    const int index = int(d->methods.size());
    d->methods.push_back(ZMetaMethodBuilderPrivate(ZMetaMethod::Method, signature));
    return ZMetaMethodBuilder(this, index);
}

ZMetaMethodBuilder ZMetaObjectBuilder::addMethod(const ZByteArray &signature, const ZByteArray &returnType)
{
    const int index = int(d->methods.size());
    d->methods.push_back(ZMetaMethodBuilderPrivate(ZMetaMethod::Method, signature, returnType));
    return ZMetaMethodBuilder(this, index);
}

ZMetaMethodBuilder ZMetaObjectBuilder::addMethod(const ZMetaMethod &prototype)
{
    ZMetaMethodBuilder method;
    switch (prototype.methodType()) {
    case ZMetaMethod::Method: method = addMethod(prototype.methodSignature()); break;
    case ZMetaMethod::Signal: method = addSignal(prototype.methodSignature()); break;
    case ZMetaMethod::Slot: method = addSlot(prototype.methodSignature()); break;
    case ZMetaMethod::Constructor: method = addConstructor(prototype.methodSignature()); break;
    default: return method;
    }
    method.setReturnType(prototype.typeName());
    method.setParameterNames(prototype.parameterNames());
    method.setTag(prototype.tag());
    method.setAccess(prototype.access());
    method.setAttributes(prototype.attributes());
    method.setRevision(prototype.revision());
    return method;
}

ZMetaMethodBuilder ZMetaObjectBuilder::addSlot(const ZByteArray &signature)
{
    const int index = int(d->methods.size());
    d->methods.push_back(ZMetaMethodBuilderPrivate(ZMetaMethod::Slot, signature));
    return ZMetaMethodBuilder(this, index);
}

ZMetaMethodBuilder ZMetaObjectBuilder::addSignal(const ZByteArray &signature)
{
    const int index = int(d->methods.size());
    d->methods.push_back(ZMetaMethodBuilderPrivate(ZMetaMethod::Signal, signature));
    return ZMetaMethodBuilder(this, index);
}

ZMetaMethodBuilder ZMetaObjectBuilder::addConstructor(const ZByteArray &signature)
{
    const int index = int(d->constructors.size());
    d->constructors.push_back(ZMetaMethodBuilderPrivate(ZMetaMethod::Constructor, signature, ZByteArray()));
    return ZMetaMethodBuilder(this, -(index + 1));
}

ZMetaMethodBuilder ZMetaObjectBuilder::addConstructor(const ZMetaMethod &prototype)
{
    Z_ASSERT(prototype.methodType() == ZMetaMethod::Constructor);
    ZMetaMethodBuilder ctor = addConstructor(prototype.methodSignature());
    ctor.setReturnType(prototype.typeName());
    ctor.setParameterNames(prototype.parameterNames());
    ctor.setTag(prototype.tag());
    ctor.setAccess(prototype.access());
    ctor.setAttributes(prototype.attributes());
    return ctor;
}

ZMetaPropertyBuilder ZMetaObjectBuilder::addProperty(const ZByteArray &name, const ZByteArray &type,
                                                     int notifierId)
{
    const int index = int(d->properties.size());
    d->properties.push_back(ZMetaPropertyBuilderPrivate(name, type, notifierId));
    return ZMetaPropertyBuilder(this, index);
}

ZMetaPropertyBuilder ZMetaObjectBuilder::addProperty(const ZMetaProperty &prototype)
{
    ZMetaPropertyBuilder property = addProperty(prototype.name(), prototype.typeName());
    property.setReadable(prototype.isReadable());
    property.setWritable(prototype.isWritable());
    property.setResettable(prototype.isResettable());
    property.setDesignable(prototype.isDesignable());
    property.setScriptable(prototype.isScriptable());
    property.setStored(prototype.isStored());
    property.setEditable(prototype.isEditable());
    property.setUser(prototype.isUser());
    property.setStdCppSet(prototype.hasStdCppSet());
    property.setEnumOrFlag(prototype.isEnumType());
    property.setConstant(prototype.isConstant());
    property.setFinal(prototype.isFinal());
    property.setRevision(prototype.revision());
    if (prototype.hasNotifySignal()) {
        const ZMetaMethod notify = prototype.notifySignal();
        int index = indexOfMethod(notify.methodSignature());
        if (index == -1)
            index = addMethod(notify).index();
        d->properties[size_t(property._index)].notifySignal = index;
        d->properties[size_t(property._index)].setFlag(PropNotify, true);
    }
    return property;
}

ZMetaEnumBuilder ZMetaObjectBuilder::addEnumerator(const ZByteArray &name)
{
    const int index = int(d->enumerators.size());
    d->enumerators.push_back(ZMetaEnumBuilderPrivate(name));
    return ZMetaEnumBuilder(this, index);
}

ZMetaEnumBuilder ZMetaObjectBuilder::addEnumerator(const ZMetaEnum &prototype)
{
    ZMetaEnumBuilder en = addEnumerator(prototype.name());
    en.setIsFlag(prototype.isFlag());
    for (int i = 0; i < prototype.keyCount(); ++i)
        en.addKey(prototype.key(i), prototype.value(i));
    return en;
}

int ZMetaObjectBuilder::addClassInfo(const ZByteArray &name, const ZByteArray &value)
{
    const int index = d->classInfoNames.size();
    d->classInfoNames.append(name);
    d->classInfoValues.append(value);
    return index;
}

int ZMetaObjectBuilder::addRelatedMetaObject(const ZMetaObject *meta)
{
    Z_ASSERT(meta);
    const int index = d->relatedMetaObjects.size();
    d->relatedMetaObjects.append(meta);
    return index;
}

void ZMetaObjectBuilder::addMetaObject(const ZMetaObject *prototype, AddMembers members)
{
    Z_ASSERT(prototype);
    if (members & ClassName)
        d->className = prototype->className();
    if (members & SuperClass)
        d->superClass = prototype->superClass();
    if (members & (Methods | Signals | Slots)) {
        for (int index = prototype->methodOffset(); index < prototype->methodCount(); ++index) {
            const ZMetaMethod method = prototype->method(index);
            if (method.methodType() != ZMetaMethod::Signal) {
                if (method.access() == ZMetaMethod::Public && !(members & PublicMethods))
                    continue;
                if (method.access() == ZMetaMethod::Private && !(members & PrivateMethods))
                    continue;
                if (method.access() == ZMetaMethod::Protected && !(members & ProtectedMethods))
                    continue;
            }
            if (method.methodType() == ZMetaMethod::Method && (members & Methods))
                addMethod(method);
            else if (method.methodType() == ZMetaMethod::Signal && (members & Signals))
                addMethod(method);
            else if (method.methodType() == ZMetaMethod::Slot && (members & Slots))
                addMethod(method);
        }
    }
    if (members & Constructors) {
        for (int index = 0; index < prototype->constructorCount(); ++index)
            addConstructor(prototype->constructor(index));
    }
    if (members & Properties) {
        for (int index = prototype->propertyOffset(); index < prototype->propertyCount(); ++index)
            addProperty(prototype->property(index));
    }
    if (members & Enumerators) {
        for (int index = prototype->enumeratorOffset(); index < prototype->enumeratorCount(); ++index)
            addEnumerator(prototype->enumerator(index));
    }
    if (members & ClassInfos) {
        for (int index = prototype->classInfoOffset(); index < prototype->classInfoCount(); ++index) {
            const ZMetaClassInfo ci = prototype->classInfo(index);
            addClassInfo(ci.name(), ci.value());
        }
    }
    if ((members & RelatedMetaObjects) && ZMetaObjectPrivate::get(prototype)->revision >= 2) {
        for (const ZMetaObject *const *r = prototype->d.relatedMetaObjects; r && *r; ++r)
            addRelatedMetaObject(*r);
    }
    if ((members & StaticMetacall) && ZMetaObjectPrivate::get(prototype)->revision >= 6) {
        if (prototype->d.static_metacall)
            setStaticMetacallFunction(prototype->d.static_metacall);
    }
}

ZMetaMethodBuilder ZMetaObjectBuilder::method(int index) const
{
    if (index >= 0 && index < int(d->methods.size()))
        return ZMetaMethodBuilder(this, index);
    return ZMetaMethodBuilder();
}

ZMetaMethodBuilder ZMetaObjectBuilder::constructor(int index) const
{
    if (index >= 0 && index < int(d->constructors.size()))
        return ZMetaMethodBuilder(this, -(index + 1));
    return ZMetaMethodBuilder();
}

ZMetaPropertyBuilder ZMetaObjectBuilder::property(int index) const
{
    if (index >= 0 && index < int(d->properties.size()))
        return ZMetaPropertyBuilder(this, index);
    return ZMetaPropertyBuilder();
}

ZMetaEnumBuilder ZMetaObjectBuilder::enumerator(int index) const
{
    if (index >= 0 && index < int(d->enumerators.size()))
        return ZMetaEnumBuilder(this, index);
    return ZMetaEnumBuilder();
}

const ZMetaObject *ZMetaObjectBuilder::relatedMetaObject(int index) const
{
    if (index >= 0 && index < d->relatedMetaObjects.size())
        return d->relatedMetaObjects.at(index);
    return nullptr;
}

ZByteArray ZMetaObjectBuilder::classInfoName(int index) const
{
    if (index >= 0 && index < d->classInfoNames.size())
        return d->classInfoNames.at(index);
    return ZByteArray();
}

ZByteArray ZMetaObjectBuilder::classInfoValue(int index) const
{
    if (index >= 0 && index < d->classInfoValues.size())
        return d->classInfoValues.at(index);
    return ZByteArray();
}

void ZMetaObjectBuilder::removeMethod(int index)
{
    if (index < 0 || index >= int(d->methods.size()))
        return;
    d->methods.erase(d->methods.begin() + index);
    // Notify signals refer to methods by position.
    for (ZMetaPropertyBuilderPrivate &p : d->properties) {
        if (p.notifySignal == index) {
            p.notifySignal = -1;
            p.setFlag(PropNotify, false);
        } else if (p.notifySignal > index) {
            --p.notifySignal;
        }
    }
}

void ZMetaObjectBuilder::removeConstructor(int index)
{
    if (index >= 0 && index < int(d->constructors.size()))
        d->constructors.erase(d->constructors.begin() + index);
}

void ZMetaObjectBuilder::removeProperty(int index)
{
    if (index >= 0 && index < int(d->properties.size()))
        d->properties.erase(d->properties.begin() + index);
}

void ZMetaObjectBuilder::removeEnumerator(int index)
{
    if (index >= 0 && index < int(d->enumerators.size()))
        d->enumerators.erase(d->enumerators.begin() + index);
}

void ZMetaObjectBuilder::removeClassInfo(int index)
{
    if (index >= 0 && index < d->classInfoNames.size()) {
        d->classInfoNames.removeAt(index);
        d->classInfoValues.removeAt(index);
    }
}

void ZMetaObjectBuilder::removeRelatedMetaObject(int index)
{
    if (index >= 0 && index < d->relatedMetaObjects.size())
        d->relatedMetaObjects.removeAt(index);
}

// Index of the first entry that matches, or -1.
template <typename Entries, typename Match>
static int indexWhere(const Entries &entries, Match match)
{
    const auto it = std::find_if(entries.begin(), entries.end(), match);
    return it == entries.end() ? -1 : int(it - entries.begin());
}

int ZMetaObjectBuilder::indexOfMethod(const ZByteArray &signature)
{
    const ZByteArray sig = ZMetaObject::normalizedSignature(signature.constData());
    return indexWhere(d->methods, [&](const ZMetaMethodBuilderPrivate &m) { return m.signature == sig; });
}

int ZMetaObjectBuilder::indexOfSignal(const ZByteArray &signature)
{
    const ZByteArray sig = ZMetaObject::normalizedSignature(signature.constData());
    return indexWhere(d->methods, [&](const ZMetaMethodBuilderPrivate &m) {
        return m.signature == sig && m.methodType() == ZMetaMethod::Signal;
    });
}

int ZMetaObjectBuilder::indexOfSlot(const ZByteArray &signature)
{
    const ZByteArray sig = ZMetaObject::normalizedSignature(signature.constData());
    return indexWhere(d->methods, [&](const ZMetaMethodBuilderPrivate &m) {
        return m.signature == sig && m.methodType() == ZMetaMethod::Slot;
    });
}

int ZMetaObjectBuilder::indexOfConstructor(const ZByteArray &signature)
{
    const ZByteArray sig = ZMetaObject::normalizedSignature(signature.constData());
    return indexWhere(d->constructors, [&](const ZMetaMethodBuilderPrivate &m) { return m.signature == sig; });
}

int ZMetaObjectBuilder::indexOfProperty(const ZByteArray &name)
{
    return indexWhere(d->properties, [&](const ZMetaPropertyBuilderPrivate &p) { return p.name == name; });
}

int ZMetaObjectBuilder::indexOfEnumerator(const ZByteArray &name)
{
    return indexWhere(d->enumerators, [&](const ZMetaEnumBuilderPrivate &e) { return e.name == name; });
}

int ZMetaObjectBuilder::indexOfClassInfo(const ZByteArray &name)
{
    for (int i = 0; i < d->classInfoNames.size(); ++i) {
        if (name == d->classInfoNames.at(i))
            return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------
// Writing

ZMetaStringTable::ZMetaStringTable(const ZByteArray &className) : m_index(0), m_className(className)
{
    const int index = enter(m_className);
    Z_ASSERT(index == 0);
    (void)index;
}

int ZMetaStringTable::enter(const ZByteArray &value)
{
    const auto it = m_entries.constFind(value);
    if (it != m_entries.constEnd())
        return it.value();
    const int pos = m_index++;
    m_entries.insert(value, pos);
    m_texts.append(value);
    return pos;
}

int ZMetaStringTable::preferredAlignment()
{
    return int(alignof(ZByteArrayData));
}

int ZMetaStringTable::blobSize() const
{
    int size = m_texts.size() * int(sizeof(ZByteArrayData));
    for (const ZByteArray &s : m_texts)
        size += s.size() + 1;
    return size;
}

void ZMetaStringTable::writeBlob(char *out) const
{
    Z_ASSERT(!(reinterpret_cast<zuintptr>(out) & (preferredAlignment() - 1)));
    const int offsetOfStringdataMember = m_texts.size() * int(sizeof(ZByteArrayData));
    int stringdataOffset = 0;
    for (int i = 0; i < m_texts.size(); ++i) {
        const ZByteArray &str = m_texts.at(i);
        const int size = str.size();
        const zptrdiff offset = offsetOfStringdataMember + stringdataOffset - i * int(sizeof(ZByteArrayData));
        const ZByteArrayData data = Z_META_STRING_HEADER(size, offset);
        std::memcpy(out + i * int(sizeof(ZByteArrayData)), &data, sizeof(ZByteArrayData));
        std::memcpy(out + offsetOfStringdataMember + stringdataOffset, str.constData(), size_t(size));
        out[offsetOfStringdataMember + stringdataOffset + size] = '\0';
        stringdataOffset += size + 1;
    }
}

namespace {

int roundUp(int n, int to)
{
    return (n + to - 1) / to * to;
}

int typeWord(ZMetaStringTable &strings, const ZByteArray &type)
{
    if (ZoPrivate::isBuiltinType(type))
        return ZMetaType::type(type.constData());
    return int(ZMetaTypeUnresolved | uint(strings.enter(type)));
}

// Measures (buf null) or writes the record block; -1 when relocatable mode cannot hold it.
int buildMetaObject(const ZMetaObjectBuilderPrivate *d, char *buf, int expectedSize, bool relocatable)
{
    if (relocatable && (!d->relatedMetaObjects.isEmpty() || d->staticMetacallFunction))
        return -1;
    const bool hasRevisionedMethods = d->hasRevisionedMethods();
    const bool hasNotifySignals = d->hasNotifySignals();
    const bool hasRevisionedProperties = d->hasRevisionedProperties();
    const int methodCount = int(d->methods.size());
    const int constructorCount = int(d->constructors.size());
    const int propertyCount = int(d->properties.size());
    const int enumeratorCount = int(d->enumerators.size());
    const int classInfoCount = d->classInfoNames.size();

    int size = roundUp(int(sizeof(ZMetaObject)), 4);
    ZMetaObject *meta = reinterpret_cast<ZMetaObject *>(buf);
    if (buf) {
        if (!relocatable) {
            meta->d.superdata = d->superClass;
            meta->d.relatedMetaObjects = nullptr;
            meta->d.extradata = nullptr;
        }
        meta->d.static_metacall = d->staticMetacallFunction;
    }
    const int dataOffset = size;

    int paramsSize = 0;
    for (const ZMetaMethodBuilderPrivate &m : d->methods)
        paramsSize += 1 + 2 * m.parameterCount();
    for (const ZMetaMethodBuilderPrivate &c : d->constructors)
        paramsSize += 1 + 2 * c.parameterCount();
    int keyCount = 0;
    for (const ZMetaEnumBuilderPrivate &e : d->enumerators)
        keyCount += e.keys.size();

    int index = 14;
    const int classInfoData = index;
    index += 2 * classInfoCount;
    const int methodData = index;
    index += 5 * methodCount;
    if (hasRevisionedMethods)
        index += methodCount;
    const int paramsIndex = index;
    index += paramsSize;
    const int propertyData = index;
    index += 3 * propertyCount;
    if (hasNotifySignals)
        index += propertyCount;
    if (hasRevisionedProperties)
        index += propertyCount;
    const int enumeratorData = index;
    index += 4 * enumeratorCount;
    const int constructorData = index;
    index += 5 * constructorCount;
    const int enumKeyData = index;
    index += 2 * keyCount;
    const int dataCount = index + 1; // the terminator

    int *data = reinterpret_cast<int *>(buf + dataOffset);
    size += dataCount * int(sizeof(int));

    ZMetaStringTable strings(d->className);
    ZMetaObjectPrivate *header = reinterpret_cast<ZMetaObjectPrivate *>(data);
    if (buf) {
        header->revision = ZMetaObjectRevision;
        header->className = 0;
        header->classInfoCount = classInfoCount;
        header->classInfoData = classInfoCount ? classInfoData : 0;
        header->methodCount = methodCount;
        header->methodData = methodCount ? methodData : 0;
        header->propertyCount = propertyCount;
        header->propertyData = propertyCount ? propertyData : 0;
        header->enumeratorCount = enumeratorCount;
        header->enumeratorData = enumeratorCount ? enumeratorData : 0;
        header->constructorCount = constructorCount;
        header->constructorData = constructorCount ? constructorData : 0;
        header->flags = d->flags;
        header->signalCount = 0;
    }
    auto put = [&](int at, int value) {
        if (buf)
            data[at] = value;
    };

    index = classInfoData;
    for (int i = 0; i < classInfoCount; ++i) {
        put(index++, strings.enter(d->classInfoNames.at(i)));
        put(index++, strings.enter(d->classInfoValues.at(i)));
    }

    int paramPos = paramsIndex;
    index = methodData;
    for (const ZMetaMethodBuilderPrivate &m : d->methods) {
        const int argc = m.parameterCount();
        put(index++, strings.enter(m.name()));
        put(index++, argc);
        put(index++, paramPos);
        put(index++, strings.enter(m.tag));
        put(index++, m.attributes);
        paramPos += 1 + 2 * argc;
        if (buf && m.methodType() == ZMetaMethod::Signal)
            ++header->signalCount;
    }
    if (hasRevisionedMethods) {
        for (const ZMetaMethodBuilderPrivate &m : d->methods)
            put(index++, m.revision);
    }

    // Parameter blocks: return type, parameter types, then names (padded with empty ones).
    index = paramsIndex;
    auto writeParams = [&](const ZMetaMethodBuilderPrivate &m) {
        const ZList<ZByteArray> types = m.parameterTypes();
        put(index++, m.returnType.isNull() ? 0 : typeWord(strings, m.returnType));
        for (const ZByteArray &t : types)
            put(index++, typeWord(strings, t));
        for (int i = 0; i < types.size(); ++i)
            put(index++, strings.enter(i < m.parameterNames.size() ? m.parameterNames.at(i) : ZByteArray("")));
    };
    for (const ZMetaMethodBuilderPrivate &m : d->methods)
        writeParams(m);
    for (const ZMetaMethodBuilderPrivate &c : d->constructors)
        writeParams(c);

    index = propertyData;
    for (const ZMetaPropertyBuilderPrivate &p : d->properties) {
        put(index++, strings.enter(p.name));
        put(index++, typeWord(strings, p.type));
        int flags = p.flags;
        if (!ZoPrivate::isBuiltinType(p.type))
            flags |= PropEnumOrFlag;
        put(index++, flags);
    }
    if (hasNotifySignals) {
        for (const ZMetaPropertyBuilderPrivate &p : d->properties)
            put(index++, p.notifySignal != -1 ? p.notifySignal : 0);
    }
    if (hasRevisionedProperties) {
        for (const ZMetaPropertyBuilderPrivate &p : d->properties)
            put(index++, p.revision);
    }

    index = enumeratorData;
    int keyPos = enumKeyData;
    for (const ZMetaEnumBuilderPrivate &e : d->enumerators) {
        put(index++, strings.enter(e.name));
        put(index++, e.isFlag ? 1 : 0);
        put(index++, e.keys.size());
        put(index++, keyPos);
        for (int k = 0; k < e.keys.size(); ++k) {
            put(keyPos++, strings.enter(e.keys.at(k)));
            put(keyPos++, e.values.at(k));
        }
    }

    index = constructorData;
    paramPos = paramsIndex;
    for (const ZMetaMethodBuilderPrivate &m : d->methods)
        paramPos += 1 + 2 * m.parameterCount();
    for (const ZMetaMethodBuilderPrivate &c : d->constructors) {
        const int argc = c.parameterCount();
        put(index++, strings.enter(c.name()));
        put(index++, argc);
        put(index++, paramPos);
        put(index++, strings.enter(c.tag));
        put(index++, c.attributes);
        paramPos += 1 + 2 * argc;
    }
    put(dataCount - 1, 0);

    // String headers hold a pointer-sized offset: 4-byte rounding is not enough on 64-bit.
    size = roundUp(size, std::max(4, ZMetaStringTable::preferredAlignment()));
    const int stringsOffset = size;
    if (buf) {
        strings.writeBlob(buf + stringsOffset);
        if (relocatable) {
            meta->d.stringdata = reinterpret_cast<const ZByteArrayData *>(zptrdiff(stringsOffset));
            meta->d.data = reinterpret_cast<const uint *>(zptrdiff(dataOffset));
        } else {
            meta->d.stringdata = reinterpret_cast<const ZByteArrayData *>(buf + stringsOffset);
            meta->d.data = reinterpret_cast<const uint *>(data);
        }
    }
    size += strings.blobSize();

    if (!d->relatedMetaObjects.isEmpty()) {
        size = roundUp(size, int(sizeof(void *)));
        const ZMetaObject **objects = reinterpret_cast<const ZMetaObject **>(buf + size);
        if (buf) {
            meta->d.relatedMetaObjects = objects;
            for (int i = 0; i < d->relatedMetaObjects.size(); ++i)
                objects[i] = d->relatedMetaObjects.at(i);
            objects[d->relatedMetaObjects.size()] = nullptr;
        }
        size += int(sizeof(ZMetaObject *)) * (d->relatedMetaObjects.size() + 1);
    }

    size = roundUp(size, int(sizeof(void *)));
    Z_ASSERT(!buf || size == expectedSize);
    (void)expectedSize;
    return size;
}

} // namespace

ZMetaObject *ZMetaObjectBuilder::toMetaObject() const
{
    const int size = buildMetaObject(d, nullptr, 0, false);
    char *buf = static_cast<char *>(std::calloc(size_t(size), 1));
    Z_CHECK_PTR(buf);
    buildMetaObject(d, buf, size, false);
    return reinterpret_cast<ZMetaObject *>(buf);
}

ZByteArray ZMetaObjectBuilder::toRelocatableData(bool *ok) const
{
    const int size = buildMetaObject(d, nullptr, 0, true);
    if (size == -1) {
        if (ok)
            *ok = false;
        return ZByteArray();
    }
    ZByteArray data(size, '\0');
    buildMetaObject(d, data.data(), size, true);
    if (ok)
        *ok = true;
    return data;
}

void ZMetaObjectBuilder::fromRelocatableData(ZMetaObject *output, const ZMetaObject *superclass,
                                             const ZByteArray &data)
{
    if (!output)
        return;
    const char *buf = data.constData();
    const ZMetaObject *dataMo = reinterpret_cast<const ZMetaObject *>(buf);
    const zptrdiff stringdataOffset = reinterpret_cast<zptrdiff>(dataMo->d.stringdata);
    const zptrdiff dataOffset = reinterpret_cast<zptrdiff>(dataMo->d.data);
    output->d.superdata = superclass;
    output->d.stringdata = reinterpret_cast<const ZByteArrayData *>(buf + stringdataOffset);
    output->d.data = reinterpret_cast<const uint *>(buf + dataOffset);
    output->d.static_metacall = nullptr;
    output->d.relatedMetaObjects = nullptr;
    output->d.extradata = nullptr;
}

// ---------------------------------------------------------------------------------------
// Member handles

ZMetaMethodBuilderPrivate *ZMetaMethodBuilder::d_func() const
{
    if (!_mobj)
        return nullptr;
    if (_index >= 0 && _index < int(_mobj->d->methods.size()))
        return &_mobj->d->methods[size_t(_index)];
    const int ctor = -_index - 1;
    if (_index < 0 && ctor < int(_mobj->d->constructors.size()))
        return &_mobj->d->constructors[size_t(ctor)];
    return nullptr;
}

int ZMetaMethodBuilder::index() const
{
    return _index >= 0 ? _index : -_index - 1;
}

ZMetaMethod::MethodType ZMetaMethodBuilder::methodType() const
{
    const ZMetaMethodBuilderPrivate *d = d_func();
    return d ? d->methodType() : ZMetaMethod::Method;
}

ZByteArray ZMetaMethodBuilder::signature() const
{
    const ZMetaMethodBuilderPrivate *d = d_func();
    return d ? d->signature : ZByteArray();
}

ZByteArray ZMetaMethodBuilder::returnType() const
{
    const ZMetaMethodBuilderPrivate *d = d_func();
    return d ? d->returnType : ZByteArray();
}

void ZMetaMethodBuilder::setReturnType(const ZByteArray &value)
{
    if (ZMetaMethodBuilderPrivate *d = d_func())
        d->returnType = ZMetaObject::normalizedType(value.constData());
}

ZList<ZByteArray> ZMetaMethodBuilder::parameterTypes() const
{
    const ZMetaMethodBuilderPrivate *d = d_func();
    return d ? d->parameterTypes() : ZList<ZByteArray>();
}

ZList<ZByteArray> ZMetaMethodBuilder::parameterNames() const
{
    const ZMetaMethodBuilderPrivate *d = d_func();
    return d ? d->parameterNames : ZList<ZByteArray>();
}

void ZMetaMethodBuilder::setParameterNames(const ZList<ZByteArray> &value)
{
    if (ZMetaMethodBuilderPrivate *d = d_func())
        d->parameterNames = value;
}

ZByteArray ZMetaMethodBuilder::tag() const
{
    const ZMetaMethodBuilderPrivate *d = d_func();
    return d ? d->tag : ZByteArray();
}

void ZMetaMethodBuilder::setTag(const ZByteArray &value)
{
    if (ZMetaMethodBuilderPrivate *d = d_func())
        d->tag = value;
}

ZMetaMethod::Access ZMetaMethodBuilder::access() const
{
    const ZMetaMethodBuilderPrivate *d = d_func();
    return d ? d->access() : ZMetaMethod::Public;
}

void ZMetaMethodBuilder::setAccess(ZMetaMethod::Access value)
{
    ZMetaMethodBuilderPrivate *d = d_func();
    if (d && d->methodType() != ZMetaMethod::Signal)
        d->setAccess(value);
}

int ZMetaMethodBuilder::attributes() const
{
    const ZMetaMethodBuilderPrivate *d = d_func();
    return d ? (d->attributes >> 4) : 0;
}

void ZMetaMethodBuilder::setAttributes(int value)
{
    if (ZMetaMethodBuilderPrivate *d = d_func())
        d->attributes = (d->attributes & 0x0f) | (value << 4);
}

int ZMetaMethodBuilder::revision() const
{
    const ZMetaMethodBuilderPrivate *d = d_func();
    return d ? d->revision : 0;
}

void ZMetaMethodBuilder::setRevision(int revision)
{
    if (ZMetaMethodBuilderPrivate *d = d_func()) {
        d->revision = revision;
        if (revision)
            d->attributes |= MethodRevisioned;
        else
            d->attributes &= ~int(MethodRevisioned);
    }
}

ZMetaPropertyBuilderPrivate *ZMetaPropertyBuilder::d_func() const
{
    if (_mobj && _index >= 0 && _index < int(_mobj->d->properties.size()))
        return &_mobj->d->properties[size_t(_index)];
    return nullptr;
}

ZByteArray ZMetaPropertyBuilder::name() const
{
    const ZMetaPropertyBuilderPrivate *d = d_func();
    return d ? d->name : ZByteArray();
}

ZByteArray ZMetaPropertyBuilder::type() const
{
    const ZMetaPropertyBuilderPrivate *d = d_func();
    return d ? d->type : ZByteArray();
}

bool ZMetaPropertyBuilder::hasNotifySignal() const
{
    const ZMetaPropertyBuilderPrivate *d = d_func();
    return d && d->flag(PropNotify);
}

ZMetaMethodBuilder ZMetaPropertyBuilder::notifySignal() const
{
    const ZMetaPropertyBuilderPrivate *d = d_func();
    if (d && d->notifySignal >= 0)
        return ZMetaMethodBuilder(_mobj, d->notifySignal);
    return ZMetaMethodBuilder();
}

void ZMetaPropertyBuilder::setNotifySignal(const ZMetaMethodBuilder &value)
{
    ZMetaPropertyBuilderPrivate *d = d_func();
    if (!d)
        return;
    if (value._mobj) {
        d->notifySignal = value._index;
        d->setFlag(PropNotify, true);
    } else {
        d->notifySignal = -1;
        d->setFlag(PropNotify, false);
    }
}

void ZMetaPropertyBuilder::removeNotifySignal()
{
    if (ZMetaPropertyBuilderPrivate *d = d_func()) {
        d->notifySignal = -1;
        d->setFlag(PropNotify, false);
    }
}

bool ZMetaPropertyBuilder::flag(int f) const
{
    const ZMetaPropertyBuilderPrivate *d = d_func();
    return d && d->flag(f);
}

void ZMetaPropertyBuilder::setFlag(int f, bool value)
{
    if (ZMetaPropertyBuilderPrivate *d = d_func())
        d->setFlag(f, value);
}

bool ZMetaPropertyBuilder::isReadable() const { return flag(PropReadable); }
bool ZMetaPropertyBuilder::isWritable() const { return flag(PropWritable); }
bool ZMetaPropertyBuilder::isResettable() const { return flag(PropResettable); }
bool ZMetaPropertyBuilder::isDesignable() const { return flag(PropDesignable); }
bool ZMetaPropertyBuilder::isScriptable() const { return flag(PropScriptable); }
bool ZMetaPropertyBuilder::isStored() const { return flag(PropStored); }
bool ZMetaPropertyBuilder::isEditable() const { return flag(PropEditable); }
bool ZMetaPropertyBuilder::isUser() const { return flag(PropUser); }
bool ZMetaPropertyBuilder::hasStdCppSet() const { return flag(PropStdCppSet); }
bool ZMetaPropertyBuilder::isEnumOrFlag() const { return flag(PropEnumOrFlag); }
bool ZMetaPropertyBuilder::isConstant() const { return flag(PropConstant); }
bool ZMetaPropertyBuilder::isFinal() const { return flag(PropFinal); }
void ZMetaPropertyBuilder::setReadable(bool value) { setFlag(PropReadable, value); }
void ZMetaPropertyBuilder::setWritable(bool value) { setFlag(PropWritable, value); }
void ZMetaPropertyBuilder::setResettable(bool value) { setFlag(PropResettable, value); }
void ZMetaPropertyBuilder::setDesignable(bool value) { setFlag(PropDesignable, value); }
void ZMetaPropertyBuilder::setScriptable(bool value) { setFlag(PropScriptable, value); }
void ZMetaPropertyBuilder::setStored(bool value) { setFlag(PropStored, value); }
void ZMetaPropertyBuilder::setEditable(bool value) { setFlag(PropEditable, value); }
void ZMetaPropertyBuilder::setUser(bool value) { setFlag(PropUser, value); }
void ZMetaPropertyBuilder::setStdCppSet(bool value) { setFlag(PropStdCppSet, value); }
void ZMetaPropertyBuilder::setEnumOrFlag(bool value) { setFlag(PropEnumOrFlag, value); }
void ZMetaPropertyBuilder::setConstant(bool value) { setFlag(PropConstant, value); }
void ZMetaPropertyBuilder::setFinal(bool value) { setFlag(PropFinal, value); }

int ZMetaPropertyBuilder::revision() const
{
    const ZMetaPropertyBuilderPrivate *d = d_func();
    return d ? d->revision : 0;
}

void ZMetaPropertyBuilder::setRevision(int revision)
{
    if (ZMetaPropertyBuilderPrivate *d = d_func()) {
        d->revision = revision;
        d->setFlag(PropRevisioned, revision != 0);
    }
}

ZMetaEnumBuilderPrivate *ZMetaEnumBuilder::d_func() const
{
    if (_mobj && _index >= 0 && _index < int(_mobj->d->enumerators.size()))
        return &_mobj->d->enumerators[size_t(_index)];
    return nullptr;
}

ZByteArray ZMetaEnumBuilder::name() const
{
    const ZMetaEnumBuilderPrivate *d = d_func();
    return d ? d->name : ZByteArray();
}

bool ZMetaEnumBuilder::isFlag() const
{
    const ZMetaEnumBuilderPrivate *d = d_func();
    return d && d->isFlag;
}

void ZMetaEnumBuilder::setIsFlag(bool value)
{
    if (ZMetaEnumBuilderPrivate *d = d_func())
        d->isFlag = value;
}

int ZMetaEnumBuilder::keyCount() const
{
    const ZMetaEnumBuilderPrivate *d = d_func();
    return d ? d->keys.size() : 0;
}

ZByteArray ZMetaEnumBuilder::key(int index) const
{
    const ZMetaEnumBuilderPrivate *d = d_func();
    if (d && index >= 0 && index < d->keys.size())
        return d->keys.at(index);
    return ZByteArray();
}

int ZMetaEnumBuilder::value(int index) const
{
    const ZMetaEnumBuilderPrivate *d = d_func();
    if (d && index >= 0 && index < d->values.size())
        return d->values.at(index);
    return -1;
}

int ZMetaEnumBuilder::addKey(const ZByteArray &name, int value)
{
    ZMetaEnumBuilderPrivate *d = d_func();
    if (!d)
        return -1;
    const int index = d->keys.size();
    d->keys.append(name);
    d->values.append(value);
    return index;
}

void ZMetaEnumBuilder::removeKey(int index)
{
    ZMetaEnumBuilderPrivate *d = d_func();
    if (d && index >= 0 && index < d->keys.size()) {
        d->keys.removeAt(index);
        d->values.removeAt(index);
    }
}
