#include "corelib/io/zfile.h"
#include "corelib/io/zfile_p.h"
#include "corelib/io/zabstractfileengine.h"
#include "corelib/io/ztemporaryfile.h"

#include "tst_zfile_fixture.h"
#include "../../../shared/messagecapture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string s(const ZString &text)
{
    return text.toStdString();
}

using ZoTest::WarningCapture;

class ZFileTest : public FileTest
{
};

} // namespace

TEST_F(ZFileTest, OpenModes)
{
    struct Case
    {
        const char *what;
        int mode;
        bool existing;
        bool opens;
        const char *contentAfterWrite; // after writing "XY"; null: no write
        zint64 posAfterOpen;
    };
    const Case cases[] = {
        {"read missing", ZIODevice::ReadOnly, false, false, nullptr, 0},
        {"read existing", ZIODevice::ReadOnly, true, true, nullptr, 0},
        {"write-only truncates", ZIODevice::WriteOnly, true, true, "XY", 0},
        {"write-only creates", ZIODevice::WriteOnly, false, true, "XY", 0},
        {"read-write keeps", ZIODevice::ReadOnly | ZIODevice::WriteOnly, true, true, "XYcdef", 0},
        {"append alone writes at end", ZIODevice::Append, true, true, "abcdefXY", 6},
        {"truncate with read-write", ZIODevice::ReadOnly | ZIODevice::WriteOnly | ZIODevice::Truncate, true, true,
         "XY", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(path("f").c_str());
        if (c.existing)
            writeRaw("f", "abcdef");
        ZFile file(zpath("f"));
        ASSERT_EQ(file.open(ZIODevice::OpenMode(c.mode)), c.opens);
        if (!c.opens) {
            EXPECT_EQ(file.error(), ZFileDevice::OpenFailed);
            EXPECT_FALSE(file.isOpen());
            EXPECT_FALSE(existsRaw("f"));
            continue;
        }
        EXPECT_EQ(file.error(), ZFileDevice::NoFileError);
        EXPECT_EQ(file.pos(), c.posAfterOpen);
        if (c.mode & ZIODevice::Append) {
            EXPECT_TRUE(file.isWritable());
        }
        if (c.contentAfterWrite) {
            EXPECT_EQ(file.write("XY", 2), 2);
            file.close();
            EXPECT_EQ(readRaw("f"), c.contentAfterWrite);
        }
    }
}

TEST_F(ZFileTest, MisuseWarnsAndRecordsNoError)
{
    writeRaw("f", "abc");
    ZFile file(zpath("f"));
    ASSERT_TRUE(file.open(ZIODevice::ReadOnly));
    {
        WarningCapture warnings;
        EXPECT_FALSE(file.open(ZIODevice::ReadOnly));
        EXPECT_EQ(warnings.last(), "ZFile::open: File (" + path("f") + ") already open");
    }
    file.close();
    {
        WarningCapture warnings;
        EXPECT_FALSE(file.open(ZIODevice::Truncate));
        EXPECT_EQ(warnings.last(), "ZIODevice::open: File access not specified");
    }
    ZFile unnamed;
    struct Case
    {
        bool (*op)(ZFile &);
        const char *warning;
    };
    const Case cases[] = {
        {[](ZFile &f) { return f.remove(); }, "ZFile::remove: Empty or null file name"},
        {[](ZFile &f) { return f.rename(ZLatin1String("x")); }, "ZFile::rename: Empty or null file name"},
        {[](ZFile &f) { return f.link(ZLatin1String("x")); }, "ZFile::link: Empty or null file name"},
        {[](ZFile &f) { return f.copy(ZLatin1String("x")); }, "ZFile::copy: Empty or null file name"},
    };
    for (const Case &c : cases) {
        WarningCapture warnings;
        EXPECT_FALSE(c.op(unnamed));
        EXPECT_EQ(warnings.last(), c.warning);
        EXPECT_EQ(unnamed.error(), ZFileDevice::NoFileError);
    }
    EXPECT_EQ(unnamed.handle(), -1);
}

TEST_F(ZFileTest, WritesUpToOneBlockAreBuffered)
{
    const std::string block(16384, 'a');
    {
        ZFile file(zpath("f"));
        ASSERT_TRUE(file.open(ZIODevice::WriteOnly));
        EXPECT_EQ(file.write(block.data(), zint64(block.size())), 16384);
        EXPECT_EQ(sizeRaw("f"), 0); // still in the device's buffer
        EXPECT_TRUE(file.flush());
        EXPECT_EQ(sizeRaw("f"), 16384);
    }
    {
        ZFile file(zpath("g"));
        ASSERT_TRUE(file.open(ZIODevice::WriteOnly));
        const std::string big(16385, 'b');
        EXPECT_EQ(file.write(big.data(), zint64(big.size())), 16385);
        EXPECT_EQ(sizeRaw("g"), 16385); // straight to the file
    }
    {
        // A small write followed by one that overflows the buffer keeps the order.
        ZFile file(zpath("h"));
        ASSERT_TRUE(file.open(ZIODevice::WriteOnly));
        EXPECT_EQ(file.write("head", 4), 4);
        EXPECT_EQ(file.write(block.data(), zint64(block.size())), 16384);
        file.close();
        EXPECT_EQ(readRaw("h"), "head" + block);
    }
}

TEST_F(ZFileTest, PutCharInTextModeWritesCrLf)
{
    ZFile file(zpath("f"));
    ASSERT_TRUE(file.open(ZIODevice::WriteOnly | ZIODevice::Text));
    EXPECT_TRUE(file.putChar('a'));
    EXPECT_TRUE(file.putChar('\n'));
    EXPECT_EQ(file.pos(), 3);
    EXPECT_TRUE(file.putChar('b'));
    file.close();
    EXPECT_EQ(readRaw("f"), "a\r\nb");

    ZFile readOnly(zpath("f"));
    ASSERT_TRUE(readOnly.open(ZIODevice::ReadOnly));
    WarningCapture warnings;
    EXPECT_FALSE(readOnly.putChar('x'));
    EXPECT_EQ(warnings.last(), "ZIODevice::putChar: ReadOnly device");
}

TEST_F(ZFileTest, ReadAfterWriteSeesTheWrittenBytes)
{
    writeRaw("f", "0123456789");
    ZFile file(zpath("f"));
    ASSERT_TRUE(file.open(ZIODevice::ReadOnly | ZIODevice::WriteOnly));
    ASSERT_TRUE(file.seek(2));
    EXPECT_EQ(file.write("ab", 2), 2);
    char buf[4] = {};
    EXPECT_EQ(file.read(buf, 3), 3); // flushes first, reads after the written bytes
    EXPECT_EQ(std::string(buf, 3), "456");
    ASSERT_TRUE(file.seek(0));
    EXPECT_EQ(std::string(file.readAll().constData()), "01ab456789");
    EXPECT_TRUE(file.atEnd());
    EXPECT_EQ(file.size(), 10);
}

TEST_F(ZFileTest, SeekOnClosedFileWarns)
{
    ZFile file(zpath("f"));
    WarningCapture warnings;
    EXPECT_FALSE(file.seek(1));
    EXPECT_EQ(warnings.last(), "ZFileDevice::seek: IODevice is not open");
}

TEST_F(ZFileTest, ResizeMovesAPositionBeyondTheNewEnd)
{
    writeRaw("f", "0123456789");
    ZFile file(zpath("f"));
    ASSERT_TRUE(file.open(ZIODevice::ReadOnly | ZIODevice::WriteOnly));
    ASSERT_TRUE(file.seek(8));
    EXPECT_TRUE(file.resize(4));
    EXPECT_EQ(file.pos(), 4);
    EXPECT_EQ(file.size(), 4);
    EXPECT_EQ(file.write("Z", 1), 1);
    file.close();
    EXPECT_EQ(readRaw("f"), "0123Z");
    EXPECT_TRUE(ZFile::resize(zpath("f"), 2));
    EXPECT_EQ(readRaw("f"), "01");
    EXPECT_FALSE(ZFile::resize(zpath("missing/f"), 2));
}

TEST_F(ZFileTest, Permissions)
{
    writeRaw("f", "x", 0640);
    const ZFile::Permissions p = ZFile::permissions(zpath("f"));
    EXPECT_TRUE(p & ZFile::OwnerRead);
    EXPECT_TRUE(p & ZFile::OwnerWrite);
    EXPECT_TRUE(p & ZFile::GroupRead);
    EXPECT_FALSE(p & ZFile::GroupWrite);
    EXPECT_FALSE(p & ZFile::OtherRead);

    ZFile file(zpath("f"));
    EXPECT_TRUE(file.setPermissions(ZFile::OwnerRead | ZFile::OwnerWrite | ZFile::OtherRead));
    EXPECT_EQ(file.error(), ZFileDevice::NoFileError);
    struct stat st;
    ASSERT_EQ(stat(path("f").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
    ZFile missing(zpath("missing"));
    EXPECT_FALSE(missing.setPermissions(ZFile::OwnerRead));
    EXPECT_EQ(missing.error(), ZFileDevice::PermissionsFailed);
}

TEST_F(ZFileTest, RemoveAndExists)
{
    writeRaw("f", "x");
    ZFile file(zpath("f"));
    EXPECT_TRUE(file.exists());
    ASSERT_TRUE(file.open(ZIODevice::ReadOnly));
    EXPECT_TRUE(file.remove()); // closes first
    EXPECT_FALSE(file.isOpen());
    EXPECT_FALSE(existsRaw("f"));
    EXPECT_FALSE(ZFile::exists(zpath("f")));
    EXPECT_FALSE(file.remove());
    EXPECT_EQ(file.error(), ZFileDevice::RemoveFailed);
    EXPECT_FALSE(file.errorString().isEmpty());
}

TEST_F(ZFileTest, RenameRefusals)
{
    writeRaw("a", "A");
    writeRaw("b", "B");
    struct Case
    {
        const char *from;
        const char *to;
        const char *text;
    };
    const Case cases[] = {
        {"a", "a", "Destination file is the same file."},
        {"missing", "c", "Source file does not exist."},
        {"a", "b", "Destination file exists"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.to);
        ZFile file(zpath(c.from));
        EXPECT_FALSE(file.rename(zpath(c.to)));
        EXPECT_EQ(file.error(), ZFileDevice::RenameFailed);
        EXPECT_EQ(s(file.errorString()), c.text);
    }
    EXPECT_EQ(readRaw("a"), "A");
    EXPECT_EQ(readRaw("b"), "B");
    EXPECT_FALSE(existsRaw("c"));
}

TEST_F(ZFileTest, RenameMovesAnOpenFile)
{
    writeRaw("a", "content");
    ZFile file(zpath("a"));
    ASSERT_TRUE(file.open(ZIODevice::ReadOnly | ZIODevice::WriteOnly));
    file.write("C", 1); // buffered; the rename closes and so flushes
    EXPECT_TRUE(file.rename(zpath("b")));
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(s(file.fileName()), path("b"));
    EXPECT_FALSE(existsRaw("a"));
    EXPECT_EQ(readRaw("b"), "Content");
    EXPECT_TRUE(ZFile::rename(zpath("b"), zpath("c")));
    EXPECT_EQ(readRaw("c"), "Content");
}

TEST_F(ZFileTest, OpenOnDescriptorStartsAtItsPosition)
{
    writeRaw("f", "0123456789");
    const int fd = ::open(path("f").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::lseek(fd, 4, SEEK_SET), 4);
    {
        ZFile file;
        ASSERT_TRUE(file.open(fd, ZIODevice::ReadOnly));
        EXPECT_EQ(file.pos(), 4);
        EXPECT_EQ(file.handle(), fd);
        EXPECT_EQ(std::string(file.read(3).constData()), "456");
        EXPECT_TRUE(file.fileName().isEmpty());
    }
    // Without AutoCloseHandle the descriptor stays open.
    EXPECT_NE(fcntl(fd, F_GETFD), -1);
    {
        ZFile file;
        ASSERT_TRUE(file.open(fd, ZIODevice::ReadOnly, ZFileDevice::AutoCloseHandle));
        file.close();
    }
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);

    FILE *stream = fopen(path("f").c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(fseek(stream, 7, SEEK_SET), 0);
    {
        ZFile file;
        ASSERT_TRUE(file.open(stream, ZIODevice::ReadOnly));
        EXPECT_EQ(file.pos(), 7);
        EXPECT_EQ(std::string(file.readAll().constData()), "789");
    }
    fclose(stream);
}

TEST_F(ZFileTest, CopyRefusesAnExistingDestination)
{
    writeRaw("a", "A");
    writeRaw("b", "B");
    ZFile file(zpath("a"));
    EXPECT_FALSE(file.copy(zpath("b")));
    EXPECT_EQ(file.error(), ZFileDevice::CopyFailed);
    EXPECT_EQ(s(file.errorString()), "Destination file exists");
    EXPECT_EQ(readRaw("b"), "B");
}

TEST_F(ZFileTest, CopyKeepsContentAndPermissions)
{
    std::string content;
    for (int i = 0; i < 20000; ++i)
        content += char('a' + i % 26);
    writeRaw("a", content, 0751);
    EXPECT_TRUE(ZFile::copy(zpath("a"), zpath("b")));
    EXPECT_EQ(readRaw("b"), content);
    struct stat st;
    ASSERT_EQ(stat(path("b").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0751u);
    EXPECT_EQ(entries(), (std::vector<std::string>{"a", "b"})); // no temporary left
}

TEST_F(ZFileTest, CopyOfMissingFileLeavesNoDestination)
{
    ZFile file(zpath("missing"));
    EXPECT_FALSE(file.copy(zpath("b")));
    EXPECT_EQ(file.error(), ZFileDevice::CopyFailed);
    EXPECT_EQ(s(file.errorString()), "Cannot open " + path("missing") + " for input");
    EXPECT_TRUE(entries().empty());
}

TEST_F(ZFileTest, NameConversionIgnoresReplacementFunctions)
{
    ZFile::setEncodingFunction([](const ZString &) { return ZByteArray("wrong"); });
    ZFile::setDecodingFunction([](const ZByteArray &) { return ZString(ZLatin1String("wrong")); });
    const ZString name = ZString::fromUtf8("d\xc3\xa9j\xc3\xa0");
    EXPECT_EQ(std::string(ZFile::encodeName(name).constData()), "d\xc3\xa9j\xc3\xa0");
    EXPECT_EQ(ZFile::decodeName("d\xc3\xa9j\xc3\xa0"), name);
}

TEST_F(ZFileTest, MetaObjectChain)
{
    ZTemporaryFile tmp;
    EXPECT_STREQ(tmp.metaObject()->className(), "ZTemporaryFile");
    EXPECT_EQ(tmp.zo_metacast("ZFileDevice"), static_cast<void *>(&tmp));
    EXPECT_EQ(tmp.zo_metacast("ZFile"), static_cast<void *>(&tmp));
    EXPECT_EQ(tmp.zo_metacast("ZIODevice"), static_cast<void *>(&tmp));
    EXPECT_EQ(tmp.zo_metacast("ZBuffer"), nullptr);
    EXPECT_STREQ(ZFile::staticMetaObject.superClass()->className(), "ZFileDevice");
    EXPECT_STREQ(ZFileDevice::staticMetaObject.superClass()->className(), "ZIODevice");
}

namespace {

// An engine with none of the optional extensions.
class PlainEngine : public ZAbstractFileEngine
{
};

class BareDevice : public ZFileDevice
{
public:
    void setEngine(ZAbstractFileEngine *engine) { static_cast<ZFileDevicePrivate *>(d_ptr)->fileEngine = engine; }
};

} // namespace

TEST_F(ZFileTest, BareDeviceWithoutMappingSupport)
{
    BareDevice device;
    EXPECT_TRUE(device.fileName().isEmpty());
    EXPECT_EQ(device.handle(), -1);
    {
        WarningCapture warnings;
        EXPECT_FALSE(device.flush());
        EXPECT_EQ(warnings.last(), "ZFileDevice::flush: No file engine. Is IODevice open?");
    }
    uchar byte = 0;
    EXPECT_FALSE(device.unmap(&byte));
    EXPECT_EQ(device.error(), ZFileDevice::PermissionsFailed);
    EXPECT_EQ(s(device.errorString()), "No file engine available or engine does not support UnMapExtension");

    device.setEngine(new PlainEngine);
    device.unsetError();
    EXPECT_EQ(device.map(0, 1), nullptr);
    EXPECT_EQ(device.error(), ZFileDevice::NoFileError); // no extension: the error is left alone
    EXPECT_FALSE(device.unmap(&byte));
    EXPECT_EQ(device.error(), ZFileDevice::PermissionsFailed);
}

TEST_F(ZFileTest, MapsANativeFile)
{
    writeRaw("f", "0123456789");
    ZFile file(zpath("f"));
    ASSERT_TRUE(file.open(ZIODevice::ReadOnly));
    uchar *p = file.map(2, 5);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(p), 5), "23456");
    EXPECT_TRUE(file.unmap(p));
    EXPECT_FALSE(file.unmap(p)); // no longer mapped
    EXPECT_NE(file.error(), ZFileDevice::NoFileError);
}

namespace {

// A directory on another file system than the test directory, so that rename must copy.
class CrossDeviceDir
{
public:
    explicit CrossDeviceDir(const std::string &other)
    {
        std::string pattern = "/dev/shm/zo_filetest.XXXXXX";
        struct stat a, b;
        if (stat("/dev/shm", &a) != 0 || stat(other.c_str(), &b) != 0 || a.st_dev == b.st_dev)
            return;
        if (mkdtemp(&pattern[0]))
            dir = pattern;
    }
    ~CrossDeviceDir()
    {
        if (!dir.empty())
            nftw(dir.c_str(), [](const char *p, const struct stat *, int, struct FTW *) { return ::remove(p); },
                 16, FTW_DEPTH | FTW_PHYS);
    }
    std::string dir;
};

} // namespace

TEST_F(ZFileTest, RenameAcrossFileSystemsCopies)
{
    CrossDeviceDir other(dir);
    if (other.dir.empty())
        GTEST_SKIP() << "no second file system at /dev/shm";
    const std::string source = other.dir + "/src";
    const std::string content(10000, 'c');
    {
        FILE *f = fopen(source.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(content.data(), 1, content.size(), f);
        fclose(f);
    }

    // In a child that may not write more than 1000 bytes, the copy's final flush fails:
    // the source must survive and no partial target may remain.
    fflush(nullptr);
    const std::string target = path("moved");
    const pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit rl = {1000, 1000};
        setrlimit(RLIMIT_FSIZE, &rl);
        ZFile file(ZString::fromStdString(source));
        const bool renamed = file.rename(ZString::fromStdString(target));
        if (renamed || file.error() != ZFileDevice::RenameFailed)
            fprintf(stderr, "renamed %d error %d: %s\n", int(renamed), int(file.error()), file.errorString().toStdString().c_str());
        _exit(!renamed && file.error() == ZFileDevice::RenameFailed ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    struct stat st;
    ASSERT_EQ(stat(source.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, off_t(content.size()));
    EXPECT_FALSE(existsRaw("moved"));

    ZFile file(ZString::fromStdString(source));
    EXPECT_TRUE(file.rename(ZString::fromStdString(target)));
    EXPECT_EQ(s(file.fileName()), target);
    EXPECT_NE(stat(source.c_str(), &st), 0);
    EXPECT_EQ(readRaw("moved"), content);
}
