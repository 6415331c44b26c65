#include "nfc/zndefnfcsmartposterrecord.h"

#include "bytes.h"
#include "corelib/io/zurl.h"
#include "corelib/text/zstring.h"
#include "nfc/zndefmessage.h"

#include <gtest/gtest.h>

namespace {
ZString L(const char *s)
{
    return ZString::fromLatin1(s);
}

ZNdefNfcTextRecord title(const char *text, const char *locale)
{
    ZNdefNfcTextRecord r;
    r.setLocale(L(locale));
    r.setText(L(text));
    return r;
}

// The record kinds of the rebuilt payload, in order.
std::string kinds(const ZNdefNfcSmartPosterRecord &sp)
{
    std::string out;
    for (const ZNdefRecord &r : ZNdefMessage::fromByteArray(sp.payload()))
        out += std::string(r.type().constData(), size_t(r.type().size())) + ",";
    return out;
}
}

TEST(ZNdefNfcSmartPosterRecord, NewRecordHasNoParts)
{
    const ZNdefNfcSmartPosterRecord sp;
    EXPECT_EQ(sp.type(), ZByteArray("Sp"));
    EXPECT_EQ(sp.typeNameFormat(), ZNdefRecord::NfcRtd);
    EXPECT_EQ(sp.titleCount(), 0);
    EXPECT_EQ(sp.action(), ZNdefNfcSmartPosterRecord::UnspecifiedAction);
    EXPECT_EQ(sp.size(), 0u);
    EXPECT_TRUE(sp.typeInfo().isEmpty());
    EXPECT_TRUE(sp.uri().isEmpty());
    EXPECT_FALSE(sp.hasIcon());
    EXPECT_FALSE(sp.hasTitle());
}

TEST(ZNdefNfcSmartPosterRecord, PartsRoundTripThroughThePayload)
{
    ZNdefNfcSmartPosterRecord sp;
    sp.setSize(0x01020304);
    sp.setTypeInfo("text/html");
    sp.addIcon("image/png", "PNG");
    sp.setAction(ZNdefNfcSmartPosterRecord::EditAction);
    sp.setUri(ZUrl(L("https://example.org/")));
    sp.addTitle(L("Hello"), L("en"), ZNdefNfcTextRecord::Utf8);
    sp.addTitle(L("Hallo"), L("de"), ZNdefNfcTextRecord::Utf16);
    // Titles, URI, action, icons, size, type whatever the order of the calls.
    EXPECT_EQ(kinds(sp), "T,T,U,act,image/png,s,t,");

    ZNdefNfcSmartPosterRecord back;
    back.setPayload(sp.payload());
    EXPECT_EQ(back.uri(), ZUrl(L("https://example.org/")));
    EXPECT_EQ(back.title(L("de")), L("Hallo"));
    EXPECT_EQ(back.title(), L("Hello"));
    EXPECT_EQ(back.titleRecord(1).encoding(), ZNdefNfcTextRecord::Utf16);
    EXPECT_EQ(back.action(), ZNdefNfcSmartPosterRecord::EditAction);
    EXPECT_EQ(back.icon("image/png"), ZByteArray("PNG"));
    EXPECT_EQ(back.size(), 0x01020304u);
    EXPECT_EQ(back.typeInfo(), ZByteArray("text/html"));
    EXPECT_EQ(back.titleRecord(5), ZNdefNfcTextRecord());
    EXPECT_EQ(back.iconRecord(-1), ZNdefNfcIconRecord());

    const ZNdefMessage inner = ZNdefMessage::fromByteArray(sp.payload());
    EXPECT_EQ(hex(inner.at(3).payload()), "02");
    EXPECT_EQ(hex(inner.at(5).payload()), "01 02 03 04");
}

TEST(ZNdefNfcSmartPosterRecord, TitleLocaleRule)
{
    ZNdefNfcSmartPosterRecord sp;
    EXPECT_TRUE(sp.addTitle(title("a", "en")));
    EXPECT_FALSE(sp.addTitle(title("b", "en")));
    EXPECT_EQ(sp.titleCount(), 1);
    sp.setTitles({title("a", "en"), title("b", "en")});
    EXPECT_EQ(sp.titleCount(), 2);
    EXPECT_EQ(kinds(sp), "T,T,");

    // Parsing drops the duplicate, but the payload keeps both until the next change.
    ZNdefNfcSmartPosterRecord parsed;
    parsed.setPayload(sp.payload());
    EXPECT_EQ(parsed.titleCount(), 1);
    EXPECT_EQ(kinds(parsed), "T,T,");
    EXPECT_FALSE(parsed.removeTitle(L("fr")));
    EXPECT_EQ(kinds(parsed), "T,");

    EXPECT_TRUE(parsed.removeTitle(title("a", "en")));
    EXPECT_EQ(hex(parsed.payload()), "D0 00 00");
}

