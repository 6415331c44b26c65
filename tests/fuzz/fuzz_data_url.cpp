// "data:" URL decoding of arbitrary text read as a URL.
//
// Input: one byte choosing the parsing mode, then the URL text (UTF-8).
// The decoder says yes exactly for a "data" scheme without a host and leaves both outputs
// alone otherwise. On yes, the media type holds no ',' (it ends at the first one), and the
// payload is the rest of the decoded URL text after that ',' (fewer bytes once Base64 is
// undone), or untouched when there is no ','.

#include "fuzz_common.h"

#include "corelib/io/zdataurl_p.h"
#include "corelib/io/zurl.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput in(data, size);
    const ZUrl::ParsingMode mode = ZUrl::ParsingMode(in.byte() % 3);
    const ZUrl url(ZString::fromUtf8(in.rest()), mode);

    const ZString sentinelType = ZString::fromLatin1("<type>");
    const ZByteArray sentinelPayload("<payload>");
    ZString mimeType = sentinelType;
    ZByteArray payload = sentinelPayload;
    const bool decoded = zDecodeDataUrl(url, mimeType, payload);

    const bool isData = url.scheme() == ZLatin1String("data")
            && url.host(ZUrl::FullyDecoded).isEmpty();
    FUZZ_CHECK(decoded == isData);
    if (!decoded) {
        FUZZ_CHECK(mimeType == sentinelType);
        FUZZ_CHECK(payload == sentinelPayload);
        return 0;
    }

    FUZZ_CHECK(!mimeType.isEmpty());
    FUZZ_CHECK(!mimeType.contains(ZLatin1Char(',')));

    const ZByteArray text = ZByteArray::fromPercentEncoding(
            url.url(ZUrl::FullyEncoded | ZUrl::OmitScheme).toLatin1());
    const int comma = text.indexOf(',');
    if (comma < 0) {
        FUZZ_CHECK(payload == sentinelPayload);
        FUZZ_CHECK(mimeType == ZLatin1String("text/plain;charset=US-ASCII"));
        return 0;
    }
    const ZByteArray rest = text.mid(comma + 1);
    if (text.left(comma).trimmed().endsWith(";base64"))
        FUZZ_CHECK(payload.size() <= (rest.size() + 3) / 4 * 3);
    else
        FUZZ_CHECK(payload == rest);
    return 0;
}
