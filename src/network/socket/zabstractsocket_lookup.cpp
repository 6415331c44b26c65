// ZAbstractSocket: host look-up through the look-up manager.

#include "network/socket/zabstractsocket_p.h"

#include "network/bearer/znetworksession.h"
#include "network/bearer/znetworksession_p.h"
#include "network/kernel/zhostinfo.h"
#include "network/kernel/zhostinfo_p.h"

void ZAbstractSocketPrivate::startLookup()
{
    Z_Z(ZAbstractSocket);
    bool immediate = false;
    int id = -1;
    const ZHostInfo info = zo_zhostinfo_lookup(hostName, z, SLOT(_z_startConnecting(ZHostInfo)), &immediate, &id);
    lookupId = id;
    if (immediate) {
        lookupId = -1;
        z->_z_startConnecting(info);
    }
}

void ZAbstractSocketPrivate::abortLookup()
{
    if (lookupId != -1) {
        ZHostInfo::abortHostLookup(lookupId);
        lookupId = -1;
    }
}

ZList<ZHostAddress> ZAbstractSocketPrivate::lookupNow()
{
    Z_Z(ZAbstractSocket);
    // A socket bound to a network session resolves through it, address texts included.
    const ZVariant property = z->property("_z_networksession");
    ZSharedPointer<ZNetworkSession> session;
    if (property.userType() == zTypeIdOf<ZSharedPointer<ZNetworkSession>>())
        session = property.value<ZSharedPointer<ZNetworkSession>>();
    if (session)
        return ZHostInfoPrivate::fromName(hostName, session).addresses();
    ZHostAddress literal;
    if (literal.setAddress(hostName))
        return ZList<ZHostAddress>() << literal;
    return ZHostInfo::fromName(hostName).addresses();
}

void ZAbstractSocket::_z_startConnecting(const ZHostInfo &hostInfo)
{
    Z_D(ZAbstractSocket);
    d->startConnecting(hostInfo.lookupId(), hostInfo.addresses());
}
