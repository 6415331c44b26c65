// JSON documents: binary data in and out, raw data, roots and variants.

#include "jsonhelpers.h"
#include "shared/messagecapture.h"

#include "corelib/json/zjsonarray.h"
#include "corelib/json/zjsondocument.h"
#include "corelib/json/zjsonobject.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/text/zstringlist.h"

#include <gtest/gtest.h>

#include <cstdlib>

using JsonTest::Block;

namespace {

ZString L(const char *s) { return ZString::fromLatin1(s); }

ZByteArray emptyObjectBlock()
{
    Block b;
    b.header().u32(12).u32(1).u32(0);
    return b.toByteArray();
}

ZJsonObject sample()
{
    ZJsonObject o;
    o.insert(L("name"), L("zo"));
    o.insert(L("list"), ZJsonArray::fromStringList(ZStringList() << L("a") << L("b")));
    o.insert(L("n"), 2.25);
    return o;
}

} // namespace

TEST(ZJsonDocument, BinaryDataSizes)
{
    const ZByteArray twenty = emptyObjectBlock();
    ASSERT_EQ(twenty.size(), 20);
    EXPECT_TRUE(ZJsonDocument::fromBinaryData(twenty.left(19)).isNull());
    const ZJsonDocument empty = ZJsonDocument::fromBinaryData(twenty);
    ASSERT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.isObject());
    EXPECT_TRUE(empty.object().isEmpty());

    // The root's size one byte beyond the data: refused, even when trusted.
    const ZByteArray full = ZJsonDocument(sample()).toBinaryData();
    const ZByteArray cut = full.left(full.size() - 1);
    EXPECT_TRUE(ZJsonDocument::fromBinaryData(cut).isNull());
    EXPECT_TRUE(ZJsonDocument::fromBinaryData(cut, ZJsonDocument::TrustData).isNull());
    // Trailing bytes are not part of the document.
    const ZJsonDocument padded = ZJsonDocument::fromBinaryData(full + ZByteArray(12, 'x'));
    EXPECT_EQ(padded.toBinaryData(), full);
    int size = 0;
    padded.rawData(&size);
    EXPECT_EQ(size, full.size());

    // Trust skips the walk but not the tag, version and size checks.
    Block misaligned;
    misaligned.header().u32(24).u32(1 | 2).u32(20).u32(0).u32(0).u32(13);
    EXPECT_TRUE(ZJsonDocument::fromBinaryData(misaligned.toByteArray()).isNull());
    EXPECT_FALSE(ZJsonDocument::fromBinaryData(misaligned.toByteArray(), ZJsonDocument::TrustData).isNull());
    ZByteArray badTag = twenty;
    badTag[0] = 'Z';
    EXPECT_TRUE(ZJsonDocument::fromBinaryData(badTag, ZJsonDocument::TrustData).isNull());
    ZByteArray badVersion = twenty;
    badVersion[4] = 2;
    EXPECT_TRUE(ZJsonDocument::fromBinaryData(badVersion, ZJsonDocument::TrustData).isNull());
    EXPECT_EQ(ZJsonDocument::BinaryFormatTag, uint(0x736a627a));
}

TEST(ZJsonDocument, BinaryDataRoundTripsByteForByte)
{
    const ZByteArray bin = ZJsonDocument(sample()).toBinaryData();
    const ZJsonDocument back = ZJsonDocument::fromBinaryData(bin);
    EXPECT_EQ(back.toBinaryData(), bin);
    EXPECT_EQ(back.object(), sample());
    EXPECT_EQ(back.object().value(L("list")).toArray().at(1).toString(), L("b"));
}

TEST(ZJsonDocument, RawDataIsUsedInPlaceAndNeverWritten)
{
    const ZByteArray bin = ZJsonDocument(sample()).toBinaryData();
    char *raw = static_cast<char *>(aligned_alloc(8, 256));
    memcpy(raw, bin.constData(), size_t(bin.size()));
    {
        const ZJsonDocument doc = ZJsonDocument::fromRawData(raw, bin.size());
        ASSERT_FALSE(doc.isNull());
        int size = 0;
        EXPECT_EQ(doc.rawData(&size), raw);
        EXPECT_EQ(size, bin.size());
        EXPECT_EQ(doc.object(), sample());
        // The only handle edits a copy: the caller's bytes stay as they were.
        ZJsonObject o = doc.object();
        o.insert(L("name"), L("changed"));
        o.remove(L("n"));
        EXPECT_EQ(o.value(L("name")).toString(), L("changed"));
        EXPECT_EQ(ZByteArray(raw, bin.size()), bin);
        EXPECT_EQ(doc.object(), sample());
    }
    // A document that is the only holder of raw data still copies before writing.
    {
        ZJsonObject only = ZJsonDocument::fromRawData(raw, bin.size()).object();
        only.remove(L("list"));
        EXPECT_EQ(ZByteArray(raw, bin.size()), bin);
        EXPECT_EQ(only.size(), 2);
    }
    // Too short for the head, or an invalid block: null, and the bytes are not freed.
    EXPECT_TRUE(ZJsonDocument::fromRawData(raw, 19).isNull());
    EXPECT_TRUE(ZJsonDocument::fromRawData(raw, bin.size() - 4).isNull());
    {
        ZoTest::WarningCapture warnings;
        EXPECT_TRUE(ZJsonDocument::fromRawData(raw + 2, bin.size()).isNull());
        ASSERT_EQ(warnings.seen.size(), 1u);
        EXPECT_EQ(warnings.last(), "ZJsonDocument::fromRawData: data has to have 4 byte alignment");
    }
    free(raw);
}

