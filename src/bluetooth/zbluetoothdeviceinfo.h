#ifndef ZBLUETOOTHDEVICEINFO_H
#define ZBLUETOOTHDEVICEINFO_H

// The record of one remote device as discovery reports it.

#include "bluetooth/zbluetoothaddress.h"
#include "bluetooth/zbluetoothuuid.h"
#include "corelib/global/zflags.h"
#include "corelib/tools/zlist.h"

class ZBluetoothDeviceInfoPrivate;

class Z_BLUETOOTH_EXPORT ZBluetoothDeviceInfo
{
public:
    // Bits 8 to 12 of the class-of-device word.
    enum MajorDeviceClass {
        MiscellaneousDevice = 0,
        ComputerDevice = 1,
        PhoneDevice = 2,
        LANAccessDevice = 3,
        AudioVideoDevice = 4,
        PeripheralDevice = 5,
        ImagingDevice = 6,
        WearableDevice = 7,
        ToyDevice = 8,
        HealthDevice = 9,
        UncategorizedDevice = 31
    };

    // Bits 13 to 23 of the class-of-device word, shifted down to bit 0.
    enum ServiceClass {
        NoService = 0x0000,
        PositioningService = 0x0001,
        NetworkingService = 0x0008,
        RenderingService = 0x0010,
        CapturingService = 0x0020,
        ObjectTransferService = 0x0040,
        AudioService = 0x0080,
        TelephonyService = 0x0100,
        InformationService = 0x0200,
        AllServices = 0x07ff
    };
    Z_DECLARE_FLAGS(ServiceClasses, ServiceClass)

    // 2 means that no list is known, as in every new record.
    enum DataCompleteness {
        DataComplete = 0,
        DataIncomplete = 1,
        DataUnavailable = 2
    };

    ZBluetoothDeviceInfo();
    ZBluetoothDeviceInfo(const ZBluetoothAddress &address, const ZString &name, zuint32 classOfDevice);
    ZBluetoothDeviceInfo(const ZBluetoothDeviceInfo &other);
    ~ZBluetoothDeviceInfo();
    ZBluetoothDeviceInfo &operator=(const ZBluetoothDeviceInfo &other);

    // The signal strength is not compared.
    bool operator==(const ZBluetoothDeviceInfo &other) const;
    bool operator!=(const ZBluetoothDeviceInfo &other) const { return !operator==(other); }

    bool isValid() const;
    bool isCached() const;
    void setCached(bool cached);

    ZBluetoothAddress address() const;
    ZString name() const;

    ServiceClasses serviceClasses() const;
    MajorDeviceClass majorDeviceClass() const;
    zuint8 minorDeviceClass() const;

    zint16 rssi() const;
    void setRssi(zint16 signal);

    void setServiceUuids(const ZList<ZBluetoothUuid> &uuids, DataCompleteness completeness);
    ZList<ZBluetoothUuid> serviceUuids(DataCompleteness *completeness = nullptr) const;
    DataCompleteness serviceUuidsCompleteness() const;

private:
    ZBluetoothDeviceInfoPrivate *d_ptr;
};

Z_DECLARE_OPERATORS_FOR_FLAGS(ZBluetoothDeviceInfo::ServiceClasses)
Z_DECLARE_METATYPE(ZBluetoothDeviceInfo)

#endif // ZBLUETOOTHDEVICEINFO_H
