// The handles against the engine driven directly: one corpus indexed both ways, the same
// queries run both ways, and the hit lists compared bit for bit.
#include "clucene/zanalyzer_p.h"
#include "clucene/zdocument_p.h"
#include "clucene/zindex_p.h"
#include "clucene/zquery_p.h"
#include "clucene/zreader_p.h"
#include "clucene/zsearchable_p.h"
#include "clucene/ztoken_p.h"

#include "corelib/text/zstringlist.h"

#include "auto/clucene/shared/corpus.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

using namespace lucene;

namespace {

const int CorpusSize = 5000;
const int StoredHits = 250;
const int StoredTokenized = ZCLuceneField::StoreYes | ZCLuceneField::IndexTokenized;
const int StoredKeyword = ZCLuceneField::StoreYes | ZCLuceneField::IndexUntokenized;

ZString U(const std::string &s) { return ZString::fromUtf8(s.c_str()); }
ZString L1(const char *s) { return ZString::fromLatin1(s); }

std::wstring W(const std::string &utf8)
{
    std::unique_ptr<ZCLuceneChar[]> text(toEngineString(U(utf8)));
    return text.get();
}

struct Hit
{
    std::string id;
    int number;
    float score;
    bool operator==(const Hit &o) const
    {
        // Bit for bit, not within a tolerance.
        return id == o.id && number == o.number && std::memcmp(&score, &o.score, sizeof score) == 0;
    }
};

std::ostream &operator<<(std::ostream &out, const Hit &h)
{
    return out << h.id << "#" << h.number << "=" << h.score;
}

class Differential : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string pattern = ::testing::TempDir() + "zclucenediffXXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        docs = new std::vector<corpus::Document>(corpus::generate(CorpusSize));
        indexThroughHandles();
        indexDirectly();
    }
    static void TearDownTestSuite()
    {
        delete docs;
        std::system(("rm -rf '" + root + "'").c_str());
    }

    static std::string ours() { return root + "/handles"; }
    static std::string theirs() { return root + "/engine"; }

    static void indexThroughHandles()
    {
        ZCLuceneStandardAnalyzer analyzer;
        ZCLuceneIndexWriter writer(U(ours()), analyzer, true);
        writer.setMaxBufferedDocs(500);
        for (const corpus::Document &d : *docs) {
            ZCLuceneDocument doc;
            doc.add(new ZCLuceneField(L1("id"), U(d.id), StoredKeyword));
            doc.add(new ZCLuceneField(L1("rank"), U(d.rank), StoredKeyword));
            doc.add(new ZCLuceneField(L1("title"), U(d.title), StoredTokenized));
            doc.add(new ZCLuceneField(L1("body"), U(d.body), ZCLuceneField::IndexTokenized));
            writer.addDocument(doc, analyzer);
        }
        writer.optimize();
        writer.close();
    }

    static void indexDirectly()
    {
        analysis::standard::StandardAnalyzer analyzer;
        index::IndexWriter writer(theirs().c_str(), &analyzer, true);
        writer.setMaxFieldLength(10000);
        writer.setMaxBufferedDocs(500);
        for (const corpus::Document &d : *docs) {
            document::Document doc;
            doc.add(*new document::Field(L"id", W(d.id).c_str(), StoredKeyword));
            doc.add(*new document::Field(L"rank", W(d.rank).c_str(), StoredKeyword));
            doc.add(*new document::Field(L"title", W(d.title).c_str(), StoredTokenized));
            doc.add(*new document::Field(L"body", W(d.body).c_str(), ZCLuceneField::IndexTokenized));
            writer.addDocument(&doc);
        }
        writer.optimize();
        writer.close();
    }

    static std::string root;
    static std::vector<corpus::Document> *docs;
};
std::string Differential::root;
std::vector<corpus::Document> *Differential::docs = nullptr;

// One query, built once through the handles and once straight on the engine.
struct QueryCase
{
    const char *name;
    std::function<ZCLuceneQuery *(ZCLuceneAnalyzer &)> ours;
    std::function<search::Query *(analysis::Analyzer &)> theirs;
    const char *sortField = nullptr;
    bool reverse = false;
};

search::Query *engineTermQuery(const wchar_t *field, const std::string &text)
{
    index::Term *t = new index::Term(field, W(text).c_str());
    search::Query *q = new search::TermQuery(t);
    _CLDECDELETE(t);
    return q;
}

// The first term the engine's standard analysis makes of a word, as the index holds it.
std::string indexed(const std::string &word)
{
    analysis::standard::StandardAnalyzer analyzer;
    const std::wstring chars = W(word);
    util::StringReader reader(chars.c_str());
    std::unique_ptr<analysis::TokenStream> stream(analyzer.tokenStream(L"body", &reader));
    analysis::Token t;
    std::string out;
    if (stream->next(&t))
        out = fromEngineString(t.termBuffer()).toStdString();
    stream->close();
    return out;
}

