#include "bluetooth/zbluetoothuuid.h"

#include <cstddef>
#include <cstring>

namespace {

// Built once by the core parser; the compiler's guard serialises the first use.
const ZUuid &baseUuid()
{
    static const ZUuid base(ZString::fromLatin1("{00000000-0000-1000-8000-00805F9B34FB}"));
    return base;
}

static_assert(offsetof(ZUuid, data4) == 8 && sizeof(ZUuid) == 16,
              "the fields after the first lie in 12 contiguous bytes");

// The two 16-bit fields and the 8-byte field, compared in one go.
bool hasBaseSuffix(const ZUuid &uuid)
{
    const ZUuid &base = baseUuid();
    return std::memcmp(&uuid.data2, &base.data2, 12) == 0;
}

ZUuid onBase(zuint32 first)
{
    ZUuid uuid = baseUuid();
    uuid.data1 = first;
    return uuid;
}

} // namespace

ZBluetoothUuid::ZBluetoothUuid() = default;
ZBluetoothUuid::ZBluetoothUuid(ProtocolUuid uuid) : ZUuid(onBase(zuint32(uuid))) {}
ZBluetoothUuid::ZBluetoothUuid(ServiceClassUuid uuid) : ZUuid(onBase(zuint32(uuid))) {}
ZBluetoothUuid::ZBluetoothUuid(zuint16 uuid) : ZUuid(onBase(uuid)) {}
ZBluetoothUuid::ZBluetoothUuid(zuint32 uuid) : ZUuid(onBase(uuid)) {}

ZBluetoothUuid::ZBluetoothUuid(zuint128 uuid)
{
    const zuint8 *b = uuid.data;
    data1 = (zuint32(b[0]) << 24) | (zuint32(b[1]) << 16) | (zuint32(b[2]) << 8) | b[3];
    data2 = zuint16((b[4] << 8) | b[5]);
    data3 = zuint16((b[6] << 8) | b[7]);
    std::memcpy(data4, b + 8, 8);
}

ZBluetoothUuid::ZBluetoothUuid(const ZString &uuid) : ZUuid(uuid) {}
ZBluetoothUuid::ZBluetoothUuid(const ZBluetoothUuid &uuid) = default;
ZBluetoothUuid::ZBluetoothUuid(const ZUuid &uuid) : ZUuid(uuid) {}
ZBluetoothUuid::~ZBluetoothUuid() = default;

bool ZBluetoothUuid::operator==(const ZBluetoothUuid &other) const
{
    return ZUuid::operator==(other);
}

int ZBluetoothUuid::minimumSize() const
{
    // The suffix is tested first, so the base UUID itself is a 16-bit alias.
    if (hasBaseSuffix(*this))
        return data1 < 0x10000 ? 2 : 4;
    return isNull() ? 0 : 16;
}

zuint16 ZBluetoothUuid::toUInt16(bool *ok) const
{
    const bool alias = data1 < 0x10000 && hasBaseSuffix(*this);
    if (ok)
        *ok = alias;
    return alias ? zuint16(data1) : 0;
}

zuint32 ZBluetoothUuid::toUInt32(bool *ok) const
{
    const bool alias = hasBaseSuffix(*this);
    if (ok)
        *ok = alias;
    return alias ? data1 : 0;
}

zuint128 ZBluetoothUuid::toUInt128() const
{
    zuint128 out;
    out.data[0] = zuint8(data1 >> 24);
    out.data[1] = zuint8(data1 >> 16);
    out.data[2] = zuint8(data1 >> 8);
    out.data[3] = zuint8(data1);
    out.data[4] = zuint8(data2 >> 8);
    out.data[5] = zuint8(data2);
    out.data[6] = zuint8(data3 >> 8);
    out.data[7] = zuint8(data3);
    std::memcpy(out.data + 8, data4, 8);
    return out;
}
