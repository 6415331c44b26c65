#include "searchset.h"

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zmetaobject.h"
#include "help/zhelpsearchengine.h"
#include "help/zhelpsearchengine_p.h"
#include "shared/childprocess.h"
#include "shared/waituntil.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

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
        // The application object took the registered driver with it; later suites need it.
        ZSqlDatabase::registerSqlDriver(L("ZSQLITE"), new ZSqlDriverCreator<ZSQLiteDriver>);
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

    int count(const std::string &event) const { return int(std::count(events.begin(), events.end(), event)); }
    bool waitForCount(const std::string &event, int n)
    {
        return ZoTest::waitUntil([&] {
            ZCoreApplication::processEvents();
            return count(event) >= n;
        });
    }
    int finishedSearches() const
    {
        return int(std::count_if(events.begin(), events.end(), [](const std::string &e) { return e.rfind("found ", 0) == 0; }));
    }
    // Runs one search to its end and returns the page names of every hit; a page found twice
    // would show as a shorter list than the hit count.
    std::multiset<std::string> searchPages(const char *word)
    {
        const int before = finishedSearches();
        engine->search({ ZHelpSearchQuery(ZHelpSearchQuery::PlainWords, { L(word) }) });
        EXPECT_TRUE(ZoTest::waitUntil([&] {
            ZCoreApplication::processEvents();
            return finishedSearches() > before;
        }));
        return pagesOfHits();
    }
    std::multiset<std::string> pagesOfHits() const
    {
        std::multiset<std::string> pages;
        for (const auto &hit : engine->hits(0, engine->hitCount())) {
            const std::string url = hit.first.toStdString();
            pages.insert(url.substr(url.rfind('/') + 1));
        }
        return pages;
    }
    std::set<std::string> pagesWith(const std::string &word)
    {
        return plantedPages([word](const std::string &group) {
            std::istringstream words(group);
            std::string w;
            while (words >> w)
                if (w == word)
                    return true;
            return false;
        });
    }
    static std::multiset<std::string> twice(const std::set<std::string> &pages)
    {
        std::multiset<std::string> out(pages.begin(), pages.end());
        out.insert(pages.begin(), pages.end());
        return out;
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

TEST_F(HelpSearchEngine, ASecondSearchReplacesTheFirstsHits)
{
    ASSERT_TRUE(core->setupData());
    ASSERT_TRUE(waitFor("indexed"));
    const std::set<std::string> solo = pagesWith("solo");
    ASSERT_FALSE(solo.empty());
    // Different counts, so that the first search's end cannot pass for the second's.
    ASSERT_NE(solo.size(), pagesWith("kiwi").size());

    // The first run may be cancelled before it starts (then it emits nothing) or after (then
    // it ends with 0 or its own count); its signals all come before the second's.
    engine->search({ ZHelpSearchQuery(ZHelpSearchQuery::PlainWords, { L("kiwi") }) });
    engine->search({ ZHelpSearchQuery(ZHelpSearchQuery::PlainWords, { L("solo") }) });
    const std::string last = "found " + std::to_string(solo.size());
    ASSERT_TRUE(ZoTest::waitUntil([&] {
        ZCoreApplication::processEvents();
        return !events.empty() && events.back() == last;
    }));
    EXPECT_EQ(count("searching"), finishedSearches());
    EXPECT_LE(finishedSearches(), 2);
    const std::multiset<std::string> pages = pagesOfHits();
    EXPECT_EQ(std::set<std::string>(pages.begin(), pages.end()), solo);
    EXPECT_EQ(pages.size(), solo.size());
    ASSERT_EQ(engine->query().size(), 1);
    EXPECT_EQ(engine->query().first().words, ZStringList{ L("solo") });
    EXPECT_EQ(engine->hitCount(), engine->hitsCount());
}

// Every setup indexes what the collection then registers: another namespace's pages are
// found once it is registered and no longer once it is gone.
TEST_F(HelpSearchEngine, EverySetupFollowsTheRegistrations)
{
    ASSERT_TRUE(core->setupData());
    ASSERT_TRUE(waitFor("indexed"));
    const std::set<std::string> kiwi = pagesWith("kiwi");
    EXPECT_EQ(searchPages("kiwi"), std::multiset<std::string>(kiwi.begin(), kiwi.end()));

    ASSERT_TRUE(core->registerDocumentation(L(shared + "/other.zch"))) << core->error().toStdString();
    ASSERT_TRUE(core->setupData());
    ASSERT_TRUE(waitForCount("indexed", 2));
    EXPECT_EQ(searchPages("kiwi"), twice(kiwi));

    ASSERT_TRUE(core->unregisterDocumentation(L("org.zo.other")));
    ASSERT_TRUE(core->setupData());
    ASSERT_TRUE(waitForCount("indexed", 3));
    EXPECT_EQ(searchPages("kiwi"), std::multiset<std::string>(kiwi.begin(), kiwi.end()));
    EXPECT_EQ(count("indexing"), 3);
}

// A cancelled run leaves an index that the next forced run completes.
TEST_F(HelpSearchEngine, ReindexingAfterACancelledRunRebuildsTheWholeIndex)
{
    engine->cancelIndexing(); // no writer yet: nothing to do
    ASSERT_TRUE(core->setupData());
    ASSERT_TRUE(waitFor("indexed"));
    ASSERT_TRUE(core->registerDocumentation(L(shared + "/other.zch"))) << core->error().toStdString();
    ASSERT_TRUE(core->setupData());
    engine->cancelIndexing();
    engine->reindexDocumentation();
    engine->cancelIndexing();
    engine->reindexDocumentation();
    // The last run is never cancelled; the ones before it may end before they start. Until
    // it ends a search may see a partial index, so the search is repeated until it is whole.
    const std::multiset<std::string> whole = twice(pagesWith("kiwi"));
    std::multiset<std::string> found;
    ASSERT_TRUE(ZoTest::waitUntil([&] {
        found = searchPages("kiwi");
        return found == whole && count("indexing") == count("indexed") && events.back() != "indexing";
    })) << found.size() << " of " << whole.size();
    EXPECT_GE(count("indexing"), 2);
    EXPECT_LE(count("indexing"), 4);
}

std::vector<std::string> ownMethods(const ZMetaObject &mo)
{
    std::vector<std::string> out;
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
        const ZMetaMethod m = mo.method(i);
        std::string line = m.methodType() == ZMetaMethod::Signal ? "signal "
                           : m.access() == ZMetaMethod::Public ? "public slot "
                                                                : "private slot ";
        line += m.methodSignature().constData();
        for (const ZByteArray &name : m.parameterNames())
            line += std::string(" ") + name.constData();
        out.push_back(line);
    }
    return out;
}

