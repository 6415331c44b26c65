// The settings file back end: which files an object uses, where they live, their
// permissions, and sharing one file between threads and processes without losing keys
// or leaving a torn file behind.

#include "tst_zsettings_fixture.h"

#include "../../../shared/childprocess.h"

#include "corelib/global/zglobal.h"
#include "corelib/io/zdir.h"
#include "platform/testhooks_p.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

std::string selfPath()
{
    std::string self(4096, '\0');
    const ssize_t len = ::readlink("/proc/self/exe", &self[0], self.size() - 1);
    self.resize(len > 0 ? size_t(len) : 0);
    return self;
}

// The environment of this process without the configuration folders, plus extra.
std::vector<std::string> childEnvironment(const std::vector<std::string> &extra)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.compare(0, 4, "XDG_") == 0 || entry.compare(0, 5, "HOME=") == 0)
            continue;
        env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

std::vector<char *> pointers(std::vector<std::string> &strings)
{
    std::vector<char *> result;
    for (std::string &s : strings)
        result.push_back(&s[0]);
    result.push_back(nullptr);
    return result;
}

std::string runSelf(const char *test, const std::vector<std::string> &extra, int *status)
{
    std::vector<std::string> env = childEnvironment(extra);
    std::vector<char *> envp = pointers(env);
    return runChild({ selfPath(), std::string("--gtest_filter=DISABLED_ZSettingsChild.") + test,
                      "--gtest_also_run_disabled_tests" },
                    envp.data(), status);
}

