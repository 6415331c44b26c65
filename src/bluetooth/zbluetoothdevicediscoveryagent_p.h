#ifndef ZBLUETOOTHDEVICEDISCOVERYAGENT_P_H
#define ZBLUETOOTHDEVICEDISCOVERYAGENT_P_H

#include "bluetooth/zbluetoothdevicediscoveryagent.h"
#include "corelib/kernel/zobject_p.h"

class ZBluetoothDeviceDiscoveryAgentPrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZBluetoothDeviceDiscoveryAgent)
public:
    // The adapter is checked by the front end and not kept.
    explicit ZBluetoothDeviceDiscoveryAgentPrivate(const ZBluetoothAddress &deviceAdapter);

    // The platform seam.
    void start();
    void stop();
    bool isActive() const;

    ZList<ZBluetoothDeviceInfo> discoveredDevices;
    ZBluetoothDeviceDiscoveryAgent::InquiryType inquiryType = ZBluetoothDeviceDiscoveryAgent::GeneralUnlimitedInquiry;
    ZBluetoothDeviceDiscoveryAgent::Error lastError = ZBluetoothDeviceDiscoveryAgent::NoError;
    ZString errorString;
};

#endif // ZBLUETOOTHDEVICEDISCOVERYAGENT_P_H
