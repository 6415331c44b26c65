#include "clucene/zdocument_p.h"
#include "clucene/zreader_p.h"

#include "corelib/text/zstringlist.h"

#include <gtest/gtest.h>

namespace {
ZString L1(const char *s) { return ZString::fromLatin1(s); }
const int Stored = ZCLuceneField::StoreYes | ZCLuceneField::IndexTokenized;
}

TEST(ZCLuceneField, ConfigurationBitsSettleAsTheEngineDoes)
{
    struct Case { int bits; bool stored, indexed, tokenized, vector, offsets, positions, compressed; };
    const Case cases[] = {
        {32, false, true, true, false, false, false, false},
        {33, true, true, true, false, false, false, false},
        {65, true, true, false, false, false, false, false},
        {4 | 64, true, true, false, false, false, false, true},
        {1 | 32 | 512 | 2048, true, true, true, true, true, false, false},
        {1 | 32 | 1024, true, true, true, true, false, true, false},
        {1 | 32 | 256 | 512, true, true, true, false, false, false, false},
    };
    for (const Case &c : cases) {
        const ZCLuceneField f(L1("f"), L1("v"), c.bits);
        EXPECT_EQ(f.isStored(), c.stored) << c.bits;
        EXPECT_EQ(f.isIndexed(), c.indexed) << c.bits;
        EXPECT_EQ(f.isTokenized(), c.tokenized) << c.bits;
        EXPECT_EQ(f.isTermVectorStored(), c.vector) << c.bits;
        EXPECT_EQ(f.isStoreOffsetWithTermVector(), c.offsets) << c.bits;
        EXPECT_EQ(f.isStorePositionWithTermVector(), c.positions) << c.bits;
        EXPECT_EQ(f.isCompressed(), c.compressed) << c.bits;
        EXPECT_FALSE(f.isBinary());
    }
}

TEST(ZCLuceneField, RefusedConfigurationsRaiseIllegalArgument)
{
    // Through setConfig: a refusing engine constructor leaks the name it interned.
    ZCLuceneField f(L1("f"), L1("v"), 65);
    for (int bits : {0, 96, 1 | 16 | 512}) {
        try {
            f.setConfig(bits);
            ADD_FAILURE() << bits << " was accepted";
        } catch (CLuceneError &e) {
            EXPECT_EQ(e.number(), CL_ERR_IllegalArgument) << bits;
        }
        EXPECT_TRUE(f.isStored());
        EXPECT_FALSE(f.isTokenized());
    }
    f.setConfig(33);
    EXPECT_TRUE(f.isTokenized());
    f.setBoost(2.5);
    EXPECT_DOUBLE_EQ(f.getBoost(), 2.5);
    f.setOmitNorms(true);
    EXPECT_TRUE(f.getOmitNorms());
}

TEST(ZCLuceneDocument, SameNamedFieldsAreFoundRemovedAndCleared)
{
    ZCLuceneDocument doc;
    EXPECT_DOUBLE_EQ(doc.getBoost(), 1.0);
    doc.setBoost(2.5);
    EXPECT_DOUBLE_EQ(doc.getBoost(), 2.5);

    doc.add(new ZCLuceneField(L1("title"), L1("first"), Stored));
    doc.add(new ZCLuceneField(L1("title"), L1("second"), Stored));
    doc.add(new ZCLuceneField(L1("body"), L1("text"), Stored));
    EXPECT_EQ(doc.get(L1("title")), L1("first"));
    ZStringList values = doc.getValues(L1("title"));
    EXPECT_EQ(values.size(), 2);
    EXPECT_TRUE(values.contains(L1("first")) && values.contains(L1("second")));

    // Whatever field the engine drops, its handle goes and the other stays reachable.
    doc.removeField(L1("title"));
    values = doc.getValues(L1("title"));
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(doc.get(L1("title")), values.first());
    EXPECT_EQ(doc.getField(L1("title"))->stringValue(), values.first());

    doc.add(new ZCLuceneField(L1("title"), L1("third"), Stored));
    doc.removeFields(L1("title"));
    EXPECT_EQ(doc.getField(L1("title")), nullptr);
    EXPECT_TRUE(doc.get(L1("title")).isNull());
    EXPECT_TRUE(doc.getValues(L1("title")).isEmpty());
    EXPECT_EQ(doc.get(L1("body")), L1("text"));

    ZCLuceneDocument copy(doc);
    copy.clear();
    EXPECT_EQ(doc.getField(L1("body")), nullptr);
}

TEST(ZCLuceneDocument, HandlesMadeForEngineFieldsAreKeptAndReused)
{
    ZCLuceneDocument doc;
    // Fields added to the engine document directly, as an index reader fills it.
    lucene::document::Document *engine = ZCLuceneDocumentAccess::document(doc);
    engine->add(*new lucene::document::Field(L"name", L"value", Stored));
    ZCLuceneField *first = doc.getField(L1("name"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->stringValue(), L1("value"));
    EXPECT_EQ(doc.getField(L1("name")), first);
}

TEST(ZCLuceneDocument, ReaderFieldsOwnTheirReaderAcrossCopies)
{
    ZCLuceneDocument *doc = new ZCLuceneDocument;
    auto *reader = new ZCLuceneStringReader(L1("streamed text"));
    ZCLuceneReader outside(*reader);
    auto *field = new ZCLuceneField(L1("body"), reader, ZCLuceneField::IndexTokenized);
    EXPECT_EQ(field->readerValue(), reader);
    EXPECT_TRUE(field->stringValue().isNull());
    doc->add(field);
    ZCLuceneDocument copy(*doc);
    delete doc;
    ZCLuceneField *again = copy.getField(L1("body"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->readerValue(), reader);
}

TEST(ZCLuceneTerm, TermsCompareByFieldThenText)
{
    const ZCLuceneTerm a(L1("a"), L1("zzz"));
    const ZCLuceneTerm b(L1("b"), L1("aaa"));
    const ZCLuceneTerm a2(L1("a"), L1("zzz"));
    EXPECT_TRUE(a.equals(a2));
    EXPECT_EQ(a.compareTo(a2), 0);
    EXPECT_EQ(a.hashCode(), a2.hashCode());
    EXPECT_LT(a.compareTo(b), 0);
    EXPECT_GT(b.compareTo(a), 0);
    EXPECT_FALSE(a.equals(b));

    const ZCLuceneTerm title(L1("title"), L1("index"));
    EXPECT_EQ(title.toString(), L1("title:index"));
    EXPECT_EQ(title.textLength(), 5u);
    const ZCLuceneTerm sameField(title, L1("other"));
    EXPECT_EQ(sameField.field(), L1("title"));
    EXPECT_EQ(sameField.text(), L1("other"));

    ZCLuceneTerm t;
    EXPECT_TRUE(t.field().isEmpty());
    t.set(L1("plain"), L1("x"), false);
    ZCLuceneTerm keeper(t);
    t.set(title, L1("y"));
    EXPECT_EQ(t.field(), L1("title"));
    t = ZCLuceneTerm();
    EXPECT_EQ(keeper.field(), L1("title"));
    t.set(L1("f"), L1("g"));
    EXPECT_EQ(t.toString(), L1("f:g"));
}
