#include "network/access/zhttpnetworkconnection_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zmetaobject.h"
#include "network/access/zhttpnetworkconnectionchannel_p.h"
#include "network/bearer/znetworkconfiguration.h"
#include "network/bearer/znetworksession.h"
#include "network/kernel/zhostaddress.h"
#include "network/kernel/zhostinfo.h"
#include "network/kernel/zhostinfo_p.h"
#include "network/socket/ztcpsocket.h"

// Which IP protocol the connection uses. A literal decides at once; a name with addresses of
// both kinds races one channel per protocol, the second after a head start, and the first to
// connect decides for the whole connection. Errors of a racing channel stay away from the
// replies while the other attempt may still succeed.

void ZHttpNetworkConnectionPrivate::beginHostLookup()
{
    Z_Z(ZHttpNetworkConnection);
    networkLayerState = LookupPending;

    ZHostAddress address;
    if (address.setAddress(hostName)) {
        networkLayerState = address.protocol() == ZAbstractSocket::IPv4Protocol ? UseIpv4 : UseIpv6;
        queueStartNextRequest();
        return;
    }

    bool ready = false;
    int id = -1;
    const ZHostInfo info = zo_zhostinfo_lookup(hostName, z, SLOT(_z_hostLookupFinished(ZHostInfo)), &ready, &id);
    // A cached answer still goes through the event loop: a host without addresses fails a
    // reply, and that must not happen inside sendRequest, before the caller could connect.
    if (ready)
        ZMetaObject::invokeMethod(z, "_z_hostLookupFinished", Zo::QueuedConnection, Z_ARG(ZHostInfo, info));
}

void ZHttpNetworkConnectionPrivate::_z_hostLookupFinished(const ZHostInfo &info)
{
    if (networkLayerState == UseIpv4 || networkLayerState == UseIpv6 || networkLayerState == TryingBoth)
        return;

    bool haveIpv4 = false;
    bool haveIpv6 = false;
    bool first = true;
    const ZList<ZHostAddress> addresses = info.addresses();
    for (const ZHostAddress &address : addresses) {
        const ZAbstractSocket::NetworkLayerProtocol protocol = address.protocol();
        if (protocol == ZAbstractSocket::IPv4Protocol) {
            haveIpv4 = true;
            if (first)
                ipv6First = false;
            first = false;
        } else if (protocol == ZAbstractSocket::IPv6Protocol) {
            haveIpv6 = true;
            if (first)
                ipv6First = true;
            first = false;
        }
    }

    if (haveIpv4 && haveIpv6) {
        raceNetworkLayers();
    } else if (haveIpv4) {
        networkLayerState = UseIpv4;
        queueStartNextRequest();
    } else if (haveIpv6) {
        networkLayerState = UseIpv6;
        queueStartNextRequest();
    } else {
        ZAbstractSocket *socket = channels[0].socket;
        if (takeNextRequest(socket))
            failReply(socket, channels[0].reply, ZNetworkReply::HostNotFoundError);
        else
            zWarning("ZHttpNetworkConnectionPrivate::_z_hostLookupFinished could not dequeu request");
        networkLayerState = Unknown;
    }
}

int ZHttpNetworkConnectionPrivate::headStartMsecs() const
{
    if (!networkSession)
        return 300;
    switch (networkSession->configuration().bearerType()) {
    case ZNetworkConfiguration::Bearer2G:
        return 800;
    case ZNetworkConfiguration::BearerCDMA2000:
    case ZNetworkConfiguration::BearerWCDMA:
        return 500;
    case ZNetworkConfiguration::BearerHSPA:
        return 400;
    default:
        return 300;
    }
}

void ZHttpNetworkConnectionPrivate::raceNetworkLayers()
{
    if (channelCount > 1) {
        Z_ASSERT_X(!channels[0].isSocketBusy(), "raceNetworkLayers", "!channels[0].isSocketBusy()");
        Z_ASSERT_X(!channels[1].isSocketBusy(), "raceNetworkLayers", "!channels[1].isSocketBusy()");
        networkLayerState = TryingBoth;
        channels[0].preferredProtocol = ZAbstractSocket::IPv4Protocol;
        channels[1].preferredProtocol = ZAbstractSocket::IPv6Protocol;
        secondChannelTimer.start(headStartMsecs());
        if (ipv6First)
            channels[1].ensureConnected();
        else
            channels[0].ensureConnected();
    } else {
        networkLayerState = TryingBoth;
        channels[0].preferredProtocol = ZAbstractSocket::AnyIPProtocol;
        channels[0].ensureConnected();
    }
}

void ZHttpNetworkConnectionPrivate::_z_connectDelayedChannel()
{
    if (ipv6First)
        channels[0].ensureConnected();
    else
        channels[1].ensureConnected();
}

void ZHttpNetworkConnectionPrivate::closeLosingChannels(int protocol)
{
    for (int i = 0; i < channelCount; ++i) {
        if (channels[i].preferredProtocol != protocol
            && channels[i].state == ZHttpNetworkConnectionChannel::Connecting)
            channels[i].close();
    }
}

bool ZHttpNetworkConnectionPrivate::shouldEmitChannelError(ZAbstractSocket *socket)
{
    const int i = indexOf(socket);
    const int other = i == 0 ? 1 : 0;
    bool emitError = true;

    if (secondChannelTimer.isActive()) {
        secondChannelTimer.stop();
        if (channelCount > 1)
            channels[other].ensureConnected();
    }

    if (channelCount == 1) {
        if (networkLayerState == LookupPending || networkLayerState == TryingBoth)
            networkLayerState = Unknown;
        channels[0].close();
        return true;
    }

    if (networkLayerState == LookupPending || networkLayerState == TryingBoth) {
        if (channels[other].isSocketBusy() && channels[other].state != ZHttpNetworkConnectionChannel::Closing) {
            channels[i].close();
            return false;
        }
        networkLayerState = Unknown;
        channels[i].close();
        return true;
    }

    if ((networkLayerState == UseIpv4 && channels[i].preferredProtocol != ZAbstractSocket::IPv4Protocol)
        || (networkLayerState == UseIpv6 && channels[i].preferredProtocol != ZAbstractSocket::IPv6Protocol)) {
        channels[i].close();
        queueStartNextRequest();
        return false;
    }
    if (networkLayerState == Unknown)
        zWarning("We got a connection error when networkLayerState is Unknown");
    return emitError;
}
