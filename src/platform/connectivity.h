#ifndef ZP_CONNECTIVITY_H
#define ZP_CONNECTIVITY_H

// The machine's network interfaces with their addresses, as the kernel reports them
// (getifaddrs). Each call scans afresh.
#include "platform/zplatformglobal.h"

#include <string>
#include <vector>

namespace zp {

enum InterfaceFlag {
    InterfaceUp = 0x1,
    InterfaceRunning = 0x2,
    InterfaceBroadcast = 0x4,
    InterfaceLoopback = 0x8,
    InterfacePointToPoint = 0x10,
    InterfaceMulticast = 0x20
};

// Bytes most significant first: 4 of them for IPv4 (family 4), 16 for IPv6 (family 6).
struct InterfaceAddress
{
    int family = 0;
    unsigned char address[16] = {};
    bool hasNetmask = false;
    unsigned char netmask[16] = {};
    // IPv4 only, when the interface can broadcast and the kernel gives one.
    bool hasBroadcast = false;
    unsigned char broadcast[16] = {};
    // The interface's index for IPv6 link-local addresses, else 0.
    unsigned int scopeId = 0;
};

struct InterfaceInfo
{
    std::string name;
    int index = 0;
    unsigned int flags = 0;          // InterfaceFlag bits
    std::vector<unsigned char> hardwareAddress; // empty when the link has none
    std::vector<InterfaceAddress> addresses;    // in the kernel's order
};

// Interfaces in the kernel's order (by index). An empty list when the scan fails.
ZP_EXPORT std::vector<InterfaceInfo> networkInterfaces();

} // namespace zp

#endif
