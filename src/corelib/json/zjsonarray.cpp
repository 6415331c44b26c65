#include "corelib/json/zjson_p.h"

#include "corelib/kernel/zvariant.h"
#include "corelib/text/zstringlist.h"

ZJsonArray::ZJsonArray()
    : d(nullptr), a(nullptr)
{
}

ZJsonArray::ZJsonArray(ZJsonPrivate::Data *data, ZJsonPrivate::Array *array)
    : d(data), a(array)
{
    Z_ASSERT(data);
    Z_ASSERT(array);
    d->ref.ref();
}

ZJsonArray::~ZJsonArray()
{
    ZJsonPrivate::releaseData(d);
}

ZJsonArray::ZJsonArray(const ZJsonArray &other)
    : d(other.d), a(other.a)
{
    ZJsonPrivate::retainData(d);
}

ZJsonArray &ZJsonArray::operator=(const ZJsonArray &other)
{
    ZJsonPrivate::assignData(d, other.d);
    a = other.a;
    return *this;
}

ZJsonArray ZJsonArray::fromStringList(const ZStringList &list)
{
    ZJsonArray array;
    for (int i = 0; i < list.size(); ++i)
        array.append(ZJsonValue(list.at(i)));
    return array;
}

ZJsonArray ZJsonArray::fromVariantList(const ZVariantList &list)
{
    ZJsonArray array;
    for (int i = 0; i < list.size(); ++i)
        array.append(ZJsonValue::fromVariant(list.at(i)));
    return array;
}

ZVariantList ZJsonArray::toVariantList() const
{
    ZVariantList list;
    if (a) {
        for (int i = 0; i < int(a->length()); ++i)
            list.append(ZJsonValue(d, a, a->slotAt(i)).toVariant());
    }
    return list;
}

int ZJsonArray::size() const
{
    return a ? int(a->length()) : 0;
}

bool ZJsonArray::isEmpty() const
{
    return a ? a->length() == 0 : true;
}

ZJsonValue ZJsonArray::at(int i) const
{
    if (!a || i < 0 || i >= int(a->length()))
        return ZJsonValue(ZJsonValue::Undefined);
    return ZJsonValue(d, a, a->slotAt(i));
}

ZJsonValue ZJsonArray::first() const
{
    return at(0);
}

ZJsonValue ZJsonArray::last() const
{
    return at(a ? int(a->length()) - 1 : 0);
}

void ZJsonArray::prepend(const ZJsonValue &value)
{
    insert(0, value);
}

void ZJsonArray::append(const ZJsonValue &value)
{
    insert(a ? int(a->length()) : 0, value);
}

void ZJsonArray::removeAt(int i)
{
    if (!a || i < 0 || i >= int(a->length()))
        return;
    detach();
    a->removeSlots(i, 1);
    ++d->wasteCount;
    if (d->wasteCount > 32 && d->wasteCount >= a->length() / 2)
        compact();
}

ZJsonValue ZJsonArray::takeAt(int i)
{
    if (!a || i < 0 || i >= int(a->length()))
        return ZJsonValue(ZJsonValue::Undefined);
    const ZJsonValue v(d, a, a->slotAt(i));
    removeAt(i);
    return v;
}

void ZJsonArray::insert(int i, const ZJsonValue &value)
{
    Z_ASSERT(i >= 0 && i <= (a ? int(a->length()) : 0));
    ZJsonValue val = value;

    bool compressed;
    const uint valueSize = ZJsonPrivate::Value::requiredSize(val, &compressed);

    detach(valueSize + sizeof(ZJsonPrivate::Value));

    if (!a->length())
        a->tableOffset = sizeof(ZJsonPrivate::Array);

    const uint valueOffset = a->reserveSpace(valueSize, i, 1, false);
    if (!valueOffset)
        return;

    // Undefined is never stored.
    const uint type = val.t == ZJsonValue::Undefined ? uint(ZJsonValue::Null) : uint(val.t);
    a->slotRef(i) = ZJsonPrivate::Value::make(type, compressed, false,
                                              ZJsonPrivate::Value::fieldFor(val, valueOffset));
    if (valueSize)
        ZJsonPrivate::Value::writeData(val, reinterpret_cast<char *>(a) + valueOffset, compressed);
}

void ZJsonArray::replace(int i, const ZJsonValue &value)
{
    Z_ASSERT(a && i >= 0 && i < int(a->length()));
    ZJsonValue val = value;

    bool compressed;
    const uint valueSize = ZJsonPrivate::Value::requiredSize(val, &compressed);

    detach(valueSize);

    if (!a->length())
        a->tableOffset = sizeof(ZJsonPrivate::Array);

    const uint valueOffset = a->reserveSpace(valueSize, i, 1, true);
    if (!valueOffset)
        return;

    const uint type = val.t == ZJsonValue::Undefined ? uint(ZJsonValue::Null) : uint(val.t);
    a->slotRef(i) = ZJsonPrivate::Value::make(type, compressed, false,
                                              ZJsonPrivate::Value::fieldFor(val, valueOffset));
    if (valueSize)
        ZJsonPrivate::Value::writeData(val, reinterpret_cast<char *>(a) + valueOffset, compressed);

    ++d->wasteCount;
    if (d->wasteCount > 32 && d->wasteCount >= a->length() / 2)
        compact();
}

bool ZJsonArray::contains(const ZJsonValue &element) const
{
    for (int i = 0; i < size(); i++) {
        if (at(i) == element)
            return true;
    }
    return false;
}

ZJsonValueRef ZJsonArray::operator[](int i)
{
    Z_ASSERT(a && i >= 0 && i < int(a->length()));
    return ZJsonValueRef(this, i);
}

ZJsonValue ZJsonArray::operator[](int i) const
{
    return at(i);
}

bool ZJsonArray::operator==(const ZJsonArray &other) const
{
    if (a == other.a)
        return true;
    if (!a)
        return !other.a->length();
    if (!other.a)
        return !a->length();
    if (a->length() != other.a->length())
        return false;
    for (int i = 0; i < int(a->length()); ++i) {
        if (ZJsonValue(d, a, a->slotAt(i)) != ZJsonValue(other.d, other.a, other.a->slotAt(i)))
            return false;
    }
    return true;
}

bool ZJsonArray::operator!=(const ZJsonArray &other) const
{
    return !(*this == other);
}

void ZJsonArray::detach(uint reserve)
{
    if (!d) {
        d = new ZJsonPrivate::Data(int(reserve), ZJsonValue::Array);
        a = static_cast<ZJsonPrivate::Array *>(d->root());
        d->ref.ref();
        return;
    }
    // A nested record is first made the root of a block of its own (see ZJsonObject).
    if (reserve == 0 && d->ref.load() == 1 && d->ownsBlock && a == d->root())
        return;

    ZJsonPrivate::Data *x = d->clone(a, int(reserve));
    ZJsonPrivate::assignData(d, x);
    a = static_cast<ZJsonPrivate::Array *>(d->root());
}

void ZJsonArray::compact()
{
    if (!d || !d->wasteCount)
        return;
    detach();
    d->compact();
    a = static_cast<ZJsonPrivate::Array *>(d->root());
}
