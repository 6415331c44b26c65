// The DNS query of a pool thread, over the C library's resolver with a state of its own
// per call, so that a name server set on one look-up never reaches another.
//
// 1. res_nquery sends over UDP and repeats over TCP when the answer is truncated.
// 2. On a negative answer it returns -1 but leaves the response in the buffer: the header
//    tells an error code from silence, which leaves the buffer as we cleared it.
// 3. Only the answer section is read; each record goes to the list of its own type,
//    so a CNAME chain comes back beside the addresses it leads to.

#include "corelib/io/zurl.h"
#include "network/kernel/zdnslookup_p.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <net/if.h>
#include <netinet/in.h>
#include <resolv.h>

namespace {

std::atomic<int> nameserverPort{0};
std::atomic<int> resolverTimeout{0};
std::atomic<int> resolverAttempts{0};

// One fixed text per error, translated in the worker's context.
void setError(ZDnsLookupReply *reply, ZDnsLookup::Error error)
{
    const char *text = nullptr;
    switch (error) {
    case ZDnsLookup::ResolverError:
        text = "No answer from the name server";
        break;
    case ZDnsLookup::InvalidRequestError:
        text = "Server could not process query";
        break;
    case ZDnsLookup::InvalidReplyError:
        text = "Invalid reply received";
        break;
    case ZDnsLookup::ServerFailureError:
        text = "Server failure";
        break;
    case ZDnsLookup::ServerRefusedError:
        text = "Server refused to answer";
        break;
    case ZDnsLookup::NotFoundError:
        text = "Non existent domain";
        break;
    default:
        return;
    }
    *reply = ZDnsLookupReply();
    reply->error = error;
    reply->errorString = ZDnsLookupRunnable::tr(text);
}

// False when the response code is an error, which is then set on the reply.
bool checkResponseCode(int rcode, ZDnsLookupReply *reply)
{
    switch (rcode) {
    case ns_r_noerror:
        return true;
    case ns_r_nxdomain:
        setError(reply, ZDnsLookup::NotFoundError);
        break;
    case ns_r_refused:
        setError(reply, ZDnsLookup::ServerRefusedError);
        break;
    case ns_r_formerr:
        setError(reply, ZDnsLookup::InvalidRequestError);
        break;
    default: // SERVFAIL, NOTIMP and codes we do not know
        setError(reply, ZDnsLookup::ServerFailureError);
        break;
    }
    return false;
}

ZString nameFromWire(const char *name)
{
    return ZUrl::fromAce(ZByteArray(name));
}

// A name inside record data: it must expand and its wire form end inside the data.
bool readName(const ns_msg &msg, const unsigned char *at, const unsigned char *end, ZString *name)
{
    char buffer[NS_MAXDNAME];
    const int used = dn_expand(ns_msg_base(msg), ns_msg_end(msg), at, buffer, sizeof buffer);
    if (used < 0 || used > end - at)
        return false;
    *name = nameFromWire(buffer);
    return true;
}

zuint16 read16(const unsigned char *at)
{
    return zuint16((at[0] << 8) | at[1]);
}

// Puts the record into its list; false when its data does not match its type.
bool readRecord(const ns_msg &msg, const ns_rr &rr, ZDnsLookupReply *reply)
{
    if (ns_rr_class(rr) != ns_c_in)
        return true;
    const unsigned char *data = ns_rr_rdata(rr);
    const int size = ns_rr_rdlen(rr);
    const unsigned char *end = data + size;
    const ZString owner = nameFromWire(ns_rr_name(rr));
    const zuint32 ttl = ns_rr_ttl(rr);

    switch (ns_rr_type(rr)) {
    case ns_t_a:
    case ns_t_aaaa: {
        ZDnsHostAddressRecord record;
        auto *d = ZDnsLookupRunnable::writable(record);
        if (ns_rr_type(rr) == ns_t_a) {
            if (size != 4)
                return false;
            zuint32 ip4;
            std::memcpy(&ip4, data, 4);
            d->value = ZHostAddress(zuint32(ntohl(ip4)));
        } else {
            if (size != 16)
                return false;
            d->value = ZHostAddress(data);
        }
        d->name = owner;
        d->timeToLive = ttl;
        reply->hostAddressRecords.append(record);
        return true;
    }
    case ns_t_cname:
    case ns_t_ns:
    case ns_t_ptr: {
        ZDnsDomainNameRecord record;
        auto *d = ZDnsLookupRunnable::writable(record);
        if (!readName(msg, data, end, &d->value))
            return false;
        d->name = owner;
        d->timeToLive = ttl;
        if (ns_rr_type(rr) == ns_t_cname)
            reply->canonicalNameRecords.append(record);
        else if (ns_rr_type(rr) == ns_t_ns)
            reply->nameServerRecords.append(record);
        else
            reply->pointerRecords.append(record);
        return true;
    }
    case ns_t_mx: {
        ZDnsMailExchangeRecord record;
        auto *d = ZDnsLookupRunnable::writable(record);
        if (size < 3 || !readName(msg, data + 2, end, &d->exchange))
            return false;
        d->preference = read16(data);
        d->name = owner;
        d->timeToLive = ttl;
        reply->mailExchangeRecords.append(record);
        return true;
    }
    case ns_t_srv: {
        ZDnsServiceRecord record;
        auto *d = ZDnsLookupRunnable::writable(record);
        if (size < 7 || !readName(msg, data + 6, end, &d->target))
            return false;
        d->priority = read16(data);
        d->weight = read16(data + 2);
        d->port = read16(data + 4);
        d->name = owner;
        d->timeToLive = ttl;
        reply->serviceRecords.append(record);
        return true;
    }
    case ns_t_txt: {
        ZDnsTextRecord record;
        auto *d = ZDnsLookupRunnable::writable(record);
        // Character strings, each behind its length byte, filling the data exactly.
        for (const unsigned char *at = data; at < end;) {
            const int length = *at++;
            if (length > end - at)
                return false;
            d->values.append(ZByteArray(reinterpret_cast<const char *>(at), length));
            at += length;
        }
        d->name = owner;
        d->timeToLive = ttl;
        reply->textRecords.append(record);
        return true;
    }
    default: // types the look-up has no list for
        return true;
    }
}

} // namespace

