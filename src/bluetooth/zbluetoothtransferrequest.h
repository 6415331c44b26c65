#ifndef ZBLUETOOTHTRANSFERREQUEST_H
#define ZBLUETOOTHTRANSFERREQUEST_H

// The target device of an object push and the attributes of the transfer.

#include "bluetooth/zbluetoothaddress.h"
#include "corelib/kernel/zvariant.h"

class ZBluetoothTransferRequestPrivate;

class Z_BLUETOOTH_EXPORT ZBluetoothTransferRequest
{
public:
    // The request stores any code alike.
    enum Attribute {
        DescriptionAttribute,
        TimeAttribute,
        TypeAttribute,
        LengthAttribute,
        NameAttribute
    };

    explicit ZBluetoothTransferRequest(const ZBluetoothAddress &address = ZBluetoothAddress());
    ZBluetoothTransferRequest(const ZBluetoothTransferRequest &other);
    ~ZBluetoothTransferRequest();
    ZBluetoothTransferRequest &operator=(const ZBluetoothTransferRequest &other);

    ZVariant attribute(Attribute code, const ZVariant &defaultValue = ZVariant()) const;
    void setAttribute(Attribute code, const ZVariant &value);
    ZBluetoothAddress address() const;

    bool operator==(const ZBluetoothTransferRequest &other) const;
    bool operator!=(const ZBluetoothTransferRequest &other) const { return !operator==(other); }

private:
    ZBluetoothTransferRequestPrivate *d_ptr;
};

#endif // ZBLUETOOTHTRANSFERREQUEST_H
