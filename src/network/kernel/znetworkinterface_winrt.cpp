// The interface scan over the platform's connectivity service: one record per
// interface, with its real name, index, flags, hardware address and addresses.

#include "network/kernel/znetworkinterface_p.h"

#include "platform/connectivity.h"

typedef ZAbstractSocketEnums P;

static ZNetworkInterface::InterfaceFlags interfaceFlags(unsigned int f)
{
    static const struct { unsigned int platform; ZNetworkInterface::InterfaceFlag flag; } map[] = {
        { zp::InterfaceUp, ZNetworkInterface::IsUp },
        { zp::InterfaceRunning, ZNetworkInterface::IsRunning },
        { zp::InterfaceBroadcast, ZNetworkInterface::CanBroadcast },
        { zp::InterfaceLoopback, ZNetworkInterface::IsLoopBack },
        { zp::InterfacePointToPoint, ZNetworkInterface::IsPointToPoint },
        { zp::InterfaceMulticast, ZNetworkInterface::CanMulticast },
    };
    ZNetworkInterface::InterfaceFlags flags;
    for (const auto &m : map) {
        if (f & m.platform)
            flags |= m.flag;
    }
    return flags;
}

// "AA:BB:CC:DD:EE:FF"; empty for a link without an address.
static ZString hardwareText(const std::vector<unsigned char> &bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    ZString text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i)
            text += ZLatin1Char(':');
        text += ZLatin1Char(digits[bytes[i] >> 4]);
        text += ZLatin1Char(digits[bytes[i] & 0xf]);
    }
    return text;
}

static ZHostAddress hostAddress(int family, const unsigned char *bytes)
{
    if (family == 4)
        return ZHostAddress(zuint32(bytes[0]) << 24 | zuint32(bytes[1]) << 16 | zuint32(bytes[2]) << 8 | bytes[3]);
    if (family == 6)
        return ZHostAddress(static_cast<const zuint8 *>(bytes));
    return ZHostAddress();
}

ZList<ZNetworkInterfacePrivate *> ZNetworkInterfaceManager::scan()
{
    ZList<ZNetworkInterfacePrivate *> result;
    const std::vector<zp::InterfaceInfo> interfaces = zp::networkInterfaces();
    for (const zp::InterfaceInfo &info : interfaces) {
        ZNetworkInterfacePrivate *r = new ZNetworkInterfacePrivate;
        result.append(r);
        r->index = info.index;
        r->flags = interfaceFlags(info.flags);
        r->name = ZString::fromUtf8(info.name.c_str(), int(info.name.size()));
        r->hardwareAddress = hardwareText(info.hardwareAddress);
        for (const zp::InterfaceAddress &a : info.addresses) {
            ZNetworkAddressEntry entry;
            ZHostAddress ip = hostAddress(a.family, a.address);
            if (ip.isNull())
                continue;
            // Link-local IPv6 addresses are usable only with their interface.
            if (a.scopeId && ip.protocol() == P::IPv6Protocol)
                ip.setScopeId(r->name);
            entry.setIp(ip);
            if (a.hasNetmask)
                entry.setNetmask(hostAddress(a.family, a.netmask));
            if (a.hasBroadcast)
                entry.setBroadcast(hostAddress(a.family, a.broadcast));
            r->addressEntries.append(entry);
        }
    }
    return result;
}
