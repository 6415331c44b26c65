#include "corelib/io/zdir.h"
#include "corelib/io/zfilesystemengine_p.h"
#include "corelib/io/zfilesystemiterator_p.h"

#include "corelib/text/zstringlist.h"

#include <gtest/gtest.h>

#include "shared/messagecapture.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string s(const ZString &text)
{
    return text.toStdString();
}

// A fresh directory under TMPDIR, removed with everything in it afterwards.
class FileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zfsXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override
    {
        const std::string command = "chmod -R u+rwx '" + root + "' && rm -rf '" + root + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    std::string path(const std::string &name) const { return root + "/" + name; }
    ZFilePathEntry entry(const std::string &name) const
    {
        return ZFilePathEntry(ZString::fromLocal8Bit(path(name).c_str()));
    }
    void writeFile(const std::string &name, const std::string &content, mode_t mode = 0644)
    {
        const int fd = ::open(path(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, content.data(), content.size()), ssize_t(content.size()));
        ::close(fd);
        ::chmod(path(name).c_str(), mode);
    }
    std::string readFile(const std::string &name)
    {
        std::string result;
        const int fd = ::open(path(name).c_str(), O_RDONLY);
        if (fd < 0)
            return "<missing>";
        char buffer[256];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
            result.append(buffer, size_t(n));
        ::close(fd);
        return result;
    }
    bool exists(const std::string &name)
    {
        struct stat st;
        return ::lstat(path(name).c_str(), &st) == 0;
    }

    std::string root;
};

using MD = ZFileMetaData;

} // namespace

