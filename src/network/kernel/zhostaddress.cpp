#include "network/kernel/zhostaddress.h"
#include "network/kernel/zhostaddress_p.h"

#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/io/zipaddress_p.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstringlist.h"
#include "corelib/tools/zhash.h"

#include <cstring>

// 1. Every address owns its record: copies are deep, nothing is shared.
// 2. A text given to the constructor is parsed on the first query, so the queries are
//    const but may write the record once.
// 3. ipv6 always holds the 16-byte form: for IPv4 addresses the mapped ::ffff:a.b.c.d.

typedef ZAbstractSocketEnums P;

ZHostAddressPrivate::ZHostAddressPrivate()
    : ipv4(0), protocol(P::UnknownNetworkLayerProtocol), parsed(true)
{
    std::memset(ipv6, 0, sizeof ipv6);
}

void ZHostAddressPrivate::setAddress(zuint32 a)
{
    ipv4 = a;
    std::memset(ipv6, 0, 10);
    ipv6[10] = ipv6[11] = 0xff;
    for (int i = 0; i < 4; ++i)
        ipv6[12 + i] = zuint8(a >> (24 - 8 * i));
    protocol = P::IPv4Protocol;
    parsed = true;
}

static bool isMapped(const zuint8 *a)
{
    for (int i = 0; i < 10; ++i) {
        if (a[i])
            return false;
    }
    return a[10] == 0xff && a[11] == 0xff;
}

void ZHostAddressPrivate::setAddress(const zuint8 *a)
{
    std::memmove(ipv6, a, sizeof ipv6);
    ipv4 = 0;
    if (isMapped(ipv6)) {
        ipv4 = zuint32(ipv6[12]) << 24 | zuint32(ipv6[13]) << 16 | zuint32(ipv6[14]) << 8 | ipv6[15];
        protocol = P::IPv4Protocol;
    } else {
        protocol = P::IPv6Protocol;
    }
    parsed = true;
}

bool ZHostAddressPrivate::parse()
{
    parsed = true;
    protocol = P::UnknownNetworkLayerProtocol;
    const ZString a = addressText.simplified();
    if (a.isEmpty())
        return false;

    if (a.contains(ZLatin1Char(':'))) {
        const int percent = a.lastIndexOf(ZLatin1Char('%'));
        const int end = percent < 0 ? a.size() : percent;
        if (percent < 0)
            scopeId.clear();
        else
            scopeId = a.mid(percent + 1);
        ZIPAddressUtils::IPv6Address bytes;
        if (!ZIPAddressUtils::parseIp6(bytes, a.constData(), a.constData() + end)) {
            setAddress(bytes);
            // A mapped address written as text stays IPv6, unlike the same bytes given numerically.
            protocol = P::IPv6Protocol;
            return true;
        }
    }

    ZIPAddressUtils::IPv4Address value;
    if (ZIPAddressUtils::parseIp4(value, a.constData(), a.constData() + a.size())) {
        setAddress(value);
        return true;
    }
    return false;
}

void ZHostAddressPrivate::clear()
{
    ipv4 = 0;
    std::memset(ipv6, 0, sizeof ipv6);
    protocol = P::UnknownNetworkLayerProtocol;
    parsed = true;
}

ZHostAddress::ZHostAddress()
    : d(new ZHostAddressPrivate)
{
}

ZHostAddress::ZHostAddress(zuint32 ip4Address)
    : d(new ZHostAddressPrivate)
{
    d->setAddress(ip4Address);
}

ZHostAddress::ZHostAddress(const zuint8 *ip6Address)
    : d(new ZHostAddressPrivate)
{
    d->setAddress(ip6Address);
}

ZHostAddress::ZHostAddress(const ZIPv6Address &ip6Address)
    : d(new ZHostAddressPrivate)
{
    d->setAddress(ip6Address.c);
}

ZHostAddress::ZHostAddress(const ZString &address)
    : d(new ZHostAddressPrivate)
{
    d->addressText = address;
    d->parsed = false;
}

