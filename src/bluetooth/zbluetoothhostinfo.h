#ifndef ZBLUETOOTHHOSTINFO_H
#define ZBLUETOOTHHOSTINFO_H

// An adapter's address with its human-readable name.

#include "bluetooth/zbluetoothaddress.h"

class ZBluetoothHostInfoPrivate;

class Z_BLUETOOTH_EXPORT ZBluetoothHostInfo
{
public:
    ZBluetoothHostInfo();
    ZBluetoothHostInfo(const ZBluetoothHostInfo &other);
    ~ZBluetoothHostInfo();
    ZBluetoothHostInfo &operator=(const ZBluetoothHostInfo &other);

    ZBluetoothAddress address() const;
    void setAddress(const ZBluetoothAddress &address);
    ZString name() const;
    void setName(const ZString &name);

private:
    ZBluetoothHostInfoPrivate *d_ptr;
};

#endif // ZBLUETOOTHHOSTINFO_H
