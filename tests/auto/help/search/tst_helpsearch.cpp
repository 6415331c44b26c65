#include "searchset.h"

#include "help/zhelpsearchindexreader_default_p.h"
#include "help/zhelpsearchindexwriter_default_p.h"
#include "shared/messagecapture.h"

#include <atomic>
#include <vector>

namespace {

::testing::Environment *const sqlite = ::testing::AddGlobalTestEnvironment(new SqliteEnvironment);

namespace fts = fulltextsearch::std;

// The built-in writer and reader over the set, their signals counted.
class HelpSearch : public SearchSet
{
protected:
    void SetUp() override
    {
        SearchSet::SetUp();
        ZObject::connect(&writer, &fts::ZHelpSearchIndexWriter::indexingStarted, [this] { ++indexingStarted; });
        ZObject::connect(&writer, &fts::ZHelpSearchIndexWriter::indexingFinished, [this] { ++indexingFinished; });
        ZObject::connect(&reader, &fts::ZHelpSearchIndexReaderDefault::searchingStarted, [this] { ++searchingStarted; });
        ZObject::connect(&reader, &fts::ZHelpSearchIndexReaderDefault::searchingFinished,
                         [this](int hits) { finishedWith = hits; });
    }
    void runWriter(bool reindex = false)
    {
        writer.startIndexing(collection, index, reindex);
        writer.wait();
    }

    // Page names found for the search text, their titles checked on the way.
    std::set<std::string> search(const std::string &text, const char *filter = "")
    {
        {
            ZHelpEngineCore core(collection);
            EXPECT_TRUE(core.setupData());
            core.setCustomValue(L("CurrentFilter"), L(filter));
        }
        reader.startSearch(collection, index, { ZHelpSearchQuery(ZHelpSearchQuery::PlainWords, { L(text) }) });
        reader.wait();
        std::set<std::string> pages;
        for (const auto &hit : reader.hits(0, reader.hitCount())) {
            const std::string url = hit.first.toStdString();
            const std::string name = url.substr(url.rfind('/') + 1);
            EXPECT_EQ(url.rfind("zohelp://org.zo.docset/docset/", 0), 0u) << url;
            EXPECT_EQ(hit.second.toStdString(), titles[name]) << url;
            pages.insert(name);
        }
        EXPECT_EQ(finishedWith, int(pages.size())) << text;
        return pages;
    }

