#include "corelib/io/zdir.h"
#include "corelib/io/zdiriterator.h"

#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"

#include "auto/corelib/io/tst_zdir_helpers.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ZoTest;

namespace {

using Names = std::vector<std::string>;

class DirTest : public TempDirTest
{
protected:
    void setAge(const std::string &relative, int secondsAgo)
    {
        struct timespec times[2];
        ::clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec -= secondsAgo;
        times[1] = times[0];
        ASSERT_EQ(::utimensat(AT_FDCWD, path(relative).c_str(), times, 0), 0);
    }
};

TEST_F(DirTest, SortOrders)
{
    makeFile("B.txt", std::string(30, 'x'));
    makeFile("a.dat", std::string(10, 'x'));
    makeFile("c.bin", std::string(20, 'x'));
    makeDir("d");
    setAge("B.txt", 100);
    setAge("a.dat", 50);
    setAge("c.bin", 200);
    setAge("d", 300);

    const ZDir::Filters files = ZDir::Files;
    const ZDir::Filters all = ZDir::AllEntries | ZDir::NoDotEntries;
    struct Case { const char *what; ZDir::Filters filters; ZDir::SortFlags sort; Names expected; };
    const Case cases[] = {
        {"name, exact", files, ZDir::Name, {"B.txt", "a.dat", "c.bin"}},
        {"name, ignoring case", files, ZDir::Name | ZDir::IgnoreCase, {"a.dat", "B.txt", "c.bin"}},
        {"name, reversed", files, ZDir::Name | ZDir::IgnoreCase | ZDir::ReverseOrder, {"c.bin", "B.txt", "a.dat"}},
        {"size, larger first", files, ZDir::Size, {"B.txt", "c.bin", "a.dat"}},
        {"time, newer first", files, ZDir::Time, {"a.dat", "B.txt", "c.bin"}},
        {"time, reversed", files, ZDir::Time | ZDir::ReverseOrder, {"c.bin", "B.txt", "a.dat"}},
        {"type", files, ZDir::Type, {"c.bin", "a.dat", "B.txt"}},
        {"type with time sorts by name", files, ZDir::Type | ZDir::Time, {"B.txt", "a.dat", "c.bin"}},
        {"folders first", all, ZDir::DirsFirst | ZDir::Name, {"d", "B.txt", "a.dat", "c.bin"}},
        {"folders last", all, ZDir::DirsLast | ZDir::Time, {"a.dat", "B.txt", "c.bin", "d"}},
        {"first wins over last", all, ZDir::DirsFirst | ZDir::DirsLast | ZDir::Name, {"d", "B.txt", "a.dat", "c.bin"}},
        {"locale aware orders by code units", files, ZDir::Name | ZDir::LocaleAware, {"B.txt", "a.dat", "c.bin"}},
    };
    ZDir dir(zpath());
    for (const Case &c : cases)
        EXPECT_EQ(strs(dir.entryList(c.filters, c.sort)), c.expected) << c.what;

    // Unsorted keeps the iteration order.
    Names iterated;
    ZDirIterator it(zpath(), ZDir::Files);
    while (it.hasNext()) {
        it.next();
        iterated.push_back(str(it.fileName()));
    }
    EXPECT_EQ(strs(dir.entryList(ZDir::Files, ZDir::Unsorted)), iterated);
    EXPECT_EQ(strs(dir.entryList(ZDir::Files, ZDir::Unsorted | ZDir::Type)), iterated);
}

TEST_F(DirTest, OwnSettingsAreListedOnceUntilRefresh)
{
    makeFile("one");
    ZDir dir(zpath(), ZString(), ZDir::Name, ZDir::Files);
    EXPECT_EQ(strs(dir.entryList()), (Names{"one"}));
    makeFile("two");
    EXPECT_EQ(strs(dir.entryList()), (Names{"one"}));
    EXPECT_EQ(dir.count(), 1u);
    // Other settings list afresh.
    EXPECT_EQ(strs(dir.entryList(ZDir::Files, ZDir::Name | ZDir::ReverseOrder)), (Names{"two", "one"}));

    const ZDir copy = dir;
    dir.refresh();
    EXPECT_EQ(strs(dir.entryList()), (Names{"one", "two"}));
    EXPECT_EQ(dir.count(), 2u);
    EXPECT_EQ(str(dir[1]), "two");
    EXPECT_EQ(copy.count(), 1u); // refresh detached: the copy keeps its own cache

    dir.setSorting(ZDir::Name | ZDir::ReverseOrder);
    EXPECT_EQ(str(dir[0]), "two");
}

TEST_F(DirTest, NameFilters)
{
    makeFile("a.c");
    makeFile("b.h");
    makeFile("c.txt");
    ZDir dir(zpath(), ZLatin1String("*.c; *.h"), ZDir::Name, ZDir::Files);
    EXPECT_EQ(strs(dir.nameFilters()), (Names{"*.c", "*.h"}));
    EXPECT_EQ(strs(dir.entryList()), (Names{"a.c", "b.h"}));
    EXPECT_EQ(strs(dir.entryList(ZStringList(ZLatin1String("*.txt")))), (Names{"c.txt"}));

    // An empty filter text becomes "*" at construction only.
    ZDir everything(zpath(), ZString(), ZDir::Name, ZDir::Files);
    EXPECT_EQ(strs(everything.nameFilters()), (Names{"*"}));
    dir.setNameFilters(ZStringList());
    EXPECT_TRUE(dir.nameFilters().isEmpty());
    EXPECT_EQ(strs(dir.entryList()), (Names{"a.c", "b.h", "c.txt"}));

    // Defaults of a directory made from a path.
    ZDir plain(zpath());
    EXPECT_EQ(plain.filter(), ZDir::Filters(ZDir::AllEntries));
    EXPECT_EQ(plain.sorting(), ZDir::SortFlags(ZDir::Name | ZDir::IgnoreCase));
}

TEST_F(DirTest, PathsAsSet)
{
    struct Case { const char *in; const char *path; const char *dirName; };
    const Case cases[] = {
        {"a/b/", "a/b", "b"},
        {"a\\b", "a\\b", "a\\b"}, // a backslash is part of a name here
        {"/", "/", ""},
        {"C:/", "C:", "C:"}, // an ordinary relative name, not a drive root
        {"a/../b/.", "a/../b/.", "."},
        {"", ".", "."},
    };
    for (const Case &c : cases) {
        ZDir dir(ZLatin1String(c.in));
        EXPECT_EQ(str(dir.path()), c.path) << c.in;
        EXPECT_EQ(str(dir.dirName()), c.dirName) << c.in;
    }
    ZDir dir(ZLatin1String("/x/y"));
    EXPECT_EQ(str(dir.filePath(ZLatin1String("f"))), "/x/y/f");
    EXPECT_EQ(str(dir.filePath(ZLatin1String("/abs"))), "/abs");
    EXPECT_EQ(str(dir.absoluteFilePath(ZLatin1String("f"))), "/x/y/f");
    EXPECT_EQ(str(ZDir(ZLatin1String("/")).filePath(ZLatin1String("f"))), "/f");
    EXPECT_EQ(str(ZDir(ZLatin1String("/x/./y/../z")).absolutePath()), "/x/z");
    EXPECT_EQ(str(ZDir(ZLatin1String("rel")).absolutePath()), str(ZDir::currentPath()) + "/rel");
    EXPECT_TRUE(ZDir(ZLatin1String("rel")).isRelative());
    EXPECT_TRUE(ZDir(ZLatin1String("/")).isRoot());
    EXPECT_FALSE(ZDir(ZLatin1String("/x")).isRoot());
}

TEST(DirPaths, RelativeFilePath)
{
    struct Case { const char *dir; const char *file; const char *expected; };
    const Case cases[] = {
        // Drive-like segments are ordinary names; a relative name comes back cleaned.
        {"/a/C:/b", "/a/C:/c/d", "../c/d"},
        {"/a/b", "/a/c:/x", "../c:/x"},
        {"/C:/a", "/D:/x", "../../D:/x"},
        {"/a/b", "D:/x", "D:/x"},
        {"C:/a/b", "C:/a/c/d", "C:/a/c/d"},
        {"C:/a/b", "x/../y", "y"},
        {"/a/b", "/a/b/c/d", "c/d"},
        {"/a/b", "/x", "../../x"},
        {"/", "/x/y", "x/y"},
        // Case matters: /a/B and /a/b are different folders.
        {"/a/B", "/a/b/x", "../b/x"},
        {"/A/b", "/a/b/x", "../../a/b/x"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(str(ZDir(ZLatin1String(c.dir)).relativeFilePath(ZLatin1String(c.file))), c.expected)
                << c.dir << " " << c.file;
}

TEST_F(DirTest, ChangingDirectory)
{
    makeDir("sub");
    ZDir dir(zpath());
    EXPECT_FALSE(dir.cd(ZLatin1String("missing")));
    EXPECT_EQ(str(dir.path()), root);
    EXPECT_TRUE(dir.cd(ZLatin1String(".")));
    EXPECT_TRUE(dir.cd(ZLatin1String("sub")));
    EXPECT_EQ(str(dir.path()), path("sub"));
    EXPECT_TRUE(dir.cdUp());
    EXPECT_EQ(str(dir.path()), root);
    EXPECT_TRUE(dir.cd(zpath("sub")));
    EXPECT_EQ(str(dir.path()), path("sub"));

    // "c:" is a subdirectory name like any other, and ".." leaves it again.
    makeDir("c:");
    ZDir drive(zpath());
    EXPECT_TRUE(drive.cd(ZLatin1String("c:")));
    EXPECT_EQ(str(drive.path()), path("c:"));
    EXPECT_TRUE(drive.cd(ZLatin1String("..")));
    EXPECT_EQ(str(drive.path()), root);

    // cdUp from "." gives an absolute path, so repeated calls cannot loop.
    const std::string previous = str(ZDir::currentPath());
    ASSERT_EQ(::chdir(path("sub").c_str()), 0);
    ZDir here;
    const bool up = here.cdUp();
    ASSERT_EQ(::chdir(previous.c_str()), 0);
    EXPECT_TRUE(up);
    EXPECT_EQ(str(here.path()), str(ZDir(zpath()).canonicalPath()));

    ZDir copy(zpath());
    ZDir other = copy;
    EXPECT_TRUE(other.cd(ZLatin1String("sub")));
    EXPECT_EQ(str(copy.path()), root); // the copy is not moved along
    EXPECT_TRUE(other.makeAbsolute());
}

TEST_F(DirTest, CreatingAndRemoving)
{
    ZDir dir(zpath());
    EXPECT_TRUE(dir.mkdir(ZLatin1String("m")));
    EXPECT_FALSE(dir.mkdir(ZLatin1String("m")));
    EXPECT_TRUE(dir.mkpath(ZLatin1String("p/q/r")));
    EXPECT_TRUE(dir.mkpath(ZLatin1String("p/q/r")));
    EXPECT_TRUE(exists("p/q/r"));
    EXPECT_TRUE(dir.rmdir(ZLatin1String("m")));
    EXPECT_FALSE(dir.rmdir(ZLatin1String("m")));
    makeFile("p/keep");
    EXPECT_TRUE(dir.rmpath(ZLatin1String("p/q/r")));
    EXPECT_FALSE(exists("p/q"));
    EXPECT_TRUE(exists("p/keep")); // stops at the first folder that is not empty

    makeFile("f");
    EXPECT_TRUE(dir.exists(ZLatin1String("f")));
    EXPECT_TRUE(dir.rename(ZLatin1String("f"), ZLatin1String("g")));
    EXPECT_FALSE(dir.rename(ZLatin1String("f"), ZLatin1String("h")));
    makeFile("h");
    EXPECT_FALSE(dir.rename(ZLatin1String("g"), ZLatin1String("h"))); // no replacing
    EXPECT_TRUE(exists("g"));
    EXPECT_TRUE(dir.remove(ZLatin1String("g")));
    EXPECT_FALSE(dir.remove(ZLatin1String("g")));
    EXPECT_FALSE(dir.exists(ZLatin1String("g")));

    WarningCapture warnings;
    EXPECT_FALSE(dir.mkdir(ZString()));
    EXPECT_FALSE(dir.rmdir(ZString()));
    EXPECT_FALSE(dir.mkpath(ZString()));
    EXPECT_FALSE(dir.rmpath(ZString()));
    EXPECT_FALSE(dir.remove(ZString()));
    EXPECT_FALSE(dir.rename(ZLatin1String("h"), ZString()));
    EXPECT_FALSE(dir.exists(ZString()));
    EXPECT_EQ(warnings.seen, (std::vector<std::string>{
        "ZDir::mkdir: Empty or null file name", "ZDir::rmdir: Empty or null file name",
        "ZDir::mkpath: Empty or null file name", "ZDir::rmpath: Empty or null file name",
        "ZDir::remove: Empty or null file name", "ZDir::rename: Empty or null file name(s)",
        "ZDir::exists: Empty or null file name"}));
}

TEST_F(DirTest, RemoveRecursivelyRemovesLinksNotTargets)
{
    makeDir("victim");
    makeDir("victim/a");
    makeDir("victim/a/.b");
    makeFile("victim/a/.b/f");
    makeFile("victim/.g");
    makeDir("outside");
    makeFile("outside/keep");
    makeLink(path("outside"), "victim/a/link");
    makeLink("nowhere", "victim/broken");

    ZDir victim(zpath("victim"));
    EXPECT_TRUE(victim.removeRecursively());
    EXPECT_FALSE(exists("victim"));
    EXPECT_TRUE(exists("outside/keep"));
    EXPECT_TRUE(ZDir(zpath("missing")).removeRecursively());
}

TEST_F(DirTest, Equality)
{
    makeDir("sub");
    makeLink("sub", "alias");
    struct Case { std::string a; std::string b; bool equal; };
    const Case cases[] = {
        {path("sub"), path("sub/"), true},
        {path("sub"), path("./sub"), true},
        {path("sub"), path("sub/../sub"), true},
        {path("sub"), path("x/../sub"), false}, // x does not exist, so neither does the path
        {path("sub"), path("alias"), true},
        {path("sub"), path("SUB"), false},
        {path("gone"), path("./gone"), true},
        {path("gone"), path("sub"), false},
    };
    for (const Case &c : cases) {
        const ZDir a(ZString::fromStdString(c.a));
        const ZDir b(ZString::fromStdString(c.b));
        EXPECT_EQ(a == b, c.equal) << c.a << " " << c.b;
        EXPECT_EQ(a != b, !c.equal);
    }
    ZDir sorted(zpath("sub"));
    sorted.setSorting(ZDir::Size);
    EXPECT_FALSE(sorted == ZDir(zpath("sub")));
}

} // namespace