std::vector<QueryCase> queryCases()
{
    const std::vector<std::string> &w = corpus::words();
    const std::string common = indexed(w[0]), second = indexed(w[1]), german = indexed(w[19]),
                      greek = indexed(w[28]), cjk = indexed(w[34]);
    std::vector<QueryCase> cases;
    for (const std::string &word : {common, german, greek, cjk}) {
        cases.push_back({"term", [word](ZCLuceneAnalyzer &) {
                             return new ZCLuceneTermQuery(ZCLuceneTerm(L1("body"), U(word)));
                         },
                         [word](analysis::Analyzer &) { return engineTermQuery(L"body", word); }});
    }
    cases.push_back({"prefix", [](ZCLuceneAnalyzer &) {
                         return new ZCLucenePrefixQuery(ZCLuceneTerm(L1("title"), L1("s")));
                     },
                     [](analysis::Analyzer &) {
                         index::Term *t = new index::Term(L"title", L"s");
                         search::Query *q = new search::PrefixQuery(t);
                         _CLDECDELETE(t);
                         return q;
                     }});
    cases.push_back({"range", [](ZCLuceneAnalyzer &) {
                         return new ZCLuceneRangeQuery(ZCLuceneTerm(L1("id"), L1("01000")),
                                                       ZCLuceneTerm(L1("id"), L1("01400")), true);
                     },
                     [](analysis::Analyzer &) {
                         index::Term *lo = new index::Term(L"id", L"01000");
                         index::Term *hi = new index::Term(L"id", L"01400");
                         search::Query *q = new search::RangeQuery(lo, hi, true);
                         _CLDECDELETE(lo);
                         _CLDECDELETE(hi);
                         return q;
                     }});
    cases.push_back({"boolean", [=](ZCLuceneAnalyzer &) {
                         auto *b = new ZCLuceneBooleanQuery;
                         b->add(new ZCLuceneTermQuery(ZCLuceneTerm(L1("body"), U(common))), true, true, false);
                         b->add(new ZCLuceneTermQuery(ZCLuceneTerm(L1("body"), U(greek))), true, false, false);
                         b->add(new ZCLuceneTermQuery(ZCLuceneTerm(L1("title"), U(second))), true, false, true);
                         return b;
                     },
                     [=](analysis::Analyzer &) {
                         auto *b = new search::BooleanQuery;
                         b->add(engineTermQuery(L"body", common), true, true, false);
                         b->add(engineTermQuery(L"body", greek), true, false, false);
                         b->add(engineTermQuery(L"title", second), true, false, true);
                         return b;
                     }});
    cases.push_back({"phrase", [=](ZCLuceneAnalyzer &) {
                         auto *p = new ZCLucenePhraseQuery;
                         p->addTerm(ZCLuceneTerm(L1("body"), U(common)));
                         p->addTerm(ZCLuceneTerm(L1("body"), U(second)));
                         p->setSlop(2);
                         return p;
                     },
                     [=](analysis::Analyzer &) {
                         auto *p = new search::PhraseQuery;
                         for (const std::string &word : {common, second}) {
                             index::Term *t = new index::Term(L"body", W(word).c_str());
                             p->add(t);
                             _CLDECDELETE(t);
                         }
                         p->setSlop(2);
                         return p;
                     }});
    const std::string parsed = common + " +" + german + " -" + cjk + " \"" + common + " " + second + "\"~3 tit*";
    cases.push_back({"parsed", [=](ZCLuceneAnalyzer &a) {
                         return ZCLuceneQueryParser::parse(U(parsed), L1("body"), a);
                     },
                     [=](analysis::Analyzer &a) {
                         return queryParser::QueryParser::parse(W(parsed).c_str(), L"body", &a);
                     }});
    const std::string multi = greek + " " + second;
    cases.push_back({"multi-field", [=](ZCLuceneAnalyzer &a) {
                         ZStringList fields;
                         fields << L1("title") << L1("body");
                         return ZCLuceneMultiFieldQueryParser::parse(U(multi), fields, a);
                     },
                     [=](analysis::Analyzer &a) {
                         auto *b = new search::BooleanQuery;
                         for (const wchar_t *f : {L"title", L"body"})
                             b->add(queryParser::QueryParser::parse(W(multi).c_str(), f, &a), true, false, false);
                         return b;
                     }});
    QueryCase byRank = cases[0];
    byRank.name = "sorted by field";
    byRank.sortField = "rank";
    byRank.reverse = true;
    cases.push_back(byRank);
    return cases;
}

std::vector<Hit> runOurs(const QueryCase &c, ZCLuceneAnalyzer &analyzer, const std::string &path)
{
    ZCLuceneIndexSearcher searcher(U(path));
    std::unique_ptr<ZCLuceneQuery> query(c.ours(analyzer));
    std::vector<Hit> out;
    {
        // The hits read the sort while they fetch: it lives as long as they do.
        const ZCLuceneSort sort = c.sortField ? ZCLuceneSort(L1(c.sortField), c.reverse) : ZCLuceneSort();
        ZCLuceneHits hits = c.sortField ? searcher.search(*query, sort) : searcher.search(*query);
        // Stored fields of the first hits; numbers and scores of all of them.
        for (int i = 0; i < hits.length(); ++i)
            out.push_back({i < StoredHits ? hits.document(i).get(L1("id")).toStdString() : std::string(),
                           hits.id(i), float(hits.score(i))});
    }
    searcher.close();
    return out;
}

