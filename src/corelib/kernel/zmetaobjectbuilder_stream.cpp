#include "corelib/kernel/zmetaobjectbuilder_p.h"
#include "corelib/kernel/zmetaobjectbuilder_data_p.h"

#include "corelib/io/zdatastream.h"
#include "corelib/tools/zmap.h"

// Stream layout, in order: class name, super class name (empty for none), the counts of
// class infos, methods, properties, enumerators, constructors and related records, then
// each member, the related class names and one empty byte array kept for extensions.
// A revision follows a method or property only when its revisioned bit is set.

namespace {

template <typename T>
void writeList(ZDataStream &s, const ZList<T> &list)
{
    s << zint32(list.size());
    for (const T &v : list)
        s << v;
}

// Grows with the data, so a corrupt count costs nothing up front.
template <typename T>
void readList(ZDataStream &s, ZList<T> &list)
{
    list.clear();
    zint32 count = 0;
    s >> count;
    if (count < 0) {
        s.setStatus(ZDataStream::ReadCorruptData);
        return;
    }
    for (zint32 i = 0; i < count && s.status() == ZDataStream::Ok; ++i) {
        T v;
        s >> v;
        list.append(v);
    }
}

const ZMetaObject *resolveClass(const ZByteArray &name,
                                const ZMap<ZByteArray, const ZMetaObject *> &references)
{
    if (name == "ZObject")
        return &ZObject::staticMetaObject;
    return references.value(name, nullptr);
}

void writeMethod(ZDataStream &s, const ZMetaMethodBuilderPrivate &m, bool withRevision)
{
    s << m.signature << m.returnType;
    writeList(s, m.parameterNames);
    s << m.tag << zint32(m.attributes);
    if (withRevision && m.revision)
        s << zint32(m.revision);
}

// Reads what follows a method's signature into its record.
void readMethodRecord(ZDataStream &s, ZMetaMethodBuilderPrivate &m)
{
    s >> m.returnType;
    readList(s, m.parameterNames);
    zint32 attributes = 0;
    s >> m.tag >> attributes;
    m.attributes = attributes;
}

} // namespace

void ZMetaObjectBuilder::serialize(ZDataStream &stream) const
{
    stream << d->className;
    stream << (d->superClass ? ZByteArray(d->superClass->className()) : ZByteArray(""));

    stream << zint32(d->classInfoNames.size()) << zint32(d->methods.size())
           << zint32(d->properties.size()) << zint32(d->enumerators.size())
           << zint32(d->constructors.size()) << zint32(d->relatedMetaObjects.size());

    for (int i = 0; i < d->classInfoNames.size(); ++i)
        stream << d->classInfoNames.at(i) << d->classInfoValues.at(i);

    for (const ZMetaMethodBuilderPrivate &m : d->methods)
        writeMethod(stream, m, true);

    for (const ZMetaPropertyBuilderPrivate &p : d->properties) {
        stream << p.name << p.type << zint32(p.flags) << zint32(p.notifySignal);
        if (p.revision)
            stream << zint32(p.revision);
    }

    for (const ZMetaEnumBuilderPrivate &e : d->enumerators) {
        stream << e.name << e.isFlag;
        writeList(stream, e.keys);
        writeList(stream, e.values);
    }

    for (const ZMetaMethodBuilderPrivate &c : d->constructors)
        writeMethod(stream, c, false);

    for (const ZMetaObject *related : d->relatedMetaObjects)
        stream << ZByteArray(related->className());

    stream << ZByteArray("");
}

