// Host-name resolution over the platform's resolver service. The pool thread waits for
// the resolver's answer; nothing polls.

#include "network/kernel/zhostinfo_p.h"

#include "corelib/io/zurl.h"
#include "platform/hostname.h"

static ZHostAddress hostAddress(const zp::ResolvedAddress &a)
{
    ZHostAddress address;
    if (a.family == 4) {
        address.setAddress(zuint32(a.address[0]) << 24 | zuint32(a.address[1]) << 16
                           | zuint32(a.address[2]) << 8 | a.address[3]);
    } else if (a.family == 6) {
        address.setAddress(static_cast<const zuint8 *>(a.address));
        if (!a.scopeId.empty())
            address.setScopeId(ZString::fromUtf8(a.scopeId.c_str(), int(a.scopeId.size())));
    }
    return address;
}

ZHostInfo ZHostInfoAgent::fromName(const ZString &hostName)
{
    ZHostInfo results;

    // An address literal resolves to itself; no reverse look-up is made.
    ZHostAddress literal;
    if (literal.setAddress(hostName)) {
        results.setHostName(hostName);
        results.setAddresses(ZList<ZHostAddress>() << literal);
        return results;
    }

    results.setHostName(hostName);
    const ZByteArray ace = ZUrl::toAce(hostName);
    if (ace.isEmpty()) {
        results.setError(ZHostInfo::HostNotFoundError);
        results.setErrorString(hostName.isEmpty() ? staticMetaObject.tr("No host name given")
                                                  : staticMetaObject.tr("Invalid hostname"));
        return results;
    }

    // The resolver here does not convert international names itself.
    const zp::Resolution answer = zp::resolveHostName(std::string(ace.constData(), size_t(ace.size())));
    if (answer.status == zp::ResolveNotFound) {
        results.setError(ZHostInfo::HostNotFoundError);
        results.setErrorString(staticMetaObject.tr("Host not found"));
        return results;
    }
    if (answer.status != zp::ResolveOk) {
        results.setError(ZHostInfo::UnknownError);
        results.setErrorString(ZString::fromUtf8(answer.errorText.c_str(), int(answer.errorText.size())));
        return results;
    }

    // The resolver repeats an address once per socket type or alias: keep the first.
    ZList<ZHostAddress> addresses;
    for (const zp::ResolvedAddress &a : answer.addresses) {
        const ZHostAddress address = hostAddress(a);
        if (!addresses.contains(address))
            addresses.append(address);
    }
    results.setAddresses(addresses);
    return results;
}

ZHostInfo ZHostInfoAgent::fromName(const ZString &hostName, ZSharedPointer<ZNetworkSession>)
{
    return fromName(hostName);
}

ZString ZHostInfo::localHostName()
{
    const std::string name = zp::localHostName();
    return ZString::fromUtf8(name.c_str(), int(name.size()));
}

ZString ZHostInfo::localDomainName()
{
    const std::string domain = zp::localDomainName();
    return ZString::fromUtf8(domain.c_str(), int(domain.size()));
}
