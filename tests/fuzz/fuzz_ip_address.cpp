// IP address texts and public-suffix look-ups on untrusted host names.
//
// Input: one byte of flags, then the text (UTF-16 little-endian when bit 0 is set, else
// UTF-8). Whatever parses as an address holds no NUL (a C-string reader would stop
// there) and prints and parses back to the same address; a failed IPv6 parse points into
// the text or at its end. A top-level domain found is an
// effective one and a suffix of the lower-cased name.

#include "fuzz_common.h"

#include "corelib/io/zipaddress_p.h"
#include "corelib/io/ztldalgorithm_p.h"
#include "corelib/text/zstring.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput in(data, size);
    const uint8_t flags = in.byte();
    const ZString text = (flags & 1) ? in.utf16Rest() : ZString::fromUtf8(in.rest());
    const ZChar *begin = text.constData();
    const ZChar *end = begin + text.size();

    const bool hasNul = text.contains(ZChar(ushort(0)));
    ZIPAddressUtils::IPv4Address v4;
    if (ZIPAddressUtils::parseIp4(v4, begin, end)) {
        FUZZ_CHECK(!hasNul);
        ZString printed;
        ZIPAddressUtils::toString(printed, v4);
        ZIPAddressUtils::IPv4Address again = ~v4;
        FUZZ_CHECK(ZIPAddressUtils::parseIp4(again, printed.constData(),
                                             printed.constData() + printed.size()));
        FUZZ_CHECK(again == v4);
    }

    ZIPAddressUtils::IPv6Address v6;
    const ZChar *at = ZIPAddressUtils::parseIp6(v6, begin, end);
    if (!at) {
        FUZZ_CHECK(!hasNul);
        ZString printed;
        ZIPAddressUtils::toString(printed, v6);
        ZIPAddressUtils::IPv6Address again;
        std::memset(again, 0x5a, sizeof again);
        FUZZ_CHECK(!ZIPAddressUtils::parseIp6(again, printed.constData(),
                                              printed.constData() + printed.size()));
        FUZZ_CHECK(std::memcmp(again, v6, sizeof v6) == 0);
    } else {
        FUZZ_CHECK(at >= begin && at <= end);
    }

    zIsEffectiveTLD(text);
    const ZString tld = zTopLevelDomain(text);
    if (!tld.isNull()) {
        FUZZ_CHECK(tld.startsWith(ZChar('.')));
        FUZZ_CHECK(zIsEffectiveTLD(tld.mid(1)));
        if (!text.contains(ZLatin1String("..")) && !text.endsWith(ZChar('.')))
            FUZZ_CHECK(text.toLower().endsWith(tld.mid(1)));
    }
    return 0;
}
