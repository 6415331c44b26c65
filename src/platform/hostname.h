#ifndef ZP_HOSTNAME_H
#define ZP_HOSTNAME_H

// Host-name resolution and the local host's names, as the C library's resolver gives
// them (getaddrinfo, gethostname, the resolver's default domain).
#include "platform/zplatformglobal.h"

#include <string>
#include <vector>

namespace zp {

// Bytes most significant first: 4 of them for IPv4 (family 4), 16 for IPv6 (family 6).
struct ResolvedAddress
{
    int family = 0;
    unsigned char address[16] = {};
    // IPv6 scope: the interface's name, or its index as text when it has no name.
    std::string scopeId;
};

enum ResolveStatus {
    ResolveOk = 0,
    // The name has no address (EAI_NONAME, EAI_NODATA).
    ResolveNotFound = 1,
    // Any other failure; the text is the resolver's.
    ResolveFailed = 2
};

struct Resolution
{
    ResolveStatus status = ResolveOk;
    int code = 0;              // the EAI_* value, 0 on success
    std::string errorText;     // empty on success
    std::vector<ResolvedAddress> addresses; // resolver order, duplicates kept
};

// Blocks until the resolver answers. Stream endpoints of any family the machine has
// configured (AI_ADDRCONFIG), so each address comes once per family entry.
ZP_EXPORT Resolution resolveHostName(const std::string &name);

// gethostname; empty when it fails.
ZP_EXPORT std::string localHostName();
// The resolver's default domain ("domain" or the first "search" entry); empty when none.
ZP_EXPORT std::string localDomainName();

} // namespace zp

#endif