void ZMetaObjectBuilder::deserialize(ZDataStream &stream,
                                     const ZMap<ZByteArray, const ZMetaObject *> &references)
{
    const int keptFlags = d->flags;
    *d = ZMetaObjectBuilderPrivate();
    d->flags = keptFlags;

    ZByteArray name;
    stream >> name;
    d->className = name;
    stream >> name;
    if (name.isEmpty()) {
        d->superClass = nullptr;
    } else {
        d->superClass = resolveClass(name, references);
        if (!d->superClass) {
            stream.setStatus(ZDataStream::ReadCorruptData);
            return;
        }
    }

    zint32 classInfoCount, methodCount, propertyCount, enumeratorCount, constructorCount,
        relatedCount;
    stream >> classInfoCount >> methodCount >> propertyCount >> enumeratorCount
           >> constructorCount >> relatedCount;
    if (classInfoCount < 0 || methodCount < 0 || propertyCount < 0 || enumeratorCount < 0
        || constructorCount < 0 || relatedCount < 0) {
        stream.setStatus(ZDataStream::ReadCorruptData);
        return;
    }

    for (zint32 i = 0; i < classInfoCount; ++i) {
        if (stream.status() != ZDataStream::Ok)
            return;
        ZByteArray infoName, infoValue;
        stream >> infoName >> infoValue;
        addClassInfo(infoName, infoValue);
    }

    for (zint32 i = 0; i < methodCount; ++i) {
        if (stream.status() != ZDataStream::Ok)
            return;
        ZByteArray signature;
        stream >> signature;
        addMethod(signature);
        ZMetaMethodBuilderPrivate &m = d->methods.back();
        readMethodRecord(stream, m);
        if ((m.attributes & MethodTypeMask) == MethodConstructor) {
            stream.setStatus(ZDataStream::ReadCorruptData);
            return;
        }
        if (m.attributes & MethodRevisioned) {
            zint32 revision = 0;
            stream >> revision;
            m.revision = revision;
        }
    }

    for (zint32 i = 0; i < propertyCount; ++i) {
        if (stream.status() != ZDataStream::Ok)
            return;
        ZByteArray propName, propType;
        stream >> propName >> propType;
        addProperty(propName, propType);
        ZMetaPropertyBuilderPrivate &p = d->properties.back();
        zint32 flags = 0, notifier = -1;
        stream >> flags >> notifier;
        p.flags = flags;
        p.notifySignal = notifier;
        // The notifier must be a signal of this very builder.
        if (notifier < -1 || notifier >= zint32(d->methods.size())
            || (notifier >= 0 && d->methods[size_t(notifier)].methodType() != ZMetaMethod::Signal)) {
            stream.setStatus(ZDataStream::ReadCorruptData);
            return;
        }
        if (p.flags & PropRevisioned) {
            zint32 revision = 0;
            stream >> revision;
            p.revision = revision;
        }
    }

    for (zint32 i = 0; i < enumeratorCount; ++i) {
        if (stream.status() != ZDataStream::Ok)
            return;
        ZByteArray enumName;
        stream >> enumName;
        addEnumerator(enumName);
        ZMetaEnumBuilderPrivate &e = d->enumerators.back();
        stream >> e.isFlag;
        readList(stream, e.keys);
        readList(stream, e.values);
        if (e.keys.size() != e.values.size()) {
            stream.setStatus(ZDataStream::ReadCorruptData);
            return;
        }
    }

    for (zint32 i = 0; i < constructorCount; ++i) {
        if (stream.status() != ZDataStream::Ok)
            return;
        ZByteArray signature;
        stream >> signature;
        addConstructor(signature);
        ZMetaMethodBuilderPrivate &c = d->constructors.back();
        readMethodRecord(stream, c);
        if ((c.attributes & MethodTypeMask) != MethodConstructor) {
            stream.setStatus(ZDataStream::ReadCorruptData);
            return;
        }
    }

    for (zint32 i = 0; i < relatedCount; ++i) {
        if (stream.status() != ZDataStream::Ok)
            return;
        ZByteArray relatedName;
        stream >> relatedName;
        const ZMetaObject *related = resolveClass(relatedName, references);
        if (!related) {
            stream.setStatus(ZDataStream::ReadCorruptData);
            return;
        }
        addRelatedMetaObject(related);
    }

    ZByteArray reserved;
    stream >> reserved;
}
