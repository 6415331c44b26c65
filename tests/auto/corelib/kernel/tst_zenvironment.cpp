#include "corelib/kernel/zenvironment_p.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

TEST(ZEnvironmentTable, GetFollowsTheSecureConventions)
{
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    size_t required = 0;

    // Absent: 2, an empty text in the buffer, size untouched.
    EXPECT_EQ(zo_getenv_s(&required, buffer, sizeof buffer, "ZO_TEST_ABSENT"), 2);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(required, 0u);
    EXPECT_EQ(zo_getenv_s(nullptr, buffer, sizeof buffer, "ZO_TEST_ABSENT"), 22);

    EXPECT_EQ(zo_putenv_s("ZO_TEST_ABC", "abc"), 0);
    EXPECT_EQ(zo_getenv_s(&required, nullptr, 0, "ZO_TEST_ABC"), 34);
    EXPECT_EQ(required, 4u);
    std::memset(buffer, 'x', sizeof buffer);
    required = 99;
    EXPECT_EQ(zo_getenv_s(&required, buffer, 4, "ZO_TEST_ABC"), 0);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(required, 99u); // not written on success
    EXPECT_EQ(zo_getenv_s(&required, buffer, 3, "ZO_TEST_ABC"), 34);
    EXPECT_EQ(required, 4u);

    // Null required size: 22 without touching the buffer.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(zo_getenv_s(nullptr, buffer, sizeof buffer, "ZO_TEST_ABC"), 22);
    EXPECT_EQ(buffer[0], 'x');

    // Names match byte for byte.
    EXPECT_EQ(zo_getenv_s(&required, buffer, sizeof buffer, "zo_test_abc"), 2);

    // Replacing, then removing with an empty value.
    EXPECT_EQ(zo_putenv_s("ZO_TEST_ABC", "z"), 0);
    EXPECT_EQ(zo_getenv_s(&required, buffer, sizeof buffer, "ZO_TEST_ABC"), 0);
    EXPECT_STREQ(buffer, "z");
    EXPECT_EQ(zo_putenv_s("ZO_TEST_ABC", ""), 0);
    EXPECT_EQ(zo_getenv_s(&required, buffer, sizeof buffer, "ZO_TEST_ABC"), 2);
    EXPECT_EQ(zo_putenv_s("ZO_TEST_NEVER_SET", ""), 0);
}

TEST(ZEnvironmentTable, ConcurrentReadersAndWriters)
{
    // Readers on several threads while another thread keeps writing: every read sees
    // either an absent name or a whole value.
    std::vector<std::thread> threads;
    threads.emplace_back([] {
        for (int i = 0; i < 2000; ++i)
            zo_putenv_s("ZO_TEST_RACE", (i % 2) ? "odd-value" : "");
    });
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            char buffer[32];
            size_t required = 0;
            for (int i = 0; i < 2000; ++i) {
                const int rc = zo_getenv_s(&required, buffer, sizeof buffer, "ZO_TEST_RACE");
                ASSERT_TRUE(rc == 2 || rc == 0);
                if (rc == 0) {
                    ASSERT_STREQ(buffer, "odd-value");
                }
            }
        });
    }
    for (auto &t : threads)
        t.join();
}

#include "corelib/global/zprocessordetection_p.h"
#include "corelib/text/zbytearray.h"

TEST(ZEnvironment, FrameworkAccessors)
{
    EXPECT_TRUE(zgetenv("ZO_TEST_NOTHING").isEmpty());
    EXPECT_FALSE(zEnvironmentVariableIsSet("ZO_TEST_NOTHING"));
    EXPECT_TRUE(zEnvironmentVariableIsEmpty("ZO_TEST_NOTHING"));

    EXPECT_TRUE(zputenv("ZO_TEST_VALUE", ZByteArray("hello")));
    EXPECT_EQ(zgetenv("ZO_TEST_VALUE"), ZByteArray("hello"));
    EXPECT_EQ(zgetenv("ZO_TEST_VALUE").size(), 5);
    EXPECT_TRUE(zEnvironmentVariableIsSet("ZO_TEST_VALUE"));
    EXPECT_FALSE(zEnvironmentVariableIsEmpty("ZO_TEST_VALUE"));
    EXPECT_TRUE(zgetenv("zo_test_value").isEmpty()); // case matters

    // Stored up to the first NUL.
    EXPECT_TRUE(zputenv("ZO_TEST_VALUE", ZByteArray("ab\0cd", 5)));
    EXPECT_EQ(zgetenv("ZO_TEST_VALUE"), ZByteArray("ab"));

    // An empty value removes the name.
    EXPECT_TRUE(zputenv("ZO_TEST_VALUE", ZByteArray()));
    EXPECT_FALSE(zEnvironmentVariableIsSet("ZO_TEST_VALUE"));
    EXPECT_TRUE(zputenv("ZO_TEST_VALUE", ZByteArray("x")));
    EXPECT_TRUE(zunsetenv("ZO_TEST_VALUE"));
    EXPECT_FALSE(zEnvironmentVariableIsSet("ZO_TEST_VALUE"));
}

