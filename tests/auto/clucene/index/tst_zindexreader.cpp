#include "clucene/zanalyzer_p.h"
#include "clucene/zdocument_p.h"
#include "clucene/zindex_p.h"
#include "clucene/zreader_p.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

ZString L1(const char *s) { return ZString::fromLatin1(s); }

class IndexDir : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "zcluceneXXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        path = ZString::fromUtf8(dir.c_str());
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    void addDoc(ZCLuceneIndexWriter &writer, const char *id, const char *body)
    {
        ZCLuceneDocument doc;
        doc.add(new ZCLuceneField(L1("id"), L1(id), ZCLuceneField::StoreYes | ZCLuceneField::IndexUntokenized));
        doc.add(new ZCLuceneField(L1("body"), L1(body), ZCLuceneField::StoreYes | ZCLuceneField::IndexTokenized));
        writer.addDocument(doc, analyzer);
    }

    std::string dir;
    ZString path;
    ZCLuceneStandardAnalyzer analyzer;
};

} // namespace

TEST_F(IndexDir, WriterStartsWithTheDefaultSettings)
{
    ZCLuceneIndexWriter writer(path, analyzer, true);
    EXPECT_EQ(writer.getMaxFieldLength(), 10000);
    EXPECT_EQ(writer.getMaxBufferedDocs(), 10);
    EXPECT_EQ(writer.getMinMergeDocs(), 10);
    EXPECT_EQ(writer.getMergeFactor(), 10);
    EXPECT_EQ(writer.getMaxMergeDocs(), 2147483647);
    EXPECT_EQ(writer.getTermIndexInterval(), 128);
    EXPECT_EQ(writer.getWriteLockTimeout(), 1000);
    EXPECT_EQ(writer.getCommitLockTimeout(), 10000);
    EXPECT_TRUE(writer.getUseCompoundFile());
    writer.setMinMergeDocs(1000);
    EXPECT_EQ(writer.getMaxBufferedDocs(), 1000);
    writer.setMaxBufferedDocs(20);
    EXPECT_EQ(writer.getMinMergeDocs(), 20);
    writer.close();
}

TEST_F(IndexDir, LifeCycleCreateAddOptimiseDeleteReopen)
{
    EXPECT_FALSE(ZCLuceneIndexReader::indexExists(path));
    {
        ZCLuceneIndexWriter writer(path, analyzer, true);
        EXPECT_TRUE(ZCLuceneIndexReader::isLocked(path));
        addDoc(writer, "a", "alpha beta");
        addDoc(writer, "b", "beta gamma");
        addDoc(writer, "c", "gamma delta");
        ZCLuceneDocument withoutEngine;
        ZCLuceneDocumentAccess::writable(withoutEngine)->own(nullptr);
        writer.addDocument(withoutEngine, analyzer);
        EXPECT_EQ(writer.docCount(), 3);
        writer.optimize();
        writer.close();
    }
    EXPECT_TRUE(ZCLuceneIndexReader::indexExists(path));
    EXPECT_FALSE(ZCLuceneIndexReader::isLocked(path));
    // The optimised segment is one of the engine's files (it leaves segments files out).
    int recognised = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".cfs") == 0) {
            EXPECT_TRUE(ZCLuceneIndexReader::isLuceneFile(ZString::fromUtf8(name.c_str()))) << name;
            ++recognised;
        }
    }
    EXPECT_EQ(recognised, 1);
    EXPECT_FALSE(ZCLuceneIndexReader::isLuceneFile(L1("notes.txt")));
    EXPECT_GT(ZCLuceneIndexReader::lastModified(path), 0u);
    const zint64 version = ZCLuceneIndexReader::getCurrentVersion(path);

    ZCLuceneIndexReader reader = ZCLuceneIndexReader::open(path);
    EXPECT_EQ(reader.getVersion(), version);
    EXPECT_TRUE(reader.isCurrent());
    ZCLuceneDocument first;
    ASSERT_TRUE(reader.document(0, first));
    EXPECT_EQ(first.get(L1("id")), L1("a"));
    EXPECT_EQ(first.get(L1("body")), L1("alpha beta"));
    EXPECT_TRUE(reader.hasNorms(L1("body")));
    EXPECT_EQ(reader.deleteDocuments(ZCLuceneTerm(L1("body"), L1("nothing"))), 0);
    EXPECT_EQ(reader.deleteDocuments(ZCLuceneTerm(L1("body"), L1("beta"))), 2);
    reader.close();

    ZCLuceneIndexReader reopened = ZCLuceneIndexReader::open(path);
    ZCLuceneIndexReader copy(reopened);
    ZCLuceneDocument third;
    ASSERT_TRUE(copy.document(2, third));
    EXPECT_EQ(third.get(L1("id")), L1("c"));
    EXPECT_EQ(reopened.deleteDocuments(ZCLuceneTerm(L1("id"), L1("a"))), 0);
    reopened.undeleteAll();
    EXPECT_EQ(reopened.deleteDocuments(ZCLuceneTerm(L1("id"), L1("a"))), 1);
    reopened.close();
}

