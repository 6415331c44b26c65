#include "corelib/io/zfsfileengine_p.h"

#include "corelib/io/zfileinfo.h"
#include "corelib/time/zdatetime.h"

#include <gtest/gtest.h>

#include "shared/messagecapture.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string s(const ZString &text)
{
    return text.toStdString();
}

// A fresh directory under /tmp, removed with everything in it afterwards.
class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zfseXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override
    {
        const std::string command = "rm -rf '" + root + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    std::string path(const std::string &name) const { return root + "/" + name; }
    ZString zpath(const std::string &name) const { return ZString::fromLocal8Bit(path(name).c_str()); }
    void writeFile(const std::string &name, const std::string &content)
    {
        FILE *f = std::fopen(path(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }
    std::string readFile(const std::string &name)
    {
        FILE *f = std::fopen(path(name).c_str(), "rb");
        if (!f)
            return "<missing>";
        std::string result;
        char buffer[256];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            result.append(buffer, n);
        std::fclose(f);
        return result;
    }

    std::string root;
};

using OM = ZIODevice::OpenMode;
using FF = ZAbstractFileEngine::FileFlags;

} // namespace

TEST_F(EngineTest, OpenModes)
{
    struct Case
    {
        const char *label;
        bool existing;
        OM mode;
        bool opens;
        const char *afterWrite; // file content after writing "XY" at the position open left
    };
    const Case cases[] = {
        {"read missing", false, OM(ZIODevice::ReadOnly), false, "<missing>"},
        {"write creates", false, OM(ZIODevice::WriteOnly), true, "XY"},
        {"write truncates", true, OM(ZIODevice::WriteOnly), true, "XY"},
        {"read-write keeps", true, OM(ZIODevice::ReadWrite), true, "XYcdef"},
        {"read-write creates", false, OM(ZIODevice::ReadWrite), true, "XY"},
        {"read-write truncate", true, OM(ZIODevice::ReadWrite | ZIODevice::Truncate), true, "XY"},
        {"append", true, OM(ZIODevice::Append), true, "abcdefXY"},
        {"append read", true, OM(ZIODevice::ReadOnly | ZIODevice::Append), true, "abcdefXY"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ::unlink(path("f").c_str());
        if (c.existing)
            writeFile("f", "abcdef");
        ZFSFileEngine engine(zpath("f"));
        ASSERT_EQ(engine.open(c.mode), c.opens);
        if (!c.opens) {
            EXPECT_EQ(engine.error(), ZFileDevice::OpenFailed);
            EXPECT_FALSE(engine.errorString().isEmpty());
            EXPECT_EQ(readFile("f"), c.afterWrite);
            continue;
        }
        if (c.mode & ZIODevice::Append) {
            EXPECT_EQ(engine.pos(), 6);
        }
        EXPECT_EQ(engine.write("XY", 2), 2);
        EXPECT_TRUE(engine.close());
        EXPECT_EQ(readFile("f"), c.afterWrite);
    }
}

TEST_F(EngineTest, OpenErrors)
{
    {
        ZoTest::WarningCapture warnings;
        ZFSFileEngine engine;
        EXPECT_FALSE(engine.open(OM(ZIODevice::ReadOnly)));
        EXPECT_EQ(warnings.last(), "ZFSFileEngine::open: No file name specified");
        EXPECT_EQ(engine.error(), ZFileDevice::OpenFailed);
        EXPECT_EQ(s(engine.errorString()), "No file name specified");
    }
    // A directory is not a file, even though it can be opened for reading.
    ZFSFileEngine dir(ZString::fromLocal8Bit(root.c_str()));
    EXPECT_FALSE(dir.open(OM(ZIODevice::ReadOnly)));
    EXPECT_EQ(dir.error(), ZFileDevice::OpenFailed);
    EXPECT_EQ(dir.handle(), -1);

    ZFSFileEngine inMissingDir(zpath("no/such/f"));
    EXPECT_FALSE(inMissingDir.open(OM(ZIODevice::WriteOnly)));
    EXPECT_EQ(inMissingDir.error(), ZFileDevice::OpenFailed);

    // Truncation happens only when the open itself succeeds: a failing open keeps the data.
    writeFile("ro", "keep");
    ASSERT_EQ(::chmod(path("ro").c_str(), 0444), 0);
    if (::geteuid() != 0) {
        ZFSFileEngine readOnly(zpath("ro"));
        EXPECT_FALSE(readOnly.open(OM(ZIODevice::WriteOnly)));
        EXPECT_EQ(readFile("ro"), "keep");
    }
    // Closing what is not open fails.
    ZFSFileEngine closed(zpath("ro"));
    EXPECT_FALSE(closed.close());
}

TEST_F(EngineTest, ReadWriteSeekAndSize)
{
    ZFSFileEngine engine(zpath("f"));
    ASSERT_TRUE(engine.open(OM(ZIODevice::ReadWrite)));
    EXPECT_EQ(engine.write("hello world", 11), 11);
    EXPECT_EQ(engine.size(), 11);
    EXPECT_EQ(engine.pos(), 11);
    ASSERT_TRUE(engine.seek(6));
    char buffer[16] = {};
    EXPECT_EQ(engine.read(buffer, 0), 0);
    EXPECT_EQ(engine.read(buffer, sizeof buffer), 5);
    EXPECT_EQ(std::string(buffer, 5), "world");
    EXPECT_EQ(engine.read(buffer, sizeof buffer), 0); // at the end

    // Shrinking keeps a position inside the file and moves one beyond it to the end.
    ASSERT_TRUE(engine.seek(2));
    ASSERT_TRUE(engine.setSize(8));
    EXPECT_EQ(engine.pos(), 2);
    EXPECT_EQ(engine.size(), 8);
    ASSERT_TRUE(engine.seek(8));
    ASSERT_TRUE(engine.setSize(4));
    EXPECT_EQ(engine.pos(), 4);
    EXPECT_EQ(engine.size(), 4);
    EXPECT_FALSE(engine.setSize(-1));
    EXPECT_FALSE(engine.isSequential());
    EXPECT_TRUE(engine.flush());
    EXPECT_TRUE(engine.syncToDisk());
    EXPECT_TRUE(engine.close());
    EXPECT_EQ(readFile("f"), "hell");

    // A closed engine resizes by name and reads the size from the disk.
    ZFSFileEngine closed(zpath("f"));
    ASSERT_TRUE(closed.setSize(2));
    EXPECT_EQ(closed.size(), 2);
    writeFile("f", "longer now");
    EXPECT_EQ(closed.size(), 10); // size always reads again
    ZFSFileEngine missing(zpath("missing"));
    EXPECT_FALSE(missing.setSize(0));
    EXPECT_EQ(missing.error(), ZFileDevice::ResizeFailed);
    EXPECT_EQ(missing.size(), 0);
}

TEST_F(EngineTest, ReadLine)
{
    writeFile("lines", "one\ntwo\nlast");
    // Opened by name (default line reader) and on a stream (its own reader).
    for (int viaStream = 0; viaStream < 2; ++viaStream) {
        SCOPED_TRACE(viaStream ? "stream" : "by name");
        ZFSFileEngine engine(viaStream ? ZString() : zpath("lines"));
        FILE *f = nullptr;
        if (viaStream) {
            f = std::fopen(path("lines").c_str(), "rb");
            ASSERT_NE(f, nullptr);
            ASSERT_TRUE(engine.open(OM(ZIODevice::ReadOnly), f, ZFileDevice::AutoCloseHandle));
        } else {
            ASSERT_TRUE(engine.open(OM(ZIODevice::ReadOnly)));
        }
        // A guard byte after the buffer shows nothing is written past the maximum.
        char buffer[5];
        buffer[3] = '#';
        buffer[4] = '!';
        EXPECT_EQ(engine.readLine(buffer, 4), 4);
        EXPECT_EQ(std::string(buffer, 4), "one\n");
        EXPECT_EQ(buffer[4], '!');
        EXPECT_EQ(engine.readLine(buffer, 2), 2); // the maximum cuts the line
        EXPECT_EQ(std::string(buffer, 2), "tw");
        EXPECT_EQ(buffer[4], '!');
        EXPECT_EQ(engine.readLine(buffer, 4), 2);
        EXPECT_EQ(std::string(buffer, 2), "o\n");
        EXPECT_EQ(engine.readLine(buffer, 4), 4); // the last line has no newline
        EXPECT_EQ(std::string(buffer, 4), "last");
        EXPECT_EQ(engine.readLine(buffer, 4), -1);
        EXPECT_TRUE(engine.close());
    }
}

TEST_F(EngineTest, StreamAndDescriptorModes)
{
    writeFile("f", "data");
    // Without AutoCloseHandle the descriptor stays open after close.
    const int fd = ::open(path("f").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    {
        ZFSFileEngine engine;
        ASSERT_TRUE(engine.open(OM(ZIODevice::ReadWrite), fd));
        EXPECT_EQ(engine.handle(), fd);
        EXPECT_EQ(engine.size(), 4);
        EXPECT_TRUE(engine.fileFlags(FF(ZAbstractFileEngine::DoesExist)) & ZAbstractFileEngine::DoesExist);
        // A negative position fails without an error.
        EXPECT_FALSE(engine.seek(-1));
        EXPECT_EQ(engine.error(), ZFileDevice::UnspecifiedFailure);
        EXPECT_TRUE(engine.seek(4));
        EXPECT_EQ(engine.write("++", 2), 2);
        EXPECT_EQ(engine.write("", 0), 0);
        EXPECT_EQ(engine.size(), 6);
        EXPECT_TRUE(engine.close());
    }
    EXPECT_NE(::fcntl(fd, F_GETFD), -1);
    EXPECT_EQ(readFile("f"), "data++");

    // With it, close closes the descriptor.
    {
        ZFSFileEngine engine;
        ASSERT_TRUE(engine.open(OM(ZIODevice::ReadOnly), fd, ZFileDevice::AutoCloseHandle));
        EXPECT_TRUE(engine.close());
    }
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);

    // Append on a stream starts at the end; a stream switched from writing to reading
    // is flushed first.
    FILE *f = std::fopen(path("f").c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    ZFSFileEngine stream;
    ASSERT_TRUE(stream.open(OM(ZIODevice::ReadWrite | ZIODevice::Append), f, ZFileDevice::AutoCloseHandle));
    EXPECT_EQ(stream.pos(), 6);
    EXPECT_EQ(stream.write("!", 1), 1);
    EXPECT_TRUE(stream.seek(0));
    char buffer[16];
    EXPECT_EQ(stream.read(buffer, sizeof buffer), 7);
    EXPECT_EQ(std::string(buffer, 7), "data++!");
    EXPECT_TRUE(stream.supportsExtension(ZAbstractFileEngine::LineReadExtension));
    EXPECT_TRUE(stream.close());

    // A pipe is sequential.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    ZFSFileEngine pipeEngine;
    ASSERT_TRUE(pipeEngine.open(OM(ZIODevice::ReadOnly), pipeFds[0], ZFileDevice::AutoCloseHandle));
    EXPECT_TRUE(pipeEngine.isSequential());
    ASSERT_EQ(::write(pipeFds[1], "abc", 3), 3);
    ::close(pipeFds[1]);
    EXPECT_EQ(pipeEngine.read(buffer, sizeof buffer), 3);
    EXPECT_EQ(pipeEngine.read(buffer, sizeof buffer), 0);
    EXPECT_TRUE(pipeEngine.close());
}

TEST_F(EngineTest, FileFlags)
{
    writeFile("f", "x");
    writeFile(".hidden", "");
    ASSERT_EQ(::chmod(path("f").c_str(), 0640), 0);
    ASSERT_EQ(::mkdir(path("d").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("f", path("l").c_str()), 0);

    using E = ZAbstractFileEngine;
    struct Case
    {
        const char *name;
        uint expected; // type and state bits
    };
    const uint state = E::OnLocalDisk | E::DoesExist;
    const Case cases[] = {
        {"f", E::IsFile | state},
        {"d", E::IsDirectory | state},
        {"l", E::IsLink | E::IsFile | state},
        {".hidden", E::IsFile | E::IsHidden | state},
        {"missing", E::IsFile | E::OnLocalDisk},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZFSFileEngine engine(zpath(c.name));
        EXPECT_EQ(uint(engine.fileFlags(FF(E::TypeBits | E::StateBits))), c.expected);
    }
    ZFSFileEngine root(ZString("/"));
    EXPECT_EQ(uint(root.fileFlags(FF(E::StateBits | E::TypeBits))),
              uint(E::IsDirectory | E::IsRoot | E::DoesExist | E::OnLocalDisk));

    // Asked only for IsFile, a missing file answers IsFile.
    ZFSFileEngine missing(zpath("missing"));
    EXPECT_EQ(uint(missing.fileFlags(FF(E::IsFile))), uint(E::IsFile));

    // Permission bits come whole once any is asked for.
    ZFSFileEngine file(zpath("f"));
    const uint perms = uint(file.fileFlags(FF(E::OwnerRead)));
    EXPECT_EQ(perms & 0x7077u, uint(E::OwnerRead | E::OwnerWrite | E::GroupRead));

    // Cached until refreshed.
    ZFSFileEngine later(zpath("new"));
    EXPECT_FALSE(later.fileFlags(FF(E::DoesExist)) & E::DoesExist);
    writeFile("new", "");
    EXPECT_FALSE(later.fileFlags(FF(E::DoesExist)) & E::DoesExist);
    EXPECT_TRUE(later.fileFlags(FF(E::DoesExist | E::RefreshFlags)) & E::DoesExist);
}

TEST_F(EngineTest, FileNames)
{
    using E = ZAbstractFileEngine;
    ASSERT_EQ(::mkdir(path("d").c_str(), 0755), 0);
    writeFile("d/f.txt", "");
    ASSERT_EQ(::symlink("d", path("alias").c_str()), 0);
    char resolved[PATH_MAX];
    ASSERT_NE(::realpath(root.c_str(), resolved), nullptr);
    const std::string real = resolved;

    ZFSFileEngine engine(zpath("alias/./f.txt"));
    EXPECT_EQ(s(engine.fileName(E::PlainName)), root + "/alias/./f.txt");
    EXPECT_EQ(s(engine.fileName(E::NameOnly)), "f.txt");
    EXPECT_EQ(s(engine.fileName(E::DirectoryPart)), root + "/alias/.");
    EXPECT_EQ(s(engine.fileName(E::AbsoluteForm)), root + "/alias/f.txt");
    EXPECT_EQ(s(engine.fileName(E::AbsoluteDirectory)), root + "/alias");
    EXPECT_EQ(s(engine.fileName(E::CanonicalForm)), real + "/d/f.txt");
    EXPECT_EQ(s(engine.fileName(E::CanonicalDirectory)), real + "/d");
    EXPECT_TRUE(engine.fileName(E::BundleNameForm).isNull());

    ZFSFileEngine link(zpath("alias"));
    EXPECT_EQ(s(link.fileName(E::LinkTargetName)), root + "/d");
    ZFSFileEngine missing(zpath("nothing"));
    EXPECT_TRUE(missing.fileName(E::CanonicalForm).isNull());
    EXPECT_TRUE(missing.fileName(E::LinkTargetName).isEmpty());

    // Relative names count from the current directory.
    const ZString cwd = ZFSFileEngine::currentPath();
    ZFSFileEngine relative(ZString("a/../b"));
    EXPECT_TRUE(relative.isRelativePath());
    EXPECT_EQ(relative.fileName(E::AbsoluteForm), ZDir::cleanPath(cwd + ZString("/b")));
    ZFSFileEngine top(ZString("/x"));
    EXPECT_EQ(s(top.fileName(E::AbsoluteDirectory)), "/");
    EXPECT_FALSE(top.isRelativePath());
}

TEST_F(EngineTest, OwnerAndTimes)
{
    writeFile("f", "");
    ZFSFileEngine engine(zpath("f"));
    EXPECT_EQ(engine.ownerId(ZAbstractFileEngine::UserOwner), uint(::getuid()));
    EXPECT_EQ(engine.ownerId(ZAbstractFileEngine::GroupOwner), uint(::getgid()));
    EXPECT_FALSE(engine.owner(ZAbstractFileEngine::UserOwner).isEmpty());

    struct stat st;
    ASSERT_EQ(::stat(path("f").c_str(), &st), 0);
    const ZDateTime modified = engine.fileTime(ZAbstractFileEngine::ModifiedTime);
    EXPECT_EQ(modified.toMSecsSinceEpoch(), zint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);

    ZFSFileEngine missing(zpath("missing"));
    EXPECT_EQ(missing.ownerId(ZAbstractFileEngine::UserOwner), uint(-2));
    EXPECT_TRUE(missing.owner(ZAbstractFileEngine::UserOwner).isNull());
    EXPECT_FALSE(missing.fileTime(ZAbstractFileEngine::ModifiedTime).isValid());
}

TEST_F(EngineTest, EntryOperations)
{
    writeFile("a", "alpha");
    writeFile("b", "beta");
    ZFSFileEngine a(zpath("a"));
    EXPECT_FALSE(a.rename(zpath("b")));
    EXPECT_EQ(a.error(), ZFileDevice::RenameFailed);
    EXPECT_FALSE(a.copy(zpath("b")));
    EXPECT_EQ(a.error(), ZFileDevice::CopyFailed);
    EXPECT_TRUE(a.copy(zpath("c")));
    EXPECT_EQ(readFile("c"), "alpha");
    EXPECT_TRUE(a.renameOverwrite(zpath("b")));
    EXPECT_EQ(readFile("b"), "alpha");
    EXPECT_FALSE(a.remove());
    EXPECT_EQ(a.error(), ZFileDevice::RemoveFailed);

    ZFSFileEngine b(zpath("b"));
    EXPECT_TRUE(b.link(zpath("lnk")));
    EXPECT_EQ(readFile("lnk"), "alpha");
    EXPECT_FALSE(b.link(zpath("lnk")));
    EXPECT_EQ(b.error(), ZFileDevice::RenameFailed);
    EXPECT_TRUE(b.setPermissions(0x4000 | 0x2000));
    struct stat st;
    ASSERT_EQ(::stat(path("b").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, mode_t(0600));
    ZFSFileEngine none(zpath("none"));
    EXPECT_FALSE(none.setPermissions(0x4000));
    EXPECT_EQ(none.error(), ZFileDevice::PermissionsFailed);

    EXPECT_TRUE(b.mkdir(zpath("x/y"), true));
    EXPECT_TRUE(b.rmdir(zpath("x/y"), false));
    EXPECT_TRUE(b.remove());
    EXPECT_EQ(readFile("b"), "<missing>");
}

TEST_F(EngineTest, Mapping)
{
    writeFile("m", "0123456789");
    ZFSFileEngine engine(zpath("m"));
    EXPECT_TRUE(engine.supportsExtension(ZAbstractFileEngine::MappingExtension));
    EXPECT_EQ(engine.map(0, 4, ZFileDevice::NoOptions), nullptr); // not open
    ASSERT_TRUE(engine.open(OM(ZIODevice::ReadWrite)));
    EXPECT_EQ(engine.map(4, 7, ZFileDevice::NoOptions), nullptr); // beyond the end
    EXPECT_EQ(engine.map(-1, 2, ZFileDevice::NoOptions), nullptr);
    uchar *p = engine.map(3, 4, ZFileDevice::NoOptions); // an offset inside a page
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(p), 4), "3456");
    p[0] = 'X';
    EXPECT_TRUE(engine.unmap(p));
    EXPECT_FALSE(engine.unmap(p)); // already gone
    uchar *q = engine.map(0, 10, ZFileDevice::NoOptions);
    ASSERT_NE(q, nullptr); // left mapped: the engine unmaps it when destroyed
    EXPECT_TRUE(engine.close());
    EXPECT_EQ(readFile("m"), "012X456789");
}

TEST_F(EngineTest, EntryIterator)
{
    ASSERT_EQ(::mkdir(path("d").c_str(), 0755), 0);
    writeFile("d/one", "1");
    writeFile("d/two", "22");
    ZFSFileEngine engine(zpath("d"));
    std::unique_ptr<ZAbstractFileEngine::Iterator> it(engine.beginEntryList(ZDir::AllEntries, ZStringList()));
    ASSERT_TRUE(it);
    EXPECT_EQ(engine.endEntryList(), nullptr);
    EXPECT_EQ(it->filters(), ZDir::Filters(ZDir::AllEntries));

    const ZStringList names = engine.entryList(ZDir::Files, ZStringList());
    std::set<std::string> got;
    for (const ZString &n : names)
        got.insert(s(n));
    EXPECT_EQ(got, (std::set<std::string>{"one", "two"}));

    ZFSFileEngine missing(zpath("missing"));
    EXPECT_TRUE(missing.entryList(ZDir::AllEntries, ZStringList()).isEmpty());
}

// Opened by name, the kind of file the open found decides.
TEST_F(EngineTest, OpenedByNameKnowsWhetherItIsSequential)
{
    writeFile("regular", "abc");
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    struct Case
    {
        const char *name;
        ZString file;
        OM mode;
        bool sequential;
    };
    const Case cases[] = {
        {"regular file", zpath("regular"), OM(ZIODevice::ReadOnly), false},
        {"fifo", zpath("fifo"), OM(ZIODevice::ReadWrite), true},
        {"character device", ZString::fromLatin1("/dev/null"), OM(ZIODevice::ReadOnly), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZFSFileEngine engine(c.file);
        ASSERT_TRUE(engine.open(c.mode));
        EXPECT_EQ(engine.isSequential(), c.sequential);
        EXPECT_TRUE(engine.close());
    }
}
