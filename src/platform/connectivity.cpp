#include "platform/connectivity.h"
#include "platform/testhooks_p.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace zp {

namespace {

std::mutex g_fixedLock;
bool g_fixed = false;
std::vector<InterfaceInfo> g_fixedList;
std::atomic<int> g_scans{0};

unsigned int mapFlags(unsigned int f)
{
    unsigned int r = 0;
    if (f & IFF_UP)
        r |= InterfaceUp;
    if (f & IFF_RUNNING)
        r |= InterfaceRunning;
    if (f & IFF_BROADCAST)
        r |= InterfaceBroadcast;
    if (f & IFF_LOOPBACK)
        r |= InterfaceLoopback;
    if (f & IFF_POINTOPOINT)
        r |= InterfacePointToPoint;
    if (f & IFF_MULTICAST)
        r |= InterfaceMulticast;
    return r;
}

// Copies the address bytes of an IPv4 or IPv6 record; false for other families.
bool addressBytes(const sockaddr *sa, int family, unsigned char *out)
{
    if (!sa || sa->sa_family != (family == 4 ? AF_INET : AF_INET6))
        return false;
    if (family == 4)
        std::memcpy(out, &reinterpret_cast<const sockaddr_in *>(sa)->sin_addr, 4);
    else
        std::memcpy(out, &reinterpret_cast<const sockaddr_in6 *>(sa)->sin6_addr, 16);
    return true;
}

InterfaceInfo &interfaceNamed(std::vector<InterfaceInfo> &list, const char *name, unsigned int flags)
{
    for (InterfaceInfo &i : list) {
        if (i.name == name)
            return i;
    }
    list.emplace_back();
    InterfaceInfo &i = list.back();
    i.name = name;
    i.index = int(if_nametoindex(name));
    i.flags = mapFlags(flags);
    return i;
}

} // namespace

void setFixedNetworkInterfaces(const InterfaceInfo *list, int count)
{
    std::lock_guard<std::mutex> g(g_fixedLock);
    g_fixed = count >= 0;
    g_fixedList.assign(list, list + (count > 0 ? count : 0));
}

int networkInterfaceScanCount()
{
    return g_scans.load();
}

std::vector<InterfaceInfo> networkInterfaces()
{
    g_scans.fetch_add(1);
    {
        std::lock_guard<std::mutex> g(g_fixedLock);
        if (g_fixed)
            return g_fixedList;
    }

    std::vector<InterfaceInfo> list;
    ifaddrs *all = nullptr;
    if (getifaddrs(&all) != 0)
        return list;
    for (const ifaddrs *a = all; a; a = a->ifa_next) {
        if (!a->ifa_name)
            continue;
        InterfaceInfo &i = interfaceNamed(list, a->ifa_name, a->ifa_flags);
        if (!a->ifa_addr)
            continue;
        const int af = a->ifa_addr->sa_family;
        if (af == AF_PACKET) {
            const sockaddr_ll *ll = reinterpret_cast<const sockaddr_ll *>(a->ifa_addr);
            if (ll->sll_halen > 0 && ll->sll_halen <= sizeof ll->sll_addr)
                i.hardwareAddress.assign(ll->sll_addr, ll->sll_addr + ll->sll_halen);
            continue;
        }
        if (af != AF_INET && af != AF_INET6)
            continue;
        InterfaceAddress entry;
        entry.family = af == AF_INET ? 4 : 6;
        addressBytes(a->ifa_addr, entry.family, entry.address);
        entry.hasNetmask = addressBytes(a->ifa_netmask, entry.family, entry.netmask);
        // The same field holds a point-to-point link's peer; only a broadcast link's counts.
        if (entry.family == 4 && (a->ifa_flags & IFF_BROADCAST))
            entry.hasBroadcast = addressBytes(a->ifa_broadaddr, 4, entry.broadcast);
        if (entry.family == 6)
            entry.scopeId = reinterpret_cast<const sockaddr_in6 *>(a->ifa_addr)->sin6_scope_id;
        i.addresses.push_back(entry);
    }
    freeifaddrs(all);
    return list;
}

} // namespace zp
