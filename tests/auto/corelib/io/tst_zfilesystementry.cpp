#include "corelib/io/zfilesystementry_p.h"

#include "corelib/text/zstring.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string s(const ZString &text)
{
    return text.isNull() ? std::string("<null>") : text.toStdString();
}

struct PartsCase
{
    const char *path;
    const char *fileName;
    const char *dir;
    const char *baseName;
    const char *completeBaseName;
    const char *suffix; // "<null>" when absent
    const char *completeSuffix;
};

} // namespace

TEST(ZFilePathEntry, NameParts)
{
    const PartsCase cases[] = {
        // A letter and ':' start an ordinary name here, not a drive.
        {"c:", "c:", ".", "c:", "c:", "<null>", "<null>"},
        {"c:x.txt", "c:x.txt", ".", "c:x", "c:x", "txt", "txt"},
        {"c:/", "", "c:", "", "", "<null>", "<null>"},
        {"c:/x", "x", "c:", "x", "x", "<null>", "<null>"},
        {"C:\\a.b", "C:\\a.b", ".", "C:\\a", "C:\\a", "b", "b"},
        {"/a.b.c/file", "file", "/a.b.c", "file", "file", "<null>", "<null>"},
        {"dir/archive.tar.gz", "archive.tar.gz", "dir", "archive", "archive.tar", "gz", "tar.gz"},
        {"x/.hidden", ".hidden", "x", "", "", "hidden", "hidden"},
        {".hidden", ".hidden", ".", "", "", "hidden", "hidden"},
        {"/.x.y", ".x.y", "/", "", ".x", "y", "x.y"},
        {"/", "", "/", "", "", "<null>", "<null>"},
        {"/usr", "usr", "/", "usr", "usr", "<null>", "<null>"},
        {"plain", "plain", ".", "plain", "plain", "<null>", "<null>"},
        {"a.b", "a.b", ".", "a", "a", "b", "b"},
        {"a/b/", "", "a/b", "", "", "<null>", "<null>"},
        {"a/b.", "b.", "a", "b", "b", "", ""},
        {"/tmp/x..y", "x..y", "/tmp", "x", "x.", "y", ".y"},
    };
    for (const PartsCase &c : cases) {
        SCOPED_TRACE(c.path);
        // Each part is asked on a fresh entry, so no answer depends on a cache filled
        // by another question.
        EXPECT_EQ(s(ZFilePathEntry(ZString(c.path)).fileName()), c.fileName);
        EXPECT_EQ(s(ZFilePathEntry(ZString(c.path)).path()), c.dir);
        EXPECT_EQ(s(ZFilePathEntry(ZString(c.path)).baseName()), c.baseName);
        EXPECT_EQ(s(ZFilePathEntry(ZString(c.path)).completeBaseName()), c.completeBaseName);
        EXPECT_EQ(s(ZFilePathEntry(ZString(c.path)).suffix()), c.suffix);
        EXPECT_EQ(s(ZFilePathEntry(ZString(c.path)).completeSuffix()), c.completeSuffix);
        // And all of them on one entry, in the reverse order.
        ZFilePathEntry entry{ZString(c.path)};
        EXPECT_EQ(s(entry.completeSuffix()), c.completeSuffix);
        EXPECT_EQ(s(entry.suffix()), c.suffix);
        EXPECT_EQ(s(entry.completeBaseName()), c.completeBaseName);
        EXPECT_EQ(s(entry.baseName()), c.baseName);
        EXPECT_EQ(s(entry.path()), c.dir);
        EXPECT_EQ(s(entry.fileName()), c.fileName);
    }
}

TEST(ZFilePathEntry, Tests)
{
    struct Case
    {
        const char *path;
        bool relative, absolute, volumeRoot, root, normalized;
    };
    const Case cases[] = {
        {"", true, false, false, false, true},
        {"/", false, true, false, true, true},
        // One root "/": drive-like names are relative and no volume root.
        {"c:/", true, false, false, false, true},
        {"c:", true, false, false, false, true},
        {"c:x", true, false, false, false, true},
        {"C:\\x", true, false, false, false, true},
        // A doubled separator is not normalized, even at the start.
        {"//server", false, true, false, true, false},
        {"//server/", false, true, false, true, false},
        {"//server/share", false, true, false, false, false},
        {"/a/b", false, true, false, false, true},
        {"a/b", true, false, false, false, true},
        {"a//b", true, false, false, false, false},
        {"a/./b", true, false, false, false, false},
        {"a/../b", true, false, false, false, false},
        {".", true, false, false, false, false},
        {"a/..", true, false, false, false, false},
        {"a/...b", true, false, false, false, true},
        {".x", true, false, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const ZFilePathEntry entry{ZString(c.path)};
        EXPECT_EQ(entry.isRelative(), c.relative);
        EXPECT_EQ(entry.isAbsolute(), c.absolute);
        EXPECT_EQ(entry.isVolumeRoot(), c.volumeRoot);
        EXPECT_EQ(entry.isRoot(), c.root);
        EXPECT_EQ(entry.isNormalized(), c.normalized);
    }
}

TEST(ZFilePathEntry, Forms)
{
    // Long-path prefixes of a native path never reach the portable form.
    EXPECT_EQ(s(ZFilePathEntry(ZString("//?/UNC/srv/share/f"), ZFilePathEntry::NativeForm()).filePath()),
              "//srv/share/f");
    EXPECT_EQ(s(ZFilePathEntry(ZString("//?/c:/f"), ZFilePathEntry::NativeForm()).filePath()), "c:/f");

    // Both forms agree on this system, and relative paths stay relative.
    const ZFilePathEntry relative{ZString("data/x.txt")};
    EXPECT_EQ(s(relative.platformPath()), "data/x.txt");
    EXPECT_EQ(relative.nativeFilePath(), ZByteArray("data/x.txt"));

    const ZFilePathEntry native(ZString("/tmp/a b"), ZFilePathEntry::NativeForm());
    EXPECT_EQ(s(native.filePath()), "/tmp/a b");
    EXPECT_EQ(s(native.fileName()), "a b");

    ZFilePathEntry entry{ZString("/x/y")};
    EXPECT_FALSE(entry.isEmpty());
    entry.clear();
    EXPECT_TRUE(entry.isEmpty());
    EXPECT_TRUE(entry.filePath().isEmpty());
    EXPECT_TRUE(entry.fileName().isEmpty());
}