void ZDnsLookupRunnable::setNameserverPortForTesting(zuint16 port)
{
    nameserverPort.store(port);
}

void ZDnsLookupRunnable::setResolverTimeoutForTesting(int seconds, int attempts)
{
    resolverTimeout.store(seconds);
    resolverAttempts.store(attempts);
}

void ZDnsLookupRunnable::readAnswer(const unsigned char *answer, int size, ZDnsLookupReply *reply)
{
    ns_msg msg;
    if (size < 0 || ns_initparse(answer, size, &msg) < 0) {
        setError(reply, ZDnsLookup::InvalidReplyError);
        return;
    }
    if (!checkResponseCode(ns_msg_getflag(msg, ns_f_rcode), reply))
        return;
    const int count = ns_msg_count(msg, ns_s_an);
    for (int i = 0; i < count; ++i) {
        ns_rr rr;
        if (ns_parserr(&msg, ns_s_an, i, &rr) < 0 || !readRecord(msg, rr, reply)) {
            setError(reply, ZDnsLookup::InvalidReplyError);
            return;
        }
    }
}

void ZDnsLookupRunnable::query(const int type, const ZByteArray &aceName, const ZHostAddress &nameserver,
                               ZDnsLookupReply *reply)
{
    const ZString host = ZUrl::fromAce(aceName);
    if (host.isEmpty() || aceName.size() > NS_MAXDNAME - 2) {
        reply->error = ZDnsLookup::InvalidRequestError;
        reply->errorString = aceName.isEmpty() ? tr("No hostname given") : tr("Invalid hostname");
        return;
    }

    struct __res_state state;
    std::memset(&state, 0, sizeof state);
    if (res_ninit(&state) < 0) {
        reply->error = ZDnsLookup::ResolverError;
        reply->errorString = tr("Resolver initialization failed");
        return;
    }
    if (resolverTimeout.load() > 0)
        state.retrans = resolverTimeout.load();
    if (resolverAttempts.load() > 0)
        state.retry = resolverAttempts.load();

    if (!nameserver.isNull()) {
        const int port = nameserverPort.load() ? nameserverPort.load() : NS_DEFAULTPORT;
        // The state frees the IPv6 slots it holds when closed; empty them all first.
        for (int i = 0; i < MAXNS; ++i) {
            std::free(state._u._ext.nsaddrs[i]);
            state._u._ext.nsaddrs[i] = nullptr;
        }
        std::memset(state.nsaddr_list, 0, sizeof state.nsaddr_list);
        state.nscount = 1;
        // The sender then copies our list afresh instead of comparing with its old one.
        state._u._ext.nscount = 0;
        if (nameserver.protocol() == ZAbstractSocketEnums::IPv4Protocol) {
            state.nsaddr_list[0].sin_family = AF_INET;
            state.nsaddr_list[0].sin_port = htons(zuint16(port));
            state.nsaddr_list[0].sin_addr.s_addr = htonl(nameserver.toIPv4Address());
        } else {
            sockaddr_in6 *ns6 = static_cast<sockaddr_in6 *>(std::calloc(1, sizeof(sockaddr_in6)));
            if (!ns6) {
                res_nclose(&state);
                reply->error = ZDnsLookup::ResolverError;
                reply->errorString = tr("Resolver initialization failed");
                return;
            }
            ns6->sin6_family = AF_INET6;
            ns6->sin6_port = htons(zuint16(port));
            const ZIPv6Address ip6 = nameserver.toIPv6Address();
            std::memcpy(&ns6->sin6_addr, ip6.c, 16);
            bool numeric = false;
            const ZString scope = nameserver.scopeId();
            ns6->sin6_scope_id = scope.toUInt(&numeric);
            if (!numeric && !scope.isEmpty())
                ns6->sin6_scope_id = if_nametoindex(scope.toLocal8Bit().constData());
            state._u._ext.nsaddrs[0] = ns6;
        }
    }

    // Room for the largest TCP answer; clearing the header tells silence from a reply.
    std::vector<unsigned char> answer(65536);
    std::memset(answer.data(), 0, NS_HFIXEDSZ);
    const int length = res_nquery(&state, aceName.constData(), ns_c_in, type, answer.data(), int(answer.size()));
    res_nclose(&state);

    if (length >= 0) {
        readAnswer(answer.data(), std::min(length, int(answer.size())), reply);
        return;
    }
    const bool isResponse = (answer[2] & 0x80) != 0;
    if (!isResponse) {
        setError(reply, ZDnsLookup::ResolverError);
        return;
    }
    // A negative answer; a success code here means the name has no record of this type.
    checkResponseCode(answer[3] & 0x0f, reply);
}
