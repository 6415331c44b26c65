#include "sql/kernel/zsqlindex.h"

#include "sql/kernel/zsqlfield.h"

#include <gtest/gtest.h>

class ZSqlIndexTest
{
public:
    static ZString createField(const ZSqlIndex &index, int i, const ZString &prefix, bool verbose)
    {
        return index.createField(i, prefix, verbose);
    }
};

namespace {

ZString L(const char *s) { return ZString::fromLatin1(s); }

TEST(ZSqlIndex, FlagsFollowIndexAppendOnly)
{
    ZSqlIndex index(L("cur"), L("pk"));
    index.append(ZSqlField(L("a")));
    index.append(ZSqlField(L("b")), true);
    index.ZSqlRecord::append(ZSqlField(L("c")));
    EXPECT_EQ(index.count(), 3);
    EXPECT_FALSE(index.isDescending(0));
    EXPECT_TRUE(index.isDescending(1));
    EXPECT_FALSE(index.isDescending(2));
    index.setDescending(2, true);
    EXPECT_FALSE(index.isDescending(2));
    index.setDescending(-1, true);
    index.setDescending(3, true);
    EXPECT_FALSE(index.isDescending(-1));
    EXPECT_FALSE(index.isDescending(3));
    index.setDescending(0, true);
    EXPECT_TRUE(index.isDescending(0));
}

TEST(ZSqlIndex, AssignmentCopiesEverythingIndependently)
{
    ZSqlIndex a(L("cur"), L("pk"));
    a.append(ZSqlField(L("id")), true);
    ZSqlIndex b;
    b = a;
    EXPECT_EQ(b.cursorName(), L("cur"));
    EXPECT_EQ(b.name(), L("pk"));
    EXPECT_TRUE(b.isDescending(0));
    EXPECT_EQ(b.fieldName(0), L("id"));
    b.setDescending(0, false);
    b.setName(L("other"));
    b.append(ZSqlField(L("x")));
    EXPECT_TRUE(a.isDescending(0));
    EXPECT_EQ(a.name(), L("pk"));
    EXPECT_EQ(a.count(), 1);
}

TEST(ZSqlIndex, CreateFieldText)
{
    ZSqlIndex index;
    index.append(ZSqlField(L("id")));
    index.append(ZSqlField(L("ts")), true);
    EXPECT_EQ(ZSqlIndexTest::createField(index, 0, L("t"), true), L("t.id ASC"));
    EXPECT_EQ(ZSqlIndexTest::createField(index, 0, ZString(), false), L("id"));
    EXPECT_EQ(ZSqlIndexTest::createField(index, 1, ZString(), true), L("ts DESC"));
    EXPECT_EQ(ZSqlIndexTest::createField(index, 5, L("t"), false), L("t."));
}

} // namespace
