#ifndef ZBLUETOOTHSERVICEDISCOVERYAGENT_P_H
#define ZBLUETOOTHSERVICEDISCOVERYAGENT_P_H

#include "bluetooth/zbluetoothservicediscoveryagent.h"
#include "corelib/kernel/zobject_p.h"

// The look-up runs Idle -> FindingDevices -> FindingServices -> Idle; a remote address
// skips the device phase. Every end of a run returns to Idle.
class ZBluetoothServiceDiscoveryAgentPrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZBluetoothServiceDiscoveryAgent)
public:
    enum LookupPhase {
        Idle = 0,
        FindingDevices = 1,
        FindingServices = 2
    };

    void startDeviceSearch();
    void stopDeviceSearch();
    void startServiceSearch();
    void stopServiceSearch();

    // The platform seam; this platform asks no device and never reports.
    void startPlatformLookup(const ZBluetoothAddress &address);
    void stopPlatformLookup();

    ZBluetoothServiceDiscoveryAgent::Error lastError = ZBluetoothServiceDiscoveryAgent::NoError;
    ZString errorString;
    ZBluetoothAddress remoteAddress;
    ZList<ZBluetoothServiceInfo> discoveredServices;
    // Still to be asked; the first entry is the one being asked.
    ZList<ZBluetoothDeviceInfo> discoveredDevices;
    LookupPhase phase = Idle;
    ZList<ZBluetoothUuid> uuidFilter;
    ZBluetoothDeviceDiscoveryAgent *deviceAgent = nullptr;
    ZBluetoothServiceDiscoveryAgent::DiscoveryMode mode = ZBluetoothServiceDiscoveryAgent::QuickDiscovery;
    bool remoteAddressSet = false;
};

#endif // ZBLUETOOTHSERVICEDISCOVERYAGENT_P_H
