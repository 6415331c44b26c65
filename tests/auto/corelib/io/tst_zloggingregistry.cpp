#include "corelib/io/zloggingcategory.h"
#include "corelib/io/zloggingregistry_p.h"
#include "corelib/io/zstandardpaths.h"

#include "corelib/text/zbytearray.h"

#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every test leaves the process-wide registry as it found it: no rules, built-in filter.
class LoggingRules : public ::testing::Test
{
protected:
    void TearDown() override
    {
        ZLoggingCategory::installFilter(nullptr);
        zunsetenv("ZO_LOGGING_CONF");
        zunsetenv("ZO_LOGGING_RULES");
        zputenv("XDG_CONFIG_HOME", ZByteArray("/nonexistent-zo-test"));
        zputenv("XDG_CONFIG_DIRS", ZByteArray("/nonexistent-zo-test"));
        ZLoggingRegistry::instance()->init();
        ZLoggingCategory::setFilterRules(ZString());
    }
};

std::string flags(const ZLoggingCategory &c)
{
    return std::string(c.isDebugEnabled() ? "D" : "d") + (c.isWarningEnabled() ? "W" : "w")
        + (c.isCriticalEnabled() ? "C" : "c");
}

void writeFile(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string makeTempDir()
{
    char pattern[] = "/tmp/zo_logging_XXXXXX";
    const char *dir = mkdtemp(pattern);
    EXPECT_NE(dir, nullptr);
    return dir ? dir : "";
}

} // namespace

TEST_F(LoggingRules, BuiltInDefaults)
{
    const struct { const char *name; const char *flags; } cases[] = {
        { "zo", "dWC" }, { "zo.gui", "dWC" }, { "zo.", "dWC" },
        { "zoology", "DWC" }, { "zot", "DWC" }, { "z", "DWC" }, { "app.zo", "DWC" },
    };
    for (const auto &c : cases) {
        ZLoggingCategory category(c.name);
        EXPECT_EQ(flags(category), c.flags) << c.name;
    }

    ZLoggingCategory quiet("quiet");
    quiet.setEnabled(ZtWarningMsg, false);
    quiet.setEnabled(ZtCriticalMsg, false);
    quiet.setEnabled(ZtDebugMsg, false);
    EXPECT_TRUE(quiet.isEnabled(ZtFatalMsg));
    quiet.setEnabled(ZtFatalMsg, false);
    EXPECT_TRUE(quiet.isEnabled(ZtFatalMsg));
    EXPECT_EQ(flags(quiet), "dwc");
}

TEST_F(LoggingRules, RuleMatching)
{
    const struct { const char *rule; const char *name; ZoMsgType type; int answer; } cases[] = {
        { "a.b", "a.b", ZtDebugMsg, 1 },
        { "a.b", "a.bc", ZtDebugMsg, 0 },
        { "a.b.debug", "a.b", ZtDebugMsg, 1 },
        { "a.b.debug", "a.b", ZtWarningMsg, 0 },
        { "a.b.critical", "a.b", ZtCriticalMsg, 1 },
        { "*", "anything", ZtWarningMsg, 1 },
        { "*.debug", "", ZtDebugMsg, 1 },
        { "zo.*", "zo.gui", ZtDebugMsg, 1 },
        { "zo.*", "x.zo.gui", ZtDebugMsg, 0 },
        { "*.network", "zo.network", ZtDebugMsg, 1 },
        { "*.network", "zo.network.ssl", ZtDebugMsg, 0 },
        { "*b", "ab", ZtDebugMsg, 1 },
        { "*b", "bab", ZtDebugMsg, 0 },
        { "*net*", "zo.network.ssl", ZtDebugMsg, 1 },
        { "**", "x", ZtDebugMsg, 1 },
        { "a*b", "ab", ZtDebugMsg, 0 },
        { "Zo.*", "zo.gui", ZtDebugMsg, 0 },
    };
    for (const auto &c : cases) {
        const ZLoggingFilterRule enabling(ZString::fromLatin1(c.rule), true);
        const ZLoggingFilterRule disabling(ZString::fromLatin1(c.rule), false);
        EXPECT_EQ(enabling.pass(ZString::fromLatin1(c.name), c.type), c.answer) << c.rule << " on " << c.name;
        EXPECT_EQ(disabling.pass(ZString::fromLatin1(c.name), c.type), -c.answer) << c.rule << " on " << c.name;
    }
    EXPECT_EQ(ZLoggingFilterRule(ZString::fromLatin1("a*b"), true).matchKind, ZLoggingFilterRule::Invalid);
}

