// Indexing a 5,000-document corpus and running 10^4 parsed queries: through the handles
// against the engine's own calls (goal: ratio at most 1.1), and against Xapian and SQLite
// FTS5 on the same documents and query words (reported only).
#include "benchmarks/peerratio.h"

#include "auto/clucene/shared/corpus.h"

#include "clucene/zanalyzer.h"
#include "clucene/zdocument.h"
#include "clucene/zindexwriter.h"
#include "clucene/zqueryparser.h"
#include "clucene/zsearchable.h"

#include <CLucene.h>
#include <sqlite3.h>
#include <xapian.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

const int QueryCount = 10000;
const int Stored = ZCLuceneField::StoreYes | ZCLuceneField::IndexTokenized;
const int Keyword = ZCLuceneField::StoreYes | ZCLuceneField::IndexUntokenized;

const std::vector<corpus::Document> &docs()
{
    static const std::vector<corpus::Document> d = corpus::generate(5000);
    return d;
}

std::wstring wide(const std::string &utf8)
{
    const ZString s = ZString::fromUtf8(utf8.c_str());
    std::wstring out;
    const ZChar *u = s.constData();
    for (int i = 0; i < s.size(); ++i) {
        uint c = u[i].unicode();
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1].unicode() - 0xDC00);
            ++i;
        }
        out.push_back(wchar_t(c));
    }
    return out;
}

// Query texts: single words, AND, OR, NOT and phrases over the corpus words (ASCII ones,
// so all four systems read the same words).
const std::vector<std::vector<std::string>> &queryWords()
{
    static std::vector<std::vector<std::string>> q = [] {
        std::vector<std::vector<std::string>> out;
        corpus::Random random(7);
        for (int i = 0; i < QueryCount; ++i) {
            out.push_back({corpus::words()[random.below(18)], corpus::words()[random.below(18)],
                           std::to_string(i % 4)});
        }
        return out;
    }();
    return q;
}

std::string queryText(const std::vector<std::string> &q)
{
    switch (q[2][0]) {
    case '0': return q[0];
    case '1': return "+" + q[0] + " +" + q[1];
    case '2': return q[0] + " " + q[1];
    default: return "\"" + q[0] + " " + q[1] + "\"";
    }
}

std::string tempDir(const char *name)
{
    std::string pattern = std::string("/tmp/") + name + "XXXXXX";
    if (!mkdtemp(pattern.data()))
        std::abort();
    return pattern;
}

void removeDir(const std::string &dir)
{
    std::system(("rm -rf '" + dir + "'").c_str());
}

void indexOurs(const std::string &dir)
{
    ZCLuceneStandardAnalyzer analyzer;
    ZCLuceneIndexWriter writer(ZString::fromUtf8(dir.c_str()), analyzer, true);
    writer.setMaxBufferedDocs(500);
    for (const corpus::Document &d : docs()) {
        ZCLuceneDocument doc;
        doc.add(new ZCLuceneField(ZString::fromLatin1("id"), ZString::fromUtf8(d.id.c_str()), Keyword));
        doc.add(new ZCLuceneField(ZString::fromLatin1("title"), ZString::fromUtf8(d.title.c_str()), Stored));
        doc.add(new ZCLuceneField(ZString::fromLatin1("body"), ZString::fromUtf8(d.body.c_str()),
                                  ZCLuceneField::IndexTokenized));
        writer.addDocument(doc, analyzer);
    }
    writer.close();
}

void indexEngine(const std::string &dir)
{
    lucene::analysis::standard::StandardAnalyzer analyzer;
    lucene::index::IndexWriter writer(dir.c_str(), &analyzer, true);
    writer.setMaxFieldLength(10000);
    writer.setMaxBufferedDocs(500);
    for (const corpus::Document &d : docs()) {
        lucene::document::Document doc;
        doc.add(*new lucene::document::Field(L"id", wide(d.id).c_str(), Keyword));
        doc.add(*new lucene::document::Field(L"title", wide(d.title).c_str(), Stored));
        doc.add(*new lucene::document::Field(L"body", wide(d.body).c_str(), ZCLuceneField::IndexTokenized));
        writer.addDocument(&doc);
    }
    writer.close();
}

void indexXapian(const std::string &dir)
{
    Xapian::WritableDatabase db(dir, Xapian::DB_CREATE_OR_OVERWRITE);
    Xapian::TermGenerator generator;
    for (const corpus::Document &d : docs()) {
        Xapian::Document doc;
        generator.set_document(doc);
        generator.index_text(d.title);
        generator.index_text(d.body);
        doc.set_data(d.id);
        db.add_document(doc);
    }
    db.commit();
}

sqlite3 *indexFts(const std::string &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE VIRTUAL TABLE t USING fts5(id UNINDEXED, title, body, "
                     "tokenize='unicode61 remove_diacritics 0'); BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?)", -1, &insert, nullptr);
    for (const corpus::Document &d : docs()) {
        sqlite3_bind_text(insert, 1, d.id.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, d.title.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, d.body.c_str(), -1, SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return db;
}

void BM_IndexCorpusVsEngine(benchmark::State &state)
{
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        const std::string a = tempDir("zclucene-bench-ours"), b = tempDir("zclucene-bench-engine");
        ratio.ours([&] { indexOurs(a); });
        ratio.peer([&] { indexEngine(b); });
        removeDir(a);
        removeDir(b);
    }
    ratio.report(state);
}
BENCHMARK(BM_IndexCorpusVsEngine)->Iterations(7)->Unit(benchmark::kMillisecond);

void BM_IndexCorpusVsXapian(benchmark::State &state)
{
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        const std::string a = tempDir("zclucene-bench-ours"), b = tempDir("zclucene-bench-xapian");
        ratio.ours([&] { indexOurs(a); });
        ratio.peer([&] { indexXapian(b); });
        removeDir(a);
        removeDir(b);
    }
    ratio.report(state);
}
BENCHMARK(BM_IndexCorpusVsXapian)->Iterations(7)->Unit(benchmark::kMillisecond);

