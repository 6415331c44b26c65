#include "bluetooth/zbluetoothservicediscoveryagent.h"

#include "bluetooth/zbluetoothlocaldevice.h"
#include "bluetooth/zbluetoothservicediscoveryagent_p.h"
#include "corelib/kernel/zcoreapplication.h"

ZBluetoothServiceDiscoveryAgent::ZBluetoothServiceDiscoveryAgent(ZObject *parent)
    : ZObject(*new ZBluetoothServiceDiscoveryAgentPrivate, parent)
{
}

ZBluetoothServiceDiscoveryAgent::ZBluetoothServiceDiscoveryAgent(const ZBluetoothAddress &deviceAdapter,
                                                                 ZObject *parent)
    : ZObject(*new ZBluetoothServiceDiscoveryAgentPrivate, parent)
{
    if (deviceAdapter.isNull())
        return;
    const ZList<ZBluetoothHostInfo> adapters = ZBluetoothLocalDevice::allDevices();
    for (const ZBluetoothHostInfo &adapter : adapters) {
        if (adapter.address() == deviceAdapter)
            return;
    }
    Z_D(ZBluetoothServiceDiscoveryAgent);
    d->lastError = InvalidAdapterError;
    d->errorString = tr("Invalid Bluetooth adapter address");
}

// A device agent still alive is a child and goes with the agent.
ZBluetoothServiceDiscoveryAgent::~ZBluetoothServiceDiscoveryAgent() = default;

ZList<ZBluetoothServiceInfo> ZBluetoothServiceDiscoveryAgent::discoveredServices() const
{
    return d_func()->discoveredServices;
}

void ZBluetoothServiceDiscoveryAgent::setUuidFilter(const ZList<ZBluetoothUuid> &uuids)
{
    d_func()->uuidFilter = uuids;
}

void ZBluetoothServiceDiscoveryAgent::setUuidFilter(const ZBluetoothUuid &uuid)
{
    Z_D(ZBluetoothServiceDiscoveryAgent);
    d->uuidFilter.clear();
    d->uuidFilter.append(uuid);
}

ZList<ZBluetoothUuid> ZBluetoothServiceDiscoveryAgent::uuidFilter() const
{
    return d_func()->uuidFilter;
}

bool ZBluetoothServiceDiscoveryAgent::setRemoteAddress(const ZBluetoothAddress &address)
{
    if (isActive())
        return false;
    Z_D(ZBluetoothServiceDiscoveryAgent);
    if (!address.isNull())
        d->remoteAddressSet = true;
    d->remoteAddress = address;
    return true;
}

ZBluetoothAddress ZBluetoothServiceDiscoveryAgent::remoteAddress() const
{
    Z_D(const ZBluetoothServiceDiscoveryAgent);
    return d->remoteAddressSet ? d->remoteAddress : ZBluetoothAddress();
}

bool ZBluetoothServiceDiscoveryAgent::isActive() const
{
    return d_func()->phase != ZBluetoothServiceDiscoveryAgentPrivate::Idle;
}

ZBluetoothServiceDiscoveryAgent::Error ZBluetoothServiceDiscoveryAgent::error() const
{
    return d_func()->lastError;
}

ZString ZBluetoothServiceDiscoveryAgent::errorString() const
{
    return d_func()->errorString;
}

// The error of an earlier run stays until a new one replaces it.
void ZBluetoothServiceDiscoveryAgent::start(ZBluetoothServiceDiscoveryAgent::DiscoveryMode mode)
{
    Z_D(ZBluetoothServiceDiscoveryAgent);
    if (d->phase != ZBluetoothServiceDiscoveryAgentPrivate::Idle || d->lastError == InvalidAdapterError)
        return;
    d->mode = mode;
    if (d->remoteAddress.isNull()) {
        d->startDeviceSearch();
    } else {
        d->discoveredDevices.append(ZBluetoothDeviceInfo(d->remoteAddress, ZString(), 0));
        d->startServiceSearch();
    }
}

void ZBluetoothServiceDiscoveryAgent::stop()
{
    Z_D(ZBluetoothServiceDiscoveryAgent);
    if (d->lastError == InvalidAdapterError || !isActive())
        return;
    switch (d->phase) {
    case ZBluetoothServiceDiscoveryAgentPrivate::FindingDevices:
        d->stopDeviceSearch();
        break;
    case ZBluetoothServiceDiscoveryAgentPrivate::FindingServices:
        d->stopServiceSearch();
        break;
    default:
        break;
    }
    d->discoveredDevices.clear();
}