TEST_F(LoggingRules, ParsingRulesText)
{
    const struct {
        const char *text;
        bool presetRulesSection;
        int rules;
        const char *warning; // the last one, empty for none
    } cases[] = {
        { "zo.gui = true", true, 1, "" },
        { "  zo.gui\t=\tfalse  ", true, 1, "" },
        { "zo.gui=True", true, 0, "Ignoring malformed logging rule: 'zo.gui=True'" },
        { "zo.gui=1", true, 0, "Ignoring malformed logging rule: 'zo.gui=1'" },
        { "a*b=true", true, 0, "Ignoring malformed logging rule: 'a*b=true'" },
        { "a=b=true", true, 0, "" },
        { "no equals sign", true, 0, "" },
        { "; a=true", true, 0, "" },
        { "a=true\n[Other]\nb=true\n[Rules]\nc=false", true, 2, "" },
        { "a=true\n[Rules]\nb=true", false, 1, "" },
        { "[rules]\nb=true", false, 0, "" },
        { "x=true\r\ny=false\r\n", true, 2, "" },
    };
    for (const auto &c : cases) {
        ZoTest::WarningCapture warnings;
        ZLoggingSettingsParser parser;
        if (c.presetRulesSection)
            parser.setSection(ZString::fromLatin1("Rules"));
        parser.setContent(ZString::fromUtf8(c.text));
        EXPECT_EQ(parser.rules().size(), c.rules) << c.text;
        EXPECT_EQ(warnings.last(), c.warning) << c.text;
    }
}

TEST_F(LoggingRules, RulesSetByCode)
{
    ZLoggingCategory gui("zo.gui");
    ZLoggingCategory app("app");
    ZLoggingCategory::setFilterRules(ZString::fromLatin1("zo.*=true\nzo.gui.debug=false"));
    EXPECT_EQ(flags(gui), "dWC");
    EXPECT_EQ(flags(app), "DWC");

    // Later rules replace earlier ones; the default category follows "*.debug".
    ZLoggingCategory::setFilterRules(ZString::fromLatin1("*.debug=false"));
    EXPECT_EQ(flags(app), "dWC");
    EXPECT_FALSE(ZLoggingCategory::defaultCategory()->isDebugEnabled());
    ZLoggingCategory later("later");
    EXPECT_EQ(flags(later), "dWC") << "a category made later is filtered too";

    // Flags set by hand are overwritten when the filter runs again.
    app.setEnabled(ZtWarningMsg, false);
    ZLoggingCategory::setFilterRules(ZString::fromLatin1("zo.gui.warning=false"));
    EXPECT_EQ(flags(app), "DWC");
    EXPECT_EQ(flags(gui), "dwC");

    // Same name, two objects: both registered.
    ZLoggingCategory twin("app");
    ZLoggingCategory::setFilterRules(ZString::fromLatin1("app=false"));
    EXPECT_EQ(flags(app), "dwc");
    EXPECT_EQ(flags(twin), "dwc");
}

namespace {
void everythingOff(ZLoggingCategory *c)
{
    c->setEnabled(ZtDebugMsg, false);
    c->setEnabled(ZtWarningMsg, false);
    c->setEnabled(ZtCriticalMsg, false);
}
} // namespace

TEST_F(LoggingRules, CustomFilterHoldsRulesBack)
{
    ZLoggingCategory cat("custom.cat");
    ZLoggingCategory::setFilterRules(ZString::fromLatin1("custom.*.warning=false"));
    EXPECT_EQ(flags(cat), "DwC");

    const ZLoggingCategory::CategoryFilter previous = ZLoggingCategory::installFilter(everythingOff);
    EXPECT_NE(previous, nullptr);
    EXPECT_EQ(flags(cat), "dwc");
    ZLoggingCategory made("custom.made");
    EXPECT_EQ(flags(made), "dwc");

    ZLoggingCategory::setFilterRules(ZString::fromLatin1("custom.*.critical=false"));
    EXPECT_EQ(flags(cat), "dwc") << "rules must not run while a custom filter is installed";

    // Back to the rules as last built; the new ones count from the next update.
    EXPECT_EQ(ZLoggingCategory::installFilter(nullptr), &everythingOff);
    EXPECT_EQ(flags(cat), "DwC");
    ZLoggingCategory::setFilterRules(ZString::fromLatin1("custom.*.critical=false"));
    EXPECT_EQ(flags(cat), "DWc");
}

