#ifndef ZBLUETOOTHSERVER_P_H
#define ZBLUETOOTHSERVER_P_H

#include "bluetooth/zbluetoothserver.h"
#include "corelib/kernel/zobject_p.h"

class ZBluetoothSocket;

class Z_BLUETOOTH_EXPORT ZBluetoothServerPrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZBluetoothServer)
public:
    explicit ZBluetoothServerPrivate(ZBluetoothServiceInfo::Protocol serverType);
    ~ZBluetoothServerPrivate();

    // The SDP record a server of this type on this port publishes for the service. Exported
    // for the tests, since this platform never gets as far as building it.
    static ZBluetoothServiceInfo serviceRecord(ZBluetoothServiceInfo::Protocol serverType, zuint16 port,
                                               const ZBluetoothUuid &uuid, const ZString &serviceName);

    ZBluetoothSocket *socket;
    int maxPendingConnections = 1;
    ZBluetooth::SecurityFlags securityFlags;
    ZBluetoothServiceInfo::Protocol serverType;
    ZBluetoothServer::Error lastError = ZBluetoothServer::NoError;
};

#endif // ZBLUETOOTHSERVER_P_H
