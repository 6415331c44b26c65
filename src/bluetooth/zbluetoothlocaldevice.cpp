#include "bluetooth/zbluetoothlocaldevice.h"

#include "bluetooth/zbluetoothlocaldevice_p.h"
#include "corelib/kernel/zcoreapplication.h"

// Known by name from load, before any local device exists.
static const int localDeviceMetaTypeIds[] = {
    zTypeIdOf<ZBluetoothLocalDevice::HostMode>(),
    zTypeIdOf<ZBluetoothLocalDevice::Pairing>(),
    zTypeIdOf<ZBluetoothLocalDevice::Error>(),
    zTypeIdOf<ZBluetoothAddress>(),
};

ZBluetoothLocalDevice::ZBluetoothLocalDevice(ZObject *parent) : ZObject(parent), d_backend(nullptr)
{
    (void)localDeviceMetaTypeIds;
}

ZBluetoothLocalDevice::ZBluetoothLocalDevice(const ZBluetoothAddress &, ZObject *parent)
    : ZObject(parent), d_backend(nullptr)
{
}

ZBluetoothLocalDevice::~ZBluetoothLocalDevice()
{
    delete d_backend;
}

bool ZBluetoothLocalDevice::isValid() const
{
    return d_backend && d_backend->isValid();
}

void ZBluetoothLocalDevice::requestPairing(const ZBluetoothAddress &, Pairing) {}

ZBluetoothLocalDevice::Pairing ZBluetoothLocalDevice::pairingStatus(const ZBluetoothAddress &) const
{
    return Unpaired;
}

void ZBluetoothLocalDevice::setHostMode(ZBluetoothLocalDevice::HostMode) {}

ZBluetoothLocalDevice::HostMode ZBluetoothLocalDevice::hostMode() const
{
    return HostPoweredOff;
}

ZList<ZBluetoothAddress> ZBluetoothLocalDevice::connectedDevices() const
{
    return ZList<ZBluetoothAddress>();
}

void ZBluetoothLocalDevice::powerOn() {}

ZString ZBluetoothLocalDevice::name() const
{
    return ZString();
}

ZBluetoothAddress ZBluetoothLocalDevice::address() const
{
    return ZBluetoothAddress();
}

ZList<ZBluetoothHostInfo> ZBluetoothLocalDevice::allDevices()
{
    return ZList<ZBluetoothHostInfo>();
}

void ZBluetoothLocalDevice::pairingConfirmation(bool) {}

ZString ZBluetoothLocalDevice::tr(const char *sourceText, const char *disambiguation, int n)
{
    return ZCoreApplication::translate("ZBluetoothLocalDevice", sourceText, disambiguation, n);
}

ZString ZBluetoothLocalDevice::trUtf8(const char *sourceText, const char *disambiguation, int n)
{
    return tr(sourceText, disambiguation, n);
}