TEST(HelpSearchEngineMetaObjects, MethodsAndCastsFollowTheDeclarations)
{
    const std::vector<std::string> forwarded = { "signal indexingStarted()", "signal indexingFinished()",
                                                 "signal searchingStarted()", "signal searchingFinished(int) hits" };
    std::vector<std::string> engineMethods = forwarded;
    engineMethods.insert(engineMethods.end(), { "public slot reindexDocumentation()", "public slot cancelIndexing()",
                                                "public slot search(ZList<ZHelpSearchQuery>) queryList",
                                                "public slot cancelSearching()", "private slot indexDocumentation()" });
    std::vector<std::string> privateMethods = forwarded;
    privateMethods.push_back("private slot optimizeIndex()");
    const struct
    {
        const ZMetaObject *mo;
        const char *name;
        const std::vector<std::string> &methods;
    } cases[] = {
        { &ZHelpSearchEngine::staticMetaObject, "ZHelpSearchEngine", engineMethods },
        { &ZHelpSearchEnginePrivate::staticMetaObject, "ZHelpSearchEnginePrivate", privateMethods },
    };
    for (const auto &c : cases) {
        EXPECT_STREQ(c.mo->className(), c.name);
        EXPECT_EQ(c.mo->superClass(), &ZObject::staticMetaObject) << c.name;
        EXPECT_EQ(ownMethods(*c.mo), c.methods) << c.name;
        EXPECT_EQ(c.mo->propertyCount(), c.mo->propertyOffset()) << c.name;
    }

    ZHelpEngineCore core(L("/nowhere/c.zhc"));
    ZHelpSearchEngine engine(&core);
    EXPECT_EQ(engine.zo_metacast("ZHelpSearchEngine"), &engine);
    EXPECT_EQ(engine.zo_metacast("ZObject"), &engine);
    EXPECT_EQ(engine.zo_metacast("ZHelpSearchEnginePrivate"), nullptr);
    EXPECT_EQ(engine.zo_metacast(nullptr), nullptr);

    // By signature text, as the result widget connects to it.
    int hits = -1;
    ZObject receiver;
    ASSERT_TRUE(ZObject::connect(&engine, "2searchingFinished(int)", &engine, "2searchingStarted()"));
    ZObject::connect(&engine, &ZHelpSearchEngine::searchingStarted, [&] { hits = 0; });
    ZObject::connect(&engine, &ZHelpSearchEngine::searchingFinished, [&](int n) { hits += n; });
    engine.searchingFinished(5);
    EXPECT_EQ(hits, 5);
    EXPECT_TRUE(ZMetaObject::invokeMethod(&engine, "cancelSearching"));
    EXPECT_TRUE(ZMetaObject::invokeMethod(&engine, "indexDocumentation"));
    EXPECT_FALSE(ZMetaObject::invokeMethod(&engine, "optimizeIndex"));
}