// zgetenv sizes and copies a value; a writer changing its length in between must
// not tear it. Every read is absent or one of the written values, whole.
TEST(ZEnvironment, GetDuringPutOfOtherLengthsReadsWholeValues)
{
    const ZByteArray values[] = {ZByteArray("s"), ZByteArray("medium-value"),
                                 ZByteArray(200, 'L'), ZByteArray("0123456789abcdef0123456789")};
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0}, whole{0};
    // Set before the readers start, so that a slow writer thread cannot leave them nothing to read.
    zputenv("ZO_TEST_TORN", values[0]);
    std::thread writer([&] {
        for (int i = 0; !stop.load(); ++i)
            zputenv("ZO_TEST_TORN", values[i % 4]);
    });
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                const ZByteArray v = zgetenv("ZO_TEST_TORN");
                if (v.isEmpty())
                    continue;
                bool known = false;
                for (const ZByteArray &w : values)
                    known = known || v == w;
                ++(known ? whole : torn);
            }
        });
    }
    for (std::thread &r : readers)
        r.join();
    stop = true;
    writer.join();
    zunsetenv("ZO_TEST_TORN");
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(whole.load(), 0);
}

TEST(ZEnvironment, CpuFeatureSwitchIsReadFromTheTable)
{
    // This platform detects no features, so only the detected marker survives
    // whatever ZO_NO_CPU_FEATURE says.
    zputenv("ZO_NO_CPU_FEATURE", ZByteArray("neon avx2"));
    zDetectCpuFeatures();
    EXPECT_EQ(zo_cpu_features.load(), 0x80000000u);
    EXPECT_EQ(zCpuFeatures() & NEON, 0u);
    zunsetenv("ZO_NO_CPU_FEATURE");

    struct { const char *value; zuint32 disabled; } cases[] = {
        {"", 0},
        {"neon", NEON},
        {"avx2", AVX | AVX2},
        {"sse4.2 rtm", SSE4_2 | RTM},
        {"xneon", 0},             // a name must start the value or follow a space
        {"sse3", SSE3},           // "ssse3" does not contain " sse3"
        {"iwmmxt hle", IWMMXT | HLE},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zo_disabledCpuFeatures(ZByteArray(c.value)), c.disabled) << c.value;
}

// ---- the table and the process environment -------------------------------------------

#include "shared/childprocess.h"

#include <cstdlib>
#include <ctime>
#include <set>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string printedBySh(const char *name)
{
    int status = -1;
    const std::string script = std::string("printf %s \"${") + name + "-unset}\"";
    const std::string out = runChild({"/bin/sh", "-c", script}, environ, &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return out;
}

std::set<std::string> processEnvironment()
{
    std::set<std::string> entries;
    for (char **entry = environ; *entry; ++entry)
        entries.insert(*entry);
    return entries;
}

} // namespace

// Runs only in the child that StartEnvironmentIsSeeded starts with a prepared environment.
TEST(DISABLED_ZEnvironmentChild, SeesTheStartEnvironment)
{
    EXPECT_EQ(zgetenv("ZO_TEST_SEEDED"), ZByteArray("seeded value"));
    EXPECT_EQ(zgetenv("ZO_TEST_WITH_EQUALS"), ZByteArray("a=b"));
    // The table holds no empty values: set to "" at start counts as absent.
    EXPECT_FALSE(zEnvironmentVariableIsSet("ZO_TEST_SEEDED_EMPTY"));
    EXPECT_TRUE(zEnvironmentVariableIsEmpty("ZO_TEST_SEEDED_EMPTY"));
    size_t required = 0;
    EXPECT_EQ(zo_getenv_s(&required, nullptr, 0, "ZO_TEST_SEEDED"), 34);
    EXPECT_EQ(required, sizeof "seeded value");
}

