#include "clucene/zanalyzer_p.h"
#include "clucene/zquery_p.h"
#include "clucene/zreader_p.h"

#include "corelib/text/zstringlist.h"

#include <gtest/gtest.h>

namespace {

ZString L1(const char *s) { return ZString::fromLatin1(s); }

ZCLuceneTerm term(const char *field, const char *text)
{
    return ZCLuceneTerm(L1(field), L1(text));
}

// Restores the process-wide clause limit a test changed.
struct ClauseLimit
{
    unsigned saved = ZCLuceneBooleanQuery().getMaxClauseCount();
    ~ClauseLimit() { ZCLuceneBooleanQuery().setMaxClauseCount(saved); }
};

} // namespace

TEST(ZCLuceneQuery, KindsNameThemselvesAndPrint)
{
    const ZCLuceneTermQuery tq(term("title", "index"));
    ZCLucenePhraseQuery pq;
    EXPECT_TRUE(tq.instanceOf(ZCLuceneTermQuery::getClassName()));
    EXPECT_FALSE(pq.instanceOf(ZCLuceneTermQuery::getClassName()));
    EXPECT_TRUE(pq.instanceOf(L1("PhraseQuery")));
    EXPECT_EQ(ZCLuceneRangeQuery::getClassName(), L1("RangeQuery"));
    EXPECT_EQ(ZCLucenePrefixQuery::getClassName(), L1("PrefixQuery"));
    EXPECT_EQ(ZCLuceneBooleanQuery::getClassName(), L1("BooleanQuery"));
    EXPECT_EQ(tq.toString(), L1("title:index"));
    EXPECT_EQ(tq.toString(L1("title")), L1("index"));
    EXPECT_EQ(tq.getTerm().text(), L1("index"));

    const ZCLuceneTermQuery same(term("title", "index"));
    EXPECT_TRUE(tq.equals(same));
    EXPECT_EQ(tq.hashCode(), same.hashCode());
    ZCLuceneQuery copy(tq);
    copy.setBoost(2.0);
    EXPECT_DOUBLE_EQ(tq.getBoost(), 2.0);

    const ZCLuceneRangeQuery range(term("date", "2001"), term("date", "2009"), false);
    EXPECT_FALSE(range.isInclusive());
    EXPECT_EQ(range.getField(), L1("date"));
    EXPECT_EQ(range.getUpperTerm().text(), L1("2009"));
    const ZCLucenePrefixQuery prefix(term("body", "ind"));
    EXPECT_EQ(prefix.toString(), L1("body:ind*"));
}

TEST(ZCLuceneQuery, PhraseTermsKeepTheirPlaces)
{
    ZCLucenePhraseQuery phrase;
    phrase.addTerm(term("f", "a"));
    phrase.addTerm(term("f", "b"));
    phrase.addTerm(term("f", "c"), 0);
    phrase.addTerm(term("f", "d"), 10);
    std::vector<std::string> order;
    for (const ZCLuceneTerm &t : phrase.getTerms())
        order.push_back(t.text().toStdString());
    EXPECT_EQ(order, (std::vector<std::string>{"c", "a", "b", "d"}));
    EXPECT_EQ(phrase.getFieldName(), L1("f"));
    phrase.setSlop(3);
    EXPECT_EQ(phrase.getSlop(), 3);
    EXPECT_THROW(phrase.addTerm(term("g", "x")), CLuceneError);
    EXPECT_EQ(phrase.getTerms().size(), 4);
}

TEST(ZCLuceneQuery, BooleanQueryOwnsOnlyWhatItWasGiven)
{
    // ASan checks that every sub-query goes exactly once in each order.
    auto *kept = new ZCLuceneTermQuery(term("f", "kept"));
    {
        ZCLuceneBooleanQuery outer;
        outer.add(new ZCLuceneTermQuery(term("f", "given")), true, true, false);
        outer.add(kept, false, true, false);
        auto *inner = new ZCLuceneBooleanQuery;
        inner->add(new ZCLucenePrefixQuery(term("f", "pre")), true, false, false);
        outer.add(inner, true, false, true);
        EXPECT_EQ(outer.getClauseCount(), 3u);
        ZCLuceneBooleanQuery copy(outer);
        EXPECT_EQ(outer.toString(), L1("+f:given +f:kept -(f:pre*)"));
        // The help search's reset: a new query over a used one.
        outer = ZCLuceneBooleanQuery();
        EXPECT_EQ(outer.getClauseCount(), 0u);
        EXPECT_EQ(copy.getClauseCount(), 3u);
    }
    EXPECT_EQ(kept->toString(), L1("f:kept"));
    delete kept;
}

