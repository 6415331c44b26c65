#include "corelib/io/zdir.h"
#include "corelib/io/zdiriterator.h"
#include "corelib/io/zfileinfo.h"

#include "auto/corelib/io/tst_zdir_helpers.h"

#include <gtest/gtest.h>

using namespace ZoTest;

namespace {

class DirInfoTest : public TempDirTest
{
};

TEST_F(DirInfoTest, InfoListsFollowTheNameLists)
{
    makeFile("small", "ab");
    makeFile("large", "abcdef");
    makeDir("sub");
    ZDir dir(zpath(), ZString(), ZDir::Size, ZDir::Files | ZDir::Dirs | ZDir::NoDotEntries);

    const ZFileInfoList own = dir.entryInfoList();
    ASSERT_EQ(own.size(), 3);
    EXPECT_EQ(str(own.at(0).fileName()), "large");
    EXPECT_EQ(own.at(0).size(), 6);
    EXPECT_EQ(str(own.at(1).filePath()), path("small"));
    EXPECT_TRUE(own.at(2).isDir());

    const ZFileInfoList files = dir.entryInfoList(ZStringList(ZLatin1String("s*")), ZDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(str(files.at(0).fileName()), "small");

    const ZFileInfoList roots = ZDir::drives();
    ASSERT_EQ(roots.size(), 1);
    EXPECT_EQ(str(roots.at(0).filePath()), "/");
}

TEST_F(DirInfoTest, IteratorInfoDescribesTheCurrentEntry)
{
    makeFile("only", "xyz");
    ZDirIterator it(zpath(), ZDir::Files);
    EXPECT_EQ(str(it.fileInfo().filePath()), "");
    ASSERT_TRUE(it.hasNext());
    it.next();
    const ZFileInfo info = it.fileInfo();
    EXPECT_EQ(str(info.filePath()), path("only"));
    EXPECT_EQ(info.size(), 3);
    EXPECT_TRUE(info.isFile());
    EXPECT_FALSE(it.hasNext());
}

} // namespace
