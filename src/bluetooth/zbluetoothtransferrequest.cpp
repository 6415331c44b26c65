#include "bluetooth/zbluetoothtransferrequest.h"

#include "corelib/tools/zmap.h"

class ZBluetoothTransferRequestPrivate
{
public:
    ZBluetoothAddress address;
    ZMap<int, ZVariant> parameters;
};

ZBluetoothTransferRequest::ZBluetoothTransferRequest(const ZBluetoothAddress &address)
    : d_ptr(new ZBluetoothTransferRequestPrivate)
{
    d_ptr->address = address;
}

ZBluetoothTransferRequest::ZBluetoothTransferRequest(const ZBluetoothTransferRequest &other)
    : d_ptr(new ZBluetoothTransferRequestPrivate)
{
    *this = other;
}

ZBluetoothTransferRequest::~ZBluetoothTransferRequest()
{
    delete d_ptr;
}

ZBluetoothTransferRequest &ZBluetoothTransferRequest::operator=(const ZBluetoothTransferRequest &other)
{
    d_ptr->address = other.d_ptr->address;
    d_ptr->parameters = other.d_ptr->parameters;
    return *this;
}

ZVariant ZBluetoothTransferRequest::attribute(Attribute code, const ZVariant &defaultValue) const
{
    return d_ptr->parameters.value(int(code), defaultValue);
}

void ZBluetoothTransferRequest::setAttribute(Attribute code, const ZVariant &value)
{
    d_ptr->parameters.insert(int(code), value);
}

ZBluetoothAddress ZBluetoothTransferRequest::address() const
{
    return d_ptr->address;
}

bool ZBluetoothTransferRequest::operator==(const ZBluetoothTransferRequest &other) const
{
    if (d_ptr->address != other.d_ptr->address)
        return false;
    const ZMap<int, ZVariant> &a = d_ptr->parameters;
    const ZMap<int, ZVariant> &b = other.d_ptr->parameters;
    if (a.size() != b.size())
        return false;
    for (auto i = a.constBegin(), j = b.constBegin(); i != a.constEnd(); ++i, ++j) {
        if (i.key() != j.key() || !(i.value() == j.value()))
            return false;
    }
    return true;
}
