#include "searchset.h"

#include "clucene/zanalyzer.h"
#include "clucene/zdocument.h"
#include "clucene/zindexreader.h"
#include "clucene/zindexwriter.h"
#include "corelib/io/zfileinfo.h"
#include "help/zhelpsearchindexwriter_clucene_p.h"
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

} // namespace