void ZBluetoothServiceDiscoveryAgent::clear()
{
    if (isActive())
        return;
    Z_D(ZBluetoothServiceDiscoveryAgent);
    d->discoveredDevices.clear();
    d->discoveredServices.clear();
    d->uuidFilter.clear();
}

void ZBluetoothServiceDiscoveryAgentPrivate::startDeviceSearch()
{
    Z_Z(ZBluetoothServiceDiscoveryAgent);
    if (!deviceAgent) {
        deviceAgent = new ZBluetoothDeviceDiscoveryAgent(z);
        ZObject::connect(deviceAgent, SIGNAL(finished()), z, SLOT(_z_deviceDiscoveryFinished()));
        ZObject::connect(deviceAgent, SIGNAL(deviceDiscovered(ZBluetoothDeviceInfo)), z,
                         SLOT(_z_deviceDiscovered(ZBluetoothDeviceInfo)));
        ZObject::connect(deviceAgent, SIGNAL(error(ZBluetoothDeviceDiscoveryAgent::Error)), z,
                         SLOT(_z_deviceDiscoveryError(ZBluetoothDeviceDiscoveryAgent::Error)));
    }
    phase = FindingDevices;
    // On this platform the whole device phase, failure included, runs inside this call.
    deviceAgent->start();
}

void ZBluetoothServiceDiscoveryAgentPrivate::stopDeviceSearch()
{
    Z_Z(ZBluetoothServiceDiscoveryAgent);
    deviceAgent->stop();
    delete deviceAgent;
    deviceAgent = nullptr;
    phase = Idle;
    z->canceled();
}

void ZBluetoothServiceDiscoveryAgentPrivate::startServiceSearch()
{
    Z_Z(ZBluetoothServiceDiscoveryAgent);
    if (discoveredDevices.isEmpty()) {
        phase = Idle;
        z->finished();
        return;
    }
    phase = FindingServices;
    startPlatformLookup(discoveredDevices.at(0).address());
}

void ZBluetoothServiceDiscoveryAgentPrivate::stopServiceSearch()
{
    stopPlatformLookup();
    phase = Idle;
}

void ZBluetoothServiceDiscoveryAgentPrivate::startPlatformLookup(const ZBluetoothAddress &) {}
void ZBluetoothServiceDiscoveryAgentPrivate::stopPlatformLookup() {}

// One entry per address, the latest report first.
void ZBluetoothServiceDiscoveryAgent::_z_deviceDiscovered(const ZBluetoothDeviceInfo &info)
{
    Z_D(ZBluetoothServiceDiscoveryAgent);
    for (int i = 0; i < d->discoveredDevices.count(); ++i) {
        if (d->discoveredDevices.at(i).address() == info.address())
            d->discoveredDevices.removeAt(i);
    }
    d->discoveredDevices.prepend(info);
}

void ZBluetoothServiceDiscoveryAgent::_z_deviceDiscoveryFinished()
{
    Z_D(ZBluetoothServiceDiscoveryAgent);
    if (d->deviceAgent->error() != ZBluetoothDeviceDiscoveryAgent::NoError) {
        d->lastError = Error(d->deviceAgent->error());
        d->errorString = d->deviceAgent->errorString();
        d->phase = ZBluetoothServiceDiscoveryAgentPrivate::Idle;
        error(d->lastError);
        finished();
        return;
    }
    delete d->deviceAgent;
    d->deviceAgent = nullptr;
    d->startServiceSearch();
}

void ZBluetoothServiceDiscoveryAgent::_z_deviceDiscoveryError(ZBluetoothDeviceDiscoveryAgent::Error newError)
{
    Z_D(ZBluetoothServiceDiscoveryAgent);
    d->lastError = Error(newError);
    d->errorString = d->deviceAgent->errorString();
    d->deviceAgent->stop();
    delete d->deviceAgent;
    d->deviceAgent = nullptr;
    d->phase = ZBluetoothServiceDiscoveryAgentPrivate::Idle;
    error(d->lastError);
    finished();
}

void ZBluetoothServiceDiscoveryAgent::_z_serviceDiscoveryFinished()
{
    Z_D(ZBluetoothServiceDiscoveryAgent);
    if (!d->discoveredDevices.isEmpty())
        d->discoveredDevices.removeFirst();
    d->startServiceSearch();
}

ZString ZBluetoothServiceDiscoveryAgent::tr(const char *sourceText, const char *disambiguation, int n)
{
    return ZCoreApplication::translate("ZBluetoothServiceDiscoveryAgent", sourceText, disambiguation, n);
}

ZString ZBluetoothServiceDiscoveryAgent::trUtf8(const char *sourceText, const char *disambiguation, int n)
{
    return tr(sourceText, disambiguation, n);
}
