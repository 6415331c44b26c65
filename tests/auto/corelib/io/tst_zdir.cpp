#include "corelib/io/zdir.h"
#include "corelib/io/zdir_p.h"
#include "corelib/io/zdebug.h"
#include "corelib/io/zabstractfileengine.h"
#include "corelib/io/zresource.h"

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

namespace {

template <typename T>
std::string debugText(const T &value)
{
    ZString out;
    ZDebug(&out) << value;
    return s(out);
}

} // namespace

TEST(ZDirDebug, Filters)
{
    const struct { int filters; const char *text; } cases[] = {
        {ZDir::NoFilter, "ZDir::Filters( NoFilter ) "},
        {0, "ZDir::Filters(  ) "},
        {ZDir::Dirs, "ZDir::Filters( Dirs ) "},
        {ZDir::Dirs | ZDir::Files, "ZDir::Filters( Dirs|Files ) "},
        {ZDir::AllEntries, "ZDir::Filters( Dirs|Files|Drives|AllEntries ) "},
        {ZDir::Files | ZDir::AllDirs | ZDir::NoDotEntries | ZDir::Hidden,
         "ZDir::Filters( AllDirs|Files|NoDot|NoDotDot|Hidden ) "},
        {ZDir::NoSymLinks | ZDir::PermissionFilters | ZDir::Modified | ZDir::System
             | ZDir::CaseSensitive | ZDir::Drives,
         "ZDir::Filters( Drives|NoSymLinks|Readable|Writable|Executable|Modified|System|"
         "CaseSensitive ) "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(debugText(ZDir::Filters(c.filters)), c.text) << c.filters;
}

TEST(ZDirDebug, SortFlags)
{
    const struct { int sort; const char *text; } cases[] = {
        {ZDir::NoSort, "ZDir::SortFlags(NoSort) "},
        {ZDir::Name, "ZDir::SortFlags( Name |  ) "},
        {ZDir::Name | ZDir::IgnoreCase, "ZDir::SortFlags( Name | IgnoreCase ) "},
        {ZDir::Time | ZDir::ReverseOrder, "ZDir::SortFlags( Time |  ) "},
        {ZDir::Size | ZDir::Type | ZDir::DirsFirst, "ZDir::SortFlags( Size | DirsFirst|Type ) "},
        {ZDir::Unsorted | ZDir::LocaleAware | ZDir::DirsLast | ZDir::IgnoreCase | ZDir::DirsFirst,
         "ZDir::SortFlags( Unsorted | DirsFirst|DirsLast|IgnoreCase|LocaleAware ) "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(debugText(ZDir::SortFlags(c.sort)), c.text) << c.sort;
}

// Every piece is its own stream item, so the "}, " piece is followed by the stream's blank too.
TEST(ZDirDebug, Dir)
{
    EXPECT_EQ(debugText(ZDir(ZString::fromLatin1("/tmp/x"), ZString::fromLatin1("*.cpp;*.h"),
                             ZDir::SortFlags(ZDir::Size), ZDir::Files)),
              "ZDir( \"/tmp/x\" , nameFilters = { *.cpp,*.h },  ZDir::SortFlags( Size |  ) , "
              "ZDir::Filters( Files ) ) ");
    EXPECT_EQ(debugText(ZDir()),
              "ZDir( \".\" , nameFilters = { * },  ZDir::SortFlags( Name | IgnoreCase ) , "
              "ZDir::Filters( Dirs|Files|Drives|AllEntries ) ) ");
}

namespace {

ZString zs(const char *text)
{
    return ZString::fromUtf8(text);
}

} // namespace

// The compiled-in collection holds :/dir/b.txt and :/dir/sub/deep.txt.
TEST(ZDirEngine, ResourceDirectoriesAreAskedOfTheResourceEngine)
{
    const struct { const char *path; bool exists; bool root; const char *canonical; } cases[] = {
        {":/", true, true, ":/"},
        {":/dir", true, false, ":/dir"},
        {":/dir/sub", true, false, ":/dir/sub"},
        {":/dir/b.txt", false, false, ":/dir/b.txt"},
        {":/missing", false, false, ""},
    };
    for (const auto &c : cases) {
        const ZDir dir(zs(c.path));
        EXPECT_EQ(dir.exists(), c.exists) << c.path;
        EXPECT_EQ(dir.isReadable(), c.exists) << c.path;
        EXPECT_EQ(dir.isRoot(), c.root) << c.path;
        EXPECT_FALSE(dir.isRelative()) << c.path;
        if (c.exists) {
            EXPECT_EQ(s(dir.canonicalPath()), c.canonical) << c.path;
        }
    }
    EXPECT_TRUE(ZDir(zs(":/dir")).exists(zs("b.txt")));
    EXPECT_FALSE(ZDir(zs(":/dir")).exists(zs("c.txt")));
}

TEST(ZDirEngine, CdWalksResourceDirectories)
{
    ZDir dir(zs(":/dir"));
    ASSERT_TRUE(dir.cd(zs("sub")));
    EXPECT_EQ(s(dir.path()), ":/dir/sub");
    EXPECT_FALSE(dir.cd(zs("nowhere")));
    EXPECT_EQ(s(dir.path()), ":/dir/sub");
    ASSERT_TRUE(dir.cdUp());
    EXPECT_EQ(s(dir.path()), ":/dir");
    EXPECT_EQ(s(dir.absolutePath()), ":/dir");
    EXPECT_TRUE(dir.makeAbsolute());
    EXPECT_EQ(s(dir.path()), ":/dir");
}

TEST(ZDirEngine, ResourceDirectoriesCannotBeChanged)
{
    const ZDir dir(zs(":/dir"));
    EXPECT_FALSE(dir.mkdir(zs("new")));
    EXPECT_FALSE(dir.mkpath(zs("new/deeper")));
    EXPECT_FALSE(ZDir(zs(":/dir/new")).exists());
    EXPECT_FALSE(dir.rmdir(zs("sub")));
    EXPECT_FALSE(dir.rmpath(zs("sub")));
    EXPECT_TRUE(ZDir(zs(":/dir/sub")).exists());
    ZDir writable(zs(":/dir"));
    EXPECT_FALSE(writable.remove(zs("b.txt")));
    EXPECT_FALSE(writable.rename(zs("b.txt"), zs("c.txt")));
    EXPECT_FALSE(writable.removeRecursively());
    EXPECT_TRUE(writable.exists(zs("b.txt")));
    EXPECT_TRUE(writable.exists(zs("sub/deep.txt")));
}

TEST(ZDirEngine, ResourceAndNativeDirectoriesNeverCompareEqual)
{
    EXPECT_TRUE(ZDir(zs(":/dir")) == ZDir(zs(":/dir/")));
    EXPECT_FALSE(ZDir(zs(":/dir")) == ZDir(zs(":/dir/sub")));
    EXPECT_FALSE(ZDir(zs(":/")) == ZDir(zs("/")));
}

namespace {

// Serves "zdirmem:/d" and "zdirmem:/d/..." as directories and records every change asked of it.
class RecordingEngine : public ZAbstractFileEngine
{
public:
    RecordingEngine(const ZString &name, ZStringList *log) : name(name), log(log) {}
    FileFlags fileFlags(FileFlags type) const override
    {
        if (name != zs("zdirmem:/d") && !name.startsWith(zs("zdirmem:/d/")))
            return FileFlags();
        return FileFlags(type & (IsDirectory | DoesExist | UserRead));
    }
    ZString fileName(FileName form) const override
    {
        return form == CanonicalForm ? zs("canon|") + name : name;
    }
    bool isRelativePath() const override { return false; }
    bool mkdir(const ZString &dirName, bool parents) const override
    {
        log->append(zs("mkdir ") + dirName + (parents ? zs(" +") : ZString()));
        return true;
    }
    bool remove() override
    {
        log->append(zs("remove ") + name);
        return true;
    }
    bool rmdir(const ZString &dirName, bool parents) const override
    {
        log->append(zs("rmdir ") + dirName + (parents ? zs(" +") : ZString()));
        return true;
    }
    ZString name;
    ZStringList *log;
};

class RecordingHandler : public ZAbstractFileEngineHandler
{
public:
    ZAbstractFileEngine *create(const ZString &fileName) const override
    {
        return fileName.startsWith(zs("zdirmem:")) ? new RecordingEngine(fileName, &log) : nullptr;
    }
    mutable ZStringList log;
};

} // namespace

TEST(ZDirEngine, HandlerEnginesServeQueriesAndChanges)
{
    RecordingHandler handler;
    ZDir dir(zs("zdirmem:/d"));
    EXPECT_TRUE(dir.exists());
    EXPECT_TRUE(dir.isReadable());
    EXPECT_EQ(s(dir.canonicalPath()), "canon|zdirmem:/d");
    EXPECT_TRUE(dir.mkdir(zs("a")));
    EXPECT_TRUE(dir.mkpath(zs("b/c")));
    EXPECT_TRUE(dir.rmdir(zs("a")));
    EXPECT_TRUE(dir.rmpath(zs("b/c")));
    EXPECT_TRUE(dir.remove(zs("f")));
    EXPECT_EQ(list(handler.log), (std::vector<std::string>{
                  "mkdir zdirmem:/d/a", "mkdir zdirmem:/d/b/c +", "rmdir zdirmem:/d/a",
                  "rmdir zdirmem:/d/b/c +", "remove zdirmem:/d/f"}));
    EXPECT_TRUE(dir.cd(zs("x")));
    EXPECT_EQ(s(dir.path()), "zdirmem:/d/x");
    EXPECT_FALSE(ZDir(zs("zdirmem:/other")).exists());
}

// The list is process-wide and only grows, so the path added serves no resource name.
TEST(ZDirEngine, ResourceSearchPathsGoToTheResourceList)
{
    ZDir::addResourceSearchPath(zs("/zdir_nowhere"));
    EXPECT_TRUE(ZResource::searchPaths().contains(zs("/zdir_nowhere")));
    EXPECT_EQ(ZResource::searchPaths().count(zs("/zdir_nowhere")), 1);
}