// Starts a child without waiting for it; its output goes to /dev/null.
pid_t spawnSelf(const char *test, const std::vector<std::string> &extra)
{
    std::vector<std::string> env = childEnvironment(extra);
    std::vector<char *> envp = pointers(env);
    std::vector<std::string> args = { selfPath(), std::string("--gtest_filter=DISABLED_ZSettingsChild.") + test,
                                      "--gtest_also_run_disabled_tests" };
    std::vector<char *> argv = pointers(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int waitFor(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

bool exitedCleanly(int status)
{
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

ZString envText(const char *name)
{
    return ZString::fromLocal8Bit(zgetenv(name));
}

// "name=value" lines between the child's "@" markers.
std::map<std::string, std::string> parseReport(const std::string &output)
{
    std::map<std::string, std::string> result;
    size_t pos = 0;
    while ((pos = output.find('@', pos)) != std::string::npos) {
        const size_t end = output.find('\n', pos);
        const std::string line = output.substr(pos + 1, end == std::string::npos ? std::string::npos : end - pos - 1);
        const size_t eq = line.find('=');
        if (eq != std::string::npos)
            result[line.substr(0, eq)] = line.substr(eq + 1);
        if (end == std::string::npos)
            break;
        pos = end;
    }
    return result;
}

void report(const char *name, const ZString &value)
{
    std::printf("@%s=%s\n", name, value.toUtf8().constData());
}

} // namespace

using ZSettingsFiles = SettingsFixture;

TEST_F(ZSettingsFiles, FilesByScopeAndApplication)
{
    const struct {
        ZSettings::Scope scope;
        const char *org, *app, *name;
    } seeds[] = {
        { ZSettings::PerUserScope, "Org", "App", "userApp" },
        { ZSettings::PerUserScope, "Org", "", "userOrg" },
        { ZSettings::MachineWideScope, "Org", "App", "machineApp" },
        { ZSettings::MachineWideScope, "Org", "", "machineOrg" },
    };
    for (const auto &s : seeds) {
        ZSettings w(ZSettings::IniFormat, s.scope, ZString::fromUtf8(s.org), ZString::fromUtf8(s.app));
        w.setValue(zs("k"), ZString::fromUtf8(s.name));
        w.setValue(zs("only_") + ZString::fromUtf8(s.name), 1);
    }
    ZConfFileEntry::dropUnusedCache();

    const struct {
        ZSettings::Scope scope;
        const char *app;
        const char *file; // below the temporary folder
        const char *k;
        std::vector<std::string> keys;
    } cases[] = {
        { ZSettings::PerUserScope, "App", "/user/Org/App.ini", "userApp",
          { "k", "only_machineApp", "only_machineOrg", "only_userApp", "only_userOrg" } },
        { ZSettings::PerUserScope, "", "/user/Org.ini", "userOrg", { "k", "only_machineOrg", "only_userOrg" } },
        { ZSettings::MachineWideScope, "App", "/system/Org/App.ini", "machineApp",
          { "k", "only_machineApp", "only_machineOrg" } },
        { ZSettings::MachineWideScope, "", "/system/Org.ini", "machineOrg", { "k", "only_machineOrg" } },
    };
    for (const auto &c : cases) {
        ZSettings s(ZSettings::IniFormat, c.scope, zs("Org"), ZString::fromUtf8(c.app));
        EXPECT_EQ(str(s.fileName()), str(root + ZString::fromUtf8(c.file)));
        EXPECT_EQ(str(s.value(zs("k")).toString()), c.k) << c.file;
        EXPECT_EQ(strs(s.allKeys()), c.keys) << c.file;
        EXPECT_EQ(s.status(), ZSettings::StatusOk);
    }
}

TEST_F(ZSettingsFiles, EmptyOrganisationFailsButStillWorks)
{
    ZSettings s(zs(""), zs("App"));
    EXPECT_EQ(s.status(), ZSettings::StatusAccessFailed);
    EXPECT_EQ(str(s.fileName()), str(userDir + zs("/Unknown Organization/App.conf")));
    EXPECT_TRUE(s.organizationName().isEmpty());
    s.setValue(zs("k"), 1);
    s.sync();
    EXPECT_TRUE(fileExists(s.fileName()));
}

TEST_F(ZSettingsFiles, NewFilesAreNotWorldReadable)
{
    const mode_t saved = ::umask(0);
    {
        ZSettings user(ZSettings::IniFormat, ZSettings::PerUserScope, zs("Org"), zs("App"));
        user.setValue(zs("k"), 1);
        user.sync();
        EXPECT_EQ(modeOf(user.fileName()), 0600u);
        EXPECT_EQ(modeOf(user.fileName() + zs(".lock")), 0600u);
    }
    ::umask(077);
    {
        ZSettings machine(ZSettings::IniFormat, ZSettings::MachineWideScope, zs("Org"),
                          zs("App"));
        machine.setValue(zs("k"), 1);
        machine.sync();
        EXPECT_EQ(modeOf(machine.fileName()), 0644u);
        EXPECT_EQ(modeOf(machine.fileName() + zs(".lock")), 0644u);
    }
    ::umask(saved);

    // A rewrite keeps the permissions the file already has.
    const ZString byName = root + zs("/named.conf");
    writeAll(byName, "[General]\r\nk=1\r\n");
    ASSERT_EQ(::chmod(path8(byName).c_str(), 0640), 0);
    ZSettings s(byName, ZSettings::NativeFormat);
    s.setValue(zs("k"), 2);
    s.sync();
    EXPECT_EQ(readAll(byName), "[General]\r\nk=2\r\n");
    EXPECT_EQ(modeOf(byName), 0640u);
}

TEST_F(ZSettingsFiles, FailedLockKeepsFileAndChanges)
{
    const ZString file = root + zs("/locked.ini");
    writeAll(file, "[General]\r\nold=1\r\n");
    ZSettings s(file, ZSettings::IniFormat);
    s.setValue(zs("new"), 2);
    zp::setFileLockFails(EIO);
    s.sync();
    zp::setFileLockFails(0);
    EXPECT_EQ(s.status(), ZSettings::StatusAccessFailed);
    EXPECT_EQ(readAll(file), "[General]\r\nold=1\r\n");
    EXPECT_EQ(s.value(zs("new")).toInt(), 2);

    s.sync(); // the changes were kept for the next attempt
    EXPECT_EQ(readAll(file), "[General]\r\nold=1\r\nnew=2\r\n");
}

TEST_F(ZSettingsFiles, WriterMergesChangesMadeOnDisk)
{
    const ZString file = root + zs("/merge.ini");
    ZSettings s(file, ZSettings::IniFormat);
    s.setValue(zs("mine"), 1);
    s.sync();
    // Another writer changed the file since this object last wrote it.
    writeAll(file, "[General]\r\nmine=1\r\nkeep=3\r\n");
    s.setValue(zs("more"), 2);
    s.sync();
    EXPECT_EQ(readAll(file), "[General]\r\nmine=1\r\nkeep=3\r\nmore=2\r\n");
}

TEST_F(ZSettingsFiles, ThreadsSharingOneFileLoseNoKey)
{
    const ZString file = root + zs("/threads.ini");
    const int threads = 4, keys = 25;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&file, t] {
            ZSettings s(file, ZSettings::IniFormat);
            for (int k = 0; k < keys; ++k) {
                s.setValue(zs("t%1/k%2").arg(t).arg(k), k);
                s.sync();
                // Each object also reads what the others wrote.
                s.value(zs("t%1/k0").arg((t + 1) % threads));
            }
        });
    }
    for (std::thread &w : workers)
        w.join();
    ZConfFileEntry::dropUnusedCache();
    ZSettings check(file, ZSettings::IniFormat);
    EXPECT_EQ(check.allKeys().size(), threads * keys);
    EXPECT_EQ(check.value(zs("t3/k24")).toInt(), 24);
}

