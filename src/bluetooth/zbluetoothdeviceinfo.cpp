#include "bluetooth/zbluetoothdeviceinfo.h"

class ZBluetoothDeviceInfoPrivate
{
public:
    bool valid = false;
    bool cached = false;
    ZBluetoothAddress address;
    ZString name;
    zint16 rssi = 1;
    ZBluetoothDeviceInfo::ServiceClasses serviceClasses;
    ZBluetoothDeviceInfo::MajorDeviceClass majorDeviceClass = ZBluetoothDeviceInfo::MiscellaneousDevice;
    zuint8 minorDeviceClass = 0;
    ZBluetoothDeviceInfo::DataCompleteness serviceUuidsCompleteness = ZBluetoothDeviceInfo::DataUnavailable;
    ZList<ZBluetoothUuid> serviceUuids;
};

ZBluetoothDeviceInfo::ZBluetoothDeviceInfo() : d_ptr(new ZBluetoothDeviceInfoPrivate) {}

ZBluetoothDeviceInfo::ZBluetoothDeviceInfo(const ZBluetoothAddress &address, const ZString &name,
                                           zuint32 classOfDevice)
    : d_ptr(new ZBluetoothDeviceInfoPrivate)
{
    d_ptr->address = address;
    d_ptr->name = name;
    // Bits 0-1 (format type) and 24-31 carry nothing here.
    d_ptr->minorDeviceClass = zuint8((classOfDevice >> 2) & 0x3f);
    d_ptr->majorDeviceClass = MajorDeviceClass((classOfDevice >> 8) & 0x1f);
    d_ptr->serviceClasses = ServiceClasses(ZFlag(int((classOfDevice >> 13) & 0x7ff)));
    d_ptr->valid = true;
    d_ptr->rssi = 0;
}

ZBluetoothDeviceInfo::ZBluetoothDeviceInfo(const ZBluetoothDeviceInfo &other)
    : d_ptr(new ZBluetoothDeviceInfoPrivate(*other.d_ptr))
{
}

ZBluetoothDeviceInfo::~ZBluetoothDeviceInfo()
{
    delete d_ptr;
}

ZBluetoothDeviceInfo &ZBluetoothDeviceInfo::operator=(const ZBluetoothDeviceInfo &other)
{
    *d_ptr = *other.d_ptr;
    return *this;
}

bool ZBluetoothDeviceInfo::operator==(const ZBluetoothDeviceInfo &other) const
{
    const ZBluetoothDeviceInfoPrivate *a = d_ptr;
    const ZBluetoothDeviceInfoPrivate *b = other.d_ptr;
    if (a->cached != b->cached || a->valid != b->valid
        || a->majorDeviceClass != b->majorDeviceClass || a->minorDeviceClass != b->minorDeviceClass
        || a->serviceClasses != b->serviceClasses || a->name != b->name || a->address != b->address
        || a->serviceUuidsCompleteness != b->serviceUuidsCompleteness
        || a->serviceUuids.size() != b->serviceUuids.size())
        return false;
    for (int i = 0; i < a->serviceUuids.size(); ++i) {
        if (a->serviceUuids.at(i) != b->serviceUuids.at(i))
            return false;
    }
    return true;
}

bool ZBluetoothDeviceInfo::isValid() const { return d_ptr->valid; }
bool ZBluetoothDeviceInfo::isCached() const { return d_ptr->cached; }
void ZBluetoothDeviceInfo::setCached(bool cached) { d_ptr->cached = cached; }
ZBluetoothAddress ZBluetoothDeviceInfo::address() const { return d_ptr->address; }
ZString ZBluetoothDeviceInfo::name() const { return d_ptr->name; }

ZBluetoothDeviceInfo::ServiceClasses ZBluetoothDeviceInfo::serviceClasses() const
{
    return d_ptr->serviceClasses;
}

ZBluetoothDeviceInfo::MajorDeviceClass ZBluetoothDeviceInfo::majorDeviceClass() const
{
    return d_ptr->majorDeviceClass;
}

zuint8 ZBluetoothDeviceInfo::minorDeviceClass() const { return d_ptr->minorDeviceClass; }
zint16 ZBluetoothDeviceInfo::rssi() const { return d_ptr->rssi; }
void ZBluetoothDeviceInfo::setRssi(zint16 signal) { d_ptr->rssi = signal; }

void ZBluetoothDeviceInfo::setServiceUuids(const ZList<ZBluetoothUuid> &uuids,
                                           DataCompleteness completeness)
{
    d_ptr->serviceUuids = uuids;
    d_ptr->serviceUuidsCompleteness = completeness;
}

ZList<ZBluetoothUuid> ZBluetoothDeviceInfo::serviceUuids(DataCompleteness *completeness) const
{
    if (completeness)
        *completeness = d_ptr->serviceUuidsCompleteness;
    return d_ptr->serviceUuids;
}

ZBluetoothDeviceInfo::DataCompleteness ZBluetoothDeviceInfo::serviceUuidsCompleteness() const
{
    return d_ptr->serviceUuidsCompleteness;
}