void BM_IndexCorpusVsFts5(benchmark::State &state)
{
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        const std::string a = tempDir("zclucene-bench-ours"), b = tempDir("zclucene-bench-fts");
        ratio.ours([&] { indexOurs(a); });
        ratio.peer([&] { sqlite3_close(indexFts(b + "/fts.db")); });
        removeDir(a);
        removeDir(b);
    }
    ratio.report(state);
}
BENCHMARK(BM_IndexCorpusVsFts5)->Iterations(7)->Unit(benchmark::kMillisecond);

// Parse each query, search, and read the hit count and the best score.
double runOurs(const std::string &dir)
{
    ZCLuceneStandardAnalyzer analyzer;
    ZCLuceneIndexSearcher searcher(ZString::fromUtf8(dir.c_str()));
    double sum = 0;
    for (const auto &q : queryWords()) {
        std::unique_ptr<ZCLuceneQuery> query(ZCLuceneQueryParser::parse(
            ZString::fromUtf8(queryText(q).c_str()), ZString::fromLatin1("body"), analyzer));
        ZCLuceneHits hits = searcher.search(*query);
        sum += hits.length() + (hits.length() ? hits.score(0) : 0);
    }
    searcher.close();
    return sum;
}

double runEngine(const std::string &dir)
{
    lucene::analysis::standard::StandardAnalyzer analyzer;
    lucene::search::IndexSearcher searcher(dir.c_str());
    double sum = 0;
    for (const auto &q : queryWords()) {
        std::unique_ptr<lucene::search::Query> query(lucene::queryParser::QueryParser::parse(
            wide(queryText(q)).c_str(), L"body", &analyzer));
        lucene::search::Hits hits(&searcher, query.get(), nullptr);
        sum += double(hits.length()) + (hits.length() ? hits.score(0) : 0);
    }
    searcher.close();
    return sum;
}

double runXapian(const std::string &dir)
{
    Xapian::Database db(dir);
    Xapian::QueryParser parser;
    parser.set_database(db);
    double sum = 0;
    for (const auto &q : queryWords()) {
        std::string text = queryText(q);
        if (text[0] == '+')
            text = q[0] + " AND " + q[1];
        Xapian::Enquire enquire(db);
        enquire.set_query(parser.parse_query(text, Xapian::QueryParser::FLAG_DEFAULT));
        Xapian::MSet m = enquire.get_mset(0, 10);
        sum += double(m.get_matches_estimated()) + (m.empty() ? 0 : m.begin().get_weight());
    }
    return sum;
}

double runFts(sqlite3 *db)
{
    sqlite3_stmt *select = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*), min(rank) FROM t WHERE t MATCH ?", -1, &select, nullptr);
    double sum = 0;
    for (const auto &q : queryWords()) {
        std::string match;
        switch (q[2][0]) {
        case '0': match = "body:" + q[0]; break;
        case '1': match = "body:" + q[0] + " AND body:" + q[1]; break;
        case '2': match = "body:" + q[0] + " OR body:" + q[1]; break;
        default: match = "body:\"" + q[0] + " " + q[1] + "\""; break;
        }
        sqlite3_bind_text(select, 1, match.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(select) == SQLITE_ROW)
            sum += sqlite3_column_double(select, 0);
        sqlite3_reset(select);
    }
    sqlite3_finalize(select);
    return sum;
}

void BM_QueriesVsEngine(benchmark::State &state)
{
    const std::string dir = tempDir("zclucene-bench-q");
    indexEngine(dir);
    ZoBench::PeerRatio ratio;
    double a = 0, b = 0;
    for (auto _ : state) {
        ratio.ours([&] { a = runOurs(dir); });
        ratio.peer([&] { b = runEngine(dir); });
    }
    if (a != b)
        state.SkipWithError("the handles and the engine answered differently");
    ratio.report(state);
    removeDir(dir);
}
BENCHMARK(BM_QueriesVsEngine)->Iterations(7)->Unit(benchmark::kMillisecond);

void BM_QueriesVsXapian(benchmark::State &state)
{
    const std::string dir = tempDir("zclucene-bench-q"), xdir = tempDir("zclucene-bench-qx");
    indexEngine(dir);
    indexXapian(xdir);
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] { benchmark::DoNotOptimize(runOurs(dir)); });
        ratio.peer([&] { benchmark::DoNotOptimize(runXapian(xdir)); });
    }
    ratio.report(state);
    removeDir(dir);
    removeDir(xdir);
}
BENCHMARK(BM_QueriesVsXapian)->Iterations(7)->Unit(benchmark::kMillisecond);

void BM_QueriesVsFts5(benchmark::State &state)
{
    const std::string dir = tempDir("zclucene-bench-q"), fdir = tempDir("zclucene-bench-qf");
    indexEngine(dir);
    sqlite3 *db = indexFts(fdir + "/fts.db");
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] { benchmark::DoNotOptimize(runOurs(dir)); });
        ratio.peer([&] { benchmark::DoNotOptimize(runFts(db)); });
    }
    ratio.report(state);
    sqlite3_close(db);
    removeDir(dir);
    removeDir(fdir);
}
BENCHMARK(BM_QueriesVsFts5)->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace


