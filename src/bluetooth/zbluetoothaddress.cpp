#include "bluetooth/zbluetoothaddress.h"

class ZBluetoothAddressPrivate
{
public:
    zuint64 value = 0;
};

static int hexDigit(ushort c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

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
    // Twelve hex digits convert directly; anything else takes the core's conversion, whose
    // rules decide.
    zuint64 value = 0;
    const ZChar *c = text.constData();
    for (int i = 0; i < 12; ++i) {
        const int digit = hexDigit(c[i].unicode());
        if (digit < 0) {
            bool ok = false;
            value = text.toULongLong(&ok, 16);
            d_ptr->value = ok ? value : 0;
            return;
        }
        value = (value << 4) | zuint64(digit);
    }
    d_ptr->value = value;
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

// Upper-case hex bytes, most significant first, written straight into the result.
ZString ZBluetoothAddress::toString() const
{
    static const char digits[] = "0123456789ABCDEF";
    ZString s(17, ZLatin1Char(':'));
    ZChar *out = s.data();
    for (int i = 5; i >= 0; --i) {
        const uint byte = uint((d_ptr->value >> (8 * i)) & 0xff);
        const int at = (5 - i) * 3;
        out[at] = ZLatin1Char(digits[byte >> 4]);
        out[at + 1] = ZLatin1Char(digits[byte & 0xf]);
    }
    return s;
}

bool ZBluetoothAddress::operator<(const ZBluetoothAddress &other) const
{
    return d_ptr->value < other.d_ptr->value;
}

bool ZBluetoothAddress::operator==(const ZBluetoothAddress &other) const
{
    return d_ptr->value == other.d_ptr->value;
}
