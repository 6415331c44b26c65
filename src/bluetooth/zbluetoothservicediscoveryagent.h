#ifndef ZBLUETOOTHSERVICEDISCOVERYAGENT_H
#define ZBLUETOOTHSERVICEDISCOVERYAGENT_H

// Finds the services remote devices offer: a device phase (skipped when a remote address
// is set), then one service look-up per device, front first.

#include "bluetooth/zbluetoothdevicediscoveryagent.h"
#include "bluetooth/zbluetoothserviceinfo.h"
#include "corelib/kernel/zobject.h"

class ZBluetoothServiceDiscoveryAgentPrivate;

class Z_BLUETOOTH_EXPORT ZBluetoothServiceDiscoveryAgent : public ZObject
{
    Z_OBJECT
    Z_ENUM(Error)
    Z_ENUM(DiscoveryMode)
    Z_DECLARE_PRIVATE(ZBluetoothServiceDiscoveryAgent)

public:
    // The device phase hands its codes over unchanged, so they match the device agent's.
    enum Error {
        NoError = ZBluetoothDeviceDiscoveryAgent::NoError,
        DeviceUnavailableError = ZBluetoothDeviceDiscoveryAgent::DeviceUnavailableError,
        IOError = ZBluetoothDeviceDiscoveryAgent::IOError,
        InvalidAdapterError = ZBluetoothDeviceDiscoveryAgent::InvalidAdapterError,
        UnknownError = ZBluetoothDeviceDiscoveryAgent::UnknownError
    };

    enum DiscoveryMode {
        QuickDiscovery = 0,
        CompleteDiscovery = 1
    };

    explicit ZBluetoothServiceDiscoveryAgent(ZObject *parent = nullptr);
    explicit ZBluetoothServiceDiscoveryAgent(const ZBluetoothAddress &deviceAdapter,
                                             ZObject *parent = nullptr);
    ~ZBluetoothServiceDiscoveryAgent();

    bool isActive() const;
    Error error() const;
    ZString errorString() const;

    ZList<ZBluetoothServiceInfo> discoveredServices() const;

    void setUuidFilter(const ZList<ZBluetoothUuid> &uuids);
    void setUuidFilter(const ZBluetoothUuid &uuid);
    ZList<ZBluetoothUuid> uuidFilter() const;
    // Refused with false during a look-up.
    bool setRemoteAddress(const ZBluetoothAddress &address);
    ZBluetoothAddress remoteAddress() const;

    static ZString tr(const char *sourceText, const char *disambiguation = nullptr, int n = -1);
    static ZString trUtf8(const char *sourceText, const char *disambiguation = nullptr, int n = -1);

Z_SIGNALS:
    void serviceDiscovered(const ZBluetoothServiceInfo &info);
    void finished();
    void canceled();
    void error(ZBluetoothServiceDiscoveryAgent::Error error);

public Z_SLOTS:
    void start(ZBluetoothServiceDiscoveryAgent::DiscoveryMode mode = QuickDiscovery);
    void stop();
    void clear();

private Z_SLOTS:
    void _z_deviceDiscovered(const ZBluetoothDeviceInfo &info);
    void _z_deviceDiscoveryFinished();
    void _z_deviceDiscoveryError(ZBluetoothDeviceDiscoveryAgent::Error error);
    void _z_serviceDiscoveryFinished();

private:
    Z_DISABLE_COPY(ZBluetoothServiceDiscoveryAgent)
};

Z_DECLARE_METATYPE(ZBluetoothServiceDiscoveryAgent::Error)
Z_DECLARE_METATYPE(ZBluetoothServiceDiscoveryAgent::DiscoveryMode)

#endif // ZBLUETOOTHSERVICEDISCOVERYAGENT_H