ZHostAddress::ZHostAddress(const sockaddr *)
    : d(new ZHostAddressPrivate)
{
}

ZHostAddress::ZHostAddress(SpecialAddress address)
    : d(new ZHostAddressPrivate)
{
    switch (address) {
    case NullAddress:
        break;
    case BroadcastAddress:
        d->setAddress(zuint32(0xffffffffu));
        break;
    case LoopbackIPv4:
        d->setAddress(zuint32(0x7f000001u));
        break;
    case LoopbackIPv6: {
        zuint8 bytes[16] = {};
        bytes[15] = 1;
        d->setAddress(bytes);
        break;
    }
    case AnyAddress:
        d->protocol = P::AnyIPProtocol;
        break;
    case AnyIPv6Address: {
        const zuint8 bytes[16] = {};
        d->setAddress(bytes);
        break;
    }
    case AnyIPv4Address:
        d->setAddress(zuint32(0));
        break;
    }
}

ZHostAddress::ZHostAddress(const ZHostAddress &copy)
    : d(new ZHostAddressPrivate(*copy.d))
{
}

ZHostAddress::~ZHostAddress()
{
    delete d;
}

ZHostAddress &ZHostAddress::operator=(const ZHostAddress &other)
{
    *d = *other.d;
    return *this;
}

ZHostAddress &ZHostAddress::operator=(const ZString &address)
{
    setAddress(address);
    return *this;
}

void ZHostAddress::setAddress(zuint32 ip4Address)
{
    d->setAddress(ip4Address);
}

void ZHostAddress::setAddress(const zuint8 *ip6Address)
{
    d->setAddress(ip6Address);
}

void ZHostAddress::setAddress(const ZIPv6Address &ip6Address)
{
    d->setAddress(ip6Address.c);
}

bool ZHostAddress::setAddress(const ZString &address)
{
    d->addressText = address;
    return d->parse();
}

void ZHostAddress::setAddress(const sockaddr *)
{
}

ZAbstractSocketEnums::NetworkLayerProtocol ZHostAddress::protocol() const
{
    d->ensureParsed();
    return d->protocol;
}

zuint32 ZHostAddress::toIPv4Address() const
{
    d->ensureParsed();
    return d->ipv4;
}

ZIPv6Address ZHostAddress::toIPv6Address() const
{
    d->ensureParsed();
    ZIPv6Address result;
    std::memcpy(result.c, d->ipv6, sizeof result.c);
    return result;
}

ZString ZHostAddress::toString() const
{
    d->ensureParsed();
    ZString s;
    if (d->protocol == P::IPv4Protocol || d->protocol == P::AnyIPProtocol) {
        ZIPAddressUtils::toString(s, d->ipv4);
    } else if (d->protocol == P::IPv6Protocol) {
        ZIPAddressUtils::toString(s, d->ipv6);
        if (!d->scopeId.isEmpty()) {
            s.append(ZLatin1Char('%'));
            s.append(d->scopeId);
        }
    }
    return s;
}

ZString ZHostAddress::scopeId() const
{
    d->ensureParsed();
    return d->protocol == P::IPv6Protocol ? d->scopeId : ZString();
}

void ZHostAddress::setScopeId(const ZString &id)
{
    d->ensureParsed();
    if (d->protocol == P::IPv6Protocol)
        d->scopeId = id;
}

bool ZHostAddress::operator==(const ZHostAddress &other) const
{
    d->ensureParsed();
    other.d->ensureParsed();
    if (d->protocol == P::IPv4Protocol)
        return other.d->protocol == P::IPv4Protocol && d->ipv4 == other.d->ipv4;
    if (d->protocol == P::IPv6Protocol)
        return other.d->protocol == P::IPv6Protocol && std::memcmp(d->ipv6, other.d->ipv6, 16) == 0;
    return d->protocol == other.d->protocol;
}

