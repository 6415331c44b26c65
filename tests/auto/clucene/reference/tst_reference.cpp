// The handles against two indexes built another way (SQLite FTS5 and Xapian, through the
// reference script): the same letters-only corpus, the same queries, the same matching
// documents. Scores differ by design and are not compared.
#include "clucene/zanalyzer_p.h"
#include "clucene/zdocument_p.h"
#include "clucene/zindex_p.h"
#include "clucene/zquery_p.h"
#include "clucene/zreader_p.h"
#include "clucene/zsearchable_p.h"
#include "clucene/ztoken_p.h"

#include "auto/clucene/shared/corpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

ZString U(const std::string &s) { return ZString::fromUtf8(s.c_str()); }
ZString L1(const char *s) { return ZString::fromLatin1(s); }

// The simple analyzer's tokens of a text.
std::vector<std::string> simpleTokens(const std::string &text)
{
    ZCLuceneSimpleAnalyzer analyzer;
    ZCLuceneStringReader reader(U(text));
    ZCLuceneTokenStream stream = analyzer.tokenStream(L1("body"), reader);
    ZCLuceneToken token;
    std::vector<std::string> out;
    while (stream.next(token))
        out.push_back(token.termText().toStdString());
    stream.close();
    return out;
}

struct Query
{
    std::string kind, a, b;
};

} // namespace

TEST(ZCLuceneReference, MatchingDocumentsEqualFts5AndXapian)
{
    // Only words that stay one whole token of letters.
    std::set<std::string> kept;
    for (const std::string &w : corpus::words()) {
        const std::vector<std::string> t = simpleTokens(w);
        if (t.size() == 1 && t[0] == w)
            kept.insert(w);
    }
    ASSERT_GE(kept.size(), 30u);

    std::string pattern = ::testing::TempDir() + "zclucenerefXXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string dir = pattern;
    std::vector<std::string> bodies;
    {
        std::ofstream out(dir + "/corpus.tsv");
        int n = 0;
        for (const corpus::Document &d : corpus::generate(5000)) {
            std::istringstream words(d.body);
            std::string word, body;
            while (words >> word) {
                if (kept.count(word))
                    body += (body.empty() ? "" : " ") + word;
            }
            out << n++ << '\t' << body << '\n';
            bodies.push_back(body);
        }
    }

    ZCLuceneSimpleAnalyzer analyzer;
    {
        ZCLuceneIndexWriter writer(U(dir + "/index"), analyzer, true);
        writer.setMaxBufferedDocs(500);
        for (const std::string &body : bodies) {
            ZCLuceneDocument doc;
            doc.add(new ZCLuceneField(L1("body"), U(body), ZCLuceneField::IndexTokenized));
            writer.addDocument(doc, analyzer);
        }
        writer.optimize();
        writer.close();
    }

    const std::vector<std::string> &w = corpus::words();
    const std::vector<Query> queries = {
        {"term", w[0], ""}, {"term", w[20], ""}, {"term", w[29], ""}, {"term", w[35], ""},
        {"and", w[0], w[19]}, {"and", w[2], w[30]}, {"or", w[5], w[34]}, {"or", w[17], w[25]},
        {"not", w[0], w[1]}, {"not", w[28], w[3]}, {"prefix", "ri", ""}, {"prefix", "st", ""},
        {"prefix", "m", ""}, {"phrase", w[0], w[1]}, {"phrase", w[1], w[0]}, {"phrase", w[19], w[0]},
    };
    {
        std::ofstream out(dir + "/queries.txt");
        for (const Query &q : queries)
            out << q.kind << ' ' << q.a << (q.b.empty() ? "" : " " + q.b) << '\n';
    }
    const std::string command = std::string("/usr/bin/python3 '") + ZO_CLUCENE_REFERENCE_SCRIPT + "' '"
        + dir + "/corpus.tsv' '" + dir + "/queries.txt' '" + dir + "/answers.txt'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::ifstream answers(dir + "/answers.txt");
    ZCLuceneIndexSearcher searcher(U(dir + "/index"));
    for (const Query &q : queries) {
        auto term = [](const std::string &t) { return ZCLuceneTerm(L1("body"), U(t)); };
        std::unique_ptr<ZCLuceneQuery> query;
        if (q.kind == "term") {
            query.reset(new ZCLuceneTermQuery(term(q.a)));
        } else if (q.kind == "prefix") {
            query.reset(new ZCLucenePrefixQuery(term(q.a)));
        } else if (q.kind == "phrase") {
            auto *p = new ZCLucenePhraseQuery;
            p->addTerm(term(q.a));
            p->addTerm(term(q.b));
            query.reset(p);
        } else {
            auto *b = new ZCLuceneBooleanQuery;
            const bool both = q.kind == "and";
            b->add(new ZCLuceneTermQuery(term(q.a)), true, both || q.kind == "not", false);
            b->add(new ZCLuceneTermQuery(term(q.b)), true, both, q.kind == "not");
            query.reset(b);
        }
        std::vector<int> ours;
        {
            ZCLuceneHits hits = searcher.search(*query);
            for (int i = 0; i < hits.length(); ++i)
                ours.push_back(hits.id(i));
        }
        std::sort(ours.begin(), ours.end());
        const std::string label = q.kind + " " + q.a + " " + q.b;
        EXPECT_FALSE(ours.empty()) << label;
        for (const char *engine : {"fts5", "xapian"}) {
            std::string line;
            ASSERT_TRUE(std::getline(answers, line)) << label;
            std::istringstream fields(line);
            std::string name;
            fields >> name;
            EXPECT_EQ(name, engine);
            std::vector<int> theirs;
            for (int n; fields >> n;)
                theirs.push_back(n);
            EXPECT_EQ(ours, theirs) << label << " against " << engine;
        }
    }
    searcher.close();
    std::system(("rm -rf '" + dir + "'").c_str());
}
