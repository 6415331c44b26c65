#ifndef ZBLUETOOTHSERVICEINFO_P_H
#define ZBLUETOOTHSERVICEINFO_P_H

#include "bluetooth/zbluetoothserviceinfo.h"
#include "corelib/kernel/zobject.h"
#include "corelib/tools/zmap.h"

class ZBluetoothServiceInfoPrivate : public ZObject
{
    Z_OBJECT
public:
    // The registration back end; this platform publishes nothing.
    bool isRegistered() const;
    bool registerService(const ZBluetoothAddress &localAdapter);
    bool unregisterService();

    ZBluetoothDeviceInfo deviceInfo;
    ZMap<zuint16, ZVariant> attributes;
};

#endif // ZBLUETOOTHSERVICEINFO_P_H
