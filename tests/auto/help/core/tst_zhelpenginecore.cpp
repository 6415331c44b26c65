#include "helpset.h"

#include "help/zhelpenginecore.h"

#include <algorithm>
#include <vector>

namespace {

// Two documentation sets sharing the virtual folder "doc": org.a (the set's files) and
// org.b, which alone holds extra.html, and a.html under the attribute "b" only.
class EngineCore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        set.create();
        ASSERT_FALSE(set.dir.empty());
        writeFile(set.root + "/extra.html", "<title>Extra</title>extra");
        collection = set.dir + "/coll/c.zhc";
        std::filesystem::create_directories(set.dir + "/coll");
        a = generate("coll/a.zch", "org.a", set.data);

        TestHelpData b = set.data;
        b.ns = L("org.b");
        ZHelpDataFilterSection section;
        section.addFilterAttribute(L("b"));
        section.setFiles({ L("extra.html"), L("index.html") });
        section.addIndex(ZHelpDataIndexItem(L("Extra"), L("id1"), L("extra.html#e")));
        b.sections = { section };
        b.filters = { customFilter("B only", { L("b") }) };
        this->b = generate("b/b.zch", "org.b", b);
    }
    void TearDown() override { set.remove(); }

    std::string generate(const char *name, const char *ns, TestHelpData data)
    {
        data.ns = L(ns);
        ZHelpGenerator generator;
        const std::string path = set.dir + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(generator.generate(&data, L(path))) << generator.error().toStdString();
        return path;
    }

    void watch(ZHelpEngineCore &core)
    {
        ZObject::connect(&core, &ZHelpEngineCore::setupStarted, [this] { events.push_back("started"); });
        ZObject::connect(&core, &ZHelpEngineCore::setupFinished, [this] { events.push_back("finished"); });
        ZObject::connect(&core, &ZHelpEngineCore::warning,
                         [this](const ZString &w) { events.push_back("warning " + w.toStdString()); });
        ZObject::connect(&core, &ZHelpEngineCore::currentFilterChanged,
                         [this](const ZString &f) { events.push_back("filter " + f.toStdString()); });
    }

    // Registration needs the collection open, which a setup does.
    void registerBoth(ZHelpEngineCore &core)
    {
        ASSERT_TRUE(core.setupData()) << core.error().toStdString();
        ASSERT_TRUE(core.registerDocumentation(L(a))) << core.error().toStdString();
        ASSERT_TRUE(core.registerDocumentation(L(b))) << core.error().toStdString();
    }

    HelpSet set;
    std::string collection;
    std::string a;
    std::string b;
    std::vector<std::string> events;
};

TEST_F(EngineCore, SetupIsLazyAndReportsUnreadableFiles)
{
    {
        ZHelpEngineCore core(L(collection));
        registerBoth(core);
    }
    std::filesystem::remove(b);
    ZHelpEngineCore core(L(collection));
    watch(core);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(core.setupData());
    EXPECT_EQ(events, (std::vector<std::string>{
        "started", "warning Cannot open documentation file " + set.dir + "/coll/../b/b.zch: .",
        "finished" }));
    events.clear();
    // Queries after a setup run none.
    EXPECT_EQ(core.registeredDocumentations(), (ZStringList{ L("org.a"), L("org.b") }));
    EXPECT_TRUE(core.findFile(ZUrl(L("zohelp://org.a/doc/index.html"))).isValid());
    EXPECT_TRUE(events.empty());
    // A change marks the setup pending; the next query runs it.
    ASSERT_TRUE(core.addCustomFilter(L("New"), { L("zo") }));
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(core.customFilters().contains(L("New")));
    EXPECT_EQ(events.front(), "started");
}

TEST_F(EngineCore, CollectionThatCannotOpen)
{
    const std::string bad = set.dir + "/none/x/c.zhc";
    ZHelpEngineCore core(L(bad));
    watch(core);
    EXPECT_FALSE(core.setupData());
    EXPECT_EQ(core.error(), L("Cannot open collection file: " + bad));
    EXPECT_EQ(events, (std::vector<std::string>{ "started", "finished" }));
    EXPECT_TRUE(core.customFilters().isEmpty());
    // No second setup: the closed handler answers with the default.
    EXPECT_EQ(core.customValue(L("k"), 5).toInt(), 5);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_FALSE(core.registerDocumentation(L(a)));
    EXPECT_EQ(core.error(), L("The collection file '" + bad + "' is not set up yet."));
}

TEST_F(EngineCore, RelativeRegistrationsResolveAgainstTheCollection)
{
    ZHelpEngineCore core(L(collection));
    registerBoth(core);
    EXPECT_EQ(sqliteRows(collection, "SELECT Name, FilePath FROM NamespaceTable"),
              "org.a|a.zch\norg.b|../b/b.zch");
    EXPECT_EQ(core.documentationFileName(L("org.a")), L(set.dir + "/coll/a.zch"));
    EXPECT_EQ(core.documentationFileName(L("org.b")), L(set.dir + "/coll/../b/b.zch"));
    EXPECT_TRUE(core.documentationFileName(L("org.none")).isEmpty());
    EXPECT_EQ(ZHelpEngineCore::namespaceName(L(b)), L("org.b"));
    EXPECT_TRUE(ZHelpEngineCore::namespaceName(L(set.dir + "/missing.zch")).isEmpty());
    EXPECT_EQ(ZHelpEngineCore::metaData(L(a), L("author")).toString(), L("Me"));
    EXPECT_FALSE(ZHelpEngineCore::metaData(L(a), L("none")).isValid());
    EXPECT_FALSE(ZSqlDatabase::contains(L("GetMetaData")));
}