// ---- in child processes -----------------------------------------------------------------

// Prints where settings files go, with the folders the parent put into the environment.
TEST(DISABLED_ZSettingsChild, PrintsLocations)
{
    ASSERT_EQ(::chdir(zgetenv("ZO_TEST_ROOT").constData()), 0);
    {
        ZSettings native(zs("Org"), zs("App"));
        ZSettings ini(ZSettings::IniFormat, ZSettings::PerUserScope, zs("Org"), zs("App"));
        ZSettings machine(ZSettings::IniFormat, ZSettings::MachineWideScope, zs("Org"),
                          zs("App"));
        report("native", native.fileName());
        report("ini", ini.fileName());
        report("machine", machine.fileName());
        report("status", ZString::number(int(native.status())));
        report("writable", ZString::number(int(native.isWritable())));
        native.setValue(zs("k"), 1);
        native.sync();
        report("statusAfterSync", ZString::number(int(native.status())));
    }
    if (!envText("ZO_TEST_X").isEmpty()) {
        ZSettings::setUserIniPath(envText("ZO_TEST_X"));
        report("nativeX", ZSettings(zs("Org"), zs("App")).fileName());
        report("machineX", ZSettings(ZSettings::MachineWideScope, zs("Org"), zs("App")).fileName());
        ZSettings::setPath(ZSettings::NativeFormat, ZSettings::MachineWideScope, envText("ZO_TEST_Y"));
        report("nativeMachineY",
               ZSettings(ZSettings::MachineWideScope, zs("Org"), zs("App")).fileName());
        report("iniMachineY", ZSettings(ZSettings::IniFormat, ZSettings::MachineWideScope, zs("Org"),
                                        zs("App"))
                                      .fileName());
        ZSettings::Format first = ZSettings::registerFormat(zs("json"), nullptr, nullptr);
        report("firstFormat", ZString::number(int(first)));
        report("jsonFile", ZSettings(first, ZSettings::PerUserScope, zs("Org"), zs("App")).fileName());
        ZSettings::Format last = first;
        for (int i = 1; i < 16; ++i)
            last = ZSettings::registerFormat(zs("x") + ZString::number(i), nullptr, nullptr);
        report("lastFormat", ZString::number(int(last)));
        report("overflow", ZString::number(int(ZSettings::registerFormat(zs("y"), nullptr, nullptr))));
        report("jsonAgain", ZSettings(first, ZSettings::PerUserScope, zs("Org"), zs("App")).fileName());
    }
    std::fflush(stdout);
}

TEST(ZSettingsLocations, ConfigurationFoldersFromTheEnvironment)
{
    ZTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string t = path8(dir.path());
    int status = 0;
    auto r = parseReport(runSelf("PrintsLocations",
                                 { "ZO_TEST_ROOT=" + t, "XDG_CONFIG_HOME=" + t + "/cfg",
                                   "XDG_CONFIG_DIRS=relative:" + t + "/sys1:" + t + "/sys2", "HOME=" + t + "/home",
                                   "ZO_TEST_X=" + t + "/x", "ZO_TEST_Y=" + t + "/y" },
                                 &status));
    ASSERT_TRUE(exitedCleanly(status));
    EXPECT_EQ(r["native"], t + "/cfg/Org/App.conf");
    EXPECT_EQ(r["ini"], t + "/cfg/Org/App.ini");
    EXPECT_EQ(r["machine"], t + "/sys1/Org/App.ini");
    EXPECT_EQ(r["status"], "0");
    EXPECT_EQ(r["writable"], "1");
    EXPECT_EQ(r["statusAfterSync"], "0");
    EXPECT_TRUE(fileExists(dir.path() + zs("/cfg/Org/App.conf")));
    EXPECT_EQ(r["nativeX"], t + "/x/Org/App.conf");
    EXPECT_EQ(r["machineX"], t + "/sys1/Org/App.conf");
    EXPECT_EQ(r["nativeMachineY"], t + "/y/Org/App.conf");
    EXPECT_EQ(r["iniMachineY"], t + "/sys1/Org/App.ini");
    EXPECT_EQ(r["firstFormat"], "17");
    EXPECT_EQ(r["jsonFile"], t + "/x/Org/App.json");
    EXPECT_EQ(r["lastFormat"], "32");
    EXPECT_EQ(r["overflow"], "16");
    EXPECT_EQ(r["jsonAgain"], t + "/x/Org/App.json");

    // Without XDG_CONFIG_HOME the folder is below the home folder; /etc/xdg is the
    // machine-wide default.
    r = parseReport(runSelf("PrintsLocations", { "ZO_TEST_ROOT=" + t, "HOME=" + t + "/home" }, &status));
    ASSERT_TRUE(exitedCleanly(status));
    EXPECT_EQ(r["native"], t + "/home/.config/Org/App.conf");
    EXPECT_EQ(r["machine"], "/etc/xdg/Org/App.ini");
}

