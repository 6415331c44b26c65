#include "corelib/io/zdiriterator.h"

#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"

#include "auto/corelib/io/tst_zdir_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ZoTest;

namespace {

class DirIteratorTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        makeFile("a.txt");
        makeFile("b.cpp");
        makeFile(".hidden");
        makeDir("sub");
        makeFile("sub/c.txt");
        makeDir("sub/deep");
        makeFile("sub/deep/d.txt");
        makeDir("x");
        makeDir(".hdir");
        makeFile(".hdir/h.txt");
        makeLink("sub", "link_to_sub");
        makeLink("nowhere", "broken");
    }

    // Paths relative to the root, in iteration order.
    std::vector<std::string> walk(ZDirIterator &it)
    {
        std::vector<std::string> found;
        while (it.hasNext()) {
            const std::string p = str(it.next());
            EXPECT_EQ(p, str(it.filePath()));
            EXPECT_EQ(p.substr(p.rfind('/') + 1), str(it.fileName()));
            EXPECT_EQ(p.compare(0, root.size() + 1, root + "/"), 0) << p;
            found.push_back(p.substr(root.size() + 1));
        }
        return found;
    }

    std::vector<std::string> sortedWalk(const ZStringList &nameFilters, ZDir::Filters filters,
                                        ZDirIterator::IteratorFlags flags)
    {
        ZDirIterator it(zpath(), nameFilters, filters, flags);
        std::vector<std::string> found = walk(it);
        std::sort(found.begin(), found.end());
        return found;
    }
};

ZStringList patterns(std::initializer_list<const char *> names)
{
    ZStringList list;
    for (const char *name : names)
        list.append(ZLatin1String(name));
    return list;
}

using Names = std::vector<std::string>;