TEST(ZCLuceneQuery, ClauseLimitIsProcessWideAndRefusalKeepsTheSubQuery)
{
    ClauseLimit restore;
    ZCLuceneBooleanQuery first;
    ZCLuceneBooleanQuery second;
    first.setMaxClauseCount(2);
    EXPECT_EQ(second.getMaxClauseCount(), 2u);
    second.add(new ZCLuceneTermQuery(term("f", "a")), true, false, false);
    second.add(new ZCLuceneTermQuery(term("f", "b")), true, false, false);
    auto *third = new ZCLuceneTermQuery(term("f", "c"));
    try {
        second.add(third, true, false, false);
        ADD_FAILURE() << "a third clause was taken";
    } catch (CLuceneError &e) {
        EXPECT_EQ(e.number(), CL_ERR_TooManyClauses);
    }
    EXPECT_EQ(second.getClauseCount(), 2u);
    delete third;
}

TEST(ZCLuceneQueryParser, ParsesTextReadersAndSeveralFields)
{
    ZCLuceneStandardAnalyzer analyzer;
    ZCLuceneQueryParser parser(L1("body"), analyzer);
    EXPECT_EQ(parser.getField(), L1("body"));
    std::unique_ptr<ZCLuceneQuery> q(parser.parse(L1("Quick +fox -\"lazy dog\"~2 title:ind*")));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->toString(), L1("body:quick +body:fox -body:\"lazy dog\"~2 title:ind*"));

    ZCLuceneStringReader reader(L1("Brown"));
    std::unique_ptr<ZCLuceneQuery> fromReader(parser.parse(reader));
    ASSERT_TRUE(fromReader);
    EXPECT_EQ(fromReader->toString(), L1("body:brown"));

    try {
        std::unique_ptr<ZCLuceneQuery> bad(ZCLuceneQueryParser::parse(L1("(unclosed"), L1("body"), analyzer));
        ADD_FAILURE() << "broken text was parsed";
    } catch (CLuceneError &e) {
        EXPECT_EQ(e.number(), CL_ERR_Parse);
    }

    ZStringList fields;
    fields << L1("title") << L1("body") << L1("tags");
    ZCLuceneMultiFieldQueryParser multi(fields, analyzer);
    EXPECT_EQ(multi.getField(), L1(""));
    std::unique_ptr<ZCLuceneQuery> all(ZCLuceneMultiFieldQueryParser::parse(L1("fox"), fields, analyzer));
    ASSERT_TRUE(all);
    EXPECT_EQ(all->toString(), L1("title:fox body:fox tags:fox"));

    ZList<ZCLuceneMultiFieldQueryParser::FieldFlags> flags;
    flags << ZCLuceneMultiFieldQueryParser::RequiredField
          << ZCLuceneMultiFieldQueryParser::ProhibitedField
          << ZCLuceneMultiFieldQueryParser::NormalField;
    std::unique_ptr<ZCLuceneQuery> roles(ZCLuceneMultiFieldQueryParser::parse(L1("fox"), fields, flags, analyzer));
    ASSERT_TRUE(roles);
    EXPECT_EQ(roles->toString(), L1("+title:fox -body:fox tags:fox"));

    flags.removeLast();
    EXPECT_EQ(ZCLuceneMultiFieldQueryParser::parse(L1("fox"), fields, flags, analyzer), nullptr);
    std::unique_ptr<ZCLuceneQuery> none(ZCLuceneMultiFieldQueryParser::parse(L1("fox"), ZStringList(), analyzer));
    ASSERT_TRUE(none);
    EXPECT_EQ(static_cast<ZCLuceneBooleanQuery *>(none.get())->getClauseCount(), 0u);
}
