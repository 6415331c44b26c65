#include "searchset.h"

#include "clucene/zanalyzer.h"
#include "clucene/zdocument.h"
#include "clucene/zindexreader.h"
#include "clucene/zindexwriter.h"
#include "corelib/io/zfileinfo.h"
#include "clucene/zquery.h"
#include "help/zhelpsearchindexreader_clucene_p.h"
#include "help/zhelpsearchindexreader_default_p.h"
#include "help/zhelpsearchindexwriter_clucene_p.h"
#include "help/zhelpsearchindexwriter_default_p.h"
#include "network/socket/zlocalserver.h"
#include "shared/waituntil.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace {

::testing::Environment *const sqlite = ::testing::AddGlobalTestEnvironment(new SqliteEnvironment);

namespace cl = fulltextsearch::clucene;

struct IndexedDocument
{
    std::string path, title, ns, attribute;
    bool operator<(const IndexedDocument &o) const { return path + ns < o.path + o.ns; }
};

// The engine index written by the help's own writer, read back through the wrappers.
class CLuceneWriter : public SearchSet
{
protected:
    void SetUp() override
    {
        SearchSet::SetUp();
        folder = L(dir + "/cl");
        ZObject::connect(&writer, &cl::ZHelpSearchIndexWriter::indexingStarted, [this] { ++started; });
        ZObject::connect(&writer, &cl::ZHelpSearchIndexWriter::indexingFinished, [this] { ++finished; });
    }

    void run(bool reindex = false)
    {
        writer.startIndexing(collection, folder, reindex);
        writer.wait();
    }

    // Every document, after an optimisation has dropped the deleted ones.
    std::vector<IndexedDocument> documents()
    {
        writer.optimizeIndex();
        int count = 0;
        {
            ZCLuceneStandardAnalyzer analyzer;
            ZCLuceneIndexWriter w(folder, analyzer, false);
            count = w.docCount();
            w.close();
        }
        std::vector<IndexedDocument> out;
        ZCLuceneIndexReader reader = ZCLuceneIndexReader::open(folder);
        for (int i = 0; i < count; ++i) {
            ZCLuceneDocument doc;
            EXPECT_TRUE(reader.document(i, doc));
            out.push_back({ doc.get(cl::PathField).toStdString(), doc.get(cl::TitleField).toStdString(),
                            doc.get(cl::NamespaceField).toStdString(), doc.get(cl::AttributeField).toStdString() });
            EXPECT_EQ(doc.get(cl::TitleTokenizedField), doc.get(cl::TitleField));
            EXPECT_TRUE(doc.get(cl::ContentField).isEmpty()); // indexed, not stored
        }
        reader.close();
        return out;
    }

    cl::IndexedNamespaces indexedMap()
    {
        ZHelpEngineCore core(collection);
        EXPECT_TRUE(core.setupData());
        return cl::indexedNamespacesFromData(core.customValue(L("CluceneIndexedNamespaces")).toByteArray());
    }

    // What each page of a namespace should become: one document per attribute set it is in.
    std::vector<IndexedDocument> expectedDocuments(const char *ns)
    {
        std::vector<IndexedDocument> out;
        ZHelpEngineCore core(collection);
        EXPECT_TRUE(core.setupData());
        for (const ZStringList &attributes : core.filterAttributeSets(L(ns))) {
            for (const ZUrl &url : core.files(L(ns), attributes, L("html"))) {
                const std::string name = url.fileName().toStdString();
                out.push_back({ "zohelp://" + std::string(ns) + "/docset/" + name, titles[name], ns,
                                attributes.join(ZChar(' ')).toStdString() });
            }
        }
        return out;
    }

    static std::vector<IndexedDocument> sorted(std::vector<IndexedDocument> v)
    {
        std::sort(v.begin(), v.end());
        return v;
    }

    ZDateTime helpFileTime(const std::string &file) { return ZFileInfo(L(file)).lastModified(); }

    ZString folder;
    cl::ZHelpSearchIndexWriter writer;
    std::atomic<int> started{ 0 }, finished{ 0 };
};

