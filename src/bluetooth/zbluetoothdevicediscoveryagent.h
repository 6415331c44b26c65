#ifndef ZBLUETOOTHDEVICEDISCOVERYAGENT_H
#define ZBLUETOOTHDEVICEDISCOVERYAGENT_H

// Searches for remote devices in range. This platform's back end finds none: start()
// reports DeviceUnavailableError before it returns.

#include "bluetooth/zbluetoothdeviceinfo.h"
#include "corelib/kernel/zobject.h"

class ZBluetoothDeviceDiscoveryAgentPrivate;

class Z_BLUETOOTH_EXPORT ZBluetoothDeviceDiscoveryAgent : public ZObject
{
    Z_OBJECT
    Z_ENUM(Error)
    Z_ENUM(InquiryType)
    Z_PROPERTY(ZBluetoothDeviceDiscoveryAgent::InquiryType inquiryType READ inquiryType WRITE setInquiryType)
    Z_DECLARE_PRIVATE(ZBluetoothDeviceDiscoveryAgent)

public:
    enum Error {
        NoError = 0,
        DeviceUnavailableError = 1,
        IOError = 2,
        InvalidAdapterError = 3,
        UnknownError = 100
    };

    enum InquiryType {
        GeneralUnlimitedInquiry = 0,
        LimitedInquiry = 1
    };

    explicit ZBluetoothDeviceDiscoveryAgent(ZObject *parent = nullptr);
    // A non-null address that is no local adapter leaves the agent unusable.
    explicit ZBluetoothDeviceDiscoveryAgent(const ZBluetoothAddress &deviceAdapter,
                                            ZObject *parent = nullptr);
    ~ZBluetoothDeviceDiscoveryAgent();

    ZBluetoothDeviceDiscoveryAgent::InquiryType inquiryType() const;
    void setInquiryType(ZBluetoothDeviceDiscoveryAgent::InquiryType type);

    bool isActive() const;
    Error error() const;
    ZString errorString() const;
    ZList<ZBluetoothDeviceInfo> discoveredDevices() const;

    static ZString tr(const char *sourceText, const char *disambiguation = nullptr, int n = -1);
    static ZString trUtf8(const char *sourceText, const char *disambiguation = nullptr, int n = -1);

Z_SIGNALS:
    void deviceDiscovered(const ZBluetoothDeviceInfo &info);
    void finished();
    void error(ZBluetoothDeviceDiscoveryAgent::Error error);
    void canceled();

public Z_SLOTS:
    void start();
    void stop();

private:
    Z_DISABLE_COPY(ZBluetoothDeviceDiscoveryAgent)
};

Z_DECLARE_METATYPE(ZBluetoothDeviceDiscoveryAgent::Error)
Z_DECLARE_METATYPE(ZBluetoothDeviceDiscoveryAgent::InquiryType)

#endif // ZBLUETOOTHDEVICEDISCOVERYAGENT_H
