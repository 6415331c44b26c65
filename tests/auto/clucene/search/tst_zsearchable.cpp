#include "clucene/zanalyzer_p.h"
#include "clucene/zdocument_p.h"
#include "clucene/zindex_p.h"
#include "clucene/zquery_p.h"
#include "clucene/zsearchable_p.h"

#include "corelib/text/zstringlist.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

ZString L1(const char *s) { return ZString::fromLatin1(s); }

// Two small indexes: "a" with four documents, "b" with two.
class SearchFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string pattern = ::testing::TempDir() + "zclucenesearchXXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        write(a(), {{"1", "30", "red fox"}, {"2", "10", "red red dog"}, {"3", "20", "blue fox"},
                    {"4", "20", "green fox"}});
        write(b(), {{"5", "50", "red cat"}, {"6", "60", "black cat"}});
    }
    static void TearDownTestSuite() { std::system(("rm -rf '" + root + "'").c_str()); }

    struct Doc { const char *id, *rank, *body; };
    static void write(const ZString &path, std::initializer_list<Doc> docs)
    {
        ZCLuceneStandardAnalyzer analyzer;
        ZCLuceneIndexWriter writer(path, analyzer, true);
        for (const Doc &d : docs) {
            ZCLuceneDocument doc;
            doc.add(new ZCLuceneField(L1("id"), L1(d.id), ZCLuceneField::StoreYes | ZCLuceneField::IndexUntokenized));
            doc.add(new ZCLuceneField(L1("rank"), L1(d.rank), ZCLuceneField::StoreYes | ZCLuceneField::IndexUntokenized));
            doc.add(new ZCLuceneField(L1("body"), L1(d.body), ZCLuceneField::StoreYes | ZCLuceneField::IndexTokenized));
            writer.addDocument(doc, analyzer);
        }
        writer.close();
    }
    static ZString a() { return ZString::fromUtf8((root + "/a").c_str()); }
    static ZString b() { return ZString::fromUtf8((root + "/b").c_str()); }

    static std::vector<std::string> ids(ZCLuceneHits &hits)
    {
        std::vector<std::string> out;
        for (int i = 0; i < hits.length(); ++i)
            out.push_back(hits.document(i).get(L1("id")).toStdString());
        return out;
    }

    static std::string root;
};
std::string SearchFixture::root;

} // namespace

TEST_F(SearchFixture, HitsComeInRelevanceOrderAndRefuseOtherNumbers)
{
    ZCLuceneIndexSearcher searcher(a());
    EXPECT_EQ(searcher.maxDoc(), 4);
    ZCLuceneTermQuery nothing(ZCLuceneTerm(L1("body"), L1("zebra")));
    EXPECT_EQ(searcher.search(nothing).length(), 0);

    ZCLuceneTermQuery red(ZCLuceneTerm(L1("body"), L1("red")));
    ZCLuceneHits hits = searcher.search(red);
    ASSERT_EQ(hits.length(), 2);
    // "red red dog" scores above "red fox".
    EXPECT_EQ(ids(hits), (std::vector<std::string>{"2", "1"}));
    EXPECT_EQ(hits.id(0), 1);
    EXPECT_GT(hits.score(0), hits.score(1));
    for (int bad : {-1, 2}) {
        try {
            hits.document(bad);
            ADD_FAILURE() << bad << " was a hit";
        } catch (CLuceneError &e) {
            EXPECT_EQ(e.number(), CL_ERR_IndexOutOfBounds);
        }
        EXPECT_THROW(hits.id(bad), CLuceneError);
        EXPECT_THROW(hits.score(bad), CLuceneError);
    }
    {
        ZCLuceneDocument first = hits.document(0);
        EXPECT_EQ(first.get(L1("body")), L1("red red dog"));
    }
    // The engine still holds the document the handle referred to.
    EXPECT_EQ(hits.document(0).get(L1("id")), L1("2"));

    ZCLuceneDocument stored;
    ASSERT_TRUE(searcher.doc(2, stored));
    EXPECT_EQ(stored.get(L1("body")), L1("blue fox"));
    searcher.close();
}

TEST_F(SearchFixture, SortsByFieldOrRelevance)
{
    ZCLuceneIndexSearcher searcher(a());
    ZCLuceneTermQuery fox(ZCLuceneTerm(L1("body"), L1("fox")));
    struct Case { ZCLuceneSort sort; std::vector<std::string> expected; };
    ZStringList rankThenId;
    rankThenId << L1("rank") << L1("id");
    const Case cases[] = {
        {ZCLuceneSort(L1("rank"), true), {"1", "3", "4"}},
        {ZCLuceneSort(L1("rank"), false), {"3", "4", "1"}},
        {ZCLuceneSort(rankThenId), {"3", "4", "1"}},
    };
    for (const Case &c : cases) {
        ZCLuceneHits hits = searcher.search(fox, c.sort);
        EXPECT_EQ(ids(hits), c.expected) << c.sort.toString().toStdString();
    }
    ZCLuceneSort relevance;
    ZCLuceneHits byScore = searcher.search(fox, relevance);
    ZCLuceneHits plain = searcher.search(fox);
    EXPECT_EQ(ids(byScore), ids(plain));
    EXPECT_TRUE(ZCLuceneSort(ZStringList()).toString().isEmpty());
    searcher.close();
}

TEST_F(SearchFixture, MultiSearcherNumbersAcrossItsSearchers)
{
    ZCLuceneIndexSearcher first(a());
    ZCLuceneIndexReader readerB = ZCLuceneIndexReader::open(b());
    ZCLuceneIndexSearcher second(readerB);
    ZList<ZCLuceneSearchable> list;
    list << first << second;
    ZCLuceneMultiSearcher multi(list);
    EXPECT_EQ(multi.maxDoc(), first.maxDoc() + second.maxDoc());
    const int n = first.maxDoc();
    EXPECT_EQ(multi.subSearcher(n), 1);
    EXPECT_EQ(multi.searcherIndex(n), 1);
    EXPECT_EQ(multi.subDoc(n), 0);
    ZCLuceneTermQuery red(ZCLuceneTerm(L1("body"), L1("red")));
    ZCLuceneHits hits = multi.search(red);
    EXPECT_EQ(hits.length(), 3);
    ZCLuceneDocument doc;
    ASSERT_TRUE(multi.doc(n + 1, doc));
    EXPECT_EQ(doc.get(L1("id")), L1("6"));
    multi.close();
    readerB.close();
}

TEST_F(SearchFixture, ClosedBareAndMisplacedSearchersFindNothing)
{
    ZCLuceneTermQuery red(ZCLuceneTerm(L1("body"), L1("red")));
    {
        ZCLuceneIndexSearcher searcher(a());
        ZCLuceneIndexSearcher copy(searcher);
        searcher.close();
        searcher.close();
        EXPECT_EQ(copy.search(red).length(), 0);
        EXPECT_EQ(copy.maxDoc(), 0);
        ZCLuceneDocument doc;
        EXPECT_FALSE(copy.doc(0, doc));
        EXPECT_FALSE(copy.getReader().isCurrent());
    }
    ZCLuceneSearcher bare;
    ZCLuceneHits none = bare.search(red);
    EXPECT_EQ(none.length(), 0);
    EXPECT_THROW(none.document(0), CLuceneError);
    for (const ZString &path : {ZString(), L1("/nonexistent/zclucene/index")})
        EXPECT_THROW(ZCLuceneIndexSearcher searcher(path), CLuceneError);
}