bool operator==(const IndexedDocument &a, const IndexedDocument &b)
{
    return a.path == b.path && a.title == b.title && a.ns == b.ns && a.attribute == b.attribute;
}

void PrintTo(const IndexedDocument &d, std::ostream *os)
{
    *os << d.path << " [" << d.title << "] " << d.ns << " {" << d.attribute << "}";
}

TEST(CLuceneIndexedNamespaces, MapRoundTripAndDamagedData)
{
    cl::IndexedNamespaces map;
    map.insert(L("a"), ZDateTime());
    map.insert(L("b"), ZDateTime::fromMSecsSinceEpoch(1700000000000LL));
    const ZByteArray data = cl::indexedNamespacesData(map);
    EXPECT_EQ(cl::indexedNamespacesFromData(data), map);
    // Entries in descending key order, after the count.
    EXPECT_EQ(data.mid(0, 4), ZByteArray("\0\0\0\2", 4));
    EXPECT_EQ(data.mid(4, 6), ZByteArray("\0\0\0\2\0b", 6));
    for (const ZByteArray &damaged : { ZByteArray(), data.left(data.size() - 1), ZByteArray("\x7f\xff\xff\xff", 4) })
        EXPECT_TRUE(cl::indexedNamespacesFromData(damaged).isEmpty());
    EXPECT_EQ(cl::ZHelpSearchIndexWriter::localServerName(), L("Halvoren5.3.2"));
}

TEST_F(CLuceneWriter, AFullRunIndexesEveryPageWithItsFields)
{
    ASSERT_FALSE(std::filesystem::exists(dir + "/cl"));
    run();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(finished, 1);
    const std::vector<IndexedDocument> expected = expectedDocuments("org.zo.docset");
    ASSERT_EQ(expected.size(), 200u);
    EXPECT_EQ(sorted(documents()), sorted(expected));
    const cl::IndexedNamespaces map = indexedMap();
    ASSERT_EQ(map.keys(), ZStringList{ L("org.zo.docset") });
    EXPECT_EQ(map.value(L("org.zo.docset")), helpFileTime(shared + "/docset.zch"));
}

TEST_F(CLuceneWriter, IncrementalRunsFollowRegistrationsAndNewerFiles)
{
    run();
    const std::string other = dir + "/other.zch";
    std::filesystem::copy_file(shared + "/other.zch", other);
    {
        ZHelpEngineCore core(collection);
        ASSERT_TRUE(core.setupData());
        ASSERT_TRUE(core.registerDocumentation(L(other)));
    }
    run();
    std::vector<IndexedDocument> both = expectedDocuments("org.zo.docset");
    const std::vector<IndexedDocument> otherDocs = expectedDocuments("org.zo.other");
    both.insert(both.end(), otherDocs.begin(), otherDocs.end());
    EXPECT_EQ(sorted(documents()), sorted(both));

    // A newer help file is indexed again and its time recorded.
    const auto later = std::filesystem::last_write_time(other) + std::chrono::hours(1);
    std::filesystem::last_write_time(other, later);
    run();
    EXPECT_EQ(indexedMap().value(L("org.zo.other")), helpFileTime(other));
    EXPECT_EQ(sorted(documents()), sorted(both));

    // An entry whose documents are gone is indexed again.
    {
        ZCLuceneIndexReader reader = ZCLuceneIndexReader::open(folder);
        EXPECT_EQ(reader.deleteDocuments(ZCLuceneTerm(cl::NamespaceField, L("org.zo.docset"))), 200);
        reader.close();
    }
    run();
    EXPECT_EQ(sorted(documents()), sorted(both));

    {
        ZHelpEngineCore core(collection);
        ASSERT_TRUE(core.setupData());
        ASSERT_TRUE(core.unregisterDocumentation(L("org.zo.docset")));
    }
    run();
    EXPECT_EQ(sorted(documents()), sorted(otherDocs));
    EXPECT_EQ(indexedMap().keys(), ZStringList{ L("org.zo.other") });
    EXPECT_EQ(finished, 5);
}

