#include "bluetooth/zbluetoothlocaldevice.h"
#include "corelib/kernel/zmetaobject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Counts every signal of a local device.
int watchAll(ZBluetoothLocalDevice *device, int *count)
{
    using D = ZBluetoothLocalDevice;
    auto bump = [count] { ++*count; };
    ZObject::connect(device, &D::hostModeStateChanged, bump);
    ZObject::connect(device, &D::deviceConnected, bump);
    ZObject::connect(device, &D::deviceDisconnected, bump);
    ZObject::connect(device, &D::pairingFinished, bump);
    ZObject::connect(device, &D::pairingDisplayPinCode, bump);
    ZObject::connect(device, &D::pairingDisplayConfirmation, bump);
    ZObject::connect(device, static_cast<void (D::*)(D::Error)>(&D::error), bump);
    return 7;
}

} // namespace

TEST(ZBluetoothLocalDevice, WithoutBackEndEverythingIsEmptyAndSilent)
{
    std::vector<std::unique_ptr<ZBluetoothLocalDevice>> devices;
    devices.emplace_back(new ZBluetoothLocalDevice);
    devices.emplace_back(new ZBluetoothLocalDevice(ZBluetoothAddress(0x001122334455ull)));
    for (const auto &device : devices) {
        int signals = 0;
        ASSERT_EQ(watchAll(device.get(), &signals), 7);
        EXPECT_FALSE(device->isValid());
        EXPECT_TRUE(device->name().isNull());
        EXPECT_TRUE(device->address().isNull());
        EXPECT_EQ(device->hostMode(), ZBluetoothLocalDevice::HostPoweredOff);
        EXPECT_TRUE(device->connectedDevices().isEmpty());
        EXPECT_EQ(device->pairingStatus(ZBluetoothAddress(0x42)), ZBluetoothLocalDevice::Unpaired);

        device->setHostMode(ZBluetoothLocalDevice::HostDiscoverable);
        device->powerOn();
        device->requestPairing(ZBluetoothAddress(0x42), ZBluetoothLocalDevice::Paired);
        device->pairingConfirmation(true);
        EXPECT_EQ(device->hostMode(), ZBluetoothLocalDevice::HostPoweredOff);
        EXPECT_EQ(device->pairingStatus(ZBluetoothAddress(0x42)), ZBluetoothLocalDevice::Unpaired);
        EXPECT_EQ(signals, 0);
    }
    EXPECT_TRUE(ZBluetoothLocalDevice::allDevices().isEmpty());
}

TEST(ZBluetoothLocalDevice, MetaObjectPublishesEnumerationsAndSignals)
{
    // Registered at load: nothing in this test constructs a device before asking.
    for (const char *name : {"ZBluetoothLocalDevice::HostMode", "ZBluetoothLocalDevice::Pairing",
                             "ZBluetoothLocalDevice::Error", "ZBluetoothAddress"})
        EXPECT_GT(ZMetaType::type(name), 0) << name;
    EXPECT_EQ(ZMetaType::type("ZBluetoothLocalDevice::HostMode"),
              zTypeIdOf<ZBluetoothLocalDevice::HostMode>());

    const ZMetaObject &mo = ZBluetoothLocalDevice::staticMetaObject;
    const int e = mo.enumeratorOffset();
    ASSERT_EQ(mo.enumeratorCount() - e, 3);
    EXPECT_STREQ(mo.enumerator(e).name(), "Pairing");
    EXPECT_STREQ(mo.enumerator(e + 1).name(), "HostMode");
    EXPECT_STREQ(mo.enumerator(e + 2).name(), "Error");
    EXPECT_EQ(mo.enumerator(mo.indexOfEnumerator("Error")).keyToValue("UnknownError"), 100);
    EXPECT_EQ(mo.enumerator(mo.indexOfEnumerator("HostMode")).keyToValue("HostDiscoverableLimitedInquiry"), 3);

    const std::vector<std::string> expected = {
        "hostModeStateChanged(ZBluetoothLocalDevice::HostMode)",
        "deviceConnected(ZBluetoothAddress)",
        "deviceDisconnected(ZBluetoothAddress)",
        "pairingFinished(ZBluetoothAddress,ZBluetoothLocalDevice::Pairing)",
        "pairingDisplayPinCode(ZBluetoothAddress,ZString)",
        "pairingDisplayConfirmation(ZBluetoothAddress,ZString)",
        "error(ZBluetoothLocalDevice::Error)",
        "pairingConfirmation(bool)",
    };
    std::vector<std::string> seen;
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i)
        seen.push_back(mo.method(i).methodSignature().constData());
    EXPECT_EQ(seen, expected);
}