bool ZHostAddress::operator==(SpecialAddress address) const
{
    d->ensureParsed();
    const ZHostAddress other(address);
    if (d->protocol == P::IPv4Protocol)
        return other.d->protocol == P::IPv4Protocol && d->ipv4 == other.d->ipv4;
    if (d->protocol == P::IPv6Protocol)
        return other.d->protocol == P::IPv6Protocol && std::memcmp(d->ipv6, other.d->ipv6, 16) == 0;
    if (d->protocol == P::AnyIPProtocol)
        return address == AnyAddress;
    return address == NullAddress;
}

bool ZHostAddress::isNull() const
{
    d->ensureParsed();
    return d->protocol == P::UnknownNetworkLayerProtocol;
}

void ZHostAddress::clear()
{
    d->clear();
}

bool ZHostAddress::isInSubnet(const ZHostAddress &subnet, int netmask) const
{
    d->ensureParsed();
    if (subnet.protocol() != d->protocol || netmask < 0)
        return false;

    zuint8 ip4a[4], ip4b[4];
    const zuint8 *a;
    const zuint8 *b;
    if (d->protocol == P::IPv6Protocol) {
        netmask = netmask > 128 ? 128 : netmask;
        a = d->ipv6;
        b = subnet.d->ipv6;
    } else if (d->protocol == P::IPv4Protocol) {
        netmask = netmask > 32 ? 32 : netmask;
        for (int i = 0; i < 4; ++i) {
            ip4a[i] = zuint8(d->ipv4 >> (24 - 8 * i));
            ip4b[i] = zuint8(subnet.d->ipv4 >> (24 - 8 * i));
        }
        a = ip4a;
        b = ip4b;
    } else {
        return false;
    }

    const int whole = netmask / 8;
    if (whole && std::memcmp(a, b, whole) != 0)
        return false;
    const int rest = netmask % 8;
    if (rest == 0)
        return true;
    const zuint8 mask = zuint8(0xff << (8 - rest));
    return (a[whole] & mask) == (b[whole] & mask);
}

bool ZHostAddress::isInSubnet(const std::pair<ZHostAddress, int> &subnet) const
{
    return isInSubnet(subnet.first, subnet.second);
}

// Bits set in a mask of contiguous leading ones, or -1 when the bytes are not such a mask.
int zo_prefixLengthOfMask(const zuint8 *bytes, int count)
{
    int bits = 0;
    int i = 0;
    for (; i < count && bytes[i] == 0xff; ++i)
        bits += 8;
    if (i == count)
        return bits;
    switch (bytes[i]) {
    case 0xfe: bits += 7; break;
    case 0xfc: bits += 6; break;
    case 0xf8: bits += 5; break;
    case 0xf0: bits += 4; break;
    case 0xe0: bits += 3; break;
    case 0xc0: bits += 2; break;
    case 0x80: bits += 1; break;
    case 0x00: break;
    default: return -1;
    }
    for (++i; i < count; ++i) {
        if (bytes[i])
            return -1;
    }
    return bits;
}

static int prefixLengthOfMaskAddress(const ZHostAddress &mask)
{
    const ZAbstractSocketEnums::NetworkLayerProtocol p = mask.protocol();
    if (p == P::IPv4Protocol) {
        const zuint32 v = mask.toIPv4Address();
        const zuint8 bytes[4] = { zuint8(v >> 24), zuint8(v >> 16), zuint8(v >> 8), zuint8(v) };
        return zo_prefixLengthOfMask(bytes, 4);
    }
    if (p == P::IPv6Protocol) {
        const ZIPv6Address v = mask.toIPv6Address();
        return zo_prefixLengthOfMask(v.c, 16);
    }
    return -1;
}

