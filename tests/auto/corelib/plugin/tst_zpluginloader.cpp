#include "corelib/json/zjsonarray.h"
#include "corelib/json/zjsonobject.h"
#include "corelib/json/zjsonvalue.h"
#include "corelib/plugin/zpluginloader.h"
#include "corelib/tools/zpointer.h"
#include "pluginfixture.h"

using namespace plugintest;

namespace {

ZString iidOf(const ZJsonObject &md)
{
    return md.value(ZString::fromLatin1("IID")).toString();
}

} // namespace

// Files in a scratch folder that the verification must refuse, with their exact texts.
TEST(ZPluginLoader, refusesUnusableFilesWithTheirTexts)
{
    ScratchDir dir;
    const std::string alpha = readFile(builtPlugin("testfamily", "zotest_alpha"));
    const std::string block = lastBlock(alpha);
    ASSERT_FALSE(block.empty());
    const size_t at = alpha.rfind("ZOMETADATA  ");

    writeFile(dir.path + "/truncated.so", alpha.substr(0, at + block.size() - 1));
    writeFile(dir.path + "/markerfirst.so", block.substr(0, 12) + "not a plug-in at all");
    writeFile(dir.path + "/notes.txt", "just text\n");
    dir.copy(builtPlugin("refused", "zotest_release"), "release.so");
    dir.copy(builtPlugin("refused", "zotest_future"), "future.so");

    const std::string p = dir.path + "/";
    const struct {
        std::string file;
        std::string error;
    } cases[] = {
        { "truncated.so", "Plugin verification data mismatch in '" + p + "truncated.so'" },
        { "markerfirst.so", "Plugin verification data mismatch in '" + p + "markerfirst.so'" },
        { "notes.txt", "Plugin verification data mismatch in '" + p + "notes.txt'" },
        { "release.so", "The plugin '" + p + "release.so' uses incompatible Zo library. (Cannot mix debug and release libraries.)" },
        { "future.so", "The plugin '" + p + "future.so' uses incompatible Zo library. (5.4.0) [debug]" },
    };
    for (const auto &c : cases) {
        ZPluginLoader loader(zs(p + c.file));
        EXPECT_EQ(zs(p + c.file), loader.fileName());
        EXPECT_FALSE(loader.load()) << c.file;
        EXPECT_EQ(nullptr, loader.instance()) << c.file;
        EXPECT_EQ(zs(c.error), loader.errorString()) << c.file;
        EXPECT_FALSE(loader.isLoaded());
    }

    ZPluginLoader missing(zs(p + "missing.so"));
    EXPECT_TRUE(missing.fileName().isEmpty());
    EXPECT_FALSE(missing.load());
    EXPECT_EQ(ZString::fromLatin1("The shared library was not found."), missing.errorString());
}

TEST(ZPluginLoader, lastOfTwoMarkersWins)
{
    ScratchDir dir;
    const std::string other = readFile(builtPlugin("testfamily", "zotest_other"));
    const std::string alphaBlock = lastBlock(readFile(builtPlugin("testfamily", "zotest_alpha")));
    writeFile(dir.path + "/two.so", other + alphaBlock);

    ZPluginLoader loader(zs(dir.path + "/two.so"));
    EXPECT_EQ(ZString::fromLatin1(TestIid), iidOf(loader.metaData()));
    ZPluginLoader plain(zs(builtPlugin("testfamily", "zotest_other")));
    EXPECT_EQ(ZString::fromLatin1("org.zo.test.OtherInterface"), iidOf(plain.metaData()));
}

TEST(ZPluginLoader, loadersShareTheRootObjectUntilTheLastUnload)
{
    const ZString file = zs(builtPlugin("testfamily", "zotest_beta"));
    ZPluginLoader first(file);
    ZPluginLoader second(file);
    EXPECT_TRUE(first.errorString() == ZString::fromLatin1("Unknown error"));

    ZObject *root = first.instance();
    ASSERT_NE(nullptr, root) << first.errorString().toStdString();
    EXPECT_EQ(ZString::fromLatin1("BetaPlugin"), root->objectName());
    EXPECT_EQ(root, second.instance());
    EXPECT_FALSE(second.unload()) << "instance on a loaded file makes no load of its own";
    ASSERT_TRUE(second.load());
    ZPointer<ZObject> guard(root);

    EXPECT_TRUE(first.load()) << "a second load on one loader only reports";
    EXPECT_FALSE(first.unload()) << "the other loader still holds a load";
    EXPECT_FALSE(guard.isNull());
    EXPECT_TRUE(second.isLoaded());
    EXPECT_FALSE(first.unload());
    EXPECT_EQ(ZString::fromLatin1("The plugin was not loaded."), first.errorString());

    // A root object deleted by its owner is made again on the next request.
    delete root;
    EXPECT_TRUE(guard.isNull());
    ZObject *again = second.instance();
    ASSERT_NE(nullptr, again);
    guard = again;
    EXPECT_TRUE(second.unload()) << "the last load: module freed";
    EXPECT_TRUE(guard.isNull()) << "the root object goes with the last unload";
    EXPECT_FALSE(second.isLoaded());
}

