#include "bluetooth/zbluetoothaddress.h"

class ZBluetoothAddressPrivate
{
public:
    zuint64 value = 0;
};

// Addresses travel in variants (signal arguments, service records) from the start.
static const int bluetoothAddressMetaTypeId = zRegisterMetaType<ZBluetoothAddress>("ZBluetoothAddress");

ZBluetoothAddress::ZBluetoothAddress() : d_ptr(new ZBluetoothAddressPrivate)
{
    (void)bluetoothAddressMetaTypeId;
}

ZBluetoothAddress::ZBluetoothAddress(zuint64 address) : d_ptr(new ZBluetoothAddressPrivate)
{
    d_ptr->value = address;
}

ZBluetoothAddress::ZBluetoothAddress(const ZString &address) : d_ptr(new ZBluetoothAddressPrivate)
{
    ZString text = address;
    // Only the count of what is left matters, not where the colons stood.
    if (text.size() == 17)
        text.remove(ZLatin1Char(':'));
    if (text.size() != 12)
        return;
    bool ok = false;
    const zuint64 value = text.toULongLong(&ok, 16);
    d_ptr->value = ok ? value : 0;
}

ZBluetoothAddress::ZBluetoothAddress(const ZBluetoothAddress &other)
    : d_ptr(new ZBluetoothAddressPrivate(*other.d_ptr))
{
}

ZBluetoothAddress::~ZBluetoothAddress()
{
    delete d_ptr;
}

ZBluetoothAddress &ZBluetoothAddress::operator=(const ZBluetoothAddress &other)
{
    d_ptr->value = other.d_ptr->value;
    return *this;
}

void ZBluetoothAddress::clear()
{
    d_ptr->value = 0;
}

bool ZBluetoothAddress::isNull() const
{
    return d_ptr->value == 0;
}

zuint64 ZBluetoothAddress::toUInt64() const
{
    return d_ptr->value;
}

ZString ZBluetoothAddress::toString() const
{
    ZString s = ZString::fromLatin1("%1:%2:%3:%4:%5:%6");
    for (int i = 5; i >= 0; --i) {
        const uint byte = uint((d_ptr->value >> (8 * i)) & 0xff);
        s = s.arg(byte, 2, 16, ZLatin1Char('0'));
    }
    return s.toUpper();
}

bool ZBluetoothAddress::operator<(const ZBluetoothAddress &other) const
{
    return d_ptr->value < other.d_ptr->value;
}

bool ZBluetoothAddress::operator==(const ZBluetoothAddress &other) const
{
    return d_ptr->value == other.d_ptr->value;
}
