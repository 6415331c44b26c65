#ifndef ZNETWORKINTERFACE_P_H
#define ZNETWORKINTERFACE_P_H

#include "corelib/text/zstring.h"
#include "network/kernel/znetworkinterface.h"

// A netmask with its prefix length; both unknown (null, -1) unless they agree.
class ZNetmaskAddress
{
public:
    ZNetmaskAddress() : length(-1) {}

    void setAddress(const ZHostAddress &mask);
    void setPrefixLength(ZAbstractSocketEnums::NetworkLayerProtocol protocol, int prefixLength);

    ZHostAddress address;
    int length;
};

class ZNetworkAddressEntryPrivate
{
public:
    ZHostAddress address;
    ZNetmaskAddress netmask;
    ZHostAddress broadcast;
};

class ZNetworkInterfacePrivate : public ZSharedData
{
public:
    ZNetworkInterfacePrivate() : index(0) {}

    int index;
    ZNetworkInterface::InterfaceFlags flags;
    ZString name;
    ZString displayName;
    ZString hardwareAddress;
    ZList<ZNetworkAddressEntry> addressEntries;
};

// Answers look-ups by name and index from a fresh scan each time.
class ZNetworkInterfaceManager
{
public:
    ZExplicitlySharedDataPointer<ZNetworkInterfacePrivate> interfaceFromName(const ZString &name);
    ZExplicitlySharedDataPointer<ZNetworkInterfacePrivate> interfaceFromIndex(int index);
    ZList<ZExplicitlySharedDataPointer<ZNetworkInterfacePrivate>> allInterfaces();

    static ZNetworkInterface wrap(const ZExplicitlySharedDataPointer<ZNetworkInterfacePrivate> &d);

    // Returned when a look-up finds nothing.
    ZExplicitlySharedDataPointer<ZNetworkInterfacePrivate> empty;

private:
    // The platform back-end: newly allocated records in the platform's order.
    static ZList<ZNetworkInterfacePrivate *> scan();
};

#endif // ZNETWORKINTERFACE_P_H