// Each row sets up the sources; the last word is the debug flag of "a.b" (and of "a.c").
TEST_F(LoggingRules, PrecedenceOfSources)
{
    const std::string dir = makeTempDir();
    ASSERT_FALSE(dir.empty());
    ASSERT_EQ(mkdir((dir + "/ZoProject").c_str(), 0700), 0);
    const std::string configFile = dir + "/ZoProject/zologging.ini";
    const std::string confFile = dir + "/rules.ini";

    struct Case {
        const char *name;
        const char *config;  // generic configuration file (null: none)
        const char *api;     // rules set by code
        const char *conf;    // the file ZO_LOGGING_CONF names (null: unset)
        const char *env;     // ZO_LOGGING_RULES (null: unset)
        bool ab;
        bool ac;
    };
    const Case cases[] = {
        { "defaults", nullptr, "", nullptr, nullptr, true, true },
        { "config alone", "[Rules]\na.b.debug=false", "", nullptr, nullptr, false, true },
        { "config needs its section", "a.b.debug=false", "", nullptr, nullptr, true, true },
        { "code beats config", "[Rules]\na.*.debug=false", "a.b.debug=true", nullptr, nullptr, true, false },
        { "conf file beats code", nullptr, "a.b.debug=true", "[Rules]\na.b.debug=false", nullptr, false, true },
        { "env beats conf file", nullptr, "", "[Rules]\na.*=false", "a.b=true", true, false },
        { "env beats everything", "[Rules]\na.b=true", "a.b=true", "[Rules]\na.b=true", "a.*=false", false, false },
        { "later line wins", nullptr, "", nullptr, "a.b=false\na.b=true", true, true },
        { "missing conf file", nullptr, "", "", "a.c.debug=false", true, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        zputenv("XDG_CONFIG_HOME", ZByteArray("/nonexistent-zo-test"));
        zputenv("XDG_CONFIG_DIRS", ZByteArray(("/nonexistent-zo-test:" + dir).c_str()));
        unlink(configFile.c_str());
        if (c.config)
            writeFile(configFile, c.config);
        if (c.conf) {
            if (*c.conf)
                writeFile(confFile, c.conf);
            zputenv("ZO_LOGGING_CONF", ZByteArray((*c.conf ? confFile : dir + "/absent.ini").c_str()));
        } else {
            zunsetenv("ZO_LOGGING_CONF");
        }
        if (c.env)
            zputenv("ZO_LOGGING_RULES", ZByteArray(c.env));
        else
            zunsetenv("ZO_LOGGING_RULES");

        ZLoggingCategory ab("a.b");
        ZLoggingCategory ac("a.c");
        ZLoggingCategory::setFilterRules(ZString::fromLatin1(c.api));
        ZLoggingRegistry::instance()->init();
        EXPECT_EQ(ab.isDebugEnabled(), c.ab);
        EXPECT_EQ(ac.isDebugEnabled(), c.ac);
    }

    // XDG_CONFIG_HOME comes before the system directories.
    const std::string home = makeTempDir();
    ASSERT_EQ(mkdir((home + "/ZoProject").c_str(), 0700), 0);
    writeFile(home + "/ZoProject/zologging.ini", "[Rules]\na.b.debug=true");
    writeFile(configFile, "[Rules]\na.b.debug=false");
    zputenv("XDG_CONFIG_HOME", ZByteArray(home.c_str()));
    zunsetenv("ZO_LOGGING_CONF");
    zunsetenv("ZO_LOGGING_RULES");
    ZLoggingCategory ab("a.b");
    ZLoggingCategory::setFilterRules(ZString());
    ZLoggingRegistry::instance()->init();
    EXPECT_TRUE(ab.isDebugEnabled());
    writeFile(home + "/ZoProject/zologging.ini", "[Rules]\na.b.debug=false");
    ZLoggingRegistry::instance()->init();
    EXPECT_FALSE(ab.isDebugEnabled());

    unlink((home + "/ZoProject/zologging.ini").c_str());
    rmdir((home + "/ZoProject").c_str());
    rmdir(home.c_str());
    unlink(configFile.c_str());
    unlink(confFile.c_str());
    rmdir((dir + "/ZoProject").c_str());
    rmdir(dir.c_str());
}

// ZO_LOGGING_CONF names the file through the file layer: resource paths work, a byte-order
// mark picks the encoding, and a name that cannot be read as a file is skipped quietly.
TEST_F(LoggingRules, RulesFileThroughFileLayer)
{
    const std::string dir = makeTempDir();
    ASSERT_FALSE(dir.empty());
    const std::string utf16File = dir + "/utf16.ini";
    std::string utf16("\xFF\xFE", 2);
    for (const char ch : std::string("[Rules]\na.b.debug=false\n")) {
        utf16 += ch;
        utf16 += '\0';
    }
    writeFile(utf16File, utf16);

    const struct { const char *name; std::string conf; bool ab; } cases[] = {
        { "resource", ":/logging/rules.ini", false },
        { "UTF-16 with byte-order mark", utf16File, false },
        { "directory", dir, true },
        { "missing resource", ":/logging/absent.ini", true },
    };
    zputenv("XDG_CONFIG_HOME", ZByteArray("/nonexistent-zo-test"));
    zputenv("XDG_CONFIG_DIRS", ZByteArray("/nonexistent-zo-test"));
    zunsetenv("ZO_LOGGING_RULES");
    ZLoggingCategory ab("a.b");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ZoTest::WarningCapture warnings;
        zputenv("ZO_LOGGING_CONF", ZByteArray(c.conf.c_str()));
        ZLoggingRegistry::instance()->init();
        EXPECT_EQ(ab.isDebugEnabled(), c.ab);
        EXPECT_EQ(warnings.last(), "");
    }

    unlink(utf16File.c_str());
    rmdir(dir.c_str());
}