// Another application indexing the same collection at the same time: one of the two waits
// while the other holds the index, and the index ends up with every page once.
TEST_F(HelpSearchEngine, ASecondProcessIndexingTheSameCollectionLeavesTheIndexWhole)
{
    ASSERT_TRUE(core->setupData());
    ASSERT_TRUE(waitFor("indexed"));
    ASSERT_TRUE(core->registerDocumentation(L(shared + "/other.zch")));
    ASSERT_TRUE(core->setupData());
    ASSERT_TRUE(waitForCount("indexed", 2));

    // A name left behind by an indexer that died must not keep the two apart.
    runCommand("python3 -c \"import socket,os; import tempfile; d=tempfile.gettempdir()+'/zo-localserver-%d' % os.geteuid(); os.makedirs(d, exist_ok=True); "
               "p=d+'/Halvoren5.3.2'; os.path.exists(p) or socket.socket(socket.AF_UNIX).bind(p)\"");

    // The child's own leaks are not this test's matter.
    std::vector<std::string> vars;
    for (char **e = environ; *e; ++e)
        if (std::string(*e).rfind("ASAN_OPTIONS=", 0) != 0)
            vars.push_back(*e);
    vars.push_back("ASAN_OPTIONS=detect_leaks=0");
    std::vector<char *> env;
    for (std::string &v : vars)
        env.push_back(v.data());
    env.push_back(nullptr);

    std::string output;
    int status = -1;
    std::thread child([&] { output = runChild({ ZO_SEARCH_INDEXER_CHILD, collection.toStdString() }, env.data(), &status); });
    engine->reindexDocumentation();
    const bool ours = ZoTest::waitUntil([&] {
        ZCoreApplication::processEvents();
        return count("indexed") == 3;
    }, 120000);
    child.join();
    ASSERT_TRUE(ours);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(output, "indexed\n");
    EXPECT_EQ(searchPages("kiwi"), twice(pagesWith("kiwi")));
    EXPECT_EQ(searchPages("solo"), twice(pagesWith("solo")));
}

} // namespace
