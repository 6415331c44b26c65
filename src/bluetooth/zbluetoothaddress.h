#ifndef ZBLUETOOTHADDRESS_H
#define ZBLUETOOTHADDRESS_H

// The 48-bit address of a Bluetooth device or adapter. Bits 48 to 63 of the stored value
// are kept and compared but never printed.

#include "bluetooth/zbluetoothglobal.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/text/zstring.h"

class ZBluetoothAddressPrivate;

class Z_BLUETOOTH_EXPORT ZBluetoothAddress
{
public:
    ZBluetoothAddress();
    explicit ZBluetoothAddress(zuint64 address);
    // "01:23:45:67:89:AB" or "0123456789ab"; anything else gives the null address.
    explicit ZBluetoothAddress(const ZString &address);
    ZBluetoothAddress(const ZBluetoothAddress &other);
    ~ZBluetoothAddress();
    ZBluetoothAddress &operator=(const ZBluetoothAddress &other);

    void clear();
    bool isNull() const;
    zuint64 toUInt64() const;
    ZString toString() const;

    bool operator<(const ZBluetoothAddress &other) const;
    bool operator==(const ZBluetoothAddress &other) const;
    bool operator!=(const ZBluetoothAddress &other) const { return !operator==(other); }

private:
    ZBluetoothAddressPrivate *d_ptr;
};

Z_DECLARE_METATYPE(ZBluetoothAddress)

#endif // ZBLUETOOTHADDRESS_H
