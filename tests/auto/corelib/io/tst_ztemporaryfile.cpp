#include "corelib/io/ztemporaryfile.h"
#include "corelib/io/ztemporarydir.h"
#include "corelib/io/zabstractfileengine.h"
#include "corelib/kernel/zcoreapplication.h"

#include "tst_zfile_fixture.h"
#include "../../../shared/messagecapture.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <regex>

namespace {

using ZoTest::WarningCapture;

class ZTemporaryFileTest : public FileTest
{
};

std::string s(const ZString &text)
{
    return text.toStdString();
}

std::string pidDigits()
{
    return std::to_string(ZCoreApplication::applicationPid());
}

} // namespace

TEST_F(ZTemporaryFileTest, TemplatesAndGeneratedNames)
{
    struct Case
    {
        const char *templ;
        const char *pattern; // the created file's name, relative to the test directory
    };
    const Case cases[] = {
        {"plain", "plain\\.[A-Za-z0-9]{6}"},
        {"fiveXXXXX", "fiveXXXXX\\.[A-Za-z0-9]{6}"},
        {"aXXXXXXb.txt", "a[A-Za-z0-9]{6}b\\.txt"},
        {"endXXXXXX", "end[A-Za-z0-9]{6}"},
        {"longXXXXXXXXXXXX", "long[A-Za-z0-9]{12}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.templ);
        ZTemporaryFile file(zpath(c.templ));
        EXPECT_TRUE(file.fileName().isEmpty()); // nothing created yet
        ASSERT_TRUE(file.open());
        const std::string name = s(file.fileName());
        ASSERT_EQ(name.compare(0, dir.size() + 1, dir + "/"), 0) << name;
        const std::string base = name.substr(dir.size() + 1);
        EXPECT_TRUE(std::regex_match(base, std::regex(c.pattern))) << base;
        EXPECT_TRUE(existsRaw(base.c_str()));
        struct stat st;
        ASSERT_EQ(stat(name.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u); // private to the owner
    }
    EXPECT_TRUE(entries().empty()); // all removed on destruction
}

TEST_F(ZTemporaryFileTest, NameEndsWithTheProcessIdDigits)
{
    ZTemporaryFile file(zpath("pXXXXXXXXXXXX"));
    ASSERT_TRUE(file.open());
    const std::string name = s(file.fileName());
    const std::string pid = pidDigits();
    ASSERT_GE(name.size(), pid.size());
    EXPECT_EQ(name.substr(name.size() - pid.size()), pid);
}

TEST_F(ZTemporaryFileTest, NamesDifferBetweenProcesses)
{
    // Children forked from one parent share any pseudo-random state; their names must
    // still differ in the random part, not only in the process id.
    const std::string templ = path("rXXXXXXXXXXXXXX");
    std::string letters[2];
    for (std::string &part : letters) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            ZTemporaryFile file(ZString::fromStdString(templ));
            file.setAutoRemove(false);
            if (!file.open())
                _exit(1);
            const std::string name = file.fileName().toStdString();
            (void)!write(fds[1], name.data(), name.size());
            _exit(0);
        }
        close(fds[1]);
        char buf[4096];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_GT(n, 0);
        const std::string name(buf, size_t(n));
        // 14 placeholder characters, at most 7 of them pid digits: 7 random letters.
        part = name.substr(dir.size() + 2, 7);
    }
    EXPECT_NE(letters[0], letters[1]);
}

TEST_F(ZTemporaryFileTest, CloseKeepsTheFileAndReopenRewinds)
{
    ZTemporaryFile file(zpath("cXXXXXX"));
    ASSERT_TRUE(file.open());
    const ZString name = file.fileName();
    EXPECT_EQ(file.write("hello", 5), 5);
    file.close();
    EXPECT_EQ(file.fileName(), name);
    ASSERT_TRUE(file.open());
    EXPECT_EQ(file.fileName(), name);
    EXPECT_EQ(file.pos(), 0);
    EXPECT_EQ(std::string(file.readAll().constData()), "hello");
}

TEST_F(ZTemporaryFileTest, AutoRemoveAndTemplateChanges)
{
    std::string kept;
    {
        ZTemporaryFile file(zpath("kXXXXXX"));
        EXPECT_TRUE(file.autoRemove());
        ASSERT_TRUE(file.open());
        file.setAutoRemove(false);
        file.setFileTemplate(zpath("otherXXXXXX")); // no rename of the created file
        EXPECT_EQ(s(file.fileTemplate()), path("otherXXXXXX"));
        kept = s(file.fileName());
        EXPECT_EQ(kept.compare(0, dir.size() + 2, dir + "/k"), 0);
    }
    EXPECT_TRUE(existsRaw(kept.substr(dir.size() + 1).c_str()));
}

TEST_F(ZTemporaryFileTest, DefaultTemplateIsInTheTempPath)
{
    ZTemporaryFile file;
    const std::string templ = s(file.fileTemplate());
    EXPECT_EQ(templ.substr(templ.size() - 7), ".XXXXXX");
    ASSERT_TRUE(file.open());
    EXPECT_TRUE(ZFile::exists(file.fileName()));
}