TEST_F(CLuceneWriter, TheOlderNamespaceListIsReadOnceAndRemoved)
{
    run();
    {
        ZHelpEngineCore core(collection);
        ASSERT_TRUE(core.setupData());
        ASSERT_TRUE(core.setCustomValue(L("CluceneSearchNamespaces"), L("org.zo.docset||gone|")));
    }
    // Listed names start with an unknown time, older than any file: the registered one is
    // indexed again, the unregistered one leaves in the clean-up.
    run();
    ZHelpEngineCore core(collection);
    ASSERT_TRUE(core.setupData());
    EXPECT_FALSE(core.customValue(L("CluceneSearchNamespaces")).isValid());
    const cl::IndexedNamespaces map = indexedMap();
    ASSERT_EQ(map.keys(), ZStringList{ L("org.zo.docset") });
    EXPECT_EQ(map.value(L("org.zo.docset")), helpFileTime(shared + "/docset.zch"));
    EXPECT_EQ(documents().size(), 200u);
}

TEST_F(CLuceneWriter, CancellingBeforeTheFirstNamespaceRecordsNothing)
{
    auto c = ZObject::connect(&writer, &cl::ZHelpSearchIndexWriter::indexingStarted, [this] { writer.cancelIndexing(); });
    run();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(indexedMap().isEmpty());
    ZObject::disconnect(c);
    run();
    EXPECT_EQ(indexedMap().keys(), ZStringList{ L("org.zo.docset") });
    EXPECT_EQ(documents().size(), 200u);
}

// Another indexer holds the local server and the index lock: the run waits without writing
// until it is cancelled.
TEST_F(CLuceneWriter, ARunWaitsWhileAnotherIndexerHoldsTheIndex)
{
    run(); // an index to hold
    ZLocalServer other;
    ASSERT_TRUE(other.listen(cl::ZHelpSearchIndexWriter::localServerName()));
    ZCLuceneStandardAnalyzer analyzer;
    auto *holder = new ZCLuceneIndexWriter(folder, analyzer, false);
    ASSERT_TRUE(ZCLuceneIndexReader::isLocked(folder));

    std::atomic<bool> waiting{ false };
    auto c = ZObject::connect(&writer, &cl::ZHelpSearchIndexWriter::indexingStarted, [&] { waiting = true; });
    writer.startIndexing(collection, folder, true);
    ASSERT_TRUE(ZoTest::waitUntil([&] { return waiting.load(); }));
    EXPECT_TRUE(ZCLuceneIndexReader::isLocked(folder));
    writer.cancelIndexing();
    writer.wait();
    ZObject::disconnect(c);
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(holder->docCount(), 200); // the reindex request wrote nothing
    holder->close();
    delete holder;
}

// Searches through the engine-backed reader after a full run of the writer.
class CLuceneReader : public CLuceneWriter
{
protected:
    void SetUp() override
    {
        CLuceneWriter::SetUp();
        ZObject::connect(&reader, &cl::ZHelpSearchIndexReaderClucene::searchingStarted, [this] { ++searching; });
        ZObject::connect(&reader, &cl::ZHelpSearchIndexReaderClucene::searchingFinished,
                         [this](int hits) { finishedWith = hits; });
    }

    std::set<std::string> pagesOf(fulltextsearch::ZHelpSearchIndexReader &r, const char *filter,
                                  const ZList<ZHelpSearchQuery> &queries, const ZString &indexFolder)
    {
        {
            ZHelpEngineCore core(collection);
            EXPECT_TRUE(core.setupData());
            core.setCustomValue(L("CurrentFilter"), L(filter));
        }
        r.startSearch(collection, indexFolder, queries);
        r.wait();
        std::set<std::string> pages;
        for (const auto &hit : r.hits(0, r.hitCount())) {
            const std::string url = hit.first.toStdString();
            const std::string name = url.substr(url.rfind('/') + 1);
            EXPECT_EQ(hit.second.toStdString(), titles[name]) << url;
            EXPECT_TRUE(pages.insert(name).second) << "twice: " << url;
        }
        return pages;
    }
    std::set<std::string> search(ZHelpSearchQuery::FieldName kind, const char *text, const char *filter = "")
    {
        return pagesOf(reader, filter, { ZHelpSearchQuery(kind, { L(text) }) }, folder);
    }

