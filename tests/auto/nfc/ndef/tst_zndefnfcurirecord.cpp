#include "nfc/zndefnfcurirecord.h"

#include "bytes.h"
#include "corelib/io/zurl.h"
#include "corelib/text/zstring.h"

#include <gtest/gtest.h>

namespace {
// The abbreviation codes of the URI record type definition.
const char *const expectedPrefixes[] = {
    "", "http://www.", "https://www.", "http://", "https://", "tel:", "mailto:",
    "ftp://anonymous:anonymous@", "ftp://ftp.", "ftps://", "sftp://", "smb://", "nfs://", "ftp://",
    "dav://", "news:", "telnet://", "imap:", "rtsp://", "urn:", "pop:", "sip:", "sips:", "tftp:",
    "btspp://", "btl2cap://", "btgoep://", "tcpobex://", "irdaobex://", "file://", "urn:epc:id:",
    "urn:epc:tag:", "urn:epc:pat:", "urn:epc:raw:", "urn:epc:", "urn:nfc:",
};
}

TEST(ZNdefNfcUriRecord, PrefixTableBothWays)
{
    ASSERT_EQ(sizeof(expectedPrefixes) / sizeof(expectedPrefixes[0]), 36u);
    EXPECT_EQ(ZNdefNfcUriRecord::prefixForCode(0x24), nullptr);
    for (int code = 0; code < 36; ++code) {
        SCOPED_TRACE(code);
        EXPECT_STREQ(ZNdefNfcUriRecord::prefixForCode(code), expectedPrefixes[code]);

        // Reading: code byte + rest gives prefix + rest.
        ZNdefNfcUriRecord r;
        ZByteArray payload(1, char(code));
        payload.append("abc");
        r.setPayload(payload);
        const ZString expected = ZString::fromLatin1(expectedPrefixes[code]) + ZString::fromLatin1("abc");
        EXPECT_EQ(r.uri().toString(), expected);

        // Writing: the first code whose prefix starts the text wins.
        ZNdefNfcUriRecord w;
        w.setUri(ZUrl(expected));
        int wanted = 0;
        for (int k = 1; k < 36; ++k) {
            if (expected.startsWith(ZString::fromLatin1(expectedPrefixes[k]))) {
                wanted = k;
                break;
            }
        }
        EXPECT_EQ(zuint8(w.payload().at(0)), wanted);
        EXPECT_EQ(w.uri().toString(), expected);
    }
}

TEST(ZNdefNfcUriRecord, ExamplesAndEdges)
{
    ZNdefNfcUriRecord r;
    EXPECT_TRUE(r.uri().isEmpty());
    EXPECT_TRUE(r.payload().isEmpty());
    EXPECT_EQ(r.type(), ZByteArray("U"));

    r.setUri(ZUrl(ZString::fromLatin1("http://www.example.org/p")));
    EXPECT_EQ(hex(r.payload()), hex(bytes({0x01})) + " " + hex("example.org/p"));

    r.setUri(ZUrl(ZString::fromLatin1("urn:nfc:sn:x")));
    EXPECT_EQ(zuint8(r.payload().at(0)), 0x13);
    EXPECT_EQ(r.uri().toString(), ZString::fromLatin1("urn:nfc:sn:x"));

    r.setUri(ZUrl(ZString::fromLatin1("gopher://host/")));
    EXPECT_EQ(zuint8(r.payload().at(0)), 0x00);
    EXPECT_EQ(r.payload().mid(1), ZByteArray("gopher://host/"));

    ZByteArray odd(1, char(0x24));
    odd.append("mailto:a@b");
    r.setPayload(odd);
    EXPECT_EQ(r.uri().toString(), ZString::fromLatin1("mailto:a@b"));
}