namespace {

// Sets a file's modification time to `age` seconds ago, as a file left alone that long.
void age(const std::string &path, int seconds)
{
    struct timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

} // namespace

// init looks for the configuration file every time, but parses it again only when it may
// have changed: its identity (device, inode, size, times) moved, or it was written so
// recently that a rewrite could have kept them.
TEST_F(LoggingRules, ConfigFileReadAgainOnlyWhenChanged)
{
    const std::string home = makeTempDir();
    ASSERT_FALSE(home.empty());
    const std::string file = home + "/ZoProject/zologging.ini";
    ASSERT_EQ(mkdir((home + "/ZoProject").c_str(), 0700), 0);
    zputenv("XDG_CONFIG_HOME", ZByteArray(home.c_str()));
    zputenv("XDG_CONFIG_DIRS", ZByteArray("/nonexistent-zo-test"));
    zunsetenv("ZO_LOGGING_CONF");
    zunsetenv("ZO_LOGGING_RULES");
    ZLoggingCategory ab("a.b");
    ZLoggingRegistry *registry = ZLoggingRegistry::instance();

    // Each step: optionally rewrite the file (then age it), init, and check what was read.
    const struct {
        const char *step;
        const char *content; // null: leave the file alone
        int ageSeconds;      // 0: keep the time the write gave
        int reads;           // parses this init adds
        bool debug;
    } steps[] = {
        { "first look", "[Rules]\na.b.debug=false\n", 3600, 1, false },
        { "unchanged", nullptr, 0, 0, false },
        { "unchanged again", nullptr, 0, 0, false },
        { "same size, other time", "[Rules]\na.c.debug=false\n", 1800, 1, true },
        { "unchanged after the change", nullptr, 0, 0, true },
        { "same size and time, new inode", "[Rules]\na.b.debug=false\n", 1800, 1, false },
        { "just written", "[Rules]\na.b.debug=true\n", 0, 1, true },
        { "recent files are not trusted", nullptr, 0, 1, true },
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.step);
        if (s.content) {
            // A new file renamed over the old one, as editors save.
            const std::string temp = file + ".new";
            writeFile(temp, s.content);
            if (s.ageSeconds)
                age(temp, s.ageSeconds);
            ASSERT_EQ(rename(temp.c_str(), file.c_str()), 0);
        }
        const int before = ZLoggingRegistry::configFileReads();
        registry->init();
        EXPECT_EQ(ZLoggingRegistry::configFileReads() - before, s.reads);
        EXPECT_EQ(ab.isDebugEnabled(), s.debug);
    }

    // A file that goes away takes its rules with it; one that comes back is read.
    unlink(file.c_str());
    registry->init();
    EXPECT_TRUE(ab.isDebugEnabled());
    writeFile(file, "[Rules]\na.b.debug=false\n");
    age(file, 3600);
    registry->init();
    EXPECT_FALSE(ab.isDebugEnabled());

    // Moving the home folder's variable points the search elsewhere at the next init.
    zputenv("XDG_CONFIG_HOME", ZByteArray("/nonexistent-zo-test"));
    registry->init();
    EXPECT_TRUE(ab.isDebugEnabled());
    zputenv("XDG_CONFIG_HOME", ZByteArray(home.c_str()));
    registry->init();
    EXPECT_FALSE(ab.isDebugEnabled());

    unlink(file.c_str());
    rmdir((home + "/ZoProject").c_str());
    rmdir(home.c_str());
}

