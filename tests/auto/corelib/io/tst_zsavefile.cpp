#include "corelib/io/zsavefile.h"
#include "corelib/io/zfile.h"

#include "tst_zfile_fixture.h"
#include "../../../shared/messagecapture.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using ZoTest::WarningCapture;

class ZSaveFileTest : public FileTest
{
};

// Runs body in a child whose files may not grow beyond limit bytes (writes past it fail
// with EFBIG instead of killing the child); returns the child's exit code.
template <typename Body>
int inChildWithFileSizeLimit(rlim_t limit, Body body)
{
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit rl = {limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &rl) != 0)
            _exit(3);
        _exit(body());
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

TEST_F(ZSaveFileTest, CommitReplacesTargetAndKeepsItsPermissions)
{
    writeRaw("t", "old content", 0640);
    {
        ZSaveFile file(zpath("t"));
        ASSERT_TRUE(file.open(ZIODevice::WriteOnly));
        EXPECT_EQ(file.write("new", 3), 3);
        EXPECT_EQ(readRaw("t"), "old content"); // untouched until commit
        EXPECT_EQ(entries().size(), 2u);        // the temporary file sits next to it
        EXPECT_TRUE(file.commit());
        EXPECT_FALSE(file.isOpen());
    }
    EXPECT_EQ(readRaw("t"), "new");
    struct stat st;
    ASSERT_EQ(stat(path("t").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(entries(), (std::vector<std::string>{"t"}));
}

TEST_F(ZSaveFileTest, UncommittedSavesLeaveTheTargetAlone)
{
    struct Case
    {
        const char *what;
        bool cancel;
        bool commit;
    };
    const Case cases[] = {
        {"destroyed without commit", false, false},
        {"cancelled, then committed", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeRaw("t", "old");
        {
            ZSaveFile file(zpath("t"));
            ASSERT_TRUE(file.open(ZIODevice::WriteOnly));
            EXPECT_EQ(file.write("new", 3), 3);
            if (c.cancel) {
                file.cancelWriting();
                EXPECT_EQ(file.error(), ZFileDevice::WriteFailed);
                EXPECT_EQ(file.errorString().toStdString(), "Writing canceled by application");
                EXPECT_EQ(file.write("more", 4), -1); // the write error is sticky
            }
            if (c.commit) {
                EXPECT_FALSE(file.commit());
            }
        }
        EXPECT_EQ(readRaw("t"), "old");
        EXPECT_EQ(entries(), (std::vector<std::string>{"t"}));
    }
}

TEST_F(ZSaveFileTest, CommitCreatesAMissingTarget)
{
    ZSaveFile file(zpath("new"));
    ASSERT_TRUE(file.open(ZIODevice::WriteOnly));
    std::string big(100000, 'q');
    EXPECT_EQ(file.write(big.data(), zint64(big.size())), zint64(big.size()));
    EXPECT_TRUE(file.commit());
    EXPECT_EQ(readRaw("new"), big);
}

TEST_F(ZSaveFileTest, OpenRefusals)
{
    ZSaveFile never(zpath("t"));
    {
        WarningCapture warnings;
        EXPECT_FALSE(never.commit()); // never opened: no warning
        EXPECT_TRUE(warnings.seen.empty());
    }
    struct Case
    {
        int mode;
        const char *warning;
    };
    const Case cases[] = {
        {ZIODevice::ReadOnly | ZIODevice::WriteOnly, "ZSaveFile::open: Unsupported open mode 0x3"},
        {ZIODevice::WriteOnly | ZIODevice::Append, "ZSaveFile::open: Unsupported open mode 0x6"},
        {ZIODevice::Text, "ZSaveFile::open: Open mode not specified"},
    };
    for (const Case &c : cases) {
        ZSaveFile file(zpath("t"));
        WarningCapture warnings;
        EXPECT_FALSE(file.open(ZIODevice::OpenMode(c.mode)));
        EXPECT_EQ(warnings.last(), c.warning);
    }
    ZSaveFile file(zpath("t"));
    ASSERT_TRUE(file.open(ZIODevice::WriteOnly));
    WarningCapture warnings;
    EXPECT_FALSE(file.open(ZIODevice::WriteOnly));
    EXPECT_EQ(warnings.last(), "ZSaveFile::open: File (" + path("t") + ") already open");
    EXPECT_TRUE(entries().size() == 1u);
}

TEST_F(ZSaveFileTest, ReadOnlyTargetIsRefusedBeforeATemporaryFileIsMade)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    writeRaw("t", "old", 0444);
    ZSaveFile file(zpath("t"));
    EXPECT_FALSE(file.open(ZIODevice::WriteOnly));
    EXPECT_EQ(file.error(), ZFileDevice::WriteFailed);
    EXPECT_EQ(file.errorString().toStdString(), "Existing file " + path("t") + " is not writable");
    EXPECT_EQ(entries(), (std::vector<std::string>{"t"}));
}

TEST_F(ZSaveFileTest, FailedWriteLeavesTargetIntact)
{
    writeRaw("t", "precious");
    const std::string target = path("t");
    // Small writes stay in the device buffer, so only the flush inside commit fails.
    const int small = inChildWithFileSizeLimit(1000, [&] {
        ZSaveFile file(ZString::fromStdString(target));
        if (!file.open(ZIODevice::WriteOnly))
            return 10;
        std::string chunk(1500, 'x');
        if (file.write(chunk.data(), zint64(chunk.size())) != zint64(chunk.size()))
            return 11; // buffered: must still succeed
        if (file.commit())
            return 12;
        return file.error() == ZFileDevice::NoFileError ? 13 : 0;
    });
    EXPECT_EQ(small, 0);
    // A large write fails at once; commit must not publish the partial file.
    const int large = inChildWithFileSizeLimit(1000, [&] {
        ZSaveFile file(ZString::fromStdString(target));
        if (!file.open(ZIODevice::WriteOnly))
            return 10;
        std::string chunk(100000, 'y');
        (void)file.write(chunk.data(), zint64(chunk.size()));
        return file.commit() ? 12 : 0;
    });
    EXPECT_EQ(large, 0);
    EXPECT_EQ(readRaw("t"), "precious");
    EXPECT_EQ(entries(), (std::vector<std::string>{"t"}));
}
