#include "auto/corelib/kernel/libraryinfo_runner.h"

#include <string>
#include <vector>

namespace {

// The built-in records, from this build's installation prefix.
const char *const builtIn[] = {
    ZO_PATH_PREFIX, ZO_PATH_DOCUMENTATION, ZO_PATH_HEADERS, ZO_PATH_LIBRARIES,
    ZO_PATH_LIBRARY_EXECUTABLES, ZO_PATH_BINARIES, ZO_PATH_PLUGINS, ZO_PATH_IMPORTS,
    ZO_PATH_ZML2_IMPORTS, ZO_PATH_ARCH_DATA, ZO_PATH_DATA, ZO_PATH_TRANSLATIONS,
    ZO_PATH_EXAMPLES, ZO_PATH_TESTS,
};

TEST_F(LibraryInfoChild, WithoutConfigurationTheBuiltInPathsHold)
{
    for (const bool withApp : {false, true}) {
        std::vector<std::string> steps;
        if (withApp)
            steps.push_back("app");
        steps.insert(steps.end(), {"loc", "args:winrt"});
        const auto values = run(steps);
        for (int loc = 0; loc < 14; ++loc) {
            EXPECT_EQ(values.at("loc" + std::to_string(loc)), builtIn[loc]) << loc << ' ' << withApp;
            EXPECT_EQ(builtIn[loc][0], '/') << "built-in paths are absolute";
        }
        EXPECT_EQ(values.at("loc14"), "") << "out of range";
        EXPECT_EQ(values.at("args"), "");
    }
}

TEST_F(LibraryInfoChild, BuildInformation)
{
    const auto values = run({"build"});
    std::string compiler;
#if defined(__clang__)
    compiler = "Clang " + std::to_string(__clang_major__) + "." + std::to_string(__clang_minor__) + "."
            + std::to_string(__clang_patchlevel__);
#else
    compiler = "GCC " + std::to_string(__GNUC__) + "." + std::to_string(__GNUC_MINOR__) + "."
            + std::to_string(__GNUC_PATCHLEVEL__);
#endif
    EXPECT_EQ(values.at("build"), "Zo 5.3.2 (Sep 11 2014, " + compiler + ", "
              + std::to_string(sizeof(void *) * 8) + " bit, debug build)");
    EXPECT_EQ(values.at("date"), "2014-09-11");
    EXPECT_EQ(values.at("debug"), "1");
}

TEST_F(LibraryInfoChild, ConfigurationNextToTheApplication)
{
    writeConf("[Paths]\nPrefix=..\n\n[Platforms]\nwinrtArguments=fullscreen, dpi=2\n");
    const auto values = run({"app", "loc", "args:winrt", "args:other"});
    // The prefix is the application folder's parent; other keys take their defaults there.
    EXPECT_EQ(values.at("loc0"), dir);
    EXPECT_EQ(values.at("loc6"), dir + "/plugins");
    EXPECT_EQ(values.at("loc3"), dir + "/lib");
    EXPECT_EQ(values.at("loc9"), dir);
    EXPECT_EQ(values.at("loc14"), "");
    EXPECT_EQ(values.at("args"), "");
    // Printed per step: the first args line is overwritten by the second in the map.
    const auto first = run({"app", "args:winrt"});
    EXPECT_EQ(first.at("args"), "fullscreen|dpi=2");
}

TEST_F(LibraryInfoChild, ConfigurationNeedsAnApplicationObject)
{
    // Without an application object there is no application folder to look in.
    writeConf("[Paths]\nPrefix=/elsewhere\n");
    EXPECT_EQ(run({"loc"}).at("loc0"), builtIn[0]);
    EXPECT_EQ(run({"app", "loc"}).at("loc0"), "/elsewhere");
}

TEST_F(LibraryInfoChild, GroupRuleDecidesWhetherTheFileCounts)
{
    struct Case {
        const char *conf;
        const char *prefix; // null: the built-in prefix
        const char *plugins;
        const char *why;
    } cases[] = {
        {"[Platforms]\nwinrtArguments=a\n", nullptr, nullptr, "only Platforms: ignored"},
        {"[EffectivePaths]\nPrefix=/eff\n", nullptr, nullptr, "only EffectivePaths: ignored"},
        {"[Paths]\nPrefix=/p\n[Platforms]\nwinrtArguments=a\n", "/p", "/p/plugins", "Paths wins"},
        {"[Other]\nx=1\n", "@", "@/plugins", "no known group: every key at its default"},
        {"", "@", "@/plugins", "an empty file counts as a Paths group"},
        {"[Paths]\nPlugins=/abs/plug\n", "@", "/abs/plug", "absolute values stay"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        writeConf(c.conf);
        const auto values = run({"app", "loc", "args:winrt"});
        // "@" is the application folder: the default prefix "." resolved against it.
        const auto expand = [this](const char *s) {
            std::string r = s;
            if (r[0] == '@')
                r = dir + "/bin" + r.substr(1);
            return r;
        };
        EXPECT_EQ(values.at("loc0"), c.prefix ? expand(c.prefix) : std::string(builtIn[0]));
        EXPECT_EQ(values.at("loc6"), c.plugins ? expand(c.plugins) : std::string(builtIn[6]));
        if (!c.prefix) {
            EXPECT_EQ(values.at("args"), "") << "a rejected file gives no arguments either";
        }
    }
}

TEST_F(LibraryInfoChild, EnvironmentReferencesExpand)
{
    writeConf("[Paths]\nPrefix=/root$(ZO_TEST_SET)/x$(ZO_TEST_UNSET)/y\n"
              "Plugins=$(ZO_TEST_SELF)/p\nData=$(ZO_TEST_A)$(ZO_TEST_A)\n");
    const auto values = run({"app", "loc"},
                            {"ZO_TEST_SET=/set", "ZO_TEST_SELF=/s$(ZO_TEST_SELF)", "ZO_TEST_A=/a"});
    EXPECT_EQ(values.at("loc0"), "/root/set/x/y") << "an unset variable expands to nothing";
    // A value that refers to itself is inserted once, not expanded again.
    EXPECT_EQ(values.at("loc6"), "/s$(ZO_TEST_SELF)/p");
    EXPECT_EQ(values.at("loc10"), "/a/a");
}

TEST_F(LibraryInfoChild, CompiledInResourceComesFirst)
{
    writeConf("[Paths]\nPrefix=/from/next/to/app\n");
    const auto values = run({"res:" ZO_LIBINFO_RESOURCE, "app", "loc", "args:winrt"});
    EXPECT_EQ(values.at("loc0"), "/from/resource");
    EXPECT_EQ(values.at("loc6"), "/from/resource/plug-ins");
    EXPECT_EQ(values.at("args"), "one|two");
    // Without an application object the resource is still found.
    EXPECT_EQ(run({"res:" ZO_LIBINFO_RESOURCE, "loc"}).at("loc0"), "/from/resource");
}

TEST_F(LibraryInfoChild, ConfigurationIsReadOnceAndDroppedWithTheApplication)
{
    // The first query fixes the answer: a file written later is not seen.
    writeConf("[Paths]\nPrefix=/first\n");
    const auto values = run({"app", "loc", "noapp", "loc"});
    // After the application object went away the built-in paths serve again.
    EXPECT_EQ(values.at("loc0"), builtIn[0]);
    const auto before = run({"loc", "app", "loc"});
    EXPECT_EQ(before.at("loc0"), builtIn[0]) << "looked up before the object existed: no file";
}

} // namespace