// Malformed lines warn at every read, so a file with them is never taken from the last read.
TEST_F(LoggingRules, ConfigFileWithMalformedLinesWarnsEveryTime)
{
    const std::string home = makeTempDir();
    ASSERT_FALSE(home.empty());
    const std::string file = home + "/ZoProject/zologging.ini";
    ASSERT_EQ(mkdir((home + "/ZoProject").c_str(), 0700), 0);
    writeFile(file, "[Rules]\na.b.debug=false\na.c=yes\n");
    age(file, 3600);
    zputenv("XDG_CONFIG_HOME", ZByteArray(home.c_str()));
    zputenv("XDG_CONFIG_DIRS", ZByteArray("/nonexistent-zo-test"));
    ZLoggingCategory ab("a.b");
    for (int i = 0; i < 2; ++i) {
        ZoTest::WarningCapture warnings;
        ZLoggingRegistry::instance()->init();
        EXPECT_EQ(warnings.last(), "Ignoring malformed logging rule: 'a.c=yes'") << i;
        EXPECT_FALSE(ab.isDebugEnabled()) << i;
    }
    unlink(file.c_str());
    rmdir((home + "/ZoProject").c_str());
    rmdir(home.c_str());
}

// The folders searched are remembered between inits; every variable they follow, and the
// test mode, must still move the search exactly as ZStandardPaths::locate moves.
TEST_F(LoggingRules, ConfigFileSearchFollowsLocate)
{
    const std::string root = makeTempDir();
    ASSERT_FALSE(root.empty());
    const std::string userDir = root + "/.config/ZoProject";
    const std::string systemDir = root + "/sys/ZoProject";
    for (const std::string &d : { root + "/.config", userDir, root + "/sys", systemDir })
        ASSERT_EQ(mkdir(d.c_str(), 0700), 0);
    writeFile(userDir + "/zologging.ini", "[Rules]\na.b.debug=false\n");
    writeFile(systemDir + "/zologging.ini", "[Rules]\na.c.debug=false\n");
    const ZByteArray savedHome = zgetenv("HOME");
    const std::string sys = root + "/sys";

    const struct {
        const char *name;
        std::string configHome, home, configDirs; // empty: unset
        bool testMode;
    } cases[] = {
        // Each case changes one thing from the one before it.
        { "home's folder", "", root, "/nonexistent-zo-test", false },
        { "test mode", "", root, "/nonexistent-zo-test", true },
        { "test mode off again", "", root, "/nonexistent-zo-test", false },
        { "HOME elsewhere", "", "/nonexistent-zo-test", "/nonexistent-zo-test", false },
        { "HOME back", "", root, "/nonexistent-zo-test", false },
        { "absolute XDG_CONFIG_HOME wins", "/nonexistent-zo-test", root, "/nonexistent-zo-test", false },
        { "relative XDG_CONFIG_HOME ignored", "rel", root, "/nonexistent-zo-test", false },
        { "explicit XDG_CONFIG_HOME", root + "/.config/", "/nonexistent-zo-test", "", false },
        { "system folder", "", "/nonexistent-zo-test", sys, false },
        { "system folder later in the list", "", "/nonexistent-zo-test", "/nonexistent-zo-test:" + sys + "/", false },
        { "relative system folder ignored", "", "/nonexistent-zo-test", "rel:sys", false },
        { "user folder before system folder", "", root, sys, false },
    };
    zunsetenv("ZO_LOGGING_CONF");
    zunsetenv("ZO_LOGGING_RULES");
    ZLoggingCategory ab("a.b");
    ZLoggingCategory ac("a.c");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto set = [](const char *name, const std::string &value) {
            if (value.empty())
                zunsetenv(name);
            else
                zputenv(name, ZByteArray(value.c_str()));
        };
        set("XDG_CONFIG_HOME", c.configHome);
        set("HOME", c.home);
        set("XDG_CONFIG_DIRS", c.configDirs);
        ZStandardPaths::setTestModeEnabled(c.testMode);
        const ZString found = ZStandardPaths::locate(ZStandardPaths::SharedConfigurationLocation,
                                                     ZString::fromLatin1("ZoProject/zologging.ini"));
        ZLoggingRegistry::instance()->init();
        ZStandardPaths::setTestModeEnabled(false);
        EXPECT_EQ(ab.isDebugEnabled(), !found.startsWith(ZString::fromUtf8(userDir.c_str())));
        EXPECT_EQ(ac.isDebugEnabled(), !found.startsWith(ZString::fromUtf8(systemDir.c_str())));
    }

    if (savedHome.isEmpty())
        zunsetenv("HOME");
    else
        zputenv("HOME", savedHome);
    unlink((userDir + "/zologging.ini").c_str());
    unlink((systemDir + "/zologging.ini").c_str());
    for (const std::string &d : { userDir, root + "/.config", systemDir, sys, root })
        rmdir(d.c_str());
}
