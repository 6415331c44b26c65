#include "searchset.h"

#include "corelib/kernel/zcoreapplication.h"
#include "help/zhelpsearchengine.h"
#include "help/zhelpsearchengine_p.h"
#include "shared/waituntil.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(HelpSearchEngineFolders, IndexFolderFollowsTheCollectionName)
{
    const std::vector<std::pair<const char *, const char *>> cases = {
        { "/d/app.zhc", "/d/.app" },        { "/d/manual.db", "/d/.manual.db" },
        { "/d/a.zhc.zhc", "/d/.a.zhc" },    { "/d/Notes.ZHC", "/d/.Notes.ZHC" },
        { "", ".fulltextsearch" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(ZHelpSearchEnginePrivate::indexFolderPath(L(c.first)), L(c.second)) << c.first;
}

// The engine over a help engine core whose setup starts the index update; its signals are
// delivered through this thread's events, which need an application object. One serves the
// whole suite: the SQL driver list does not come back after an application object has gone.
class HelpSearchEngine : public SearchSet
{
protected:
    static void SetUpTestSuite()
    {
        static char arg0[] = "tst_search";
        static char *argv[] = { arg0, nullptr };
        static int argc = 1;
        app = new ZCoreApplication(argc, argv);
        SearchSet::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        SearchSet::TearDownTestSuite();
        delete app;
        app = nullptr;
    }
    void SetUp() override
    {
        SearchSet::SetUp();
        core = new ZHelpEngineCore(collection);
        engine = new ZHelpSearchEngine(core, core);
        ZObject::connect(engine, &ZHelpSearchEngine::indexingStarted, [this] { events.push_back("indexing"); });
        ZObject::connect(engine, &ZHelpSearchEngine::indexingFinished, [this] { events.push_back("indexed"); });
        ZObject::connect(engine, &ZHelpSearchEngine::searchingStarted, [this] { events.push_back("searching"); });
        ZObject::connect(engine, &ZHelpSearchEngine::searchingFinished,
                         [this](int hits) { events.push_back("found " + std::to_string(hits)); });
    }
    void TearDown() override
    {
        delete core;
        SearchSet::TearDown();
    }
    bool waitFor(const std::string &event)
    {
        return ZoTest::waitUntil([&] {
            ZCoreApplication::processEvents();
            return std::find(events.begin(), events.end(), event) != events.end();
        });
    }

    static ZCoreApplication *app;
    ZHelpEngineCore *core = nullptr;
    ZHelpSearchEngine *engine = nullptr;
    std::vector<std::string> events;
};

ZCoreApplication *HelpSearchEngine::app = nullptr;

TEST_F(HelpSearchEngine, SetupIndexesAndSearchesForward)
{
    EXPECT_EQ(engine->hitCount(), 0);
    EXPECT_TRUE(engine->hits(0, 20).isEmpty());
    EXPECT_TRUE(engine->query().isEmpty());

    ASSERT_TRUE(core->setupData());
    ASSERT_TRUE(waitFor("indexed")) << events.size() << runCommand("ls -la " + dir + " " + dir + "/.c");
    EXPECT_TRUE(std::filesystem::exists(dir + "/.c"));

    const ZList<ZHelpSearchQuery> q = { ZHelpSearchQuery(ZHelpSearchQuery::PlainWords, { L("kiwi") }) };
    engine->search(q);
    ASSERT_TRUE(waitFor("found 34"));
    EXPECT_EQ(events, (std::vector<std::string>{ "indexing", "indexed", "searching", "found 34" }));
    EXPECT_EQ(engine->hitCount(), 34);
    EXPECT_EQ(engine->hitsCount(), 34);
    EXPECT_EQ(engine->hits(30, 40).size(), 4);
    ASSERT_EQ(engine->query().size(), 1);
    EXPECT_EQ(engine->query().first().words, ZStringList{ L("kiwi") });
}

TEST_F(HelpSearchEngine, NothingRunsWithoutTheCollectionFolderOrTheHelpEngine)
{
    ZHelpEngineCore elsewhere(L(dir + "/missing/c.zhc"));
    ZHelpSearchEngine lost(&elsewhere);
    int signals = 0;
    ZObject::connect(&lost, &ZHelpSearchEngine::searchingFinished, [&] { ++signals; });
    ZObject::connect(&lost, &ZHelpSearchEngine::indexingStarted, [&] { ++signals; });
    lost.search({ ZHelpSearchQuery(ZHelpSearchQuery::PlainWords, { L("kiwi") }) });
    lost.reindexDocumentation();
    ZCoreApplication::processEvents();
    EXPECT_EQ(signals, 0);
    EXPECT_TRUE(lost.query().isEmpty());
    EXPECT_FALSE(std::filesystem::exists(dir + "/missing"));

    // Once the help engine is gone, a search keeps the previous query and starts nothing.
    auto *core2 = new ZHelpEngineCore(collection);
    ZHelpSearchEngine orphan(core2);
    ZObject::connect(&orphan, &ZHelpSearchEngine::searchingStarted, [&] { ++signals; });
    delete core2;
    orphan.search({ ZHelpSearchQuery(ZHelpSearchQuery::PlainWords, { L("kiwi") }) });
    ZCoreApplication::processEvents();
    EXPECT_EQ(signals, 0);
    EXPECT_TRUE(orphan.query().isEmpty());
}

} // namespace
