#include "bluetooth/zbluetoothhostinfo.h"

class ZBluetoothHostInfoPrivate
{
public:
    ZBluetoothAddress address;
    ZString name;
};

ZBluetoothHostInfo::ZBluetoothHostInfo() : d_ptr(new ZBluetoothHostInfoPrivate) {}

ZBluetoothHostInfo::ZBluetoothHostInfo(const ZBluetoothHostInfo &other)
    : d_ptr(new ZBluetoothHostInfoPrivate(*other.d_ptr))
{
}

ZBluetoothHostInfo::~ZBluetoothHostInfo()
{
    delete d_ptr;
}

ZBluetoothHostInfo &ZBluetoothHostInfo::operator=(const ZBluetoothHostInfo &other)
{
    *d_ptr = *other.d_ptr;
    return *this;
}

ZBluetoothAddress ZBluetoothHostInfo::address() const { return d_ptr->address; }
void ZBluetoothHostInfo::setAddress(const ZBluetoothAddress &address) { d_ptr->address = address; }
ZString ZBluetoothHostInfo::name() const { return d_ptr->name; }
void ZBluetoothHostInfo::setName(const ZString &name) { d_ptr->name = name; }
