#include "corelib/io/zlockfile.h"

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "corelib/time/zelapsedtimer.h"

#include "auto/corelib/io/tst_zdir_helpers.h"
#include "shared/coreapplicationfixture.h"
#include "shared/messagecapture.h"
#include "shared/waituntil.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ZoTest;

namespace {

std::string hostName()
{
    char name[HOST_NAME_MAX + 1] = {};
    ::gethostname(name, sizeof(name) - 1);
    return name;
}

std::string readAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void ageFile(const std::string &path, int seconds)
{
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// A child process that takes the lock, reports through a pipe and waits for a byte
// (or end of file) before it ends without unlocking, as a crashed holder would.
struct Holder
{
    pid_t pid = -1;
    int toChild = -1;

    bool start(const std::string &lockPath)
    {
        int up[2], down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0)
            return false;
        pid = ::fork();
        if (pid == 0) {
            ::close(up[0]);
            ::close(down[1]);
            // A lock without an application name is never stale: give it one.
            char arg0[] = "holder";
            char *argv[] = {arg0, nullptr};
            int argc = 1;
            ZCoreApplication app(argc, argv);
            ZLockFile lock(ZString::fromStdString(lockPath));
            const char ok = lock.tryLock(0) ? '1' : '0';
            if (::write(up[1], &ok, 1) != 1)
                ::_exit(2);
            char c;
            while (::read(down[0], &c, 1) < 0 && errno == EINTR) {}
            ::_exit(0); // the lock file stays behind
        }
        ::close(up[1]);
        ::close(down[0]);
        toChild = down[1];
        char ok = 0;
        const bool started = ::read(up[0], &ok, 1) == 1 && ok == '1';
        ::close(up[0]);
        return started;
    }

    void finish()
    {
        if (pid <= 0)
            return;
        ::close(toChild);
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
    }
    ~Holder() { finish(); }
};

class LockFileTest : public TempDirTest
{
protected:
    ZString lockPath() const { return zpath("lock"); }
};

TEST_F(LockFileTest, LockRecordsTheHolderAndUnlockRemovesTheFile)
{
    ZLockFile lock(lockPath());
    EXPECT_FALSE(lock.isLocked());
    ASSERT_TRUE(lock.tryLock(0));
    EXPECT_TRUE(lock.isLocked());
    EXPECT_EQ(lock.error(), ZLockFile::NoError);
    EXPECT_EQ(readAll(path("lock")), std::to_string(::getpid()) + "\n\n" + hostName() + "\n");

    ZLockFile other(lockPath());
    zint64 pid = 0;
    ZString host, app;
    // No application object: the name line is empty, so the information is incomplete.
    EXPECT_FALSE(other.getLockInfo(&pid, &host, &app));
    EXPECT_FALSE(other.tryLock(0));
    EXPECT_EQ(other.error(), ZLockFile::LockFailedError);

    // Locking again through the holder itself also fails.
    EXPECT_FALSE(lock.tryLock(0));
    EXPECT_EQ(lock.error(), ZLockFile::LockFailedError);

    lock.unlock();
    EXPECT_FALSE(lock.isLocked());
    EXPECT_EQ(lock.error(), ZLockFile::NoError);
    EXPECT_FALSE(exists("lock"));
    EXPECT_TRUE(other.tryLock(0));
}

TEST_F(LockFileTest, DestructorReleasesTheLock)
{
    {
        ZLockFile lock(lockPath());
        ASSERT_TRUE(lock.lock());
        EXPECT_TRUE(exists("lock"));
    }
    EXPECT_FALSE(exists("lock"));
}

class LockFileAppTest : public CoreApplicationFixture
{
};

TEST_F(LockFileAppTest, ContentNamesTheApplication)
{
    char dir[] = "/tmp/zolockapp-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string file = std::string(dir) + "/lock";
    {
        ZLockFile lock(ZString::fromStdString(file));
        ASSERT_TRUE(lock.tryLock(0));
        EXPECT_EQ(readAll(file), std::to_string(::getpid()) + "\ntst_app\n" + hostName() + "\n");
        ZLockFile reader(ZString::fromStdString(file));
        zint64 pid = 0;
        ZString host, app;
        EXPECT_TRUE(reader.getLockInfo(&pid, &host, &app));
        EXPECT_EQ(pid, zint64(::getpid()));
        EXPECT_EQ(str(host), hostName());
        EXPECT_EQ(str(app), "tst_app");
        EXPECT_TRUE(reader.getLockInfo(nullptr, nullptr, nullptr));
    }
    ::rmdir(dir);
}

TEST_F(LockFileTest, LiveHolderOnThisHostIsNeverStale)
{
    Holder holder;
    ASSERT_TRUE(holder.start(path("lock")));
    // Far older than the stale lock time, but its process still runs.
    ageFile(path("lock"), 3600);
    ZLockFile lock(lockPath());
    lock.setStaleLockTime(1);
    EXPECT_FALSE(lock.tryLock(0));
    EXPECT_EQ(lock.error(), ZLockFile::LockFailedError);
    EXPECT_TRUE(exists("lock"));

    EXPECT_EQ(readAll(path("lock")).substr(0, std::to_string(holder.pid).size() + 8),
              std::to_string(holder.pid) + "\nholder\n");

    // Once the holder has died, its lock is taken over at once, whatever its age.
    ageFile(path("lock"), 0);
    holder.finish();
    lock.setStaleLockTime(30000);
    EXPECT_TRUE(lock.tryLock(0));
    EXPECT_EQ(readAll(path("lock")).substr(0, std::to_string(::getpid()).size() + 1),
              std::to_string(::getpid()) + "\n");
    EXPECT_FALSE(exists("lock.rmlock"));
}

TEST_F(LockFileTest, StaleRules)
{
    struct Case {
        const char *what;
        std::string content;
        int ageSeconds;
        int staleLockTime;
        bool taken;
    };
    const std::string deadPid = std::to_string(INT_MAX); // above any pid_max
    const std::string me = hostName();
    const Case cases[] = {
        {"dead holder, this host", deadPid + "\napp\n" + me + "\n", 0, 30000, true},
        {"dead holder, no host recorded", deadPid + "\napp\n\n", 0, 30000, true},
        {"living holder, this host, old", std::to_string(::getppid()) + "\napp\n" + me + "\n", 3600, 1000, false},
        {"other host, old", "42\napp\nsomewhere.else\n", 3600, 30000, true},
        {"other host, fresh", "42\napp\nsomewhere.else\n", 0, 30000, false},
        {"stale detection off", deadPid + "\napp\n" + me + "\n", 3600, 0, false},
        {"empty application name", deadPid + "\n\n" + me + "\n", 3600, 30000, false},
        {"no process id", "x\napp\n" + me + "\n", 3600, 30000, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        makeFile("lock", c.content);
        ageFile(path("lock"), c.ageSeconds);
        ZLockFile lock(lockPath());
        lock.setStaleLockTime(c.staleLockTime);
        EXPECT_EQ(lock.staleLockTime(), c.staleLockTime);
        EXPECT_EQ(lock.tryLock(0), c.taken);
        EXPECT_EQ(lock.error(), c.taken ? ZLockFile::NoError : ZLockFile::LockFailedError);
        lock.unlock();
        ::unlink(path("lock").c_str());
    }
}

TEST_F(LockFileTest, TimeoutWaitsThenGivesUp)
{
    ZLockFile holder(lockPath());
    ASSERT_TRUE(holder.tryLock(0));
    ZLockFile lock(lockPath());

    EXPECT_FALSE(lock.tryLock(0));

    ZElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(lock.tryLock(150));
    const zint64 waited = timer.elapsed();
    EXPECT_GE(waited, 150);
    EXPECT_EQ(lock.error(), ZLockFile::LockFailedError);
}

TEST_F(LockFileTest, WaiterInAnotherProcessGetsTheLockWhenReleased)
{
    ZLockFile holder(lockPath());
    ASSERT_TRUE(holder.tryLock(0));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        ZLockFile lock(lockPath());
        const bool first = lock.tryLock(0);
        if (::write(ready[1], "x", 1) != 1)
            ::_exit(3);
        const bool later = lock.tryLock(5000);
        ::_exit(!first && later ? 0 : 1);
    }
    ::close(ready[1]);
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    holder.unlock();
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(LockFileTest, UnwritableContentFailsAndLeavesNoFile)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {0, 0};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ZLockFile lock(lockPath());
        const bool locked = lock.tryLock(0);
        struct stat st;
        const bool left = ::lstat(path("lock").c_str(), &st) == 0;
        ::_exit(!locked && lock.error() == ZLockFile::UnknownError && !left ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(exists("lock"));
}

TEST_F(LockFileTest, CreationErrors)
{
    {
        WarningCapture warnings;
        ZLockFile lock(zpath("missing/lock"));
        EXPECT_FALSE(lock.tryLock(-1)); // ends at once, even without a time-out
        EXPECT_EQ(lock.error(), ZLockFile::UnknownError);
        ASSERT_EQ(warnings.seen.size(), 1u);
        EXPECT_NE(warnings.last().find("Got unexpected locking error"), std::string::npos);
    }
    if (::geteuid() != 0) {
        makeDir("ro", 0555);
        ZLockFile lock(zpath("ro/lock"));
        EXPECT_FALSE(lock.lock());
        EXPECT_EQ(lock.error(), ZLockFile::AccessError);
    }
}

TEST_F(LockFileTest, RemoveStaleLockFile)
{
    ZLockFile lock(lockPath());
    ASSERT_TRUE(lock.tryLock(0));
    {
        WarningCapture warnings;
        EXPECT_FALSE(lock.removeStaleLockFile());
        EXPECT_EQ(warnings.last(), "removeStaleLockFile can only be called when not holding the lock");
    }
    ZLockFile other(lockPath());
    EXPECT_TRUE(other.removeStaleLockFile());
    EXPECT_FALSE(exists("lock"));
    EXPECT_FALSE(other.removeStaleLockFile());
}

} // namespace