TEST_F(IndexDir, AddIndexesMergesOtherIndexes)
{
    const ZString other = path + L1("/other");
    {
        ZCLuceneIndexWriter writer(other, analyzer, true);
        addDoc(writer, "x", "merged text");
        writer.close();
    }
    ZCLuceneIndexWriter writer(path + L1("/main"), analyzer, true);
    addDoc(writer, "m", "main text");
    writer.addIndexes(ZList<ZCLuceneIndexReader *>());
    ZCLuceneIndexReader reader = ZCLuceneIndexReader::open(other);
    ZList<ZCLuceneIndexReader *> readers;
    readers << &reader;
    writer.addIndexes(readers);
    EXPECT_EQ(writer.docCount(), 2);
    writer.close();
    reader.close();
}

TEST_F(IndexDir, StaleLockIsSeenAndReleased)
{
    {
        ZCLuceneIndexWriter writer(path, analyzer, true);
        writer.close();
    }
    // A writer in a process that dies leaves its lock behind.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ZCLuceneStandardAnalyzer a;
        new ZCLuceneIndexWriter(path, a, false);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_TRUE(ZCLuceneIndexReader::isLocked(path));
    try {
        ZCLuceneIndexWriter blocked(path, analyzer, false);
        ADD_FAILURE() << "a locked index was opened for writing";
    } catch (CLuceneError &e) {
        EXPECT_EQ(e.number(), CL_ERR_IO);
    }
    ZCLuceneIndexReader::unlock(path);
    EXPECT_FALSE(ZCLuceneIndexReader::isLocked(path));
    ZCLuceneIndexWriter writer(path, analyzer, false);
    writer.close();
}

TEST(ZCLuceneIndexPaths, EmptyAndMissingPathsNeverEndTheProcess)
{
    const ZString empty;
    const ZString missing = L1("/nonexistent/zclucene/index");
    for (const ZString &p : {empty, missing}) {
        EXPECT_FALSE(ZCLuceneIndexReader::indexExists(p));
        EXPECT_THROW(ZCLuceneIndexReader::open(p), CLuceneError);
        ZCLuceneStandardAnalyzer analyzer;
        EXPECT_THROW(ZCLuceneIndexWriter(p, analyzer, false), CLuceneError);
    }
    EXPECT_FALSE(ZCLuceneIndexReader::isLocked(empty));
    EXPECT_EQ(ZCLuceneIndexReader::lastModified(empty), 0u);
    EXPECT_EQ(ZCLuceneIndexReader::getCurrentVersion(empty), 0);
    // A missing directory is the engine's I/O error, passed on as it is.
    try {
        ZCLuceneIndexReader::isLocked(missing);
        ADD_FAILURE() << "a missing directory was looked into";
    } catch (CLuceneError &e) {
        EXPECT_EQ(e.number(), CL_ERR_IO);
    }
    ZCLuceneIndexReader::unlock(empty);
    try {
        ZCLuceneIndexReader::open(empty);
    } catch (CLuceneError &e) {
        EXPECT_EQ(e.number(), CL_ERR_IO);
    }
}

TEST(ZCLuceneIndexReaderHandle, ReaderWithoutEngineReaderDoesNothing)
{
    ZCLuceneIndexReader bare = ZCLuceneIndexAccess::emptyReader();
    bare.close();
    bare.undeleteAll();
    bare.deleteDocument(0);
    EXPECT_FALSE(bare.isCurrent());
    EXPECT_FALSE(bare.hasNorms(L1("f")));
    ZCLuceneDocument doc;
    EXPECT_FALSE(bare.document(0, doc));
    EXPECT_EQ(bare.deleteDocuments(ZCLuceneTerm(L1("f"), L1("t"))), 0);
    EXPECT_EQ(bare.getVersion(), 0);
}

TEST_F(IndexDir, WriterKeepsItsAnalyzerAlive)
{
    auto *own = new ZCLuceneKeywordAnalyzer;
    ZCLuceneIndexWriter writer(path, *own, true);
    delete own;
    ZCLuceneAnalyzer kept = writer.getAnalyzer();
    ZCLuceneStringReader text(L1("two words"));
    ZCLuceneTokenStream stream = kept.tokenStream(L1("f"), text);
    ZCLuceneToken token;
    ASSERT_TRUE(stream.next(token));
    EXPECT_EQ(token.termText(), L1("two words"));
    writer.close();
}