std::pair<ZHostAddress, int> ZHostAddress::parseSubnet(const ZString &subnet)
{
    const std::pair<ZHostAddress, int> invalid(ZHostAddress(), -1);
    if (subnet.isEmpty())
        return invalid;

    const int slash = subnet.indexOf(ZLatin1Char('/'));
    const ZString netStr = slash < 0 ? subnet : subnet.left(slash);
    const bool isIpv6 = netStr.contains(ZLatin1Char(':'));

    int netmask = -1;
    if (slash >= 0) {
        const ZString rest = subnet.mid(slash + 1);
        if (!isIpv6 && rest.contains(ZLatin1Char('.'))) {
            ZHostAddress mask;
            if (!mask.setAddress(rest))
                return invalid;
            netmask = prefixLengthOfMaskAddress(mask);
            if (netmask < 0)
                return invalid;
        } else {
            bool ok = false;
            const uint bits = rest.toUInt(&ok, 10);
            if (!ok || bits > 128)
                return invalid;
            netmask = int(bits);
        }
    }

    if (isIpv6) {
        if (netmask > 128)
            return invalid;
        if (netmask < 0)
            netmask = 128;
        ZHostAddress net;
        if (!net.setAddress(netStr))
            return invalid;
        zuint8 *bytes = net.d->ipv6;
        for (int bit = netmask; bit < 128; ++bit)
            bytes[bit / 8] &= zuint8(~(0x80u >> (bit % 8)));
        return std::make_pair(net, netmask);
    }

    if (netmask > 32)
        return invalid;
    ZStringList parts = netStr.split(ZLatin1Char('.'));
    if (parts.size() > 4)
        return invalid;
    if (parts.last().isEmpty())
        parts.removeLast();

    zuint32 value = 0;
    for (const ZString &part : parts) {
        bool ok = false;
        const uint byte = part.toUInt(&ok, 10);
        if (!ok || byte > 255)
            return invalid;
        value = value << 8 | byte;
    }
    value = parts.size() ? value << (8 * (4 - parts.size())) : 0;

    if (netmask < 0)
        netmask = 8 * parts.size();
    if (netmask == 0)
        value = 0;
    else if (netmask != 32)
        value &= ~0u << (32 - netmask);
    return std::make_pair(ZHostAddress(value), netmask);
}

bool ZHostAddress::isLoopback() const
{
    d->ensureParsed();
    if ((d->ipv4 >> 24) == 127)
        return true;
    if (d->protocol != P::IPv6Protocol)
        return false;
    for (int i = 0; i < 15; ++i) {
        if (d->ipv6[i])
            return false;
    }
    return d->ipv6[15] == 1;
}

uint zHash(const ZHostAddress &key, uint seed)
{
    ZHostAddressPrivate *d = ZHostAddressPrivate::of(key);
    d->ensureParsed();
    return zHash(ZByteArray::fromRawData(reinterpret_cast<const char *>(d->ipv6), 16), seed);
}

ZDebug operator<<(ZDebug debug, const ZHostAddress &address)
{
    debug.maybeSpace();
    debug.nospace() << "ZHostAddress(" << address.toString() << ')';
    return debug.space();
}

ZDataStream &operator<<(ZDataStream &out, const ZHostAddress &address)
{
    const zint8 protocol = zint8(address.protocol());
    out << protocol;
    if (protocol == P::IPv4Protocol) {
        out << address.toIPv4Address();
    } else if (protocol == P::IPv6Protocol) {
        const ZIPv6Address bytes = address.toIPv6Address();
        for (int i = 0; i < 16; ++i)
            out << bytes[i];
        out << address.scopeId();
    }
    return out;
}

ZDataStream &operator>>(ZDataStream &in, ZHostAddress &address)
{
    zint8 protocol = -1;
    in >> protocol;
    switch (protocol) {
    case P::UnknownNetworkLayerProtocol:
        address.clear();
        break;
    case P::IPv4Protocol: {
        zuint32 value = 0;
        in >> value;
        address.setAddress(value);
        break;
    }
    case P::IPv6Protocol: {
        ZIPv6Address bytes;
        for (int i = 0; i < 16; ++i)
            in >> bytes[i];
        address.setAddress(bytes);
        ZString scope;
        in >> scope;
        address.setScopeId(scope);
        break;
    }
    case P::AnyIPProtocol:
        address = ZHostAddress(ZHostAddress::AnyAddress);
        break;
    default:
        address.clear();
        in.setStatus(ZDataStream::ReadCorruptData);
        break;
    }
    return in;
}
