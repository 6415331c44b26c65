#ifndef ZNETWORKINTERFACE_H
#define ZNETWORKINTERFACE_H

#include "corelib/global/zflags.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zshareddata.h"
#include "network/kernel/zhostaddress.h"

class ZNetworkAddressEntryPrivate;
class ZNetworkInterfacePrivate;

// One address of an interface with its netmask and broadcast address.
class Z_NETWORK_EXPORT ZNetworkAddressEntry
{
public:
    ZNetworkAddressEntry();
    ZNetworkAddressEntry(const ZNetworkAddressEntry &other);
    ZNetworkAddressEntry &operator=(const ZNetworkAddressEntry &other);
    ~ZNetworkAddressEntry();
    void swap(ZNetworkAddressEntry &other) noexcept
    {
        ZNetworkAddressEntryPrivate *t = d;
        d = other.d;
        other.d = t;
    }

    bool operator==(const ZNetworkAddressEntry &other) const;
    inline bool operator!=(const ZNetworkAddressEntry &other) const { return !(*this == other); }

    ZHostAddress ip() const;
    void setIp(const ZHostAddress &newIp);

    // A mask of another protocol than ip(), or one whose bits are not contiguous, leaves
    // the netmask null with prefix length -1.
    ZHostAddress netmask() const;
    void setNetmask(const ZHostAddress &newNetmask);
    int prefixLength() const;
    void setPrefixLength(int length);

    ZHostAddress broadcast() const;
    void setBroadcast(const ZHostAddress &newBroadcast);

private:
    ZNetworkAddressEntryPrivate *d;
};

Z_DECLARE_TYPEINFO(ZNetworkAddressEntry, Z_RELOCATABLE_TYPE);

// One network interface of the machine, as the last scan saw it. Copies share it.
class Z_NETWORK_EXPORT ZNetworkInterface
{
public:
    enum InterfaceFlag {
        IsUp = 0x1,
        IsRunning = 0x2,
        CanBroadcast = 0x4,
        IsLoopBack = 0x8,
        IsPointToPoint = 0x10,
        CanMulticast = 0x20
    };
    Z_DECLARE_FLAGS(InterfaceFlags, InterfaceFlag)

    ZNetworkInterface();
    ZNetworkInterface(const ZNetworkInterface &other);
    ZNetworkInterface &operator=(const ZNetworkInterface &other);
    ~ZNetworkInterface();
    void swap(ZNetworkInterface &other) noexcept { d.swap(other.d); }

    bool isValid() const;

    int index() const;
    ZString name() const;
    ZString humanReadableName() const;
    InterfaceFlags flags() const;
    ZString hardwareAddress() const;
    ZList<ZNetworkAddressEntry> addressEntries() const;

    // Each of these scans the machine again; take one allInterfaces() for several answers.
    static ZNetworkInterface interfaceFromName(const ZString &name);
    static ZNetworkInterface interfaceFromIndex(int index);
    static ZList<ZNetworkInterface> allInterfaces();
    static ZList<ZHostAddress> allAddresses();

private:
    friend class ZNetworkInterfaceManager;
    ZExplicitlySharedDataPointer<ZNetworkInterfacePrivate> d;
};

Z_DECLARE_OPERATORS_FOR_FLAGS(ZNetworkInterface::InterfaceFlags)
Z_DECLARE_TYPEINFO(ZNetworkInterface, Z_RELOCATABLE_TYPE);

Z_NETWORK_EXPORT ZDebug operator<<(ZDebug debug, const ZNetworkInterface &networkInterface);

#endif // ZNETWORKINTERFACE_H