    fts::ZHelpSearchIndexWriter writer;
    fts::ZHelpSearchIndexReaderDefault reader;
    std::atomic<int> indexingStarted{ 0 }, indexingFinished{ 0 }, searchingStarted{ 0 }, finishedWith{ -1 };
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

TEST_F(HelpSearch, QueriesReturnExactlyThePlantedPages)
{
    runWriter();
    EXPECT_EQ(indexingStarted, 1);
    EXPECT_EQ(indexingFinished, 1);
    EXPECT_EQ(indexedList(), "org.zo.docset|");
    EXPECT_TRUE(pairExists("org.zo.docset", "zo@5.3"));
    EXPECT_TRUE(pairExists("org.zo.docset", "zo@extra"));
    EXPECT_TRUE(pairExists("org.zo.docset", "other"));

    auto word = [](const char *w) { return [w](const std::string &g) { return hasWord(g, w); }; };
    auto quickHelp = [](const std::string &g) { return g.find("quick help") != std::string::npos; };
    auto both = [](const std::string &g) { return hasWord(g, "quick") && hasWord(g, "help"); };
    auto zeta = [](const std::string &g) { return g.rfind("zeta", 0) == 0; };
    struct Case
    {
        const char *text;
        const char *filter;
        std::set<std::string> expected;
    } cases[] = {
        { "kiwi", "", plantedPages(word("kiwi")) },
        { "KIWI zzzz", "", plantedPages(word("kiwi")) },
        { "solo", "", { "p037.html" } },
        { "solo", "Zo 5.3", {} },
        { "\"quick help\"", "", plantedPages(quickHelp) },
        { "'quick help'", "Other", plantedPages(quickHelp, "Other") },
        { "quick help", "", plantedPages(both) },
        { "zeta*", "", plantedPages(zeta) },
        { "zeta*", "Other", plantedPages(zeta, "Other") },
        { "zetat*", "Zo 5.3", plantedPages(word("zetatwo"), "Zo 5.3") },
    };
    for (const Case &c : cases) {
        ASSERT_FALSE(std::string(c.text) != "solo" && c.expected.empty()) << c.text << " plants nothing";
        EXPECT_EQ(search(c.text, c.filter), c.expected) << c.text << " / " << c.filter;
    }
    EXPECT_EQ(searchingStarted, int(sizeof cases / sizeof cases[0]));
}

TEST_F(HelpSearch, HitsAreReadOutByRange)
{
    EXPECT_EQ(reader.hitCount(), 0);
    EXPECT_TRUE(reader.hits(0, 20).isEmpty());
    runWriter();
    ASSERT_EQ(search("kiwi").size(), 34u);
    const auto all = reader.hits(0, 34);
    struct Case
    {
        int start, end, first, count;
    } cases[] = { { 20, 40, 20, 14 }, { 34, 50, 0, 0 }, { 5, 5, 0, 0 }, { -5, 2, 0, 2 }, { 10, 3, 0, 0 } };
    for (const Case &c : cases) {
        const auto part = reader.hits(c.start, c.end);
        ASSERT_EQ(part.size(), c.count) << c.start << ".." << c.end;
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(part.at(i), all.at(c.first + i));
    }
}

TEST_F(HelpSearch, ReindexingTouchesOnlyChangedNamespaces)
{
    runWriter();
    {
        ZHelpEngineCore core(collection);
        ASSERT_TRUE(core.setupData());
        ASSERT_TRUE(core.registerDocumentation(L(shared + "/other.zch")));
    }
    // A namespace already in the list is not indexed again, even with its files gone.
    std::filesystem::remove(dir + "/index/indexdb40.org.zo.docset@other");
    runWriter();
    EXPECT_EQ(indexedList(), "org.zo.docset|org.zo.other|");
    EXPECT_FALSE(pairExists("org.zo.docset", "other"));
    EXPECT_TRUE(pairExists("org.zo.other", "other"));
    EXPECT_TRUE(pairExists("org.zo.other", "zo@extra"));

    {
        ZHelpEngineCore core(collection);
        ASSERT_TRUE(core.setupData());
        ASSERT_TRUE(core.unregisterDocumentation(L("org.zo.docset")));
    }
    std::filesystem::remove(dir + "/index/indexdb40.org.zo.other@other");
    runWriter();
    EXPECT_EQ(indexedList(), "org.zo.other|");
    EXPECT_FALSE(pairExists("org.zo.other", "other"));
    // An unregistered namespace has no attribute sets left: only its name leaves the list.
    EXPECT_TRUE(pairExists("org.zo.docset", "zo@5.3"));

    runWriter(true);
    EXPECT_EQ(indexedList(), "org.zo.other|");
    EXPECT_TRUE(pairExists("org.zo.other", "other"));
    EXPECT_EQ(indexingFinished, 4);
}

TEST_F(HelpSearch, CancellationEndsARunWithoutFinishing)
{
    auto cancelling = ZObject::connect(&writer, &fts::ZHelpSearchIndexWriter::indexingStarted,
                                       [this] { writer.cancelIndexing(); });
    runWriter();
    EXPECT_EQ(indexingStarted, 1);
    EXPECT_EQ(indexingFinished, 0);
    EXPECT_EQ(indexedList(), "");

    // The next start clears the request.
    ZObject::disconnect(cancelling);
    runWriter();
    EXPECT_EQ(indexingFinished, 1);
    EXPECT_EQ(indexedList(), "org.zo.docset|");

    auto c = ZObject::connect(&reader, &fts::ZHelpSearchIndexReaderDefault::searchingStarted,
                              [this] { reader.cancelSearching(); });
    EXPECT_TRUE(search("kiwi").empty());
    EXPECT_EQ(finishedWith, 0);
    ZObject::disconnect(c);
    reader.cancelSearching(); // before a start: no effect on it
    EXPECT_EQ(search("kiwi").size(), 34u);
}

TEST_F(HelpSearch, SearchesWithoutUsableTextEmitNothing)
{
    runWriter();
    const ZList<ZList<ZHelpSearchQuery>> queries = {
        {},
        { ZHelpSearchQuery(ZHelpSearchQuery::AllWords, { L("kiwi") }) },
        { ZHelpSearchQuery(ZHelpSearchQuery::PlainWords, {}) },
        { ZHelpSearchQuery(ZHelpSearchQuery::PlainWords, { L("") }) },
    };
    for (const auto &q : queries) {
        reader.startSearch(collection, index, q);
        reader.wait();
    }
    EXPECT_EQ(searchingStarted, 0);
    EXPECT_EQ(finishedWith, -1);

    // A missing index folder: the pairs cannot be read, and the search reports none.
    ZoTest::WarningCapture warnings;
    reader.startSearch(collection, index + L("/gone"), { ZHelpSearchQuery(ZHelpSearchQuery::PlainWords, { L("kiwi") }) });
    reader.wait();
    EXPECT_EQ(finishedWith, 0);
    EXPECT_EQ(warnings.last(), "Full Text Search, could not read file for namespace: org.zo.docset.");
}

} // namespace

namespace {

// Document numbers are 16-bit: a set past 32,767 documents is indexed up to that count,
// with one warning, and the pair stays readable.
TEST(HelpSearchLimits, AnAttributeSetPastTheDocumentLimitIsCut)
{
    const std::string dir = makeTempDir("zohelpsearchlimit");
    ASSERT_FALSE(dir.empty());
    const int pages = 32767 + 3;
    TestHelpData data;
    data.ns = L("org.zo.many");
    data.folder = L("many");
    data.root = L(dir + "/src");
    ZHelpDataFilterSection section;
    section.addFilterAttribute(L("all"));
    ZStringList files;
    for (int i = 0; i < pages; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "f%05d.html", i);
        writeFile(dir + "/src/" + name, "<p>common</p>");
        files.append(L(name));
    }
    section.setFiles(files);
    data.sections = { section };
    ZHelpGenerator generator;
    ASSERT_TRUE(generator.generate(&data, L(dir + "/many.zch"))) << generator.error().toStdString();
    const ZString collection = L(dir + "/c.zhc");
    {
        ZHelpEngineCore core(collection);
        ASSERT_TRUE(core.setupData());
        ASSERT_TRUE(core.registerDocumentation(L(dir + "/many.zch")));
    }
    std::filesystem::create_directories(dir + "/index");

    ZoTest::WarningCapture warnings;
    fts::ZHelpSearchIndexWriter writer;
    writer.startIndexing(collection, L(dir + "/index"), false);
    writer.wait();
    // Core's threads log that they cannot take the lowest priority; only the index's own count.
    std::vector<std::string> own;
    for (const std::string &w : warnings.seen)
        if (w.rfind("Full Text Search", 0) == 0)
            own.push_back(w);
    EXPECT_EQ(own, std::vector<std::string>{ "Full Text Search, too many documents in namespace: org.zo.many." });

    fts::TermTable terms;
    fts::DocumentRecords documents;
    ASSERT_TRUE(fts::readIndexFiles(L(dir + "/index/indexdb40.org.zo.many@all"),
                                    L(dir + "/index/indexdoc40.org.zo.many@all"), &terms, &documents));
    EXPECT_EQ(documents.size(), 32767);
    ASSERT_NE(terms.value(L("common")), nullptr);
    EXPECT_EQ(terms.value(L("common"))->postings.size(), 32767);
    EXPECT_EQ(terms.value(L("common"))->postings.last().documentNumber, 32766);
    fts::discardTermTable(&terms);
    std::filesystem::remove_all(dir);
}

} // namespace
