#include "nfc/zndefnfcurirecord.h"

#include "corelib/io/zurl.h"
#include "corelib/text/zstring.h"

#include <cstring>

namespace {
// The abbreviation table of the URI record type, in code order.
const char *const uriPrefixes[] = {
    "",
    "http://www.",
    "https://www.",
    "http://",
    "https://",
    "tel:",
    "mailto:",
    "ftp://anonymous:anonymous@",
    "ftp://ftp.",
    "ftps://",
    "sftp://",
    "smb://",
    "nfs://",
    "ftp://",
    "dav://",
    "news:",
    "telnet://",
    "imap:",
    "rtsp://",
    "urn:",
    "pop:",
    "sip:",
    "sips:",
    "tftp:",
    "btspp://",
    "btl2cap://",
    "btgoep://",
    "tcpobex://",
    "irdaobex://",
    "file://",
    "urn:epc:id:",
    "urn:epc:tag:",
    "urn:epc:pat:",
    "urn:epc:raw:",
    "urn:epc:",
    "urn:nfc:",
};
constexpr int prefixCount = int(sizeof(uriPrefixes) / sizeof(uriPrefixes[0]));
static_assert(prefixCount == 0x24, "codes 0x00 to 0x23");
}

ZNdefNfcUriRecord::ZNdefNfcUriRecord() : ZNdefRecord(NfcRtd, "U")
{
    setPayload(ZByteArray());
}

ZNdefNfcUriRecord::ZNdefNfcUriRecord(const ZNdefRecord &other) : ZNdefRecord(other, NfcRtd, "U") {}

ZNdefNfcUriRecord::ZNdefNfcUriRecord(const ZNdefNfcUriRecord &other) = default;

ZNdefNfcUriRecord &ZNdefNfcUriRecord::operator=(const ZNdefNfcUriRecord &other)
{
    ZNdefRecord::operator=(other);
    return *this;
}

ZNdefNfcUriRecord::~ZNdefNfcUriRecord() = default;

const char *ZNdefNfcUriRecord::prefixForCode(int code)
{
    return code >= 0 && code < prefixCount ? uriPrefixes[code] : nullptr;
}

ZUrl ZNdefNfcUriRecord::uri() const
{
    const ZByteArray p = payload();
    if (p.isEmpty())
        return ZUrl();
    int code = zuint8(p.at(0));
    if (code >= prefixCount)
        code = 0;
    ZByteArray text(uriPrefixes[code]);
    text.append(p.constData() + 1, p.size() - 1);
    return ZUrl(ZString::fromUtf8(text), ZUrl::LenientMode);
}

void ZNdefNfcUriRecord::setUri(const ZUrl &uri)
{
    const ZString text = uri.toString();
    for (int code = 1; code < prefixCount; ++code) {
        const ZString prefix = ZString::fromLatin1(uriPrefixes[code]);
        if (text.startsWith(prefix)) {
            ZByteArray p(1, char(code));
            p.append(text.mid(prefix.size()).toUtf8());
            setPayload(p);
            return;
        }
    }
    ZByteArray p(1, char(0));
    p.append(text.toUtf8());
    setPayload(p);
}
