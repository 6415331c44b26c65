#include "corelib/json/zjsonobject.h"
#include "corelib/json/zjsonvalue.h"
#include "corelib/plugin/zfactoryloader_p.h"
#include "corelib/plugin/zpluginloader.h"
#include "pluginfixture.h"

using namespace plugintest;

void registerStaticTestPlugins(); // tst_zpluginloader.cpp: one static plug-in of TestIid

namespace {

ZString classNames(const ZList<ZJsonObject> &metaData)
{
    ZString s;
    for (const ZJsonObject &md : metaData)
        s += md.value(ZString::fromLatin1("className")).toString() + ZLatin1Char(';');
    return s;
}

// A library folder with the test family's plug-ins, a file that is not a plug-in and,
// in two more folders, the plug-ins built against 5.3.5 and 5.3.0 in both name orders.
class FactoryLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerStaticTestPlugins();
        main = dir.mkdir("main");
        dir.mkdir("main/testfamily");
        for (const char *name : { "zotest_alpha", "zotest_beta", "zotest_empty", "zotest_other" })
            dir.copy(builtPlugin("testfamily", name), std::string("main/testfamily/lib") + name + ".so");
        writeFile(main + "/testfamily/README", "not a plug-in");
        newerFirst = dir.mkdir("newerfirst");
        dir.mkdir("newerfirst/testfamily");
        dir.copy(builtPlugin("versions", "zotest_newer"), "newerfirst/testfamily/libaa.so");
        dir.copy(builtPlugin("versions", "zotest_older"), "newerfirst/testfamily/libbb.so");
        olderFirst = dir.mkdir("olderfirst");
        dir.mkdir("olderfirst/testfamily");
        dir.copy(builtPlugin("versions", "zotest_older"), "olderfirst/testfamily/libaa.so");
        dir.copy(builtPlugin("versions", "zotest_newer"), "olderfirst/testfamily/libbb.so");
    }

    ScratchDir dir;
    std::string main, newerFirst, olderFirst;
};

} // namespace

TEST_F(FactoryLoaderTest, filesKeysAndInstances)
{
    LibraryPathsScope paths(ZStringList() << zs(main));
    ZFactoryLoader loader(TestIid, ZString::fromLatin1("/testfamily"));

    // Files by name, the other interface and the README left out, then the static plug-in.
    EXPECT_EQ(ZString::fromLatin1("AlphaPlugin;BetaPlugin;EmptyKeysPlugin;EmptyKeysPlugin;"),
              classNames(loader.metaData()));

    const struct {
        const char *key;
        int index;
    } keys[] = { { "alpha", 0 }, { "SHARED", 0 }, { "beta", 1 }, { "winrt", 1 }, { "nope", -1 } };
    for (const auto &k : keys)
        EXPECT_EQ(k.index, loader.indexOf(ZString::fromLatin1(k.key))) << k.key;

    ZString map;
    const ZMultiMap<int, ZString> keyMap = loader.keyMap();
    for (auto it = keyMap.cbegin(); it != keyMap.cend(); ++it)
        map += ZString::number(it.key()) + ZLatin1Char('=') + it.value() + ZLatin1Char(';');
    // Each plug-in's keys are inserted in order; a multi-map lists the latest first.
    EXPECT_EQ(ZString::fromLatin1("0=Shared;0=alpha;1=Winrt;1=shared;1=beta;"), map);

    ZObject *alpha = loader.instance(0);
    ASSERT_NE(nullptr, alpha);
    EXPECT_EQ(ZString::fromLatin1("AlphaPlugin"), alpha->objectName());
    EXPECT_EQ(alpha, loader.instance(0));
    ZObject *empty = loader.instance(2);
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(ZString::fromLatin1("EmptyKeysPlugin"), empty->objectName());
    EXPECT_EQ(ZPluginLoader::staticInstances().at(1), loader.instance(3)) << "past the files: static plug-ins";
    EXPECT_EQ(nullptr, loader.instance(4));
    EXPECT_EQ(nullptr, loader.instance(-1));

    // A plug-in loader on the same file shares the root object the factory made.
    ZPluginLoader direct(zs(main + "/testfamily/libzotest_alpha.so"));
    EXPECT_EQ(alpha, direct.instance());
}

TEST_F(FactoryLoaderTest, caseInsensitiveLoaderFilesKeysLowerCase)
{
    LibraryPathsScope paths(ZStringList() << zs(main));
    ZFactoryLoader loader(TestIid, ZString::fromLatin1("/testfamily"), Zo::CaseInsensitive);
    // "shared" goes to alpha first; beta still serves beta and winrt, so it stays listed.
    EXPECT_EQ(ZString::fromLatin1("AlphaPlugin;BetaPlugin;EmptyKeysPlugin;EmptyKeysPlugin;"),
              classNames(loader.metaData()));
    EXPECT_EQ(1, loader.indexOf(ZString::fromLatin1("WINRT")));
    EXPECT_TRUE(loader.keyMap().values(1).contains(ZString::fromLatin1("Winrt"))) << "keys as written";
}

TEST_F(FactoryLoaderTest, newerFrameworkGivesKeysUpToOlderBuilds)
{
    {
        LibraryPathsScope paths(ZStringList() << zs(newerFirst));
        ZFactoryLoader loader(TestIid, ZString::fromLatin1("/testfamily"));
        EXPECT_EQ(ZString::fromLatin1("NewerPlugin;OlderPlugin;EmptyKeysPlugin;"),
                  classNames(loader.metaData()));
    }
    {
        LibraryPathsScope paths(ZStringList() << zs(olderFirst));
        ZFactoryLoader loader(TestIid, ZString::fromLatin1("/testfamily"));
        // The 5.3.0 build keeps the key; the 5.3.5 one serves nothing else and is left out.
        EXPECT_EQ(ZString::fromLatin1("OlderPlugin;EmptyKeysPlugin;"), classNames(loader.metaData()));
    }
}

TEST_F(FactoryLoaderTest, refreshScansOnlyNewFolders)
{
    LibraryPathsScope paths(ZStringList() << zs(olderFirst));
    ZFactoryLoader loader(TestIid, ZString::fromLatin1("/testfamily"));
    EXPECT_EQ(ZString::fromLatin1("OlderPlugin;EmptyKeysPlugin;"), classNames(loader.metaData()));

    // A file added to a folder already scanned is not seen; a new folder is.
    dir.copy(builtPlugin("testfamily", "zotest_empty"), "olderfirst/testfamily/libcc.so");
    ZCoreApplication::addLibraryPath(zs(main));
    EXPECT_EQ(ZString::fromLatin1("OlderPlugin;AlphaPlugin;BetaPlugin;EmptyKeysPlugin;EmptyKeysPlugin;"),
              classNames(loader.metaData()));
    ZCoreApplication::removeLibraryPath(zs(main));
    EXPECT_EQ(5, loader.metaData().size()) << "plug-ins are only ever added";
}
