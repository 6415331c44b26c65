#include "network/kernel/znetworkinterface.h"
#include "network/kernel/znetworkinterface_p.h"

#include "corelib/global/zglobalstatic.h"
#include "corelib/io/zdebug.h"
#include "network/kernel/zhostaddress_p.h"

typedef ZAbstractSocketEnums P;

Z_GLOBAL_STATIC(ZNetworkInterfaceManager, manager)

// --- netmask ---

void ZNetmaskAddress::setAddress(const ZHostAddress &mask)
{
    length = -1;
    address = mask;
    int bits = -1;
    if (mask.protocol() == P::IPv4Protocol) {
        const zuint32 v = mask.toIPv4Address();
        const zuint8 bytes[4] = { zuint8(v >> 24), zuint8(v >> 16), zuint8(v >> 8), zuint8(v) };
        bits = zo_prefixLengthOfMask(bytes, 4);
    } else if (mask.protocol() == P::IPv6Protocol) {
        bits = zo_prefixLengthOfMask(mask.toIPv6Address().c, 16);
    }
    if (bits < 0)
        address.clear();
    else
        length = bits;
}

void ZNetmaskAddress::setPrefixLength(ZAbstractSocketEnums::NetworkLayerProtocol protocol, int prefixLength)
{
    length = prefixLength;
    if (length < 0 || (protocol == P::IPv4Protocol && length > 32)
        || (protocol == P::IPv6Protocol && length > 128)
        || (protocol != P::IPv4Protocol && protocol != P::IPv6Protocol)) {
        address.clear();
        length = -1;
        return;
    }
    if (protocol == P::IPv4Protocol) {
        const zuint32 v = length == 0 ? 0u : length == 32 ? 0xffffffffu : 0xffffffffu << (32 - length);
        address.setAddress(v);
        return;
    }
    ZIPv6Address bytes;
    for (int i = 0; i < 16; ++i) {
        const int bits = length - 8 * i;
        bytes[i] = bits >= 8 ? 0xff : bits <= 0 ? 0 : zuint8(0xff << (8 - bits));
    }
    address.setAddress(bytes);
}

// --- address entry ---

ZNetworkAddressEntry::ZNetworkAddressEntry()
    : d(new ZNetworkAddressEntryPrivate)
{
}

ZNetworkAddressEntry::ZNetworkAddressEntry(const ZNetworkAddressEntry &other)
    : d(new ZNetworkAddressEntryPrivate(*other.d))
{
}

ZNetworkAddressEntry &ZNetworkAddressEntry::operator=(const ZNetworkAddressEntry &other)
{
    *d = *other.d;
    return *this;
}

ZNetworkAddressEntry::~ZNetworkAddressEntry()
{
    delete d;
}

bool ZNetworkAddressEntry::operator==(const ZNetworkAddressEntry &other) const
{
    if (d == other.d)
        return true;
    return d->address == other.d->address && d->netmask.address == other.d->netmask.address
        && d->broadcast == other.d->broadcast;
}

ZHostAddress ZNetworkAddressEntry::ip() const
{
    return d->address;
}

void ZNetworkAddressEntry::setIp(const ZHostAddress &newIp)
{
    d->address = newIp;
}

ZHostAddress ZNetworkAddressEntry::netmask() const
{
    return d->netmask.address;
}

void ZNetworkAddressEntry::setNetmask(const ZHostAddress &newNetmask)
{
    if (newNetmask.protocol() != ip().protocol()) {
        d->netmask = ZNetmaskAddress();
        return;
    }
    d->netmask.setAddress(newNetmask);
}

int ZNetworkAddressEntry::prefixLength() const
{
    return d->netmask.length;
}

void ZNetworkAddressEntry::setPrefixLength(int length)
{
    d->netmask.setPrefixLength(d->address.protocol(), length);
}

ZHostAddress ZNetworkAddressEntry::broadcast() const
{
    return d->broadcast;
}

void ZNetworkAddressEntry::setBroadcast(const ZHostAddress &newBroadcast)
{
    d->broadcast = newBroadcast;
}

// --- interface ---

ZNetworkInterface::ZNetworkInterface() = default;
ZNetworkInterface::ZNetworkInterface(const ZNetworkInterface &other) = default;
ZNetworkInterface &ZNetworkInterface::operator=(const ZNetworkInterface &other) = default;
ZNetworkInterface::~ZNetworkInterface() = default;

bool ZNetworkInterface::isValid() const
{
    return !name().isEmpty();
}

int ZNetworkInterface::index() const
{
    return d ? d->index : 0;
}

ZString ZNetworkInterface::name() const
{
    return d ? d->name : ZString();
}

ZString ZNetworkInterface::humanReadableName() const
{
    if (!d)
        return ZString();
    return d->displayName.isEmpty() ? d->name : d->displayName;
}

ZNetworkInterface::InterfaceFlags ZNetworkInterface::flags() const
{
    return d ? d->flags : InterfaceFlags();
}

ZString ZNetworkInterface::hardwareAddress() const
{
    return d ? d->hardwareAddress : ZString();
}

ZList<ZNetworkAddressEntry> ZNetworkInterface::addressEntries() const
{
    return d ? d->addressEntries : ZList<ZNetworkAddressEntry>();
}