TEST_F(EngineCore, FindFileAndFileDataFallBackToTheFolder)
{
    ZHelpEngineCore core(L(collection));
    registerBoth(core);
    struct Case
    {
        const char *url;
        const char *found;
    };
    const Case cases[] = {
        { "zohelp://org.a/doc/index.html", "zohelp://org.a/doc/index.html" },
        { "zohelp://org.a/doc/extra.html", "zohelp://org.b/doc/extra.html" },
        { "zohelp://org.none/doc/extra.html", "zohelp://org.b/doc/extra.html" },
        { "zohelp://org.a/doc/sub/page.html#x", "zohelp://org.a/doc/sub/page.html#x" },
        { "zohelp://org.a/doc/missing.html", "" },
        { "zohelp://org.a/index.html", "" },
        { "zohelp://org.a/doc", "" },
        { "http://org.a/doc/index.html/x", "" },
        { "zohelp://org.a/other/index.html", "" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(core.findFile(ZUrl(L(c.url))).toString(), L(c.found)) << c.url;

    EXPECT_EQ(core.fileData(ZUrl(L("zohelp://org.a/doc/extra.html"))),
              ZByteArray("<title>Extra</title>extra"));
    EXPECT_EQ(core.fileData(ZUrl(L("zohelp://org.a/doc/index.html"))), ZByteArray(HelpSet::indexHtml()));
    EXPECT_TRUE(core.fileData(ZUrl(L("zohelp://org.a/index.html"))).isEmpty());
    EXPECT_TRUE(core.fileData(ZUrl(L("zohelp://org.a/doc/missing.html"))).isEmpty());
}

TEST_F(EngineCore, FilesAndAttributeSets)
{
    ZHelpEngineCore core(L(collection));
    registerBoth(core);
    std::vector<std::string> urls;
    for (const ZUrl &u : core.files(L("org.b"), {}, L("html")))
        urls.push_back(u.toString().toStdString());
    std::sort(urls.begin(), urls.end());
    EXPECT_EQ(urls, (std::vector<std::string>{ "zohelp://org.b/doc/extra.html",
                                               "zohelp://org.b/doc/index.html" }));
    EXPECT_EQ(core.filterAttributeSets(L("org.b")), ZList<ZStringList>{ ZStringList{ L("b") } });
    EXPECT_TRUE(core.filterAttributeSets(L("org.none")).isEmpty());

    EXPECT_TRUE(core.files(L("org.none"), {}).isEmpty());
    EXPECT_EQ(core.error(), L("The specified namespace does not exist."));
    core.customFilters();
    EXPECT_TRUE(core.error().isEmpty());
}

TEST_F(EngineCore, CurrentFilterIsStoredAndReloaded)
{
    {
        ZHelpEngineCore core(L(collection));
        registerBoth(core);
        watch(core);
        EXPECT_TRUE(core.currentFilter().isEmpty());
        events.clear();
        core.setCurrentFilter(L("B only"));
        core.setCurrentFilter(L("B only"));
        EXPECT_EQ(events, std::vector<std::string>{ "filter B only" });
        EXPECT_EQ(core.customValue(L("CurrentFilter")).toString(), L("B only"));

        core.setAutoSaveFilter(false);
        core.setCurrentFilter(L("Zo 5"));
        EXPECT_EQ(core.customValue(L("CurrentFilter")).toString(), L("B only"));
        EXPECT_EQ(core.property("currentFilter").toString(), L("Zo 5"));
    }
    {
        ZHelpEngineCore core(L(collection));
        EXPECT_EQ(core.currentFilter(), L("B only"));
        ASSERT_TRUE(core.removeCustomFilter(L("B only")));
    }
    ZHelpEngineCore core(L(collection));
    // The stored name no longer names a filter.
    EXPECT_TRUE(core.currentFilter().isEmpty());
}

TEST_F(EngineCore, LinksForIdentifierFollowTheCurrentFilter)
{
    ZHelpEngineCore core(L(collection));
    registerBoth(core);
    ZMap<ZString, ZUrl> links = core.linksForIdentifier(L("id1"));
    std::vector<std::string> urls;
    for (const ZUrl &u : links)
        urls.push_back(u.toString().toStdString());
    std::sort(urls.begin(), urls.end());
    EXPECT_EQ(urls, (std::vector<std::string>{ "zohelp://org.a/doc/index.html",
                                               "zohelp://org.a/doc/index.html",
                                               "zohelp://org.b/doc/extra.html#e" }));
    core.setCurrentFilter(L("B only"));
    links = core.linksForIdentifier(L("id1"));
    EXPECT_EQ(links.size(), 1);
    EXPECT_EQ(links.value(L("Extra")).toString(), L("zohelp://org.b/doc/extra.html#e"));
}

TEST_F(EngineCore, ChangingTheCollectionDropsTheReaders)
{
    ZHelpEngineCore core(L(collection));
    registerBoth(core);
    EXPECT_EQ(core.registeredDocumentations().size(), 2);
    const std::string other = set.dir + "/other.zhc";
    core.setCollectionFile(L(other));
    EXPECT_EQ(core.collectionFile(), L(other));
    EXPECT_TRUE(core.registeredDocumentations().isEmpty());
    EXPECT_TRUE(core.fileData(ZUrl(L("zohelp://org.a/doc/index.html"))).isEmpty());
    EXPECT_TRUE(core.copyCollectionFile(L(set.dir + "/copy.zhc")));
    EXPECT_FALSE(core.unregisterDocumentation(L("org.a")));
    EXPECT_EQ(core.error(), L("The namespace org.a was not registered."));
}

} // namespace