    cl::ZHelpSearchIndexReaderClucene reader;
    std::atomic<int> searching{ 0 }, finishedWith{ -1 };
};

bool hasWord(const std::string &group, const std::string &word)
{
    std::istringstream words(group);
    std::string w;
    while (words >> w)
        if (w == word)
            return true;
    return false;
}

TEST_F(CLuceneReader, QueriesReturnExactlyThePlantedPages)
{
    run();
    auto word = [](const char *w) { return [w](const std::string &g) { return hasWord(g, w); }; };
    auto quickHelp = [](const std::string &g) { return g.find("quick help") != std::string::npos; };
    auto zeta = [](const std::string &g) { return g.rfind("zeta", 0) == 0; };
    const auto P = ZHelpSearchQuery::PlainWords;
    struct Case
    {
        ZHelpSearchQuery::FieldName kind;
        const char *text;
        const char *filter;
        std::set<std::string> expected;
    } cases[] = {
        { P, "kiwi", "", plantedPages(word("kiwi")) },
        { P, "KIWI", "Zo 5.3", plantedPages(word("kiwi"), "Zo 5.3") },
        { P, "solo", "", { "p037.html" } },
        { P, "solo", "Zo 5.3", {} },
        { P, "\"quick help\"", "", plantedPages(quickHelp) },
        { ZHelpSearchQuery::ExactPhrase, "the quick help", "Other", plantedPages(quickHelp, "Other") },
        { P, "zeta*", "", plantedPages(zeta) },
        { P, "zetat*", "Zo 5.3", plantedPages(word("zetatwo"), "Zo 5.3") },
    };
    for (const Case &c : cases) {
        ASSERT_FALSE(std::string(c.text) != "solo" && c.expected.empty()) << c.text << " plants nothing";
        EXPECT_EQ(search(c.kind, c.text, c.filter), c.expected) << c.text << " / " << c.filter;
        EXPECT_EQ(finishedWith, int(c.expected.size())) << c.text;
    }
    EXPECT_EQ(searching, int(sizeof cases / sizeof cases[0]));
}

TEST_F(CLuceneReader, BothBackEndsFindTheSamePagesForSingleTerms)
{
    run();
    fulltextsearch::std::ZHelpSearchIndexWriter builtinWriter;
    builtinWriter.startIndexing(collection, index, false);
    builtinWriter.wait();
    fulltextsearch::std::ZHelpSearchIndexReaderDefault builtin;
    for (const char *term : { "kiwi", "zetaone", "solo", "next", "quick", "nowhere" }) {
        for (const char *filter : { "", "Other" }) {
            const ZList<ZHelpSearchQuery> q = { ZHelpSearchQuery(ZHelpSearchQuery::PlainWords, { L(term) }) };
            const std::set<std::string> ours = pagesOf(builtin, filter, q, index);
            EXPECT_EQ(pagesOf(reader, filter, q, folder), ours) << term << " / " << filter;
            if (std::string(term) == "next") {
                EXPECT_EQ(ours.size(), std::string(filter).empty() ? 200u : 66u);
            }
        }
    }
}

TEST_F(CLuceneReader, RelaxingFindsEitherWordWithoutAFilterOnly)
{
    run();
    const ZList<ZHelpSearchQuery> q = { ZHelpSearchQuery(ZHelpSearchQuery::PlainWords, { L("solo"), L("zetaone") }) };
    std::set<std::string> either = plantedPages([](const std::string &g) { return g == "zetaone"; });
    either.insert("p037.html");
    EXPECT_EQ(pagesOf(reader, "", q, folder), either);
    EXPECT_TRUE(pagesOf(reader, "Other", q, folder).empty());
    EXPECT_EQ(finishedWith, 0);
}

