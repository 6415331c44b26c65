#include "nfc/zndefnfctextrecord.h"

#include "bytes.h"
#include "corelib/text/zlocale.h"
#include "corelib/text/zstring.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

namespace {
ZNdefNfcTextRecord withPayload(const ZByteArray &payload)
{
    ZNdefNfcTextRecord r;
    r.setPayload(payload);
    return r;
}
}

TEST(ZNdefNfcTextRecord, DefaultRecord)
{
    const ZNdefNfcTextRecord r;
    EXPECT_EQ(r.typeNameFormat(), ZNdefRecord::NfcRtd);
    EXPECT_EQ(r.type(), ZByteArray("T"));
    EXPECT_EQ(hex(r.payload()), "00");
    EXPECT_EQ(r.encoding(), ZNdefNfcTextRecord::Utf8);
    EXPECT_TRUE(r.locale().isEmpty());
    EXPECT_TRUE(r.text().isEmpty());
}

TEST(ZNdefNfcTextRecord, LocaleAndTextLayout)
{
    ZNdefNfcTextRecord r;
    r.setLocale(ZString::fromLatin1("en"));
    r.setText(ZString::fromLatin1("Hi"));
    EXPECT_EQ(hex(r.payload()), "02 65 6E 48 69");

    ZNdefNfcTextRecord plain;
    plain.setText(ZString::fromLatin1("Hi"));
    EXPECT_EQ(hex(plain.payload()), "00 48 69");

    ZNdefNfcTextRecord longCode;
    longCode.setLocale(ZString::fromLatin1("abcdefghijklmnopq"));
    longCode.setText(ZString::fromLatin1("x"));
    longCode.setLocale(ZString::fromLatin1("de"));
    EXPECT_EQ(hex(longCode.payload()), "02 64 65 78");
}

TEST(ZNdefNfcTextRecord, ConvertedRecordGetsDefaultLocaleOnSetText)
{
    ZNdefRecord other;
    other.setTypeNameFormat(ZNdefRecord::Mime);
    other.setPayload("zz");
    ZNdefNfcTextRecord r(other);
    EXPECT_TRUE(r.payload().isEmpty());
    EXPECT_EQ(r.encoding(), ZNdefNfcTextRecord::Utf8);
    r.setText(ZString::fromLatin1("Hi"));
    EXPECT_EQ(r.locale(), ZLocale().name());
    EXPECT_EQ(r.text(), ZString::fromLatin1("Hi"));
}

TEST(ZNdefNfcTextRecord, Utf16KeepsTextAndWritesByteOrderMark)
{
    ZNdefNfcTextRecord r = withPayload(bytes({0x02, 0x65, 0x6E, 0x48, 0x69}));
    r.setEncoding(ZNdefNfcTextRecord::Utf16);
    EXPECT_EQ(hex(r.payload()), "82 65 6E FE FF 00 48 00 69");
    EXPECT_EQ(r.text(), ZString::fromLatin1("Hi"));
    EXPECT_EQ(r.encoding(), ZNdefNfcTextRecord::Utf16);
    r.setEncoding(ZNdefNfcTextRecord::Utf8);
    EXPECT_EQ(hex(r.payload()), "02 65 6E 48 69");

    ZNdefNfcTextRecord empty = withPayload(ZByteArray());
    empty.setEncoding(ZNdefNfcTextRecord::Utf16);
    EXPECT_EQ(hex(empty.payload()), "80 FE FF");
    EXPECT_TRUE(empty.text().isEmpty());
}

TEST(ZNdefNfcTextRecord, NonLatinTextInBothEncodings)
{
    const ZString text = ZString::fromUtf8("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80");
    for (auto enc : {ZNdefNfcTextRecord::Utf8, ZNdefNfcTextRecord::Utf16}) {
        ZNdefNfcTextRecord r;
        r.setLocale(ZString::fromLatin1("fr"));
        r.setEncoding(enc);
        r.setText(text);
        EXPECT_EQ(r.text(), text);
        EXPECT_EQ(r.locale(), ZString::fromLatin1("fr"));
        EXPECT_EQ(r.encoding(), enc);
    }
}

TEST(ZNdefNfcTextRecord, LocaleLengths)
{
    for (int length : {0, 1, 63}) {
        SCOPED_TRACE(length);
        ZNdefNfcTextRecord r;
        const ZString code(length, ZChar('a'));
        r.setLocale(code);
        r.setText(ZString::fromLatin1("t"));
        EXPECT_EQ(r.locale(), code);
        EXPECT_EQ(r.text(), ZString::fromLatin1("t"));
        EXPECT_EQ(zuint8(r.payload().at(0)), length);
    }
    ZNdefNfcTextRecord r;
    r.setLocale(ZString::fromLatin1("en"));
    ZoTest::WarningCapture warnings;
    r.setLocale(ZString(64, ZChar('a')));
    EXPECT_EQ(warnings.seen.size(), 1u);
    EXPECT_EQ(r.locale(), ZString::fromLatin1("en"));
}

TEST(ZNdefNfcTextRecord, ShortPayloadReadsOnlyWhatIsThere)
{
    const ZNdefNfcTextRecord r = withPayload(bytes({0x05, 'e', 'n'}));
    EXPECT_EQ(r.locale(), ZString::fromLatin1("en"));
    EXPECT_TRUE(r.text().isEmpty());
}
