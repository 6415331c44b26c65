#include "corelib/io/zfileinfo.h"
#include "corelib/io/zdir.h"
#include "corelib/time/zdatetime.h"

#include "tst_zfile_fixture.h"
#include "../../../shared/messagecapture.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

using ZoTest::WarningCapture;

class ZFileInfoTest : public FileTest
{
};

std::string s(const ZString &text)
{
    return text.toStdString();
}

} // namespace

TEST_F(ZFileInfoTest, DefaultConstructedInfo)
{
    const ZFileInfo info;
    EXPECT_FALSE(info.exists());
    EXPECT_TRUE(info.isRoot());
    EXPECT_TRUE(info.isRelative());
    EXPECT_FALSE(info.isAbsolute());
    EXPECT_TRUE(info.absoluteFilePath().isEmpty());
    EXPECT_TRUE(info.absolutePath().isEmpty());
    EXPECT_TRUE(info.filePath().isEmpty());
    EXPECT_EQ(info.size(), 0);
    EXPECT_EQ(info.ownerId(), 0u);
    EXPECT_EQ(info.permissions(), ZFile::Permissions());
    EXPECT_FALSE(info.lastModified().isValid());
    EXPECT_FALSE(info == ZFileInfo()); // default infos never compare equal
}

TEST_F(ZFileInfoTest, NameParts)
{
    struct Case
    {
        const char *path, *fileName, *baseName, *completeBaseName, *suffix, *completeSuffix, *dirPath;
    };
    const Case cases[] = {
        {"dir/archive.tar.gz", "archive.tar.gz", "archive", "archive.tar", "gz", "tar.gz", "dir"},
        {"/a.b.c/file", "file", "file", "file", "", "", "/a.b.c"},
        {"x/.hidden", ".hidden", "", "", "hidden", "hidden", "x"},
        {"bare", "bare", "bare", "bare", "", "", "."},
        {"/top", "top", "top", "top", "", "", "/"},
        {"a/b/", "", "", "", "", "", "a/b"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const ZFileInfo info(ZString::fromUtf8(c.path));
        EXPECT_EQ(s(info.filePath()), c.path);
        EXPECT_EQ(s(info.fileName()), c.fileName);
        EXPECT_EQ(s(info.baseName()), c.baseName);
        EXPECT_EQ(s(info.completeBaseName()), c.completeBaseName);
        EXPECT_EQ(s(info.suffix()), c.suffix);
        EXPECT_EQ(s(info.completeSuffix()), c.completeSuffix);
        EXPECT_EQ(s(info.path()), c.dirPath);
    }
}

TEST_F(ZFileInfoTest, KindsAndMetadata)
{
    writeRaw("file.txt", "12345", 0640);
    ASSERT_EQ(mkdir(path("sub").c_str(), 0755), 0);
    ASSERT_EQ(symlink("file.txt", path("link").c_str()), 0);

    const ZFileInfo file(zpath("file.txt"));
    EXPECT_TRUE(file.exists());
    EXPECT_TRUE(file.isFile());
    EXPECT_FALSE(file.isDir());
    EXPECT_FALSE(file.isSymLink());
    EXPECT_FALSE(file.isBundle());
    EXPECT_TRUE(file.isNativePath());
    EXPECT_TRUE(file.isAbsolute());
    EXPECT_EQ(file.size(), 5);
    EXPECT_TRUE(file.isReadable());
    EXPECT_FALSE(file.isExecutable());
    EXPECT_TRUE(file.permission(ZFile::OwnerRead | ZFile::GroupRead));
    EXPECT_FALSE(file.permission(ZFile::OwnerRead | ZFile::OtherRead));
    EXPECT_EQ(file.ownerId(), uint(getuid()));
    EXPECT_EQ(file.groupId(), uint(getgid()));
    EXPECT_TRUE(file.bundleName().isEmpty());
    EXPECT_TRUE(file.lastModified().isValid());
    EXPECT_EQ(s(file.absolutePath()), dir);

    const ZFileInfo sub(zpath("sub"));
    EXPECT_TRUE(sub.isDir());
    EXPECT_FALSE(sub.isFile());

    const ZFileInfo link(zpath("link"));
    EXPECT_TRUE(link.isSymLink());
    EXPECT_TRUE(link.isFile()); // follows the link
    EXPECT_EQ(s(link.symLinkTarget()), path("file.txt"));
    EXPECT_EQ(s(link.canonicalFilePath()), s(file.canonicalFilePath()));

    const ZFileInfo missing(zpath("missing"));
    EXPECT_FALSE(missing.exists());
    EXPECT_EQ(missing.size(), 0);
    EXPECT_FALSE(missing.lastModified().isValid());
    EXPECT_TRUE(missing.canonicalFilePath().isEmpty());
}

TEST_F(ZFileInfoTest, CachingAndRefresh)
{
    writeRaw("f", "abc");
    ZFileInfo cached(zpath("f"));
    ZFileInfo live(zpath("f"));
    live.setCaching(false);
    EXPECT_EQ(cached.size(), 3);
    EXPECT_EQ(live.size(), 3);

    writeRaw("f", "abcdef");
    EXPECT_EQ(cached.size(), 3); // first answer kept
    EXPECT_EQ(live.size(), 6);
    cached.refresh();
    EXPECT_EQ(cached.size(), 6);

    ASSERT_EQ(unlink(path("f").c_str()), 0);
    EXPECT_TRUE(cached.exists());
    EXPECT_FALSE(live.exists());

    // setFile keeps caching off.
    live.setFile(zpath("other"));
    EXPECT_FALSE(live.caching());
    EXPECT_TRUE(cached.caching());

    // Copies share the cache until one detaches.
    writeRaw("g", "1");
    ZFileInfo a(zpath("g"));
    EXPECT_EQ(a.size(), 1);
    ZFileInfo b = a;
    writeRaw("g", "12");
    b.refresh();
    EXPECT_EQ(b.size(), 2);
    EXPECT_EQ(a.size(), 1);
}

TEST_F(ZFileInfoTest, AbsolutePathOfEmptyNameWarns)
{
    const ZFileInfo info{ZString()};
    WarningCapture warnings;
    EXPECT_TRUE(info.absolutePath().isEmpty());
    EXPECT_EQ(warnings.last(), "ZFileInfo::absolutePath: Constructed with empty filename");
}

TEST_F(ZFileInfoTest, MakeAbsolute)
{
    ZFileInfo absolute(zpath("x"));
    EXPECT_FALSE(absolute.makeAbsolute());
    EXPECT_EQ(s(absolute.filePath()), path("x"));

    ZFileInfo relative(ZLatin1String("a/b"));
    EXPECT_TRUE(relative.isRelative());
    EXPECT_TRUE(relative.makeAbsolute());
    EXPECT_TRUE(relative.isAbsolute());
    EXPECT_EQ(s(relative.filePath()), s(ZDir::cleanPath(ZDir::currentPath() + ZLatin1String("/a/b"))));
}

TEST_F(ZFileInfoTest, DriveLikeNamesAreOrdinaryRelativeNames)
{
    // One root "/": "c:x" is a file in the current directory, and "C:x" another one.
    writeRaw("c:x", "lower");
    writeRaw("C:\\y", "backslash");
    const ZString previous = ZDir::currentPath();
    ASSERT_EQ(::chdir(dir.c_str()), 0);
    const std::string here = s(ZDir::currentPath());
    struct Case { const char *name; const char *absoluteDir; bool exists; };
    const Case cases[] = {
        {"c:x", "", true},
        {"C:x", "", false},
        {"C:\\y", "", true},
        {"c:/x", "/c:", false},
        {"c:", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ZFileInfo info(ZString::fromUtf8(c.name));
        EXPECT_TRUE(info.isRelative());
        EXPECT_FALSE(info.isAbsolute());
        EXPECT_EQ(s(info.absoluteFilePath()), here + "/" + c.name);
        EXPECT_EQ(s(info.absolutePath()), here + c.absoluteDir);
        EXPECT_EQ(info.exists(), c.exists);
    }
    ZFile file(ZLatin1String("c:x"));
    const bool opened = file.open(ZIODevice::ReadOnly);
    const ZByteArray content = opened ? file.readAll() : ZByteArray();
    file.close();
    ASSERT_EQ(::chdir(previous.toLocal8Bit().constData()), 0);
    EXPECT_TRUE(opened);
    EXPECT_EQ(content, ZByteArray("lower"));
}

TEST_F(ZFileInfoTest, Equality)
{
    writeRaw("f", "x");
    ASSERT_EQ(symlink("f", path("l").c_str()), 0);
    EXPECT_TRUE(ZFileInfo(zpath("f")) == ZFileInfo(zpath("f")));
    EXPECT_TRUE(ZFileInfo(zpath("f")) == ZFileInfo(ZString::fromStdString(dir + "/./f")));
    EXPECT_TRUE(ZFileInfo(zpath("f")) == ZFileInfo(zpath("l"))); // same canonical path
    writeRaw("g", "x");
    EXPECT_TRUE(ZFileInfo(zpath("f")) != ZFileInfo(zpath("g")));
}

TEST_F(ZFileInfoTest, StaticExists)
{
    writeRaw("f", "x");
    EXPECT_TRUE(ZFileInfo::exists(zpath("f")));
    EXPECT_FALSE(ZFileInfo::exists(zpath("g")));
    EXPECT_TRUE(ZFile::exists(zpath("f")));
}

TEST_F(ZFileInfoTest, DirectoryForms)
{
    writeRaw("f", "x");
    const ZDir d(ZString::fromStdString(dir));
    const ZFileInfo info(d, ZLatin1String("f"));
    EXPECT_EQ(s(info.filePath()), path("f"));
    EXPECT_TRUE(info.exists());
    EXPECT_EQ(s(info.dir().path()), dir);
    EXPECT_EQ(s(info.absoluteDir().path()), dir);
    EXPECT_EQ(s(ZFileInfo().dir().path()), ".");
    ZFileInfo other;
    other.setFile(d, ZLatin1String("g"));
    EXPECT_EQ(s(other.filePath()), path("g"));
    EXPECT_FALSE(other.exists());
}
