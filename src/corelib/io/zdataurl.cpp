#include "corelib/io/zdataurl_p.h"

#include "corelib/io/zurl.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"

bool zDecodeDataUrl(const ZUrl &uri, ZString &mimeType, ZByteArray &payload)
{
    if (uri.scheme() != ZLatin1String("data") || !uri.host(ZUrl::FullyDecoded).isEmpty())
        return false;

    mimeType = ZString::fromLatin1("text/plain;charset=US-ASCII");

    // The query and the fragment belong to the payload: real-world data URLs are not
    // escaped, so a '?' or '#' in them is data.
    const ZByteArray data = ZByteArray::fromPercentEncoding(
            uri.url(ZUrl::FullyEncoded | ZUrl::OmitScheme).toLatin1());

    const int pos = data.indexOf(',');
    if (pos == -1)
        return true;

    payload = data.mid(pos + 1);
    ZByteArray mediaType = data.left(pos).trimmed();

    static const char base64Suffix[] = ";base64";
    if (mediaType.endsWith(base64Suffix)) {
        payload = ZByteArray::fromBase64(payload);
        mediaType.chop(int(sizeof base64Suffix) - 1);
    }

    // A bare charset parameter stands for plain text in that charset.
    if (mediaType.toLower().startsWith("charset")) {
        int i = 7;
        while (i < mediaType.size() && mediaType.at(i) == ' ')
            ++i;
        if (i < mediaType.size() && mediaType.at(i) == '=')
            mediaType.prepend("text/plain;");
    }

    // Every byte counts, an escaped NUL included.
    if (!mediaType.isEmpty()) {
        mediaType = mediaType.trimmed();
        mimeType = ZString::fromLatin1(mediaType.constData(), mediaType.size());
    }

    return true;
}