TEST(ZSettingsLocations, NoHomeMeansNoUserFile)
{
    ZTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string t = path8(dir.path());
    const struct {
        std::vector<std::string> env;
    } cases[] = {
        { {} },
        { { "XDG_CONFIG_HOME=relative" } },
        { { "XDG_CONFIG_HOME=", "HOME=" } },
        { { "HOME=relative/home" } },
    };
    for (const auto &c : cases) {
        std::vector<std::string> env = c.env;
        env.push_back("ZO_TEST_ROOT=" + t);
        env.push_back("XDG_CONFIG_DIRS=" + t + "/sys");
        int status = 0;
        auto r = parseReport(runSelf("PrintsLocations", env, &status));
        ASSERT_TRUE(exitedCleanly(status));
        EXPECT_EQ(r["native"], "");
        EXPECT_EQ(r["ini"], "");
        EXPECT_EQ(r["machine"], t + "/sys/Org/App.ini");
        EXPECT_EQ(r["status"], "1");
        EXPECT_EQ(r["writable"], "0");
        EXPECT_EQ(r["statusAfterSync"], "1");
        // Nothing was written: not at the root, not in the working folder, not machine-wide.
        EXPECT_FALSE(fileExists(zs("/Org/App.conf")));
        EXPECT_FALSE(fileExists(zs("/Org.conf")));
        EXPECT_TRUE(ZDir(dir.path()).entryList(ZDir::AllEntries | ZDir::Hidden | ZDir::NoDotEntries).isEmpty());
    }
}

// Writes its own keys in many sync rounds.
TEST(DISABLED_ZSettingsChild, WritesOwnKeys)
{
    const ZString file = envText("ZO_TEST_FILE");
    const ZString id = envText("ZO_TEST_ID");
    for (int k = 0; k < 40; ++k) {
        ZSettings s(file, ZSettings::IniFormat);
        s.setValue(zs("p%1/k%2").arg(id).arg(k), k);
        s.sync();
        ASSERT_EQ(s.status(), ZSettings::StatusOk);
    }
}

TEST_F(ZSettingsFiles, TwoProcessesLoseNoKey)
{
    const ZString file = root + zs("/shared.ini");
    pid_t a = spawnSelf("WritesOwnKeys", { "ZO_TEST_FILE=" + path8(file), "ZO_TEST_ID=a" });
    pid_t b = spawnSelf("WritesOwnKeys", { "ZO_TEST_FILE=" + path8(file), "ZO_TEST_ID=b" });
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_TRUE(exitedCleanly(waitFor(a)));
    EXPECT_TRUE(exitedCleanly(waitFor(b)));
    ZSettings s(file, ZSettings::IniFormat);
    EXPECT_EQ(s.status(), ZSettings::StatusOk);
    EXPECT_EQ(strs(s.childGroups()), (std::vector<std::string>{ "pa", "pb" }));
    for (const char *g : { "pa", "pb" }) {
        s.beginGroup(ZString::fromUtf8(g));
        EXPECT_EQ(s.childKeys().size(), 40) << g;
        s.endGroup();
    }
}

namespace {
const int TornKeys = 200;
const int TornValueSize = 4000;
}

