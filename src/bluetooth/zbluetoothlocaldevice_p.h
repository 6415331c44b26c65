#ifndef ZBLUETOOTHLOCALDEVICE_P_H
#define ZBLUETOOTHLOCALDEVICE_P_H

#include "bluetooth/zbluetoothlocaldevice.h"

// The seam for a platform's adapter. This platform creates none.
class ZBluetoothLocalDevicePrivate
{
public:
    virtual ~ZBluetoothLocalDevicePrivate() = default;
    virtual bool isValid() const = 0;
};

#endif // ZBLUETOOTHLOCALDEVICE_P_H
