#include "corelib/kernel/zsharedmemory.h"
#include "corelib/kernel/zsystemsemaphore.h"
#include "corelib/kernel/zsystemsemaphore_p.h"

#include "corelib/text/zbytearray.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <poll.h>
#include <semaphore.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A key no other run shares; the semaphore names of Open objects persist, so the test
// removes them itself.
ZString uniqueKey(const char *what)
{
    static int counter = 0;
    return ZString::fromLatin1(what) + ZString::number(int(getpid())) + ZLatin1Char('_')
        + ZString::number(++counter);
}

void removeSemaphore(const ZString &key)
{
    const ZByteArray name = ZByteArray("/").append(zt_makePlatformSafeKey(key, "zipc_systemsem_").toUtf8());
    sem_unlink(name.constData());
}

// True when fd becomes readable within ms milliseconds.
bool readableWithin(int fd, int ms)
{
    pollfd p = { fd, POLLIN, 0 };
    return poll(&p, 1, ms) == 1;
}

int waitChild(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(ZSystemSemaphore, NativeNames)
{
    const ZString name = zt_makePlatformSafeKey(ZString::fromLatin1("My key 1"), "zipc_sharedmemory_");
    // The digits are the SHA-1 of "My key 1" (Python's hashlib).
    EXPECT_EQ(name.toStdString(), "zipc_sharedmemory_Mykeyf062bd22f270d8c9ea948fdb6edf93077d23e7d5");
    EXPECT_TRUE(zt_makePlatformSafeKey(ZString(), "zipc_systemsem_").isNull());
    EXPECT_NE(zt_makePlatformSafeKey(ZString::fromLatin1("a b"), "p_"),
              zt_makePlatformSafeKey(ZString::fromLatin1("ab"), "p_"))
        << "keys that differ only in dropped characters must not collide";
}

TEST(ZSystemSemaphore, ReleaseCounts)
{
    const ZString key = uniqueKey("sem");
    ZSystemSemaphore sem(key, 0, ZSystemSemaphore::Create);
    EXPECT_EQ(sem.error(), ZSystemSemaphore::NoError);
    EXPECT_EQ(sem.key(), key);
    EXPECT_TRUE(sem.release(0));
    {
        ZoTest::WarningCapture warnings;
        EXPECT_FALSE(sem.release(-1));
        EXPECT_EQ(warnings.last(), "ZSystemSemaphore::release: n is negative.");
    }
    EXPECT_TRUE(sem.release(2));
    EXPECT_TRUE(sem.acquire());
    EXPECT_TRUE(sem.acquire());

    ZSystemSemaphore none{ ZString() };
    EXPECT_FALSE(none.acquire()) << "no key, no semaphore";
}

TEST(ZSystemSemaphore, SecondAcquireWaitsForReleaseInAnotherProcess)
{
    const ZString key = uniqueKey("sem2p");
    ZSystemSemaphore sem(key, 1, ZSystemSemaphore::Create);
    ASSERT_TRUE(sem.acquire());

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
        ZSystemSemaphore other(key, 1, ZSystemSemaphore::Open);
        const bool ok = other.acquire();
        const char c = ok ? 'y' : 'n';
        (void)!write(fds[1], &c, 1);
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    EXPECT_FALSE(readableWithin(fds[0], 200)) << "the child passed a taken semaphore";
    ASSERT_TRUE(sem.release());
    ASSERT_TRUE(readableWithin(fds[0], 10000));
    char c = 0;
    EXPECT_EQ(read(fds[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    close(fds[0]);
    EXPECT_EQ(waitChild(pid), 0);
}

TEST(ZSharedMemory, KeysAndLocking)
{
    const ZString key = uniqueKey("keys");
    ZSharedMemory memory(key);
    EXPECT_EQ(memory.key(), key);
    EXPECT_TRUE(memory.nativeKey().startsWith(ZString::fromLatin1("zipc_sharedmemory_keys")));
    memory.setNativeKey(ZString::fromLatin1("plain_name"));
    EXPECT_TRUE(memory.key().isNull());
    EXPECT_EQ(memory.nativeKey().toStdString(), "plain_name");
    memory.setKey(key);

    EXPECT_FALSE(memory.unlock());
    EXPECT_EQ(memory.error(), ZSharedMemory::NoError);

    ZoTest::WarningCapture warnings;
    EXPECT_FALSE(memory.create(0));
    EXPECT_EQ(memory.error(), ZSharedMemory::InvalidSize);
    EXPECT_EQ(memory.errorString().toStdString(), "ZSharedMemory::create: create size is less then 0");

    ASSERT_TRUE(memory.lock());
    EXPECT_TRUE(memory.lock());
    EXPECT_EQ(warnings.last(), "ZSharedMemory::lock: already locked");
    EXPECT_TRUE(memory.unlock());
    EXPECT_FALSE(memory.unlock());
    // One unlock after two locks released the semaphore: it can be taken again.
    EXPECT_TRUE(memory.lock());
    EXPECT_TRUE(memory.unlock());

    ZSharedMemory nothing;
    EXPECT_FALSE(nothing.attach());
    EXPECT_EQ(nothing.error(), ZSharedMemory::KeyError);
    removeSemaphore(key);
}

TEST(ZSharedMemory, SegmentSharedWithAChild)
{
    const ZString key = uniqueKey("segment");
    ZSharedMemory owner(key);
    ASSERT_TRUE(owner.create(4096)) << owner.errorString().toStdString();
    EXPECT_TRUE(owner.isAttached());
    EXPECT_GE(owner.size(), 4096);
    strcpy(static_cast<char *>(owner.data()), "from parent");

    ZSharedMemory again(key);
    EXPECT_FALSE(again.create(16));
    EXPECT_EQ(again.error(), ZSharedMemory::AlreadyExists);

    const pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
        ZSharedMemory child(key);
        if (!child.attach())
            _exit(2);
        if (strcmp(static_cast<const char *>(child.constData()), "from parent") != 0)
            _exit(3);
        child.lock();
        strcpy(static_cast<char *>(child.data()), "from child");
        child.unlock();
        _exit(child.detach() ? 0 : 4);
    }
    EXPECT_EQ(waitChild(pid), 0);
    EXPECT_STREQ(static_cast<const char *>(owner.constData()), "from child");

    ZSharedMemory reader(key);
    ASSERT_TRUE(reader.attach(ZSharedMemory::ReadOnly));
    EXPECT_STREQ(static_cast<const char *>(reader.constData()), "from child");
    EXPECT_TRUE(reader.detach());
    EXPECT_FALSE(reader.detach());

    // The creator's detach removes the name: nobody can attach afterwards.
    EXPECT_TRUE(owner.detach());
    ZSharedMemory late(key);
    EXPECT_FALSE(late.attach());
    EXPECT_EQ(late.error(), ZSharedMemory::NotFound);
    removeSemaphore(key);
}
