#ifndef ZHOSTADDRESS_H
#define ZHOSTADDRESS_H

#include "corelib/global/ztypeinfo.h"
#include "network/kernel/znetworkglobal.h"
#include "network/socket/zabstractsocketenums.h"

#include <utility>

class ZDataStream;
class ZDebug;
class ZHostAddressPrivate;
class ZString;
struct sockaddr;

// 16 bytes of an IPv6 address, most significant first.
class Z_NETWORK_EXPORT ZIPv6Address
{
public:
    inline zuint8 &operator[](int index) { return c[index]; }
    inline zuint8 operator[](int index) const { return c[index]; }
    zuint8 c[16];
};

class Z_NETWORK_EXPORT ZHostAddress
{
public:
    enum SpecialAddress {
        NullAddress,
        BroadcastAddress,
        LoopbackIPv4,
        LoopbackIPv6,
        AnyAddress,
        AnyIPv6Address,
        AnyIPv4Address
    };

    ZHostAddress();
    explicit ZHostAddress(zuint32 ip4Address);
    explicit ZHostAddress(const zuint8 *ip6Address);
    explicit ZHostAddress(const ZIPv6Address &ip6Address);
    // Keeps the text; it is parsed on the first query.
    explicit ZHostAddress(const ZString &address);
    // Socket-address records are not read on this platform: the address stays null.
    explicit ZHostAddress(const sockaddr *sockaddr);
    ZHostAddress(SpecialAddress address);
    ZHostAddress(const ZHostAddress &copy);
    ~ZHostAddress();

    ZHostAddress &operator=(const ZHostAddress &other);
    ZHostAddress &operator=(const ZString &address);

    void setAddress(zuint32 ip4Address);
    void setAddress(const zuint8 *ip6Address);
    void setAddress(const ZIPv6Address &ip6Address);
    bool setAddress(const ZString &address);
    void setAddress(const sockaddr *sockaddr);

    ZAbstractSocketEnums::NetworkLayerProtocol protocol() const;
    zuint32 toIPv4Address() const;
    ZIPv6Address toIPv6Address() const;

    ZString toString() const;

    ZString scopeId() const;
    void setScopeId(const ZString &id);

    bool operator==(const ZHostAddress &address) const;
    bool operator==(SpecialAddress address) const;
    inline bool operator!=(const ZHostAddress &address) const { return !operator==(address); }
    inline bool operator!=(SpecialAddress address) const { return !operator==(address); }
    bool isNull() const;
    void clear();

    bool isInSubnet(const ZHostAddress &subnet, int netmask) const;
    bool isInSubnet(const std::pair<ZHostAddress, int> &subnet) const;

    bool isLoopback() const;

    // (null address, -1) when the text is not a subnet.
    static std::pair<ZHostAddress, int> parseSubnet(const ZString &subnet);

private:
    friend class ZHostAddressPrivate;
    ZHostAddressPrivate *d;
};

Z_DECLARE_TYPEINFO(ZHostAddress, Z_RELOCATABLE_TYPE);

inline bool operator==(ZHostAddress::SpecialAddress address1, const ZHostAddress &address2)
{ return address2 == address1; }

Z_NETWORK_EXPORT uint zHash(const ZHostAddress &key, uint seed = 0);

Z_NETWORK_EXPORT ZDebug operator<<(ZDebug debug, const ZHostAddress &address);
Z_NETWORK_EXPORT ZDataStream &operator<<(ZDataStream &out, const ZHostAddress &address);
Z_NETWORK_EXPORT ZDataStream &operator>>(ZDataStream &in, ZHostAddress &address);

#endif // ZHOSTADDRESS_H
