#include "corelib/io/zdir.h"
#include "corelib/io/zdir_p.h"

#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string s(const ZString &text)
{
    return text.toStdString();
}

std::vector<std::string> list(const ZStringList &texts)
{
    std::vector<std::string> result;
    for (const ZString &text : texts)
        result.push_back(text.toStdString());
    return result;
}

struct PathCase
{
    const char *in;
    const char *out;
};

} // namespace

TEST(ZDirPath, CleanPath)
{
    const PathCase cases[] = {
        {"", ""}, {".", "."}, {"./", ""}, {".//", ""}, {"./a", "a"}, {".//a", "a"},
        {"..", ".."}, {"../", ".."}, {"/", "/"}, {"//", "/"}, {"//server/share", "/server/share"},
        {"a//b", "a/b"}, {"a/./b", "a/b"}, {"a/../b", "b"}, {"/a/../b", "/b"},
        {"/a/b/..", "/a"}, {"/a/b/../..", "/"}, {"/a/..", "/"}, {"/..", "/.."},
        {"a/..", "a/.."}, {"a/../..", ".."}, {"a/b/../../c", "a/../c"}, {"x/../../y", "../y"},
        {"/a//b///c/", "/a/b/c"},
        // "C:" is an ordinary first segment, with no root of its own to keep.
        {"C:/", "C:"}, {"C:/a/", "C:/a"}, {"C:/a/..", "C:"}, {"C:/.", "C:"},
        {"/a/...", "/a/..."}, {"/a/..b/c", "/a/..b/c"}, {"a/.x/b", "a/.x/b"},
        {"a/b/.", "a/b"}, {"/a/./", "/a"},
        // A root followed by "/." keeps the root.
        {"/.", "/"}, {"//.", "/"}, {"/./.", "/"}, {"/a/../.", "/"},
        // '\' is an ordinary file-name character here, not a separator.
        {"a\\b\\..\\c", "a\\b\\..\\c"}, {"C:\\a", "C:\\a"}, {"a\\b/../c", "c"},
        // A cut of "x/../" followed by a run of '/' must not make the path absolute,
        // and "//../x" must not become relative.
        {"a/..//b", "b"}, {"x/..//", ""}, {"a/..///b/c", "b/c"},
        {"//../x", "/../x"}, {"..//../x", "../../x"}, {"/a/..//b", "/b"},
    };
    for (const PathCase &c : cases)
        EXPECT_EQ(s(ZDir::cleanPath(ZString::fromUtf8(c.in))), c.out) << "input: " << c.in;
}

TEST(ZDirPath, NormalizeSegmentsKeepsAFinalSeparator)
{
    const PathCase cases[] = {
        {"a/b/", "a/b/"}, {"a/b/.", "a/b"}, {"/a/../", "/"}, {"a/./", "a/"}, {"C:/a/../", "C:/"},
        {"C:/.", "C:"},
    };
    for (const PathCase &c : cases)
        EXPECT_EQ(s(normalizeSegments(ZString::fromUtf8(c.in))), c.out) << "input: " << c.in;
}

TEST(ZDirPath, UnchangedPathsComeBackShared)
{
    const ZString clean = ZString::fromUtf8("/usr/lib/x86_64-linux-gnu");
    EXPECT_TRUE(normalizeSegments(clean).isSharedWith(clean));
    EXPECT_TRUE(ZDir::cleanPath(clean).isSharedWith(clean));
    EXPECT_TRUE(ZDir::toNativeSeparators(clean).isSharedWith(clean));
    EXPECT_TRUE(ZDir::fromNativeSeparators(clean).isSharedWith(clean));

    const ZString noSlash = ZString::fromUtf8("a\\b");
    EXPECT_TRUE(zo_replaceSeparator(noSlash, ZLatin1Char('/'), ZLatin1Char('\\')).isSharedWith(noSlash));
    const ZString dirty = ZString::fromUtf8("/a/./b");
    EXPECT_EQ(s(normalizeSegments(dirty)), "/a/b");
    EXPECT_EQ(s(dirty), "/a/./b"); // the input is left alone
}

TEST(ZDirPath, Separators)
{
    EXPECT_EQ(ZDir::separator(), ZLatin1Char('/'));
    // The conversion itself, with the backslash of systems that use it.
    const PathCase toBackslash[] = {{"a/b/c", "a\\b\\c"}, {"/", "\\"}, {"abc", "abc"}, {"", ""}};
    for (const PathCase &c : toBackslash) {
        EXPECT_EQ(s(zo_replaceSeparator(ZString::fromUtf8(c.in), ZLatin1Char('/'), ZLatin1Char('\\'))), c.out);
        EXPECT_EQ(s(zo_replaceSeparator(ZString::fromUtf8(c.out), ZLatin1Char('\\'), ZLatin1Char('/'))), c.in);
    }
    // This system's separator is '/': nothing to convert either way.
    EXPECT_EQ(s(ZDir::toNativeSeparators(ZString::fromUtf8("a/b\\c"))), "a/b\\c");
    EXPECT_EQ(s(ZDir::fromNativeSeparators(ZString::fromUtf8("a/b\\c"))), "a/b\\c");
}

TEST(ZDirPath, OnlyALeadingSlashMakesAPathAbsolute)
{
    struct Case { const char *path; bool relative; };
    const Case cases[] = {
        {"c:x", true}, {"c:/x", true}, {"C:", true}, {"C:/", true}, {"c:\\x", true}, {"\\x", true},
        {"", true}, {"/c:x", false}, {"//host/share", false}, {"/", false},
    };
    for (const Case &c : cases) {
        const ZString path = ZString::fromUtf8(c.path);
        EXPECT_EQ(ZDir::isRelativePath(path), c.relative) << c.path;
        EXPECT_EQ(ZDir::isAbsolutePath(path), !c.relative) << c.path;
    }
    EXPECT_FALSE(ZDir(ZLatin1String("C:/")).isRoot());
}

TEST(ZDirPatterns, NameFiltersFromString)
{
    struct { const char *text; std::vector<std::string> filters; } cases[] = {
        {"*.cpp;*.h", {"*.cpp", "*.h"}},
        {"*.cpp *.h", {"*.cpp", "*.h"}},
        {"*.c; *.h", {"*.c", "*.h"}},
        {"", {""}},
        {"a;;b", {"a", "", "b"}},
        {" *.txt ", {"", "*.txt", ""}},
        {"\t*.txt\n", {"*.txt"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(list(ZDir::nameFiltersFromString(ZString::fromUtf8(c.text))), c.filters) << c.text;
}

TEST(ZDirPatterns, MatchIsWholeNameAndIgnoresCase)
{
    struct { const char *filter; const char *name; bool matches; } cases[] = {
        {"*.TXT", "a.txt", true},
        {"*.txt", "a.txt.bak", false},
        {"*.cpp;*.h", "main.H", true},
        {"*.cpp *.h", "main.c", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"[ab]*", "Beta", true},
        {"", "x", false},
        {"", "", true},
        {"x;", "", true}, // the empty part matches an empty name
    };
    for (const auto &c : cases)
        EXPECT_EQ(ZDir::match(ZString::fromUtf8(c.filter), ZString::fromUtf8(c.name)), c.matches)
            << c.filter << " / " << c.name;
    EXPECT_FALSE(ZDir::match(ZStringList(), ZString::fromUtf8("a")));
}
