#include "nfc/zndefnfctextrecord.h"

#include "corelib/codecs/ztextcodec.h"
#include "corelib/global/zlogging.h"
#include "corelib/text/zlocale.h"
#include "corelib/text/zstring.h"

namespace {
const char *codecName(zuint8 status)
{
    return (status & 0x80) ? "UTF-16BE" : "UTF-8";
}
}

ZNdefNfcTextRecord::ZNdefNfcTextRecord() : ZNdefRecord(NfcRtd, "T")
{
    setPayload(ZByteArray(1, char(0)));
}

ZNdefNfcTextRecord::ZNdefNfcTextRecord(const ZNdefRecord &other) : ZNdefRecord(other, NfcRtd, "T") {}

ZNdefNfcTextRecord::ZNdefNfcTextRecord(const ZNdefNfcTextRecord &other) = default;

ZNdefNfcTextRecord &ZNdefNfcTextRecord::operator=(const ZNdefNfcTextRecord &other)
{
    ZNdefRecord::operator=(other);
    return *this;
}

ZNdefNfcTextRecord::~ZNdefNfcTextRecord() = default;

ZString ZNdefNfcTextRecord::locale() const
{
    const ZByteArray p = payload();
    if (p.isEmpty())
        return ZString();
    const int length = zMin(int(zuint8(p.at(0)) & 0x3F), p.size() - 1);
    return ZString::fromLatin1(p.constData() + 1, length);
}

void ZNdefNfcTextRecord::setLocale(const ZString &locale)
{
    if (locale.size() > 0x3F) {
        zWarning("ZNdefNfcTextRecord::setLocale: a language code has at most 63 characters");
        return;
    }
    ZByteArray p = payload();
    const zuint8 oldStatus = p.isEmpty() ? 0 : zuint8(p.at(0));
    const int oldLength = oldStatus & 0x3F;
    const zuint8 status = zuint8((oldStatus & 0xC0) | locale.size());
    if (p.isEmpty())
        p.append(char(status));
    else
        p[0] = char(status);
    p.replace(1, zMin(oldLength, p.size() - 1), locale.toLatin1());
    setPayload(p);
}

ZString ZNdefNfcTextRecord::text() const
{
    const ZByteArray p = payload();
    if (p.isEmpty())
        return ZString();
    const zuint8 status = zuint8(p.at(0));
    const int start = 1 + (status & 0x3F);
    if (start >= p.size())
        return ZString();
    ZTextCodec *codec = ZTextCodec::codecForName(codecName(status));
    if (!codec)
        return ZString();
    return codec->toUnicode(p.constData() + start, p.size() - start);
}

void ZNdefNfcTextRecord::setText(const ZString &text)
{
    if (payload().isEmpty())
        setLocale(ZLocale().name());
    ZByteArray p = payload();
    const zuint8 status = zuint8(p.at(0));
    p.truncate(zMin(p.size(), 1 + (status & 0x3F)));
    ZTextCodec *codec = ZTextCodec::codecForName(codecName(status));
    if (codec)
        p.append(codec->fromUnicode(text));
    setPayload(p);
}

ZNdefNfcTextRecord::Encoding ZNdefNfcTextRecord::encoding() const
{
    const ZByteArray p = payload();
    if (p.isEmpty())
        return Utf8;
    return (zuint8(p.at(0)) & 0x80) ? Utf16 : Utf8;
}

void ZNdefNfcTextRecord::setEncoding(Encoding encoding)
{
    ZByteArray p = payload();
    zuint8 status = p.isEmpty() ? 0 : zuint8(p.at(0));
    const ZString string = text();
    if (encoding == Utf16)
        status |= 0x80;
    else
        status &= 0x7F;
    if (p.isEmpty())
        p.append(char(status));
    else
        p[0] = char(status);
    setPayload(p);
    setText(string);
}
