// Directory listing lines from an untrusted FTP server.
//
// Input: one listing line. A line that parses must give an entry whose name is not empty
// and whose permissions use only the nine mode bits.

#include "fuzz_common.h"

#include "network/access/zftpchannel_p.h"

#include <cstdlib>

namespace {
ZDateTime fixedClock()
{
    return ZDateTime(ZDate(2015, 1, 1), ZTime(8, 0));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    ZFtpDTP::clock = fixedClock;
    const ZByteArray line(reinterpret_cast<const char *>(data), int(size));
    ZUrlInfo info;
    if (ZFtpDTP::parseListingLine(line, ZLatin1String("ftp"), &info)) {
        if (info.name().isEmpty() || (info.permissions() & ~0777))
            std::abort();
    }
    return 0;
}
