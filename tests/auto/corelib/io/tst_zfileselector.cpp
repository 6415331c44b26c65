#include "corelib/io/zfileselector.h"
#include "corelib/io/zfileselector_p.h"

#include "corelib/io/zdir.h"
#include "corelib/io/zresource.h"
#include "corelib/io/zurl.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"

#include "auto/corelib/io/tst_zdir_helpers.h"
#include "shared/childcheck.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace ZoTest;

namespace {

class FileSelectorTest : public TempDirTest
{
protected:
    ZString select(const ZStringList &extras, const std::string &relative)
    {
        ZFileSelector selector;
        selector.setExtraSelectors(extras);
        return selector.select(zpath(relative));
    }
};

ZStringList selectors(std::initializer_list<const char *> names)
{
    ZStringList list;
    for (const char *name : names)
        list.append(ZLatin1String(name));
    return list;
}

TEST_F(FileSelectorTest, ChoosesTheFirstSelectorWhoseFolderHoldsTheFile)
{
    makeDir("img");
    makeFile("img/logo.png");
    makeDir("img/+a");
    makeDir("img/+b");
    makeFile("img/+a/logo.png");
    makeFile("img/+b/logo.png");
    makeDir("img/+b/+a");
    makeFile("img/+b/+a/logo.png");
    makeDir("img/+c");

    struct Case { std::initializer_list<const char *> extras; const char *expected; };
    const Case cases[] = {
        {{"a", "b"}, "img/+a/logo.png"},
        {{"b", "a"}, "img/+b/+a/logo.png"}, // nested folders combine selectors
        {{"c"}, "img/logo.png"},            // +c holds no such file: the file beside it
        {{"c", "b"}, "img/+b/logo.png"},
        {{"zz"}, "img/logo.png"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(str(select(selectors(c.extras), "img/logo.png")), path(c.expected));
}

TEST_F(FileSelectorTest, NestedVariantIsFoundBehindAnAbsentFolder)
{
    makeFile("f.txt");
    makeDir("+a");
    makeDir("+a/+b");
    makeFile("+a/+b/f.txt");
    EXPECT_EQ(str(select(selectors({"b", "a"}), "f.txt")), path("+a/+b/f.txt"));

    // A bare file name is looked up relative to the current directory.
    const std::string previous = ZDir::currentPath().toStdString();
    ASSERT_EQ(::chdir(root.c_str()), 0);
    ZFileSelector selector;
    selector.setExtraSelectors(selectors({"b", "a"}));
    const ZString chosen = selector.select(ZLatin1String("f.txt"));
    ASSERT_EQ(::chdir(previous.c_str()), 0);
    EXPECT_EQ(str(chosen), "+a/+b/f.txt");
}

TEST_F(FileSelectorTest, MissingPathIsReturnedUnchanged)
{
    makeDir("+a");
    makeFile("+a/only.txt");
    EXPECT_EQ(str(select(selectors({"a"}), "only.txt")), path("only.txt"));
}

TEST_F(FileSelectorTest, LocalFileUrlsSelectAmongFiles)
{
    makeDir("img");
    makeFile("img/logo.png");
    makeDir("img/+a");
    makeFile("img/+a/logo.png");
    makeDir("+a");
    makeFile("+a/only.txt");
    ZFileSelector selector;
    selector.setExtraSelectors(selectors({"a"}));

    const ZUrl chosen = selector.select(ZUrl::fromLocalFile(zpath("img/logo.png")));
    EXPECT_TRUE(chosen.isLocalFile());
    EXPECT_EQ(str(chosen.toLocalFile()), path("img/+a/logo.png"));

    // Missing files stay as they are, even when a variant exists.
    const ZUrl missing = ZUrl::fromLocalFile(zpath("only.txt"));
    EXPECT_TRUE(selector.select(missing) == missing);

    // Only "zrc" and local files select; other schemes are returned as they are, even
    // when their path names a local file with a variant.
    const ZString local = zpath("img/logo.png");
    const ZUrl others[] = {
        ZUrl(ZLatin1String("http://example.com") + local),
        ZUrl(ZLatin1String("zrcx:") + local),
        ZUrl(local), // no scheme: not a local-file URL
        ZUrl(),
    };
    for (const ZUrl &url : others) {
        SCOPED_TRACE(str(url.toString()));
        EXPECT_TRUE(selector.select(url) == url);
        EXPECT_EQ(str(selector.select(url).toString()), str(url.toString()));
    }
}

class FileSelectorResourceTest : public ::testing::Test
{
protected:
    static ZString collection() { return ZString::fromLatin1(ZO_TEST_ZRES_DIR "/selector.zres"); }
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(ZResource::registerResource(collection(), ZString::fromLatin1("/fsel")));
    }
    static void TearDownTestSuite()
    {
        EXPECT_TRUE(ZResource::unregisterResource(collection(), ZString::fromLatin1("/fsel")));
    }

    static std::string selected(const ZStringList &extras, const char *url)
    {
        ZFileSelector selector;
        selector.setExtraSelectors(extras);
        return str(selector.select(ZUrl(ZString::fromLatin1(url))).toString());
    }
};

TEST_F(FileSelectorResourceTest, ResourcePathsAndZrcUrlsSelectAmongResources)
{
    ZFileSelector selector;
    selector.setExtraSelectors(selectors({"zsa"}));
    EXPECT_EQ(str(selector.select(ZString::fromLatin1(":/fsel/pics/logo.txt"))),
              ":/fsel/pics/+zsa/logo.txt");

    struct Case { std::initializer_list<const char *> extras; const char *url; const char *expected; };
    const Case cases[] = {
        {{"zsa"}, "zrc:/fsel/pics/logo.txt", "zrc:/fsel/pics/+zsa/logo.txt"},
        {{"zsb", "zsa"}, "zrc:/fsel/pics/logo.txt", "zrc:/fsel/pics/+zsb/+zsa/logo.txt"},
        {{"zsc"}, "zrc:/fsel/pics/logo.txt", "zrc:/fsel/pics/logo.txt"},
        {{"zsa"}, "zrc:/fsel/pics/absent.txt", "zrc:/fsel/pics/absent.txt"},
        // Query and fragment stay; only the path is replaced.
        {{"zsa"}, "zrc:/fsel/pics/logo.txt?v=1#top", "zrc:/fsel/pics/+zsa/logo.txt?v=1#top"},
        // The path is selected fully decoded and set back as decoded text, so an escape
        // in a resource name survives.
        {{"zsa"}, "zrc:/fsel/pct/x%2541.txt", "zrc:/fsel/pct/+zsa/x%2541.txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(selected(selectors(c.extras), c.url), c.expected);
    }
}

TEST_F(FileSelectorTest, ExtrasComeFirstAndAreReplacedAsAWhole)
{
    ZFileSelector selector;
    EXPECT_TRUE(selector.extraSelectors().isEmpty());
    selector.setExtraSelectors(selectors({"x", "y"}));
    selector.setExtraSelectors(selectors({"z"}));
    EXPECT_EQ(strs(selector.extraSelectors()), (std::vector<std::string>{"z"}));
    const ZStringList all = selector.allSelectors();
    ASSERT_GE(all.size(), 1);
    EXPECT_EQ(str(all.first()), "z");
    ZFileSelector other;
    EXPECT_EQ(other.allSelectors().size(), all.size() - 1);
}

// The process-wide list fills once, so each case runs in a child process of its own.
void environmentSelectorsWithoutBuiltIns()
{
    ScopedEnv selectorsEnv("ZO_FILE_SELECTORS", ",x,,y,");
    ScopedEnv noBuiltins("ZO_NO_BUILTIN_SELECTORS", "1");
    ZFileSelectorPrivate::addStatics(selectors({"lib"}));
    ZFileSelector selector;
    CHILD_CHECK(strs(selector.allSelectors()) == (std::vector<std::string>{"x", "y"}));
    std::_Exit(0);
}

void builtInSelectorsFollowTheEnvironmentOnes()
{
    ScopedEnv selectorsEnv("ZO_FILE_SELECTORS", "x");
    ScopedEnv noBuiltins("ZO_NO_BUILTIN_SELECTORS", nullptr);
    ScopedEnv all("LC_ALL", nullptr);
    ScopedEnv messages("LC_MESSAGES", "de_DE.UTF-8@euro");
    ZFileSelectorPrivate::addStatics(selectors({"lib"}));
    ZFileSelector selector;
    selector.setExtraSelectors(selectors({"e"}));
    const std::vector<std::string> expected{"e", "x", "lib", "de_DE", "unix", "linux"};
    CHILD_CHECK(strs(selector.allSelectors()) == expected);
    // Later additions and changes are not seen.
    ZFileSelectorPrivate::addStatics(selectors({"late"}));
    CHILD_CHECK(strs(selector.allSelectors()) == expected);
    std::_Exit(0);
}

TEST(FileSelectorStatics, EnvironmentSelectorsWithoutBuiltIns)
{
    // Re-executed, so that no earlier test has filled the list in the child.
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(environmentSelectorsWithoutBuiltIns(), ::testing::ExitedWithCode(0), "");
}

TEST(FileSelectorStatics, BuiltInSelectorsFollowTheEnvironmentOnes)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(builtInSelectorsFollowTheEnvironmentOnes(), ::testing::ExitedWithCode(0), "");
}

TEST(FileSelectorMeta, ClassIdentity)
{
    ZFileSelector selector;
    EXPECT_STREQ(selector.metaObject()->className(), "ZFileSelector");
    EXPECT_EQ(selector.metaObject()->superClass(), &ZObject::staticMetaObject);
}

} // namespace