TEST(ZNdefNfcSmartPosterRecord, RemoveTitleRebuildsAndDropsForeignRecords)
{
    ZNdefRecord foreign;
    foreign.setTypeNameFormat(ZNdefRecord::ExternalRtd);
    foreign.setType("x:y");
    foreign.setPayload("z");
    ZNdefNfcSmartPosterRecord sp;
    sp.setPayload(ZNdefMessage(ZList<ZNdefRecord>{title("a", "en"), foreign}).toByteArray());
    EXPECT_EQ(kinds(sp), "T,x:y,");
    EXPECT_FALSE(sp.removeTitle(L("de")));
    EXPECT_EQ(kinds(sp), "T,");
}

TEST(ZNdefNfcSmartPosterRecord, ActionAndSizeEdges)
{
    ZNdefNfcSmartPosterRecord sp;
    ZNdefRecord action;
    action.setTypeNameFormat(ZNdefRecord::NfcRtd);
    action.setType("act");
    action.setPayload(bytes({0xFF}));
    ZNdefRecord size;
    size.setTypeNameFormat(ZNdefRecord::NfcRtd);
    size.setType("s");
    size.setPayload(bytes({0x01, 0x02, 0x03}));
    sp.setPayload(ZNdefMessage(ZList<ZNdefRecord>{action, size}).toByteArray());
    EXPECT_TRUE(sp.hasAction());
    EXPECT_EQ(int(sp.action()), -1);
    EXPECT_TRUE(sp.hasSize());
    EXPECT_EQ(sp.size(), 0u);
}

TEST(ZNdefNfcSmartPosterRecord, IconRules)
{
    ZNdefNfcSmartPosterRecord sp;
    sp.addIcon("image/png", "one");
    sp.addIcon("image/gif", "gif");
    sp.addIcon("image/png", "two");
    EXPECT_EQ(sp.iconCount(), 2);
    EXPECT_EQ(sp.icon("image/png"), ZByteArray("two"));
    EXPECT_EQ(sp.icon(), ZByteArray("gif"));

    ZNdefNfcIconRecord a, b;
    a.setType("image/png");
    a.setData("a");
    b.setType("image/png");
    b.setData("b");
    sp.setIcons({a, b});
    // Of two adjacent icons of one type, addIcon removes only the first.
    sp.addIcon("image/png", "c");
    ASSERT_EQ(sp.iconCount(), 2);
    EXPECT_EQ(sp.iconRecord(0).data(), ZByteArray("b"));
    EXPECT_EQ(sp.iconRecord(1).data(), ZByteArray("c"));

    EXPECT_FALSE(sp.removeIcon(a));
    EXPECT_TRUE(sp.removeIcon(ZByteArray("image/png")));
    EXPECT_EQ(sp.iconRecord(0).data(), ZByteArray("c"));
}

TEST(ZNdefNfcSmartPosterRecord, CopiesAreIndependent)
{
    ZNdefNfcSmartPosterRecord first;
    first.setUri(ZUrl(L("http://a.example/")));
    first.addTitle(title("t", "en"));
    ZNdefNfcSmartPosterRecord copy = first;
    const ZByteArray before = first.payload();
    copy.setUri(ZUrl(L("http://b.example/")));
    copy.setAction(ZNdefNfcSmartPosterRecord::SaveAction);
    EXPECT_EQ(first.uri(), ZUrl(L("http://a.example/")));
    EXPECT_EQ(first.payload(), before);
    EXPECT_FALSE(first.hasAction());
    EXPECT_EQ(copy.uri(), ZUrl(L("http://b.example/")));
}

TEST(ZNdefNfcSmartPosterRecord, ConversionKeepsOtherPayloadAndParsesIt)
{
    ZNdefNfcSmartPosterRecord source;
    source.setUri(ZUrl(L("tel:123")));
    ZNdefRecord other;
    other.setTypeNameFormat(ZNdefRecord::Mime);
    other.setType("a/b");
    other.setId("id");
    other.setPayload(source.payload());
    const ZNdefNfcSmartPosterRecord sp(other);
    EXPECT_EQ(sp.type(), ZByteArray("Sp"));
    EXPECT_TRUE(sp.id().isEmpty());
    EXPECT_EQ(sp.payload(), source.payload());
    EXPECT_EQ(sp.uri(), ZUrl(L("tel:123")));
}

TEST(ZNdefNfcSmartPosterRecord, MalformedPayloadIsKeptWithoutParts)
{
    ZNdefNfcSmartPosterRecord sp;
    sp.setUri(ZUrl(L("tel:1")));
    sp.setPayload(bytes({0x51, 0x00}));
    EXPECT_TRUE(sp.uri().isEmpty());
    EXPECT_EQ(hex(sp.payload()), "51 00");
}
