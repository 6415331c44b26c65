#include "bluetooth/zbluetoothdevicediscoveryagent.h"

#include "bluetooth/zbluetoothdevicediscoveryagent_p.h"
#include "bluetooth/zbluetoothlocaldevice.h"
#include "corelib/kernel/zcoreapplication.h"

ZBluetoothDeviceDiscoveryAgentPrivate::ZBluetoothDeviceDiscoveryAgentPrivate(const ZBluetoothAddress &)
{
}

// This platform has no radio: every search fails inside the caller's start(). Nothing
// of the agent is touched after the emission, as a receiver may delete the agent.
void ZBluetoothDeviceDiscoveryAgentPrivate::start()
{
    Z_Z(ZBluetoothDeviceDiscoveryAgent);
    lastError = ZBluetoothDeviceDiscoveryAgent::DeviceUnavailableError;
    errorString = ZBluetoothDeviceDiscoveryAgent::tr("No Bluetooth device available");
    z->error(ZBluetoothDeviceDiscoveryAgent::DeviceUnavailableError);
}

void ZBluetoothDeviceDiscoveryAgentPrivate::stop() {}

bool ZBluetoothDeviceDiscoveryAgentPrivate::isActive() const
{
    return false;
}

ZBluetoothDeviceDiscoveryAgent::ZBluetoothDeviceDiscoveryAgent(ZObject *parent)
    : ZObject(*new ZBluetoothDeviceDiscoveryAgentPrivate(ZBluetoothAddress()), parent)
{
}

ZBluetoothDeviceDiscoveryAgent::ZBluetoothDeviceDiscoveryAgent(const ZBluetoothAddress &deviceAdapter,
                                                               ZObject *parent)
    : ZObject(*new ZBluetoothDeviceDiscoveryAgentPrivate(deviceAdapter), parent)
{
    if (deviceAdapter.isNull())
        return;
    const ZList<ZBluetoothHostInfo> adapters = ZBluetoothLocalDevice::allDevices();
    for (const ZBluetoothHostInfo &adapter : adapters) {
        if (adapter.address() == deviceAdapter)
            return;
    }
    Z_D(ZBluetoothDeviceDiscoveryAgent);
    d->lastError = InvalidAdapterError;
    d->errorString = tr("Invalid Bluetooth adapter address");
}

ZBluetoothDeviceDiscoveryAgent::~ZBluetoothDeviceDiscoveryAgent() = default;

ZBluetoothDeviceDiscoveryAgent::InquiryType ZBluetoothDeviceDiscoveryAgent::inquiryType() const
{
    return d_func()->inquiryType;
}

void ZBluetoothDeviceDiscoveryAgent::setInquiryType(ZBluetoothDeviceDiscoveryAgent::InquiryType type)
{
    d_func()->inquiryType = type;
}

bool ZBluetoothDeviceDiscoveryAgent::isActive() const
{
    return d_func()->isActive();
}

ZBluetoothDeviceDiscoveryAgent::Error ZBluetoothDeviceDiscoveryAgent::error() const
{
    return d_func()->lastError;
}

ZString ZBluetoothDeviceDiscoveryAgent::errorString() const
{
    return d_func()->errorString;
}

ZList<ZBluetoothDeviceInfo> ZBluetoothDeviceDiscoveryAgent::discoveredDevices() const
{
    return d_func()->discoveredDevices;
}

// Neither start() nor stop() clears the list or the error first.
void ZBluetoothDeviceDiscoveryAgent::start()
{
    Z_D(ZBluetoothDeviceDiscoveryAgent);
    if (d->isActive() || d->lastError == InvalidAdapterError)
        return;
    d->start();
}

void ZBluetoothDeviceDiscoveryAgent::stop()
{
    Z_D(ZBluetoothDeviceDiscoveryAgent);
    if (d->isActive() && d->lastError != InvalidAdapterError)
        d->stop();
}

ZString ZBluetoothDeviceDiscoveryAgent::tr(const char *sourceText, const char *disambiguation, int n)
{
    return ZCoreApplication::translate("ZBluetoothDeviceDiscoveryAgent", sourceText, disambiguation, n);
}

ZString ZBluetoothDeviceDiscoveryAgent::trUtf8(const char *sourceText, const char *disambiguation, int n)
{
    return tr(sourceText, disambiguation, n);
}
