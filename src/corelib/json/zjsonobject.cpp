#include "corelib/json/zjson_p.h"

#include "corelib/kernel/zvariant.h"
#include "corelib/text/zstringlist.h"

ZJsonObject::ZJsonObject()
    : d(nullptr), o(nullptr)
{
}

ZJsonObject::ZJsonObject(ZJsonPrivate::Data *data, ZJsonPrivate::Object *object)
    : d(data), o(object)
{
    Z_ASSERT(d);
    Z_ASSERT(o);
    d->ref.ref();
}

ZJsonObject::~ZJsonObject()
{
    ZJsonPrivate::releaseData(d);
}

ZJsonObject::ZJsonObject(const ZJsonObject &other)
    : d(other.d), o(other.o)
{
    ZJsonPrivate::retainData(d);
}

ZJsonObject &ZJsonObject::operator=(const ZJsonObject &other)
{
    ZJsonPrivate::assignData(d, other.d);
    o = other.o;
    return *this;
}

ZJsonObject ZJsonObject::fromVariantMap(const ZVariantMap &map)
{
    ZJsonObject object;
    for (ZVariantMap::const_iterator it = map.constBegin(); it != map.constEnd(); ++it)
        object.insert(it.key(), ZJsonValue::fromVariant(it.value()));
    return object;
}

ZVariantMap ZJsonObject::toVariantMap() const
{
    ZVariantMap map;
    if (o) {
        for (uint i = 0; i < o->length(); ++i) {
            const ZJsonPrivate::Entry *e = o->entryAt(int(i));
            map.insert(e->key(), ZJsonValue(d, o, e->value).toVariant());
        }
    }
    return map;
}

ZStringList ZJsonObject::keys() const
{
    ZStringList keys;
    if (!d)
        return keys;
    for (uint i = 0; i < o->length(); ++i)
        keys.append(o->entryAt(int(i))->key());
    return keys;
}

int ZJsonObject::size() const
{
    return d ? int(o->length()) : 0;
}

bool ZJsonObject::isEmpty() const
{
    return d ? o->length() == 0 : true;
}

ZJsonValue ZJsonObject::value(const ZString &key) const
{
    if (!d)
        return ZJsonValue(ZJsonValue::Undefined);
    bool keyExists;
    const int i = o->findKey(key, &keyExists);
    if (!keyExists)
        return ZJsonValue(ZJsonValue::Undefined);
    return ZJsonValue(d, o, o->entryAt(i)->value);
}

ZJsonValue ZJsonObject::operator[](const ZString &key) const
{
    return value(key);
}

ZJsonValueRef ZJsonObject::operator[](const ZString &key)
{
    iterator i = find(key);
    if (i == end())
        i = insert(key, ZJsonValue());
    return ZJsonValueRef(this, i.i);
}

ZJsonObject::iterator ZJsonObject::insert(const ZString &key, const ZJsonValue &value)
{
    if (value.t == ZJsonValue::Undefined) {
        remove(key);
        return end();
    }
    ZJsonValue val = value;

    bool latinOrIntValue;
    const uint valueSize = ZJsonPrivate::Value::requiredSize(val, &latinOrIntValue);

    const bool latinKey = ZJsonPrivate::fitsLatin1(key);
    const uint valueOffset = 4 + uint(ZJsonPrivate::textSize(key, latinKey));
    const uint requiredSize = valueOffset + valueSize;

    detach(requiredSize + sizeof(ZJsonPrivate::offset)); // entry, data and one slot

    if (!o->length())
        o->tableOffset = sizeof(ZJsonPrivate::Object);

    bool keyExists = false;
    const int pos = o->findKey(key, &keyExists);
    if (keyExists)
        ++d->wasteCount;

    const uint off = o->reserveSpace(requiredSize, pos, 1, keyExists);
    if (!off)
        return end();

    ZJsonPrivate::Entry *e = o->entryAt(pos);
    e->value = ZJsonPrivate::Value::make(val.t, latinOrIntValue, latinKey,
                                         ZJsonPrivate::Value::fieldFor(val, off + valueOffset));
    ZJsonPrivate::writeText(reinterpret_cast<char *>(e) + 4, key, latinKey);
    if (valueSize)
        ZJsonPrivate::Value::writeData(val, reinterpret_cast<char *>(e) + valueOffset, latinOrIntValue);

    if (d->wasteCount > 32 && d->wasteCount >= o->length() / 2)
        compact();

    return iterator(this, pos);
}

