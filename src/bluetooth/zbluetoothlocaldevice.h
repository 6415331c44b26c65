#ifndef ZBLUETOOTHLOCALDEVICE_H
#define ZBLUETOOTHLOCALDEVICE_H

// The local adapter. Without a platform back end the object is invalid, queries give
// empty values and commands do nothing.

#include "bluetooth/zbluetoothhostinfo.h"
#include "corelib/kernel/zobject.h"
#include "corelib/tools/zlist.h"

class ZBluetoothLocalDevicePrivate;

class Z_BLUETOOTH_EXPORT ZBluetoothLocalDevice : public ZObject
{
    Z_OBJECT
    Z_ENUM(Pairing)
    Z_ENUM(HostMode)
    Z_ENUM(Error)

public:
    enum Pairing {
        Unpaired = 0,
        Paired = 1,
        AuthorizedPaired = 2
    };

    enum HostMode {
        HostPoweredOff = 0,
        HostConnectable = 1,
        HostDiscoverable = 2,
        HostDiscoverableLimitedInquiry = 3
    };

    enum Error {
        NoError = 0,
        PairingError = 1,
        UnknownError = 100
    };

    explicit ZBluetoothLocalDevice(ZObject *parent = nullptr);
    // The address selects an adapter; with no back end it is not used.
    explicit ZBluetoothLocalDevice(const ZBluetoothAddress &address, ZObject *parent = nullptr);
    ~ZBluetoothLocalDevice();

    bool isValid() const;

    void requestPairing(const ZBluetoothAddress &address, Pairing pairing);
    Pairing pairingStatus(const ZBluetoothAddress &address) const;

    void setHostMode(ZBluetoothLocalDevice::HostMode mode);
    HostMode hostMode() const;
    ZList<ZBluetoothAddress> connectedDevices() const;

    void powerOn();

    ZString name() const;
    ZBluetoothAddress address() const;

    static ZList<ZBluetoothHostInfo> allDevices();

    static ZString tr(const char *sourceText, const char *disambiguation = nullptr, int n = -1);
    static ZString trUtf8(const char *sourceText, const char *disambiguation = nullptr, int n = -1);

public Z_SLOTS:
    void pairingConfirmation(bool confirmation);

Z_SIGNALS:
    void hostModeStateChanged(ZBluetoothLocalDevice::HostMode state);
    void deviceConnected(const ZBluetoothAddress &address);
    void deviceDisconnected(const ZBluetoothAddress &address);
    void pairingFinished(const ZBluetoothAddress &address, ZBluetoothLocalDevice::Pairing pairing);
    void pairingDisplayPinCode(const ZBluetoothAddress &address, ZString pin);
    void pairingDisplayConfirmation(const ZBluetoothAddress &address, ZString pin);
    void error(ZBluetoothLocalDevice::Error error);

private:
    Z_DISABLE_COPY(ZBluetoothLocalDevice)
    ZBluetoothLocalDevicePrivate *d_backend;
};

Z_DECLARE_METATYPE(ZBluetoothLocalDevice::HostMode)
Z_DECLARE_METATYPE(ZBluetoothLocalDevice::Pairing)
Z_DECLARE_METATYPE(ZBluetoothLocalDevice::Error)

#endif // ZBLUETOOTHLOCALDEVICE_H