TEST_F(ZTemporaryFileTest, OpenFailsInAMissingDirectory)
{
    ZTemporaryFile file(zpath("missing/fXXXXXX"));
    EXPECT_FALSE(file.open());
    EXPECT_EQ(file.error(), ZFileDevice::OpenFailed);
    EXPECT_FALSE(file.errorString().isEmpty());
    EXPECT_TRUE(file.fileName().isEmpty());
}

TEST_F(ZTemporaryFileTest, CreateNativeFileOfANativeFileIsNull)
{
    writeRaw("n", "x");
    EXPECT_EQ(ZTemporaryFile::createNativeFile(zpath("n")), nullptr);
}

namespace {

// An engine that is not on the local disk, serving names "mem:<size>[:fail]"; with
// "fail" its reads break off half-way.
class MemoryEngine : public ZAbstractFileEngine
{
public:
    MemoryEngine(zint64 size, bool failing) : total(size), failing(failing) {}
    bool open(ZIODevice::OpenMode) override { at = 0; return true; }
    bool close() override { return true; }
    zint64 size() const override { return total; }
    zint64 pos() const override { return at; }
    bool seek(zint64 p) override { at = p; return true; }
    FileFlags fileFlags(FileFlags) const override { return FileFlags(DoesExist | IsFile | UserRead); }
    zint64 read(char *data, zint64 maxlen) override
    {
        if (failing && at >= total / 2)
            return -1;
        const zint64 n = std::min(maxlen, total - at);
        for (zint64 i = 0; i < n; ++i)
            data[i] = char('a' + (at + i) % 26);
        at += n;
        return n;
    }

    zint64 total;
    bool failing;
    zint64 at = 0;
};

class MemoryHandler : public ZAbstractFileEngineHandler
{
public:
    ZAbstractFileEngine *create(const ZString &fileName) const override
    {
        const std::string name = fileName.toStdString();
        if (name.compare(0, 4, "mem:") != 0)
            return nullptr;
        return new MemoryEngine(std::stoll(name.substr(4)), name.find(":fail") != std::string::npos);
    }
};

} // namespace

TEST_F(ZTemporaryFileTest, CreateNativeFileCopiesOrFailsWhole)
{
    MemoryHandler handler;
    ZTemporaryFile *copy = ZTemporaryFile::createNativeFile(ZLatin1String("mem:5000"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->pos(), 0);
    const ZByteArray data = copy->readAll();
    ASSERT_EQ(data.size(), 5000);
    EXPECT_EQ(data.at(0), 'a');
    EXPECT_EQ(data.at(4999), char('a' + 4999 % 26));
    delete copy;

    // A read that breaks off must not pass a partial copy for the file.
    EXPECT_EQ(ZTemporaryFile::createNativeFile(ZLatin1String("mem:5000:fail")), nullptr);
}

// --- ZTemporaryDir -----------------------------------------------------------------

TEST_F(ZTemporaryFileTest, TemporaryDirCreatesAPrivateUniqueDirectory)
{
    std::string created;
    {
        ZTemporaryDir tmp(zpath("dXXXXXX"));
        ASSERT_TRUE(tmp.isValid());
        created = s(tmp.path());
        // The template's own run is the placeholder; no second run is appended.
        EXPECT_TRUE(std::regex_match(created.substr(dir.size() + 1), std::regex("d[A-Za-z0-9]{6}")));
        struct stat st;
        ASSERT_EQ(stat(created.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);

        ZTemporaryDir other(zpath("dXXXXXX"));
        ASSERT_TRUE(other.isValid());
        EXPECT_NE(s(other.path()), created);

        writeRaw((created.substr(dir.size() + 1) + "/inner").c_str(), "x");
    }
    struct stat st;
    EXPECT_NE(stat(created.c_str(), &st), 0); // removed with its content
    EXPECT_TRUE(entries().empty());
}

TEST_F(ZTemporaryFileTest, TemporaryDirTemplatesAndAutoRemove)
{
    {
        ZTemporaryDir tmp(zpath("plain"));
        ASSERT_TRUE(tmp.isValid());
        EXPECT_TRUE(std::regex_match(s(tmp.path()).substr(dir.size() + 1), std::regex("plain[A-Za-z0-9]{6}")));
        tmp.setAutoRemove(false);
        EXPECT_FALSE(tmp.autoRemove());
    }
    EXPECT_EQ(entries().size(), 1u);

    ZTemporaryDir invalid(zpath("missing/dXXXXXX"));
    EXPECT_FALSE(invalid.isValid());
    EXPECT_TRUE(invalid.path().isEmpty());
    EXPECT_FALSE(invalid.remove());

    ZTemporaryDir byDefault;
    ASSERT_TRUE(byDefault.isValid());
    EXPECT_TRUE(byDefault.remove());
    byDefault.setAutoRemove(false); // already gone: a second removal would warn
}