void ZJsonObject::remove(const ZString &key)
{
    if (!d)
        return;
    bool keyExists;
    const int index = o->findKey(key, &keyExists);
    if (!keyExists)
        return;

    detach();
    o->removeSlots(index, 1);
    ++d->wasteCount;
    if (d->wasteCount > 32 && d->wasteCount >= o->length() / 2)
        compact();
}

ZJsonValue ZJsonObject::take(const ZString &key)
{
    if (!o)
        return ZJsonValue(ZJsonValue::Undefined);
    bool keyExists;
    const int index = o->findKey(key, &keyExists);
    if (!keyExists)
        return ZJsonValue(ZJsonValue::Undefined);

    // The value read shares the block, so the detach below copies it for a container.
    const ZJsonValue v(d, o, o->entryAt(index)->value);
    detach();
    o->removeSlots(index, 1);
    ++d->wasteCount;
    if (d->wasteCount > 32 && d->wasteCount >= o->length() / 2)
        compact();
    return v;
}

bool ZJsonObject::contains(const ZString &key) const
{
    if (!o)
        return false;
    bool keyExists;
    o->findKey(key, &keyExists);
    return keyExists;
}

bool ZJsonObject::operator==(const ZJsonObject &other) const
{
    if (o == other.o)
        return true;
    if (!o)
        return !other.o->length();
    if (!other.o)
        return !o->length();
    if (o->length() != other.o->length())
        return false;
    for (uint i = 0; i < o->length(); ++i) {
        const ZJsonPrivate::Entry *e = o->entryAt(int(i));
        const ZJsonValue v(d, o, e->value);
        if (other.value(e->key()) != v)
            return false;
    }
    return true;
}

bool ZJsonObject::operator!=(const ZJsonObject &other) const
{
    return !(*this == other);
}

ZJsonObject::iterator ZJsonObject::erase(ZJsonObject::iterator it)
{
    Z_ASSERT(d && d->ref.load() == 1);
    if (it.o != this || it.i < 0 || it.i >= int(o->length()))
        return iterator(this, int(o->length()));

    const int index = it.i;
    o->removeSlots(index, 1);
    ++d->wasteCount;
    if (d->wasteCount > 32 && d->wasteCount >= o->length() / 2)
        compact();
    return it;
}

ZJsonObject::iterator ZJsonObject::find(const ZString &key)
{
    bool keyExists = false;
    int index = o ? o->findKey(key, &keyExists) : 0;
    if (!keyExists)
        return end();
    detach();
    return iterator(this, index);
}

ZJsonObject::const_iterator ZJsonObject::constFind(const ZString &key) const
{
    bool keyExists = false;
    int index = o ? o->findKey(key, &keyExists) : 0;
    if (!keyExists)
        return constEnd();
    return const_iterator(this, index);
}

void ZJsonObject::detach(uint reserve)
{
    if (!d) {
        d = new ZJsonPrivate::Data(int(reserve), ZJsonValue::Object);
        o = static_cast<ZJsonPrivate::Object *>(d->root());
        d->ref.ref();
        return;
    }
    // A record nested in a shared block must become a root before it is edited, or a
    // later compaction of the holder would compact the outer container instead.
    if (reserve == 0 && d->ref.load() == 1 && d->ownsBlock && o == d->root())
        return;

    ZJsonPrivate::Data *x = d->clone(o, int(reserve));
    ZJsonPrivate::assignData(d, x);
    o = static_cast<ZJsonPrivate::Object *>(d->root());
}

void ZJsonObject::compact()
{
    if (!d || !d->wasteCount)
        return;
    detach();
    d->compact();
    o = static_cast<ZJsonPrivate::Object *>(d->root());
}

ZString ZJsonObject::keyAt(int i) const
{
    Z_ASSERT(o && i >= 0 && i < int(o->length()));
    return o->entryAt(i)->key();
}

ZJsonValue ZJsonObject::valueAt(int i) const
{
    if (!o || i < 0 || i >= int(o->length()))
        return ZJsonValue(ZJsonValue::Undefined);
    return ZJsonValue(d, o, o->entryAt(i)->value);
}

void ZJsonObject::setValueAt(int i, const ZJsonValue &val)
{
    Z_ASSERT(o && i >= 0 && i < int(o->length()));
    insert(keyAt(i), val);
}