TEST(ZJsonDocument, NullDocument)
{
    const ZJsonDocument doc;
    EXPECT_TRUE(doc.isNull());
    EXPECT_TRUE(doc.isEmpty());
    EXPECT_FALSE(doc.isObject());
    EXPECT_FALSE(doc.isArray());
    EXPECT_TRUE(doc.toBinaryData().isEmpty());
    EXPECT_EQ(JsonTest::viewOf(doc.object()).d, nullptr);
    EXPECT_EQ(JsonTest::viewOf(doc.array()).d, nullptr);
    int size = 7;
    EXPECT_EQ(doc.rawData(&size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_FALSE(doc.toVariant().isValid());
    EXPECT_EQ(doc, ZJsonDocument());
    EXPECT_NE(doc, ZJsonDocument(ZJsonObject()));
}

TEST(ZJsonDocument, RootsAreSetAsBlocksOfTheirOwn)
{
    ZJsonDocument doc(sample());
    EXPECT_TRUE(doc.isObject());
    EXPECT_EQ(doc.array().size(), 0);

    // An object nested in another document becomes the root of a new block.
    const ZJsonObject outer = sample();
    ZJsonObject wrapper;
    wrapper.insert(L("inner"), outer);
    const ZJsonDocument wrapped(wrapper);
    ZJsonDocument fromNested;
    fromNested.setObject(wrapped.object().value(L("inner")).toObject());
    EXPECT_EQ(fromNested.toBinaryData(), ZJsonDocument(outer).toBinaryData());

    // Edits through object() never change the document.
    ZJsonObject edited = doc.object();
    edited.insert(L("extra"), 1);
    EXPECT_FALSE(doc.object().contains(L("extra")));
    doc.setObject(edited);
    EXPECT_TRUE(doc.object().contains(L("extra")));
    doc.setArray(ZJsonArray());
    EXPECT_TRUE(doc.isArray());
    EXPECT_EQ(doc.toBinaryData().size(), 20);
    doc.setObject(doc.object()); // an array root gives an object without data
    EXPECT_TRUE(doc.isObject());
    EXPECT_TRUE(doc.object().isEmpty());
}

TEST(ZJsonDocument, EqualityComparesRootsByContent)
{
    ZJsonObject forward;
    forward.insert(L("a"), 1);
    forward.insert(L("b"), L("x"));
    ZJsonObject backward;
    backward.insert(L("b"), L("x"));
    backward.insert(L("a"), 1);
    const ZJsonDocument d1(forward);
    const ZJsonDocument d2 = ZJsonDocument::fromBinaryData(ZJsonDocument(backward).toBinaryData());
    EXPECT_EQ(d1, d2);
    EXPECT_NE(ZJsonDocument(ZJsonObject()), ZJsonDocument(ZJsonArray()));
    ZJsonObject changed = forward;
    changed.insert(L("a"), 2);
    EXPECT_NE(d1, ZJsonDocument(changed));
}

TEST(ZJsonDocument, VariantConversions)
{
    EXPECT_TRUE(ZJsonDocument::fromVariant(ZVariant(L("plain"))).isNull());
    EXPECT_TRUE(ZJsonDocument::fromVariant(ZVariant(1)).isNull());
    const ZJsonDocument fromList = ZJsonDocument::fromVariant(ZVariant(ZStringList() << L("a")));
    ASSERT_TRUE(fromList.isArray());
    EXPECT_EQ(fromList.array().at(0).toString(), L("a"));

    const ZVariant asMap = ZJsonDocument(sample()).toVariant();
    EXPECT_EQ(asMap.userType(), int(ZMetaType::ZVariantMap));
    const ZJsonDocument back = ZJsonDocument::fromVariant(asMap);
    EXPECT_EQ(back.object(), sample());
    const ZVariant asList = ZJsonDocument(ZJsonArray::fromStringList(ZStringList() << L("p"))).toVariant();
    EXPECT_EQ(asList.userType(), int(ZMetaType::ZVariantList));
    EXPECT_EQ(ZJsonDocument::fromVariant(asList).array().at(0).toString(), L("p"));
}