TEST(ZPluginLoader, relativeNamesAreSearchedInTheLibraryPathsOnly)
{
    ScratchDir dir;
    const std::string lib = dir.mkdir("lib");
    dir.mkdir("lib/sub");
    dir.copy(builtPlugin("testfamily", "zotest_alpha"), "lib/sub/libzotest_alpha.so");
    // The same file in the current folder must never be picked up.
    const std::string cwd = dir.mkdir("cwd");
    dir.mkdir("cwd/sub");
    dir.copy(builtPlugin("testfamily", "zotest_beta"), "cwd/sub/libzotest_alpha.so");
    dir.copy(builtPlugin("testfamily", "zotest_beta"), "cwd/sub/planted.so");
    char saved[4096];
    ASSERT_NE(nullptr, getcwd(saved, sizeof saved));
    ASSERT_EQ(0, chdir(cwd.c_str()));
    {
        LibraryPathsScope paths(ZStringList() << zs(lib));
        ZPluginLoader byName(ZString::fromLatin1("sub/zotest_alpha"));
        EXPECT_EQ(zs(lib + "/sub/libzotest_alpha.so"), byName.fileName());
        EXPECT_EQ(ZString::fromLatin1("AlphaPlugin"),
                  byName.metaData().value(ZString::fromLatin1("className")).toString());

        ZPluginLoader planted(ZString::fromLatin1("sub/planted"));
        EXPECT_TRUE(planted.fileName().isEmpty());
        EXPECT_FALSE(planted.load());
    }
    ASSERT_EQ(0, chdir(saved));
}

TEST(ZPluginLoader, loadHintsBindTheEmptyName)
{
    ZPluginLoader loader;
    EXPECT_EQ(ZString::fromLatin1("Unknown error"), loader.errorString());
    EXPECT_EQ(ZLibrary::LoadHints(), loader.loadHints());
    loader.setLoadHints(ZLibrary::PreventUnloadHint);
    EXPECT_EQ(ZLibrary::LoadHints(ZLibrary::PreventUnloadHint), loader.loadHints());
    EXPECT_EQ(ZString::fromLatin1("Unknown error"), loader.errorString());
    EXPECT_FALSE(loader.load());
    // The hints move with the loader to its file.
    loader.setFileName(zs(builtPlugin("testfamily", "zotest_alpha")));
    EXPECT_EQ(ZLibrary::LoadHints(ZLibrary::PreventUnloadHint), loader.loadHints());
}

namespace {

int staticCalls[2];
ZObject *staticRoots[2];

std::string &staticBlock(int i)
{
    static std::string blocks[2];
    return blocks[i];
}

ZObject *staticInstance0() { ++staticCalls[0]; return staticRoots[0]; }
ZObject *staticInstance1() { ++staticCalls[1]; return staticRoots[1]; }
const char *staticMetaData0() { return staticBlock(0).data(); }
const char *staticMetaData1() { return staticBlock(1).data(); }

} // namespace

// Registers two static plug-ins (once per process): the interface of alpha and another one.
void registerStaticTestPlugins()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    staticBlock(0) = lastBlock(readFile(builtPlugin("testfamily", "zotest_other")));
    staticBlock(1) = lastBlock(readFile(builtPlugin("testfamily", "zotest_empty")));
    staticRoots[0] = new ZObject;
    staticRoots[1] = new ZObject;
    zRegisterStaticPluginFunction({ staticInstance0, staticMetaData0 });
    zRegisterStaticPluginFunction({ staticInstance1, staticMetaData1 });
}

TEST(ZPluginLoader, staticPluginsInRegistrationOrder)
{
    registerStaticTestPlugins();
    const ZVector<ZStaticPlugin> plugins = ZPluginLoader::staticPlugins();
    ASSERT_EQ(2, plugins.size());
    EXPECT_EQ(ZString::fromLatin1("org.zo.test.OtherInterface"), iidOf(plugins.at(0).metaData()));
    EXPECT_EQ(ZString::fromLatin1(TestIid), iidOf(plugins.at(1).metaData()));

    const int before0 = staticCalls[0];
    const int before1 = staticCalls[1];
    for (int round = 1; round <= 2; ++round) {
        const ZObjectList roots = ZPluginLoader::staticInstances();
        ASSERT_EQ(2, roots.size());
        EXPECT_EQ(staticRoots[0], roots.at(0));
        EXPECT_EQ(staticRoots[1], roots.at(1));
        EXPECT_EQ(before0 + round, staticCalls[0]);
        EXPECT_EQ(before1 + round, staticCalls[1]);
    }
}
