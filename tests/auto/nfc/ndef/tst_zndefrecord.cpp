#include "nfc/zndefnfctextrecord.h"
#include "nfc/zndefnfcurirecord.h"
#include "nfc/zndefrecord.h"

#include "corelib/tools/zhash.h"

#include <gtest/gtest.h>

namespace {
// Exposes the protected constructors the typed records use.
class TestRecord : public ZNdefRecord
{
public:
    TestRecord(const ZNdefRecord &other, TypeNameFormat format) : ZNdefRecord(other, format) {}
};
}

TEST(ZNdefRecord, DefaultHasNoDataAndDiffersFromEmptyFields)
{
    const ZNdefRecord none;
    EXPECT_EQ(none.typeNameFormat(), ZNdefRecord::Empty);
    EXPECT_TRUE(none.type().isEmpty());
    EXPECT_TRUE(none.id().isEmpty());
    EXPECT_TRUE(none.payload().isEmpty());
    EXPECT_TRUE(none.isEmpty());
    EXPECT_TRUE(none == ZNdefRecord());

    ZNdefRecord withData;
    withData.setPayload(ZByteArray());
    EXPECT_TRUE(withData.isEmpty());
    EXPECT_FALSE(none == withData);
    EXPECT_FALSE(withData == none);
}

TEST(ZNdefRecord, StoredFormatCodesSixAndSevenReadAsUnknownButCompareByBits)
{
    ZNdefRecord six, five, seven;
    six.setTypeNameFormat(ZNdefRecord::TypeNameFormat(6));
    seven.setTypeNameFormat(ZNdefRecord::TypeNameFormat(7));
    five.setTypeNameFormat(ZNdefRecord::Unknown);
    EXPECT_EQ(six.typeNameFormat(), ZNdefRecord::Unknown);
    EXPECT_EQ(seven.typeNameFormat(), ZNdefRecord::Unknown);
    EXPECT_NE(six, five);
    EXPECT_NE(six, seven);
    // Only the low three bits are kept.
    ZNdefRecord wrapped;
    wrapped.setTypeNameFormat(ZNdefRecord::TypeNameFormat(9));
    EXPECT_EQ(wrapped.typeNameFormat(), ZNdefRecord::NfcRtd);
}

TEST(ZNdefRecord, TypeAndIdWithoutPayloadIsEmpty)
{
    ZNdefRecord r;
    r.setType("T");
    r.setId("id");
    EXPECT_TRUE(r.isEmpty());
    r.setPayload("x");
    EXPECT_FALSE(r.isEmpty());
}

TEST(ZNdefRecord, CopiesDetachOnWrite)
{
    ZNdefRecord a;
    a.setPayload("one");
    ZNdefRecord b = a;
    EXPECT_EQ(a, b);
    b.setPayload("two");
    EXPECT_EQ(a.payload(), ZByteArray("one"));
    EXPECT_EQ(b.payload(), ZByteArray("two"));
}

TEST(ZNdefRecord, ConversionSharesOnlyMatchingRecords)
{
    ZNdefNfcTextRecord text;
    text.setText(ZString::fromLatin1("Hi"));
    text.setId("x");

    const ZNdefNfcUriRecord uri(text);
    EXPECT_EQ(uri.typeNameFormat(), ZNdefRecord::NfcRtd);
    EXPECT_EQ(uri.type(), ZByteArray("U"));
    EXPECT_TRUE(uri.payload().isEmpty());
    EXPECT_TRUE(uri.id().isEmpty());

    ZNdefNfcTextRecord shared{ZNdefRecord(text)};
    EXPECT_TRUE(shared == text); // same data
    shared.setText(ZString::fromLatin1("Yo"));
    EXPECT_EQ(text.text(), ZString::fromLatin1("Hi"));
    EXPECT_EQ(shared.text(), ZString::fromLatin1("Yo"));

    // Format-only conversion: another format starts over with nothing but the format.
    const TestRecord mime(text, ZNdefRecord::Mime);
    EXPECT_EQ(mime.typeNameFormat(), ZNdefRecord::Mime);
    EXPECT_TRUE(mime.type().isEmpty());
    const TestRecord same(text, ZNdefRecord::NfcRtd);
    EXPECT_EQ(same.payload(), text.payload());
}

TEST(ZNdefRecord, HashIgnoresFormat)
{
    ZNdefRecord a, b;
    a.setTypeNameFormat(ZNdefRecord::Mime);
    b.setTypeNameFormat(ZNdefRecord::Uri);
    for (ZNdefRecord *r : {&a, &b}) {
        r->setType("t");
        r->setId("i");
        r->setPayload("p");
    }
    EXPECT_EQ(zHash(a), zHash(b));
    EXPECT_EQ(zHash(a), zHash(ZByteArray("tip"), 0));
}