TEST(ZEnvironment, StartEnvironmentIsSeeded)
{
    std::vector<std::string> entries;
    for (char **entry = environ; *entry; ++entry) {
        if (std::strncmp(*entry, "ZO_TEST_", 8) != 0)
            entries.push_back(*entry);
    }
    entries.push_back("ZO_TEST_SEEDED=seeded value");
    entries.push_back("ZO_TEST_WITH_EQUALS=a=b");
    entries.push_back("ZO_TEST_SEEDED_EMPTY=");
    std::vector<char *> env;
    for (std::string &entry : entries)
        env.push_back(&entry[0]);
    env.push_back(nullptr);

    int status = -1;
    const std::string out = runChild({"/proc/self/exe", "--gtest_also_run_disabled_tests",
                                      "--gtest_filter=DISABLED_ZEnvironmentChild.SeesTheStartEnvironment"},
                                     env.data(), &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_NE(out.find("[       OK ] DISABLED_ZEnvironmentChild.SeesTheStartEnvironment"), std::string::npos)
        << out;

    // This process was seeded the same way.
    if (const char *path = ::getenv("PATH"); path && *path) {
        EXPECT_EQ(zgetenv("PATH"), ZByteArray(path));
    }
}

TEST(ZEnvironment, ChildProcessesSeeWrites)
{
    ASSERT_TRUE(zputenv("ZO_TEST_CHILD_VALUE", ZByteArray("after put")));
    EXPECT_EQ(printedBySh("ZO_TEST_CHILD_VALUE"), "after put");
    ASSERT_TRUE(zputenv("ZO_TEST_CHILD_VALUE", ZByteArray("replaced")));
    EXPECT_EQ(printedBySh("ZO_TEST_CHILD_VALUE"), "replaced");
    ASSERT_TRUE(zunsetenv("ZO_TEST_CHILD_VALUE"));
    EXPECT_EQ(printedBySh("ZO_TEST_CHILD_VALUE"), "unset");
    ASSERT_TRUE(zputenv("ZO_TEST_CHILD_VALUE", ZByteArray("x")));
    ASSERT_TRUE(zputenv("ZO_TEST_CHILD_VALUE", ZByteArray()));
    EXPECT_EQ(printedBySh("ZO_TEST_CHILD_VALUE"), "unset");
}

TEST(ZEnvironment, RefusedNamesChangeNothing)
{
    ASSERT_TRUE(zputenv("ZO_TEST_REFUSED", ZByteArray("kept")));
    const std::set<std::string> before = processEnvironment();
    for (const char *name : {"", "=", "ZO_TEST_REFUSED=X", "=ZO_TEST_REFUSED"}) {
        EXPECT_FALSE(zputenv(name, ZByteArray("value"))) << name;
        EXPECT_FALSE(zunsetenv(name)) << name;
        EXPECT_TRUE(zgetenv(name).isEmpty()) << name;
    }
    EXPECT_EQ(zo_putenv_s(nullptr, "value"), 22);
    EXPECT_EQ(zo_putenv_s("A=B", ""), 22);
    EXPECT_EQ(processEnvironment(), before);
    EXPECT_EQ(zgetenv("ZO_TEST_REFUSED"), ZByteArray("kept"));
    EXPECT_STREQ(::getenv("ZO_TEST_REFUSED"), "kept");
    zunsetenv("ZO_TEST_REFUSED");
}

TEST(ZEnvironment, ReadsComeFromTheTableOnly)
{
    zgetenv("ZO_TEST_BEHIND"); // the table is seeded by now
    ASSERT_EQ(::setenv("ZO_TEST_BEHIND", "set behind the table's back", 1), 0);
    EXPECT_TRUE(zgetenv("ZO_TEST_BEHIND").isEmpty());
    EXPECT_FALSE(zEnvironmentVariableIsSet("ZO_TEST_BEHIND"));
    ::unsetenv("ZO_TEST_BEHIND");
}

TEST(ZEnvironment, TzsetRereadsTheTimeZone)
{
    const ZByteArray saved = zgetenv("TZ");
    const time_t epoch = 0;
    struct { const char *tz; const char *name; int hour; } cases[] = {{"AAA-5", "AAA", 5}, {"BBB-7", "BBB", 7}};
    for (const auto &c : cases) {
        ASSERT_TRUE(zputenv("TZ", ZByteArray(c.tz)));
        zo_tzset();
        EXPECT_STREQ(tzname[0], c.name);
        struct tm local;
        ASSERT_NE(::localtime_r(&epoch, &local), nullptr);
        EXPECT_EQ(local.tm_hour, c.hour) << c.tz;
    }
    zputenv("TZ", saved);
    zo_tzset();
}