std::vector<Hit> runTheirs(const QueryCase &c, analysis::Analyzer &analyzer, const std::string &path)
{
    search::IndexSearcher searcher(path.c_str());
    std::unique_ptr<search::Query> query(c.theirs(analyzer));
    std::unique_ptr<search::Sort> sort;
    if (c.sortField)
        sort.reset(new search::Sort(W(c.sortField).c_str(), c.reverse));
    std::vector<Hit> out;
    {
        search::Hits hits(&searcher, query.get(), nullptr, sort.get());
        for (size_t i = 0; i < hits.length(); ++i) {
            const int n = int(i);
            out.push_back({n < StoredHits ? fromEngineString(hits.doc(n).get(L"id")).toStdString() : std::string(),
                           hits.id(n), hits.score(n)});
        }
    }
    searcher.close();
    return out;
}

} // namespace

TEST_F(Differential, QueriesGiveTheEnginesHitsNumbersAndScores)
{
    ZCLuceneStandardAnalyzer analyzer;
    analysis::standard::StandardAnalyzer engineAnalyzer;
    for (const QueryCase &c : queryCases()) {
        const std::vector<Hit> expected = runTheirs(c, engineAnalyzer, theirs());
        EXPECT_FALSE(expected.empty()) << c.name << ": the case finds nothing";
        EXPECT_LT(expected.size(), size_t(CorpusSize)) << c.name << ": the case finds everything";
        // Our queries on the engine-built index, and on the index we built.
        EXPECT_EQ(runOurs(c, analyzer, theirs()), expected) << c.name;
        EXPECT_EQ(runOurs(c, analyzer, ours()), expected) << c.name;
    }
}

TEST_F(Differential, StoredDocumentsReadBackAlike)
{
    ZCLuceneIndexReader reader = ZCLuceneIndexReader::open(U(ours()));
    index::IndexReader *engine = index::IndexReader::open(theirs().c_str());
    for (int n = 0; n < CorpusSize; n += 97) {
        ZCLuceneDocument doc;
        ASSERT_TRUE(reader.document(n, doc));
        document::Document direct;
        ASSERT_TRUE(engine->document(n, direct));
        EXPECT_EQ(doc.get(L1("title")), fromEngineString(direct.get(L"title")));
        EXPECT_EQ(doc.get(L1("title")), U((*docs)[size_t(n)].title));
        EXPECT_TRUE(doc.get(L1("body")).isNull());
    }
    engine->close();
    _CLDELETE(engine);
    reader.close();
}

TEST_F(Differential, EveryAnalyzerTokenisesTheCorpusAsTheEngine)
{
    struct Case {
        const char *name;
        std::function<ZCLuceneAnalyzer()> ours;
        std::function<analysis::Analyzer *()> engine;
    };
    const Case cases[] = {
        {"standard", [] { return ZCLuceneStandardAnalyzer(); }, [] { return new analysis::standard::StandardAnalyzer(); }},
        {"whitespace", [] { return ZCLuceneWhitespaceAnalyzer(); }, [] { return new analysis::WhitespaceAnalyzer(); }},
        {"simple", [] { return ZCLuceneSimpleAnalyzer(); }, [] { return new analysis::SimpleAnalyzer(); }},
        {"stop", [] { return ZCLuceneStopAnalyzer(); }, [] { return new analysis::StopAnalyzer(); }},
        {"keyword", [] { return ZCLuceneKeywordAnalyzer(); }, [] { return new analysis::KeywordAnalyzer(); }},
    };
    for (const Case &c : cases) {
        const ZCLuceneAnalyzer analyzer = c.ours();
        std::unique_ptr<analysis::Analyzer> engine(c.engine());
        for (size_t i = 0; i < docs->size(); i += 25) {
            const std::string &text = (*docs)[i].body;
            std::vector<std::wstring> a, b;
            {
                ZCLuceneStringReader reader(U(text));
                ZCLuceneTokenStream stream = analyzer.tokenStream(L1("body"), reader);
                ZCLuceneToken token;
                while (stream.next(token))
                    a.push_back(std::unique_ptr<ZCLuceneChar[]>(toEngineString(token.termText())).get()
                                + std::to_wstring(token.startOffset()) + L"/" + std::to_wstring(token.endOffset()));
                stream.close();
            }
            {
                const std::wstring chars = W(text);
                util::StringReader reader(chars.c_str());
                std::unique_ptr<analysis::TokenStream> stream(engine->tokenStream(L"body", &reader));
                analysis::Token t;
                while (stream->next(&t))
                    b.push_back(std::wstring(t.termBuffer()) + std::to_wstring(t.startOffset()) + L"/"
                                + std::to_wstring(t.endOffset()));
                stream->close();
            }
            ASSERT_EQ(a, b) << c.name << " document " << i;
            EXPECT_FALSE(a.empty());
        }
    }
}
