// The application's library paths, each case in a fresh child process: the list is
// process-wide and built once.

#include "auto/corelib/kernel/libraryinfo_runner.h"

#include <climits>
#include <cstdlib>
#include <string>

namespace {

class LibraryPaths : public LibraryInfoChild
{
protected:
    void SetUp() override
    {
        LibraryInfoChild::SetUp();
        for (const char *name : {"/a", "/b", "/c"})
            ASSERT_EQ(::mkdir((dir + name).c_str(), 0700), 0);
        // Another spelling of /a.
        ASSERT_EQ(::symlink((dir + "/a").c_str(), (dir + "/link").c_str()), 0);
        appDir = canonical(dir + "/bin");
        a = canonical(dir + "/a");
        b = canonical(dir + "/b");
        c = canonical(dir + "/c");
        // The installed plug-in folder leads the list when it exists.
        if (const std::string installed = canonical(ZO_PATH_PLUGINS); !installed.empty())
            installedPrefix = installed + "|";
    }

    static std::string canonical(const std::string &path)
    {
        char resolved[PATH_MAX];
        return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
    }

    std::string appDir, a, b, c, installedPrefix;
};

TEST_F(LibraryPaths, PluginPathFromTheShell)
{
    // Colon-separated; a duplicate, an empty part, another spelling and a missing folder.
    const std::string value = dir + "/a::" + dir + "/b:" + dir + "/link:" + dir + "/missing:" + dir + "/a";
    const auto values = run({"app", "paths"}, {}, "ZO_PLUGIN_PATH='" + value + "'");
    EXPECT_EQ(values.at("paths"), installedPrefix + appDir + "|" + a + "|" + b);
}

TEST_F(LibraryPaths, SemicolonIsNotASeparator)
{
    const auto values = run({"app", "paths"}, {"ZO_PLUGIN_PATH=" + dir + "/a;" + dir + "/b"});
    EXPECT_EQ(values.at("paths"), installedPrefix + appDir) << "one folder that does not exist";
}

TEST_F(LibraryPaths, ApplicationFolderJoinsWhenTheObjectArrives)
{
    const auto before = run({"paths"}, {"ZO_PLUGIN_PATH=" + dir + "/a"});
    EXPECT_EQ(before.at("paths"), installedPrefix + a);
    const auto after = run({"paths", "app", "paths"}, {"ZO_PLUGIN_PATH=" + dir + "/a"});
    EXPECT_EQ(after.at("paths"), installedPrefix + a + "|" + appDir);
}

TEST_F(LibraryPaths, AddRemoveAndSet)
{
    const std::string env = "ZO_PLUGIN_PATH=" + dir + "/a";
    // A new folder goes to the front; a present one, in any spelling, changes nothing.
    EXPECT_EQ(run({"app", "add:" + dir + "/b", "paths"}, {env}).at("paths"),
              b + "|" + installedPrefix + appDir + "|" + a);
    EXPECT_EQ(run({"app", "add:" + dir + "/link/", "add:" + dir + "/b/../a", "paths"}, {env}).at("paths"),
              installedPrefix + appDir + "|" + a);
    EXPECT_EQ(run({"app", "add:" + dir + "/missing", "add:", "paths"}, {env}).at("paths"),
              installedPrefix + appDir + "|" + a);
    // Removal compares canonical paths.
    EXPECT_EQ(run({"app", "remove:" + dir + "/link", "paths"}, {env}).at("paths"),
              installedPrefix + appDir);
    // Set keeps the list exactly as given: missing folders, duplicates, no canonicalisation.
    const std::string given = dir + "/missing|" + dir + "/link|" + dir + "/link";
    EXPECT_EQ(run({"app", "set:" + given, "paths"}, {env}).at("paths"), given);
    // The list goes with the application object and is built again afterwards.
    EXPECT_EQ(run({"app", "add:" + dir + "/c", "noapp", "paths"}, {env}).at("paths"),
              installedPrefix + a);
}

} // namespace