TEST_F(FileSystemTest, MetaDataOfKinds)
{
    writeFile("file.txt", "hello", 0640);
    ASSERT_EQ(::mkdir(path("dir").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("file.txt", path("link").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", path("broken").c_str()), 0);
    writeFile(".hidden", "");

    struct Case
    {
        const char *name;
        bool exists, isFile, isDir, isLink, hidden;
        zint64 size;
    };
    const Case cases[] = {
        {"file.txt", true, true, false, false, false, 5},
        {"dir", true, false, true, false, false, 0},
        {"link", true, true, false, true, false, 5}, // a link answers for its target
        {"broken", false, false, false, true, false, 0},
        {".hidden", true, true, false, false, true, 0},
        {"missing", false, false, false, false, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZFileMetaData data;
        const MD::MetaDataFlags wanted = MD::MetaDataFlags(MD::ExistsAttr | MD::FileKind | MD::DirectoryKind
                                                           | MD::LinkKind | MD::HiddenAttr | MD::SizeAttr);
        EXPECT_EQ(ZNativeFileSystem::readMetaData(entry(c.name), data, wanted), c.exists);
        EXPECT_TRUE(data.knowsAll(wanted)); // a missing entry is known not to exist
        EXPECT_EQ(data.exists(), c.exists);
        EXPECT_EQ(data.isFile(), c.isFile);
        EXPECT_EQ(data.isDirectory(), c.isDir);
        EXPECT_EQ(data.isLink(), c.isLink);
        EXPECT_EQ(data.isHidden(), c.hidden);
        if (c.exists) {
            EXPECT_EQ(data.size(), c.size);
        }
    }

    // Times and owner come with the same query.
    ZFileMetaData data;
    ASSERT_TRUE(ZNativeFileSystem::readMetaData(entry("file.txt"), data, MD::TimeFlags));
    struct stat st;
    ASSERT_EQ(::stat(path("file.txt").c_str(), &st), 0);
    EXPECT_EQ(data.modificationTimeMSecs(), zint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
    EXPECT_EQ(data.userId(), uint(::getuid()));

    // An empty entry is known not to exist.
    ZFileMetaData none;
    EXPECT_FALSE(ZNativeFileSystem::readMetaData(ZFilePathEntry(), none, MD::ExistsAttr));
    EXPECT_TRUE(none.knowsAll(MD::ExistsAttr));
    EXPECT_FALSE(none.exists());
}

TEST_F(FileSystemTest, Permissions)
{
    writeFile("rw", "", 0640);
    writeFile("ro", "", 0444);
    writeFile("x", "", 0751);

    struct Case
    {
        const char *name;
        uint modeBits; // owner, group and other bits
    };
    const Case cases[] = {
        {"rw", 0x4000 | 0x2000 | 0x0040},
        {"ro", 0x4000 | 0x0040 | 0x0004},
        {"x", 0x4000 | 0x2000 | 0x1000 | 0x0040 | 0x0010 | 0x0001},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZFileMetaData data;
        ASSERT_TRUE(ZNativeFileSystem::readMetaData(entry(c.name), data, MD::MetaDataFlags(MD::PermissionFlags)));
        EXPECT_EQ(uint(data.permissions()) & 0x7077u, c.modeBits);
        // The user bits answer for this process.
        EXPECT_EQ(bool(data.permissions() & 0x0400), ::access(path(c.name).c_str(), R_OK) == 0);
        EXPECT_EQ(bool(data.permissions() & 0x0200), ::access(path(c.name).c_str(), W_OK) == 0);
        EXPECT_EQ(bool(data.permissions() & 0x0100), ::access(path(c.name).c_str(), X_OK) == 0);
    }

    // Owner, group and other bits map to the mode; the user bits count as the owner's.
    ZSystemError error;
    ASSERT_TRUE(ZNativeFileSystem::changePermissions(entry("rw"), ZFileDevice::Permissions(0x0400 | 0x0200 | 0x0004),
                                                     error));
    struct stat st;
    ASSERT_EQ(::stat(path("rw").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, mode_t(0604));

    EXPECT_FALSE(ZNativeFileSystem::changePermissions(entry("missing"), ZFileDevice::Permissions(0x4000), error));
    EXPECT_EQ(error.error(), ENOENT);
}

TEST_F(FileSystemTest, CopyRenameRemove)
{
    writeFile("a", "alpha", 0600);
    writeFile("b", "beta");
    ZSystemError error;

    // Copy never overwrites and keeps the mode.
    EXPECT_FALSE(ZNativeFileSystem::copyEntry(entry("a"), entry("b"), error));
    EXPECT_EQ(error.error(), EEXIST);
    EXPECT_EQ(readFile("b"), "beta");
    ASSERT_TRUE(ZNativeFileSystem::copyEntry(entry("a"), entry("c"), error));
    EXPECT_EQ(readFile("c"), "alpha");
    struct stat st;
    ASSERT_EQ(::stat(path("c").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, mode_t(0600));
    EXPECT_FALSE(ZNativeFileSystem::copyEntry(entry("missing"), entry("d"), error));
    EXPECT_EQ(error.error(), ENOENT);
    EXPECT_FALSE(exists("d"));

    // Rename refuses an existing target; the overwriting form replaces it.
    EXPECT_FALSE(ZNativeFileSystem::renameEntry(entry("a"), entry("b"), error));
    EXPECT_EQ(error.error(), EEXIST);
    EXPECT_EQ(readFile("a"), "alpha");
    EXPECT_EQ(readFile("b"), "beta");
    ASSERT_TRUE(ZNativeFileSystem::renameEntry(entry("a"), entry("a2"), error));
    EXPECT_FALSE(exists("a"));
    EXPECT_EQ(readFile("a2"), "alpha");
    ASSERT_TRUE(ZNativeFileSystem::renameOverwriteEntry(entry("a2"), entry("b"), error));
    EXPECT_EQ(readFile("b"), "alpha");
    EXPECT_FALSE(exists("a2"));

    ASSERT_TRUE(ZNativeFileSystem::removeEntry(entry("b"), error));
    EXPECT_FALSE(exists("b"));
    EXPECT_FALSE(ZNativeFileSystem::removeEntry(entry("b"), error));
    EXPECT_EQ(error.error(), ENOENT);
    EXPECT_FALSE(error.toString().isEmpty());
}

TEST_F(FileSystemTest, Directories)
{
    // Without parents, a missing parent fails; with them, the chain is made.
    EXPECT_FALSE(ZNativeFileSystem::makeDirectory(entry("p/q/r"), false));
    ASSERT_TRUE(ZNativeFileSystem::makeDirectory(entry("p/q/r"), true));
    EXPECT_TRUE(ZNativeFileSystem::isDirectoryPath(ZString::fromLocal8Bit(path("p/q/r").c_str())));
    EXPECT_FALSE(ZNativeFileSystem::makeDirectory(entry("p/q/r"), false)); // exists already
    ASSERT_TRUE(ZNativeFileSystem::makeDirectory(entry("p/q/s"), true));
    writeFile("f", "");
    EXPECT_FALSE(ZNativeFileSystem::makeDirectory(entry("f/sub"), true)); // a file is in the way

    // Removing with parents stops at the first parent that is not empty.
    ASSERT_TRUE(ZNativeFileSystem::deleteDirectory(entry("p/q/r"), true));
    EXPECT_FALSE(exists("p/q/r"));
    EXPECT_TRUE(exists("p/q/s"));
    EXPECT_TRUE(exists("p/q"));
    EXPECT_FALSE(ZNativeFileSystem::deleteDirectory(entry("p/q"), false));
    ASSERT_TRUE(ZNativeFileSystem::deleteDirectory(entry("p/q/s"), false));
    EXPECT_FALSE(ZNativeFileSystem::deleteDirectory(entry("missing"), false));
}

TEST_F(FileSystemTest, LinksAndCanonicalPaths)
{
    ASSERT_EQ(::mkdir(path("real").c_str(), 0755), 0);
    writeFile("real/f", "x");
    ZSystemError error;
    ASSERT_TRUE(ZNativeFileSystem::makeLink(ZFilePathEntry(ZString("real")), entry("alias"), error));
    EXPECT_FALSE(ZNativeFileSystem::makeLink(ZFilePathEntry(ZString("real")), entry("alias"), error));
    EXPECT_EQ(error.error(), EEXIST);

    char resolvedRoot[PATH_MAX];
    ASSERT_NE(::realpath(root.c_str(), resolvedRoot), nullptr);
    const std::string real = std::string(resolvedRoot) + "/real";

    // A relative target counts from the link's directory.
    ZFileMetaData data;
    EXPECT_EQ(s(ZNativeFileSystem::linkTarget(entry("alias"), data).filePath()), root + "/real");
    ZFileMetaData plain;
    EXPECT_TRUE(ZNativeFileSystem::linkTarget(entry("real"), plain).isEmpty());

    ZFileMetaData canonical;
    EXPECT_EQ(s(ZNativeFileSystem::canonicalEntry(entry("alias/./f"), canonical).filePath()), real + "/f");
    ZFileMetaData missing;
    EXPECT_TRUE(ZNativeFileSystem::canonicalEntry(entry("alias/none"), missing).isEmpty());

    // A loop has no canonical form.
    ASSERT_EQ(::symlink("loop2", path("loop1").c_str()), 0);
    ASSERT_EQ(::symlink("loop1", path("loop2").c_str()), 0);
    ZFileMetaData loop;
    EXPECT_TRUE(ZNativeFileSystem::canonicalEntry(entry("loop1"), loop).isEmpty());

    // The identity is the same through a link and differs between files.
    const ZByteArray id = ZNativeFileSystem::fileIdentity(entry("real/f"));
    EXPECT_FALSE(id.isEmpty());
    EXPECT_EQ(id, ZNativeFileSystem::fileIdentity(entry("alias/f")));
    EXPECT_NE(id, ZNativeFileSystem::fileIdentity(entry("real")));
    EXPECT_TRUE(ZNativeFileSystem::fileIdentity(entry("none")).isEmpty());
}

TEST_F(FileSystemTest, OwnerNames)
{
    writeFile("f", "");
    ZFileMetaData data;
    EXPECT_EQ(ZNativeFileSystem::ownerId(entry("f"), data, ZAbstractFileEngine::UserOwner), uint(::getuid()));
    EXPECT_EQ(ZNativeFileSystem::ownerId(entry("f"), data, ZAbstractFileEngine::GroupOwner), uint(::getgid()));
    const ZString user = ZNativeFileSystem::ownerName(entry("f"), ZAbstractFileEngine::UserOwner);
    if (::getuid() == 0) {
        EXPECT_EQ(s(user), "root");
    }
    EXPECT_EQ(user, ZNativeFileSystem::resolveUserName(::getuid()));
    ZFileMetaData none;
    EXPECT_EQ(ZNativeFileSystem::ownerId(entry("none"), none, ZAbstractFileEngine::UserOwner), uint(-2));
    EXPECT_TRUE(ZNativeFileSystem::ownerName(entry("none"), ZAbstractFileEngine::GroupOwner).isEmpty());
}

TEST_F(FileSystemTest, CurrentDirectoryAndAbsolutePaths)
{
    const ZString before = ZNativeFileSystem::currentDirectory().filePath();
    ASSERT_EQ(::mkdir(path("cwd").c_str(), 0755), 0);
    EXPECT_FALSE(ZNativeFileSystem::changeCurrentDirectory(entry("missing")));
    writeFile("plain", "");
    EXPECT_FALSE(ZNativeFileSystem::changeCurrentDirectory(entry("plain")));
    ASSERT_TRUE(ZNativeFileSystem::changeCurrentDirectory(entry("cwd")));
    char resolvedRoot[PATH_MAX];
    ASSERT_NE(::realpath(root.c_str(), resolvedRoot), nullptr);
    const std::string cwd = std::string(resolvedRoot) + "/cwd";
    EXPECT_EQ(s(ZNativeFileSystem::currentDirectory().filePath()), cwd);

    // Relative names count from the current directory; absolute ones are only cleaned.
    EXPECT_EQ(s(ZNativeFileSystem::absoluteEntry(ZFilePathEntry(ZString("a/../b"))).filePath()), cwd + "/b");
    EXPECT_EQ(s(ZNativeFileSystem::absoluteEntry(ZFilePathEntry(ZString("/x//y/./z"))).filePath()), "/x/y/z");
    EXPECT_EQ(s(ZNativeFileSystem::absoluteEntry(ZFilePathEntry(ZString("/x/y"))).filePath()), "/x/y");
    EXPECT_EQ(s(ZNativeFileSystem::nativeAbsolutePath(ZString("name "))), cwd + "/name ");

    ASSERT_TRUE(ZNativeFileSystem::changeCurrentDirectory(ZFilePathEntry(before)));
}

TEST(ZNativeFileSystem, SpecialDirectories)
{
    EXPECT_EQ(s(ZNativeFileSystem::rootDirectory()), "/");

    const ZByteArray oldTmp = zgetenv("TMPDIR");
    const ZByteArray oldHome = zgetenv("HOME");
    zputenv("TMPDIR", ZByteArray("/tmp//"));
    EXPECT_EQ(s(ZNativeFileSystem::tempDirectory()), "/tmp");
    zputenv("TMPDIR", ZByteArray());
    EXPECT_EQ(s(ZNativeFileSystem::tempDirectory()), "/tmp");

    zputenv("HOME", ZByteArray("/tmp/"));
    EXPECT_EQ(s(ZNativeFileSystem::homeDirectory()), "/tmp");
    // A home that does not exist falls back to the user's entry, or the root.
    zputenv("HOME", ZByteArray("/no/such/home/dir"));
    const std::string fallback = s(ZNativeFileSystem::homeDirectory());
    EXPECT_NE(fallback, "/no/such/home/dir");
    EXPECT_TRUE(ZNativeFileSystem::isDirectoryPath(ZString::fromStdString(fallback)));

    zputenv("TMPDIR", oldTmp);
    zputenv("HOME", oldHome);
}

TEST_F(FileSystemTest, NativeDirIterator)
{
    writeFile("f", "abc");
    writeFile(".h", "");
    ASSERT_EQ(::mkdir(path("d").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("f", path("l").c_str()), 0);

    ZNativeDirIterator it(ZFilePathEntry(ZString::fromLocal8Bit(root.c_str())), ZDir::AllEntries, ZStringList());
    ZFilePathEntry e;
    ZFileMetaData data;
    std::set<std::string> names;
    while (it.nextEntry(e, data)) {
        const std::string name = s(e.fileName());
        names.insert(name);
        EXPECT_EQ(s(e.filePath()), root + "/" + name);
        EXPECT_TRUE(data.knowsAll(MD::HiddenAttr));
        if (name == "f") {
            EXPECT_TRUE(data.knowsAll(MD::MetaDataFlags(MD::FileKind | MD::ExistsAttr | MD::LinkKind)));
            EXPECT_TRUE(data.isFile());
            EXPECT_FALSE(data.isHidden());
        } else if (name == "d") {
            EXPECT_TRUE(data.isDirectory());
        } else if (name == ".h") {
            EXPECT_TRUE(data.isHidden());
        } else if (name == "l") {
            EXPECT_TRUE(data.isLink());
            // What the link points at needs a query of its own.
            EXPECT_FALSE(data.knowsAll(MD::ExistsAttr));
        }
    }
    EXPECT_EQ(names, (std::set<std::string>{".", "..", ".h", "d", "f", "l"}));
    EXPECT_FALSE(it.nextEntry(e, data)); // stays at the end

    ZNativeDirIterator none(entry("missing"), ZDir::AllEntries, ZStringList());
    EXPECT_FALSE(none.nextEntry(e, data));
}

TEST(ZDirSearchPaths, Table)
{
    ZoTest::WarningCapture warnings;
    ZDir::setSearchPaths(ZString("a"), ZStringList{ZString("/x")});
    EXPECT_EQ(warnings.last(), "ZDir::setSearchPaths: Prefix must be longer than 1 character");
    ZDir::setSearchPaths(ZString("my-dir"), ZStringList{ZString("/x")});
    EXPECT_EQ(warnings.last(), "ZDir::setSearchPaths: Prefix can only contain letters or numbers");
    EXPECT_TRUE(ZDir::searchPaths(ZString("a")).isEmpty());
    EXPECT_TRUE(ZDir::searchPaths(ZString("my-dir")).isEmpty());

    ZDir::setSearchPaths(ZString("docs"), ZStringList{ZString("/one"), ZString("/two")});
    ZDir::addSearchPath(ZString("docs"), ZString("/three"));
    ZDir::addSearchPath(ZString("docs"), ZString()); // ignored
    EXPECT_EQ(ZDir::searchPaths(ZString("docs")),
              (ZStringList{ZString("/one"), ZString("/two"), ZString("/three")}));
    EXPECT_TRUE(ZDir::searchPaths(ZString("Docs")).isEmpty()); // prefixes compare exactly

    ZDir::setSearchPaths(ZString("docs"), ZStringList());
    EXPECT_TRUE(ZDir::searchPaths(ZString("docs")).isEmpty());
    ZDir::addSearchPath(ZString("fresh"), ZString("/p"));
    EXPECT_EQ(ZDir::searchPaths(ZString("fresh")), ZStringList{ZString("/p")});
    ZDir::setSearchPaths(ZString("fresh"), ZStringList());
}