TEST_F(DirIteratorTest, FiltersAndRecursion)
{
    const auto flat = ZDirIterator::FlatIteration;
    const auto rec = ZDirIterator::Recursive;
    const ZDir::Filters noDots = ZDir::AllEntries | ZDir::NoDotEntries;
    struct Case {
        const char *what;
        ZStringList names;
        ZDir::Filters filters;
        ZDirIterator::IteratorFlags flags;
        Names expected;
    };
    const Case cases[] = {
        {"no filter keeps dot entries, drops hidden and broken", {}, ZDir::NoFilter, flat,
         {".", "..", "a.txt", "b.cpp", "link_to_sub", "sub", "x"}},
        {"flat listing does not enter", {}, noDots, flat, {"a.txt", "b.cpp", "link_to_sub", "sub", "x"}},
        {"files in subfolders without folders", {}, ZDir::Files, rec,
         {"a.txt", "b.cpp", "sub/c.txt", "sub/deep/d.txt"}},
        {"names exclude folders but recursion enters them", patterns({"*.txt"}),
         ZDir::Files | ZDir::Dirs | ZDir::NoDotEntries, rec, {"a.txt", "sub/c.txt", "sub/deep/d.txt"}},
        {"AllDirs lists folders whatever their names", patterns({"*.txt"}),
         ZDir::Files | ZDir::AllDirs | ZDir::NoDotEntries, flat, {"a.txt", "link_to_sub", "sub", "x"}},
        {"a '*' pattern turns name tests off", patterns({"*.none", "*"}), noDots, flat,
         {"a.txt", "b.cpp", "link_to_sub", "sub", "x"}},
        {"patterns ignore case by default", patterns({"*.TXT"}), ZDir::Files, flat, {"a.txt"}},
        {"case-sensitive patterns", patterns({"*.TXT"}), ZDir::Files | ZDir::CaseSensitive, flat, {}},
        {"hidden entries are listed and entered", {}, noDots | ZDir::Hidden, rec,
         {".hdir", ".hdir/h.txt", ".hidden", "a.txt", "b.cpp", "link_to_sub", "sub", "sub/c.txt",
          "sub/deep", "sub/deep/d.txt", "x"}},
        {"AllDirs enters hidden folders without listing them", {}, ZDir::Files | ZDir::AllDirs | ZDir::NoDotEntries, rec,
         {".hdir/h.txt", "a.txt", "b.cpp", "link_to_sub", "sub", "sub/c.txt", "sub/deep", "sub/deep/d.txt", "x"}},
        {"system takes broken links", {}, noDots | ZDir::System, flat,
         {"a.txt", "b.cpp", "broken", "link_to_sub", "sub", "x"}},
        {"no links", {}, noDots | ZDir::NoSymLinks, flat, {"a.txt", "b.cpp", "sub", "x"}},
        {"no links but broken ones with system", {}, noDots | ZDir::NoSymLinks | ZDir::System, flat,
         {"a.txt", "b.cpp", "broken", "sub", "x"}},
        {"folders only", {}, ZDir::Dirs | ZDir::NoDot, flat, {"..", "link_to_sub", "sub", "x"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sortedWalk(c.names, c.filters, c.flags), c.expected) << c.what;
}

TEST_F(DirIteratorTest, ContentsFollowTheirFolderDirectly)
{
    ZDirIterator it(zpath(), ZDir::AllEntries | ZDir::NoDotEntries, ZDirIterator::Recursive);
    const Names found = walk(it);
    ASSERT_EQ(found.size(), 8u);
    const auto sub = std::find(found.begin(), found.end(), "sub");
    ASSERT_NE(sub, found.end());
    // sub, then its three descendants, before any later sibling.
    ASSERT_LE(sub + 4, found.end());
    for (auto p = sub + 1; p != sub + 4; ++p)
        EXPECT_EQ(p->compare(0, 4, "sub/"), 0) << *p;
    const auto deep = std::find(found.begin(), found.end(), "sub/deep");
    ASSERT_NE(deep + 1, found.end());
    EXPECT_EQ(*(deep + 1), "sub/deep/d.txt");
}

TEST_F(DirIteratorTest, FollowLinksStopsAtLoops)
{
    makeDir("top");
    makeFile("top/f");
    makeDir("top/inner");
    makeLink("..", "top/inner/up");
    makeDir("outside");
    makeFile("outside/g");
    makeLink("../../outside", "top/inner/away");

    const ZDir::Filters filters = ZDir::AllEntries | ZDir::NoDotEntries;
    auto run = [&](ZDirIterator::IteratorFlags flags) {
        ZDirIterator it(zpath("top"), filters, flags);
        Names found;
        while (it.hasNext())
            found.push_back(str(it.next()).substr(path("top").size() + 1));
        std::sort(found.begin(), found.end());
        return found;
    };
    EXPECT_EQ(run(ZDirIterator::Recursive), (Names{"f", "inner", "inner/away", "inner/up"}));
    EXPECT_EQ(run(ZDirIterator::Recursive | ZDirIterator::FollowLinks),
              (Names{"f", "inner", "inner/away", "inner/away/g", "inner/up"}));
}

TEST_F(DirIteratorTest, PermissionFilters)
{
    makeDir("perm");
    makeFile("perm/run", "", 0755);
    makeFile("perm/plain", "", 0644);
    auto run = [&](ZDir::Filters filters) {
        ZDirIterator it(zpath("perm"), filters);
        Names found;
        while (it.hasNext())
            found.push_back(str(it.next()).substr(path("perm").size() + 1));
        std::sort(found.begin(), found.end());
        return found;
    };
    EXPECT_EQ(run(ZDir::Files | ZDir::Executable), (Names{"run"}));
    EXPECT_EQ(run(ZDir::Files | ZDir::Readable), (Names{"plain", "run"}));
    // All three together test nothing.
    EXPECT_EQ(run(ZDir::Files | ZDir::PermissionFilters), (Names{"plain", "run"}));
}

TEST_F(DirIteratorTest, MissingRootHasNoEntries)
{
    ZDirIterator it(zpath("missing"));
    EXPECT_FALSE(it.hasNext());
    EXPECT_TRUE(it.next().isEmpty());
    EXPECT_TRUE(it.fileName().isEmpty());
    EXPECT_EQ(str(it.path()), path("missing"));
}

TEST_F(DirIteratorTest, IteratesTheDirectoryOfAZDir)
{
    ZDir dir(zpath("sub"), ZLatin1String("*.txt"), ZDir::Name, ZDir::Files);
    ZDirIterator it(dir, ZDirIterator::Recursive);
    Names found;
    while (it.hasNext())
        found.push_back(str(it.next()));
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (Names{path("sub/c.txt"), path("sub/deep/d.txt")}));
    EXPECT_FALSE(it.hasNext());
    EXPECT_TRUE(it.next().isEmpty());
}

} // namespace
