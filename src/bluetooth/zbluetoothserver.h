#ifndef ZBLUETOOTHSERVER_H
#define ZBLUETOOTHSERVER_H

// Accepts RFCOMM or L2CAP connections and publishes its service as an SDP record. This
// platform cannot listen: every listen() fails with ListenUnsupportedError.

#include "bluetooth/zbluetooth.h"
#include "bluetooth/zbluetoothserviceinfo.h"
#include "corelib/kernel/zobject.h"

class ZBluetoothServerPrivate;
class ZBluetoothSocket;

class Z_BLUETOOTH_EXPORT ZBluetoothServer : public ZObject
{
    Z_OBJECT
    Z_ENUM(Error)
    Z_DECLARE_PRIVATE(ZBluetoothServer)

public:
    enum Error {
        NoError = 0,
        UnknownError = 1,
        PoweredOffError = 2,
        InputOutputError = 3,
        ServiceAlreadyRegisteredError = 4,
        ListenUnsupportedError = 5
    };

    explicit ZBluetoothServer(ZBluetoothServiceInfo::Protocol serverType, ZObject *parent = nullptr);
    ~ZBluetoothServer();

    void close();

    bool listen(const ZBluetoothAddress &address = ZBluetoothAddress(), zuint16 port = 0);
    // The record that was registered, or an empty one when listening or registering failed.
    ZBluetoothServiceInfo listen(const ZBluetoothUuid &uuid, const ZString &serviceName = ZString());
    bool isListening() const;

    void setMaxPendingConnections(int numConnections);
    int maxPendingConnections() const;

    bool hasPendingConnections() const;
    ZBluetoothSocket *nextPendingConnection();

    ZBluetoothAddress serverAddress() const;
    zuint16 serverPort() const;

    void setSecurityFlags(ZBluetooth::SecurityFlags security);
    ZBluetooth::SecurityFlags securityFlags() const;

    ZBluetoothServiceInfo::Protocol serverType() const;
    Error error() const;

    static ZString tr(const char *sourceText, const char *disambiguation = nullptr, int n = -1);
    static ZString trUtf8(const char *sourceText, const char *disambiguation = nullptr, int n = -1);

Z_SIGNALS:
    void newConnection();
    void error(ZBluetoothServer::Error error);

private:
    Z_DISABLE_COPY(ZBluetoothServer)
};

Z_DECLARE_METATYPE(ZBluetoothServer::Error)

#endif // ZBLUETOOTHSERVER_H
