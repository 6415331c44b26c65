// DNS responses as a name server sends them, read by the look-up's answer reader.
//
// Input: the response bytes. A response that reads cleanly gives records whose values
// are what their types promise; one that does not gives an error with its text and no
// records at all.

#include "fuzz_common.h"

#include "network/kernel/zdnslookup_p.h"

#include <cstdint>

namespace {

int recordCount(const ZDnsLookupReply &reply)
{
    return reply.canonicalNameRecords.size() + reply.hostAddressRecords.size()
        + reply.mailExchangeRecords.size() + reply.nameServerRecords.size() + reply.pointerRecords.size()
        + reply.serviceRecords.size() + reply.textRecords.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    if (size > 65535)
        return 0;

    ZDnsLookupReply reply;
    ZDnsLookupRunnable::readAnswer(data, int(size), &reply);
    if (reply.error != ZDnsLookup::NoError) {
        FUZZ_CHECK(!reply.errorString.isEmpty());
        FUZZ_CHECK(recordCount(reply) == 0);
        return 0;
    }
    FUZZ_CHECK(reply.errorString.isEmpty());
    // Each record takes at least 11 bytes of the message beyond its 12-byte header.
    FUZZ_CHECK(size >= 12 && recordCount(reply) <= int((size - 12) / 11));
    for (const ZDnsHostAddressRecord &record : reply.hostAddressRecords) {
        const ZHostAddress address = record.value();
        FUZZ_CHECK(address.protocol() == ZAbstractSocketEnums::IPv4Protocol
                   || address.protocol() == ZAbstractSocketEnums::IPv6Protocol);
    }
    for (const ZDnsTextRecord &record : reply.textRecords) {
        for (const ZByteArray &value : record.values())
            FUZZ_CHECK(value.size() <= 255);
    }
    return 0;
}