ZNetworkInterface ZNetworkInterface::interfaceFromName(const ZString &name)
{
    ZNetworkInterfaceManager *m = manager();
    return m ? ZNetworkInterfaceManager::wrap(m->interfaceFromName(name)) : ZNetworkInterface();
}

ZNetworkInterface ZNetworkInterface::interfaceFromIndex(int index)
{
    ZNetworkInterfaceManager *m = manager();
    return m ? ZNetworkInterfaceManager::wrap(m->interfaceFromIndex(index)) : ZNetworkInterface();
}

ZList<ZNetworkInterface> ZNetworkInterface::allInterfaces()
{
    ZList<ZNetworkInterface> result;
    ZNetworkInterfaceManager *m = manager();
    if (!m)
        return result;
    const ZList<ZExplicitlySharedDataPointer<ZNetworkInterfacePrivate>> records = m->allInterfaces();
    for (const ZExplicitlySharedDataPointer<ZNetworkInterfacePrivate> &r : records)
        result.append(ZNetworkInterfaceManager::wrap(r));
    return result;
}

ZList<ZHostAddress> ZNetworkInterface::allAddresses()
{
    ZList<ZHostAddress> result;
    ZNetworkInterfaceManager *m = manager();
    if (!m)
        return result;
    const ZList<ZExplicitlySharedDataPointer<ZNetworkInterfacePrivate>> records = m->allInterfaces();
    for (const ZExplicitlySharedDataPointer<ZNetworkInterfacePrivate> &r : records) {
        for (const ZNetworkAddressEntry &entry : r->addressEntries)
            result.append(entry.ip());
    }
    return result;
}

// --- manager ---

ZNetworkInterface ZNetworkInterfaceManager::wrap(const ZExplicitlySharedDataPointer<ZNetworkInterfacePrivate> &d)
{
    ZNetworkInterface result;
    result.d = d;
    return result;
}

// IPv4 entries with a netmask and no broadcast address get ip | ~netmask.
static void fillBroadcastAddresses(const ZList<ZNetworkInterfacePrivate *> &records)
{
    for (ZNetworkInterfacePrivate *r : records) {
        for (ZNetworkAddressEntry &entry : r->addressEntries) {
            const ZHostAddress ip = entry.ip();
            if (ip.protocol() != P::IPv4Protocol || entry.netmask().isNull() || !entry.broadcast().isNull())
                continue;
            entry.setBroadcast(ZHostAddress(ip.toIPv4Address() | ~entry.netmask().toIPv4Address()));
        }
    }
}

ZList<ZExplicitlySharedDataPointer<ZNetworkInterfacePrivate>> ZNetworkInterfaceManager::allInterfaces()
{
    const ZList<ZNetworkInterfacePrivate *> records = scan();
    fillBroadcastAddresses(records);
    ZList<ZExplicitlySharedDataPointer<ZNetworkInterfacePrivate>> result;
    result.reserve(records.size());
    for (ZNetworkInterfacePrivate *r : records)
        result.append(ZExplicitlySharedDataPointer<ZNetworkInterfacePrivate>(r));
    return result;
}

ZExplicitlySharedDataPointer<ZNetworkInterfacePrivate> ZNetworkInterfaceManager::interfaceFromName(const ZString &name)
{
    const ZList<ZExplicitlySharedDataPointer<ZNetworkInterfacePrivate>> records = allInterfaces();
    for (const ZExplicitlySharedDataPointer<ZNetworkInterfacePrivate> &r : records) {
        if (r->name == name)
            return r;
    }
    return empty;
}

ZExplicitlySharedDataPointer<ZNetworkInterfacePrivate> ZNetworkInterfaceManager::interfaceFromIndex(int index)
{
    const ZList<ZExplicitlySharedDataPointer<ZNetworkInterfacePrivate>> records = allInterfaces();
    for (const ZExplicitlySharedDataPointer<ZNetworkInterfacePrivate> &r : records) {
        if (r->index == index)
            return r;
    }
    return empty;
}

// --- debug form ---

static ZDebug flagsDebug(ZDebug debug, ZNetworkInterface::InterfaceFlags flags)
{
    if (flags & ZNetworkInterface::IsUp)
        debug << "IsUp ";
    if (flags & ZNetworkInterface::IsRunning)
        debug << "IsRunning ";
    if (flags & ZNetworkInterface::CanBroadcast)
        debug << "CanBroadcast ";
    if (flags & ZNetworkInterface::IsLoopBack)
        debug << "IsLoopBack ";
    if (flags & ZNetworkInterface::IsPointToPoint)
        debug << "IsPointToPoint ";
    if (flags & ZNetworkInterface::CanMulticast)
        debug << "CanMulticast ";
    return debug;
}

static ZDebug operator<<(ZDebug debug, const ZNetworkAddressEntry &entry)
{
    debug << "(address = " << entry.ip();
    if (!entry.netmask().isNull())
        debug << ", netmask = " << entry.netmask();
    if (!entry.broadcast().isNull())
        debug << ", broadcast = " << entry.broadcast();
    debug << ')';
    return debug.space();
}

ZDebug operator<<(ZDebug debug, const ZNetworkInterface &networkInterface)
{
    debug.nospace() << "ZNetworkInterface(name = " << networkInterface.name()
                    << ", hardware address = " << networkInterface.hardwareAddress()
                    << ", flags = ";
    flagsDebug(debug, networkInterface.flags());
    debug << ", entries = " << networkInterface.addressEntries() << ")\n";
    return debug.space();
}
