#include "nfc/zndefrecord.h"

#include "corelib/tools/zhash.h"
#include "nfc/zndefrecord_p.h"

ZNdefRecord::ZNdefRecord() = default;

ZNdefRecord::ZNdefRecord(const ZNdefRecord &other) = default;

ZNdefRecord &ZNdefRecord::operator=(const ZNdefRecord &other)
{
    d = other.d;
    return *this;
}

ZNdefRecord::~ZNdefRecord() = default;

ZNdefRecord::ZNdefRecord(TypeNameFormat typeNameFormat, const ZByteArray &type)
    : d(new ZNdefRecordPrivate)
{
    d->typeNameFormat = uint(typeNameFormat) & 0x07;
    d->type = type;
}

ZNdefRecord::ZNdefRecord(const ZNdefRecord &other, TypeNameFormat typeNameFormat)
{
    if (other.d && other.d->typeNameFormat == (uint(typeNameFormat) & 0x07)) {
        d = other.d;
    } else {
        d = ZExplicitlySharedDataPointer<ZNdefRecordPrivate>(new ZNdefRecordPrivate);
        d->typeNameFormat = uint(typeNameFormat) & 0x07;
    }
}

ZNdefRecord::ZNdefRecord(const ZNdefRecord &other, TypeNameFormat typeNameFormat, const ZByteArray &type)
{
    if (other.d && other.d->typeNameFormat == (uint(typeNameFormat) & 0x07) && other.d->type == type) {
        d = other.d;
    } else {
        d = ZExplicitlySharedDataPointer<ZNdefRecordPrivate>(new ZNdefRecordPrivate);
        d->typeNameFormat = uint(typeNameFormat) & 0x07;
        d->type = type;
    }
}

void ZNdefRecord::ensureData()
{
    if (!d)
        d = ZExplicitlySharedDataPointer<ZNdefRecordPrivate>(new ZNdefRecordPrivate);
    else
        d.detach();
}

void ZNdefRecord::setTypeNameFormat(TypeNameFormat typeNameFormat)
{
    ensureData();
    d->typeNameFormat = uint(typeNameFormat) & 0x07;
}

ZNdefRecord::TypeNameFormat ZNdefRecord::typeNameFormat() const
{
    if (!d)
        return Empty;
    if (d->typeNameFormat > Unknown)
        return Unknown;
    return TypeNameFormat(d->typeNameFormat);
}

void ZNdefRecord::setType(const ZByteArray &type)
{
    ensureData();
    d->type = type;
}

ZByteArray ZNdefRecord::type() const
{
    return d ? d->type : ZByteArray();
}

void ZNdefRecord::setId(const ZByteArray &id)
{
    ensureData();
    d->id = id;
}

ZByteArray ZNdefRecord::id() const
{
    return d ? d->id : ZByteArray();
}

void ZNdefRecord::setPayload(const ZByteArray &payload)
{
    ensureData();
    d->payload = payload;
}

ZByteArray ZNdefRecord::payload() const
{
    return d ? d->payload : ZByteArray();
}

bool ZNdefRecord::isEmpty() const
{
    return !d || d->payload.isEmpty();
}

bool ZNdefRecord::operator==(const ZNdefRecord &other) const
{
    if (d == other.d)
        return true;
    if (!d || !other.d)
        return false;
    return d->typeNameFormat == other.d->typeNameFormat && d->type == other.d->type
        && d->id == other.d->id && d->payload == other.d->payload;
}

uint zHash(const ZNdefRecord &record)
{
    ZByteArray key = record.type();
    key.append(record.id());
    key.append(record.payload());
    return zHash(key, 0);
}