// Rewrites a large file round after round until it is killed: every key of round r
// holds TornValueSize copies of one letter.
TEST(DISABLED_ZSettingsChild, RewritesLargeFile)
{
    const ZString file = envText("ZO_TEST_FILE");
    ZSettings s(file, ZSettings::IniFormat);
    for (int round = 1;; ++round) {
        const ZString value(TornValueSize, ZLatin1Char(char('a' + round % 26)));
        for (int k = 0; k < TornKeys; ++k)
            s.setValue(zs("k%1").arg(k), value);
        s.setValue(zs("round"), round);
        s.sync();
    }
}

// Whole and consistent: every key present, all of one round.
void expectWholeFile(const ZString &file)
{
    ZConfFileEntry::dropUnusedCache();
    ZSettings s(file, ZSettings::IniFormat);
    ASSERT_EQ(s.status(), ZSettings::StatusOk);
    const int round = s.value(zs("round")).toInt();
    ASSERT_GE(round, 0);
    const ZString expected(TornValueSize, ZLatin1Char(char('a' + round % 26)));
    EXPECT_EQ(s.allKeys().size(), TornKeys + 1);
    int wrong = 0;
    for (int k = 0; k < TornKeys; ++k)
        wrong += s.value(zs("k%1").arg(k)).toString() != expected;
    EXPECT_EQ(wrong, 0) << "round " << round;
}

TEST_F(ZSettingsFiles, KilledWriterLeavesOldOrNewFile)
{
    const ZString file = root + zs("/big.ini");
    {
        ZSettings s(file, ZSettings::IniFormat);
        for (int k = 0; k < TornKeys; ++k)
            s.setValue(zs("k%1").arg(k), ZString(TornValueSize, ZLatin1Char('a')));
        s.setValue(zs("round"), 0);
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        const pid_t pid = spawnSelf("RewritesLargeFile", { "ZO_TEST_FILE=" + path8(file) });
        ASSERT_GT(pid, 0);
        // Let it finish a few rounds, then kill it at some point inside a round.
        ZString lastStamp;
        int rewrites = 0;
        const auto start = std::chrono::steady_clock::now();
        while (rewrites < 2 + attempt && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
            struct stat st;
            if (::stat(path8(file).c_str(), &st) == 0) {
                const ZString stamp = ZString::number(zuint64(st.st_ino)) + ZLatin1Char(':')
                                      + ZString::number(zint64(st.st_mtim.tv_sec)) + ZLatin1Char('.')
                                      + ZString::number(zint64(st.st_mtim.tv_nsec));
                if (stamp != lastStamp) {
                    lastStamp = stamp;
                    ++rewrites;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(7 * attempt));
        ::kill(pid, SIGKILL);
        const int status = waitFor(pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_GE(rewrites, 2);
        expectWholeFile(file);
    }
}

// Writes a value too large for its file-size limit, then retries with the limit raised.
TEST(DISABLED_ZSettingsChild, WritesPastSizeLimit)
{
    std::signal(SIGXFSZ, SIG_IGN);
    const ZString file = envText("ZO_TEST_FILE");
    ZSettings s(file, ZSettings::IniFormat);
    struct rlimit limit;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlim_t hard = limit.rlim_max;
    limit.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    s.setValue(zs("big"), ZString(100000, ZLatin1Char('z')));
    s.sync();
    report("status", ZString::number(int(s.status())));
    report("oldIntact", ZString::fromLatin1(readAll(file) == "[General]\r\nold=1\r\n" ? "yes" : "no"));
    limit.rlim_cur = hard;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    s.sync();
    std::fflush(stdout);
}

TEST_F(ZSettingsFiles, WriteBeyondSizeLimitKeepsOldFileAndChanges)
{
    const ZString file = root + zs("/limited.ini");
    writeAll(file, "[General]\r\nold=1\r\n");
    int status = 0;
    auto r = parseReport(runSelf("WritesPastSizeLimit", { "ZO_TEST_FILE=" + path8(file) }, &status));
    ASSERT_TRUE(exitedCleanly(status));
    EXPECT_EQ(r["status"], "1");
    EXPECT_EQ(r["oldIntact"], "yes");
    // The retry after the failure wrote the change that was kept.
    ZSettings s(file, ZSettings::IniFormat);
    EXPECT_EQ(s.value(zs("old")).toInt(), 1);
    EXPECT_EQ(s.value(zs("big")).toString().size(), 100000);
}
