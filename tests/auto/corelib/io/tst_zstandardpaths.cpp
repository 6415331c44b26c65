#include "corelib/io/zstandardpaths.h"

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"

#include "shared/messagecapture.h"
#include "auto/corelib/io/tst_zdir_helpers.h"
#include "corelib/io/zdir.h"

#include <gtest/gtest.h>

using namespace ZoTest;

namespace {

class StandardPathsTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        ZCoreApplication::setOrganizationName(ZLatin1String("Org"));
        ZCoreApplication::setApplicationName(ZLatin1String("App"));
    }
    void TearDown() override
    {
        ZStandardPaths::setTestModeEnabled(false);
        ZCoreApplication::setOrganizationName(ZString());
        ZCoreApplication::setApplicationName(ZString());
        TempDirTest::TearDown();
    }
};

TEST_F(StandardPathsTest, WritableLocationsFollowTheXdgVariables)
{
    ScopedEnv home("HOME", "/h/");
    ScopedEnv data("XDG_DATA_HOME", "/x/data");
    ScopedEnv config("XDG_CONFIG_HOME", "/x/config/");
    ScopedEnv cache("XDG_CACHE_HOME", "/x//cache");
    ScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/7");
    ScopedEnv tmp("TMPDIR", "/var/tmp/");

    struct Case { ZStandardPaths::StandardLocation kind; const char *expected; };
    const Case cases[] = {
        {ZStandardPaths::DesktopLocation, "/h/Desktop"},
        {ZStandardPaths::DocumentsLocation, "/h/Documents"},
        {ZStandardPaths::FontsLocation, "/x/data/fonts"},
        {ZStandardPaths::ApplicationsLocation, "/x/data/applications"},
        {ZStandardPaths::MusicLocation, "/h/Music"},
        {ZStandardPaths::MoviesLocation, "/h/Videos"},
        {ZStandardPaths::PicturesLocation, "/h/Pictures"},
        {ZStandardPaths::TemporaryLocation, "/var/tmp"},
        {ZStandardPaths::HomeLocation, "/h"},
        {ZStandardPaths::ApplicationDataLocation, "/x/data/Org/App"},
        {ZStandardPaths::CacheLocation, "/x/cache/Org/App"},
        {ZStandardPaths::SharedDataLocation, "/x/data"},
        {ZStandardPaths::RuntimeLocation, "/run/user/7"},
        {ZStandardPaths::ConfigurationLocation, "/x/config"},
        {ZStandardPaths::DownloadLocation, "/h/Downloads"},
        {ZStandardPaths::SharedCacheLocation, "/x/cache"},
        {ZStandardPaths::SharedConfigurationLocation, "/x/config"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(str(ZStandardPaths::writableLocation(c.kind)), c.expected) << int(c.kind);
}

TEST_F(StandardPathsTest, UnsetOrRelativeXdgHomesFallBackUnderHome)
{
    ScopedEnv home("HOME", "/h");
    ScopedEnv data("XDG_DATA_HOME", "relative/data");
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    ScopedEnv cache("XDG_CACHE_HOME", nullptr);
    ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    ScopedEnv tmp("TMPDIR", nullptr);

    EXPECT_EQ(str(ZStandardPaths::writableLocation(ZStandardPaths::ApplicationDataLocation)),
              "/h/.local/share/Org/App");
    EXPECT_EQ(str(ZStandardPaths::writableLocation(ZStandardPaths::ConfigurationLocation)), "/h/.config");
    EXPECT_EQ(str(ZStandardPaths::writableLocation(ZStandardPaths::SharedCacheLocation)), "/h/.cache");
    EXPECT_EQ(str(ZStandardPaths::writableLocation(ZStandardPaths::TemporaryLocation)), "/tmp");
    EXPECT_TRUE(ZStandardPaths::writableLocation(ZStandardPaths::RuntimeLocation).isNull());
}

TEST_F(StandardPathsTest, TestModeMovesPerUserFoldersOnly)
{
    ScopedEnv home("HOME", "/h");
    ScopedEnv data("XDG_DATA_HOME", "/x/data");
    ScopedEnv cache("XDG_CACHE_HOME", "/x/cache");
    ZStandardPaths::enableTestMode(true);
    EXPECT_TRUE(ZStandardPaths::isTestModeEnabled());
    EXPECT_EQ(str(ZStandardPaths::writableLocation(ZStandardPaths::ApplicationDataLocation)),
              "/x/data/zotest/Org/App");
    EXPECT_EQ(str(ZStandardPaths::writableLocation(ZStandardPaths::CacheLocation)), "/x/cache/zotest/Org/App");
    EXPECT_EQ(str(ZStandardPaths::writableLocation(ZStandardPaths::HomeLocation)), "/h");
    ZStandardPaths::setTestModeEnabled(false);
    EXPECT_FALSE(ZStandardPaths::isTestModeEnabled());
    EXPECT_EQ(str(ZStandardPaths::writableLocation(ZStandardPaths::CacheLocation)), "/x/cache/Org/App");
}

TEST_F(StandardPathsTest, StandardLocationsAddTheSystemFolders)
{
    ScopedEnv data("XDG_DATA_HOME", "/x/data");
    ScopedEnv config("XDG_CONFIG_HOME", "/x/config");
    ScopedEnv dataDirs("XDG_DATA_DIRS", "/usr/share/::rel/share:/opt/share:/usr/share");
    ScopedEnv configDirs("XDG_CONFIG_DIRS", nullptr);

    EXPECT_EQ(strs(ZStandardPaths::standardLocations(ZStandardPaths::SharedDataLocation)),
              (std::vector<std::string>{"/x/data", "/usr/share", "/opt/share"}));
    EXPECT_EQ(strs(ZStandardPaths::standardLocations(ZStandardPaths::ApplicationDataLocation)),
              (std::vector<std::string>{"/x/data/Org/App", "/usr/share/Org/App", "/opt/share/Org/App"}));
    EXPECT_EQ(strs(ZStandardPaths::standardLocations(ZStandardPaths::SharedConfigurationLocation)),
              (std::vector<std::string>{"/x/config", "/etc/xdg"}));

    ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    const ZStringList runtimeDirs = ZStandardPaths::standardLocations(ZStandardPaths::RuntimeLocation);
    ASSERT_EQ(runtimeDirs.size(), 1);
    EXPECT_TRUE(runtimeDirs.at(0).isNull());
}

TEST_F(StandardPathsTest, LocateTellsFilesFromDirectories)
{
    makeDir("user");
    makeDir("sys");
    makeDir("user/both");
    makeFile("sys/both");
    makeFile("user/file");
    makeFile("sys/file");
    ScopedEnv data("XDG_DATA_HOME", path("user").c_str());
    ScopedEnv dataDirs("XDG_DATA_DIRS", path("sys").c_str());
    const auto kind = ZStandardPaths::SharedDataLocation;

    EXPECT_EQ(str(ZStandardPaths::locate(kind, ZLatin1String("both"), ZStandardPaths::LocateDirectory)),
              path("user/both"));
    EXPECT_EQ(str(ZStandardPaths::locate(kind, ZLatin1String("both"))), path("sys/both"));
    EXPECT_EQ(strs(ZStandardPaths::locateAll(kind, ZLatin1String("file"))),
              (std::vector<std::string>{path("user/file"), path("sys/file")}));
    EXPECT_TRUE(ZStandardPaths::locateAll(kind, ZLatin1String("file"), ZStandardPaths::LocateDirectory).isEmpty());
    EXPECT_TRUE(ZStandardPaths::locate(kind, ZLatin1String("missing")).isNull());
}

TEST_F(StandardPathsTest, FindExecutableNeedsTheExecuteBit)
{
    makeDir("a");
    makeDir("b");
    makeFile("a/tool", "#!/bin/sh\n", 0644);
    makeFile("b/tool", "#!/bin/sh\n", 0755);
    makeDir("b/dirtool", 0755);
    makeFile("b/tool.exe", "", 0644);

    const std::string searchPath = ":" + path("a") + "::" + path("b") + "/:";
    ScopedEnv pathEnv("PATH", searchPath.c_str());
    EXPECT_EQ(str(ZStandardPaths::findExecutable(ZLatin1String("tool"))), path("b/tool"));
    EXPECT_TRUE(ZStandardPaths::findExecutable(ZLatin1String("dirtool")).isEmpty());
    EXPECT_TRUE(ZStandardPaths::findExecutable(ZLatin1String("tool.exe")).isEmpty());
    EXPECT_TRUE(ZStandardPaths::findExecutable(ZLatin1String("tool"), ZStringList() << zpath("a")).isEmpty());

    EXPECT_EQ(str(ZStandardPaths::findExecutable(zpath("b//tool"))), path("b/tool"));
    EXPECT_TRUE(ZStandardPaths::findExecutable(zpath("a/tool")).isEmpty());

    // A relative search folder is taken from the current directory.
    const std::string previous = ZDir::currentPath().toStdString();
    ASSERT_EQ(::chdir(root.c_str()), 0);
    const ZString found = ZStandardPaths::findExecutable(ZLatin1String("tool"), ZStringList() << ZLatin1String("b"));
    ASSERT_EQ(::chdir(previous.c_str()), 0);
    EXPECT_EQ(str(found), path("b/tool"));
}

TEST_F(StandardPathsTest, DisplayNames)
{
    EXPECT_EQ(str(ZStandardPaths::displayName(ZStandardPaths::TemporaryLocation)), "Temporary Directory");
    EXPECT_EQ(str(ZStandardPaths::displayName(ZStandardPaths::SharedConfigurationLocation)), "Shared Configuration");
    EXPECT_TRUE(ZStandardPaths::displayName(ZStandardPaths::StandardLocation(17)).isNull());
}

TEST_F(StandardPathsTest, UnknownKindWarnsAndGivesNothing)
{
    WarningCapture warnings;
    EXPECT_TRUE(ZStandardPaths::writableLocation(ZStandardPaths::StandardLocation(17)).isNull());
    ASSERT_EQ(warnings.seen.size(), 1u);
    EXPECT_NE(warnings.last().find("Unimplemented code."), std::string::npos);
}

} // namespace