TEST_F(CLuceneReader, RunsWithoutUsableQueriesOrIndex)
{
    run();
    EXPECT_TRUE(pagesOf(reader, "", {}, folder).empty());
    EXPECT_EQ(searching, 1);
    EXPECT_EQ(finishedWith, 0);
    // Only prohibited clauses, and a relaxed pass that refuses them.
    EXPECT_TRUE(search(ZHelpSearchQuery::WithoutWords, "kiwi").empty());
    EXPECT_EQ(finishedWith, 0);
    // A word the parser rejects.
    finishedWith = -1;
    EXPECT_TRUE(search(ZHelpSearchQuery::PlainWords, "kiwi AND (").empty());
    EXPECT_EQ(finishedWith, 0);
    // No index: nothing is emitted at all.
    finishedWith = -1;
    const int before = searching;
    EXPECT_TRUE(pagesOf(reader, "", { ZHelpSearchQuery(ZHelpSearchQuery::PlainWords, { L("kiwi") }) },
                        folder + L("/none")).empty());
    EXPECT_EQ(searching, before);
    EXPECT_EQ(finishedWith, -1);

    auto c = ZObject::connect(&reader, &cl::ZHelpSearchIndexReaderClucene::searchingStarted,
                              [this] { reader.cancelSearching(); });
    // The hit appended before the check stays.
    EXPECT_EQ(search(ZHelpSearchQuery::PlainWords, "next").size(), 1u);
    EXPECT_EQ(finishedWith, 0);
    ZObject::disconnect(c);
}

TEST(CLuceneQueries, CompositionPerKindAndField)
{
    ZCLuceneStandardAnalyzer analyzer;
    const ZString title = cl::TitleTokenizedField, content = cl::ContentField;
    struct Case
    {
        ZList<ZHelpSearchQuery> queries;
        ZStringList attributes;
        bool titleValid, contentValid;
        unsigned contentClauses;
    } cases[] = {
        { { ZHelpSearchQuery(ZHelpSearchQuery::PlainWords, { L("a-b") }) }, {}, false, true, 1 },
        { { ZHelpSearchQuery(ZHelpSearchQuery::WithoutWords, { L("kiwi"), L("the") }) }, {}, false, true, 1 },
        { { ZHelpSearchQuery(ZHelpSearchQuery::AllWords, { L("kiwi"), L("Solo") }) }, { L("zo"), L("5.3") }, true, true, 3 },
        { { ZHelpSearchQuery(ZHelpSearchQuery::ExactPhrase, { L("the and") }) }, {}, false, false, 0 },
        { { ZHelpSearchQuery(ZHelpSearchQuery::ExactPhrase, { L("the kiwi") }) }, {}, true, true, 1 },
        { { ZHelpSearchQuery(ZHelpSearchQuery::AtLeastOneWord, { L(""), L("kiwi"), L("solo") }) }, {}, true, true, 2 },
        { { ZHelpSearchQuery(ZHelpSearchQuery::PlainWords, { L("x NOT y") }) }, {}, false, true, 1 },
    };
    for (const Case &c : cases) {
        ZCLuceneBooleanQuery t, b;
        EXPECT_EQ(cl::ZHelpSearchIndexReaderClucene::composeFieldQuery(c.queries, title, c.attributes, t, analyzer),
                  c.titleValid);
        EXPECT_EQ(cl::ZHelpSearchIndexReaderClucene::composeFieldQuery(c.queries, content, c.attributes, b, analyzer),
                  c.contentValid);
        EXPECT_EQ(b.getClauseCount(), c.contentClauses) << c.queries.first().words.join(ZChar(',')).toStdString();
    }
    ZCLuceneBooleanQuery relaxed;
    EXPECT_FALSE(cl::ZHelpSearchIndexReaderClucene::composeRelaxedQuery(
        { ZHelpSearchQuery(ZHelpSearchQuery::AllWords, { L("kiwi") }) }, content, {}, relaxed, analyzer));
    EXPECT_EQ(cl::ZHelpSearchIndexReaderClucene::rerankTerms(
                  ZHelpSearchQuery(ZHelpSearchQuery::PlainWords, { L("Kiwi"), L("\"quick help\""), L("kiwi") })),
              (ZStringList{ L("kiwi"), L("quick help") }));
}

} // namespace
