// ZAbstractSocket without the host look-up manager: only address literals connect, and a
// name fails at once as a host that is not found.

#include "network/socket/zabstractsocket_p.h"

void ZAbstractSocketPrivate::startLookup()
{
    startConnecting(-1, ZList<ZHostAddress>());
}

void ZAbstractSocketPrivate::abortLookup()
{
    lookupId = -1;
}

ZList<ZHostAddress> ZAbstractSocketPrivate::lookupNow()
{
    return ZList<ZHostAddress>();
}

// Never invoked: no look-up is started that could answer.
void ZAbstractSocket::_z_startConnecting(const ZHostInfo &)
{
}
