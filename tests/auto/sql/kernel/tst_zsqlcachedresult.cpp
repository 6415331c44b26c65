#include "sql/kernel/zsqlcachedresult.h"

#include "testdriver.h"

#include <gtest/gtest.h>

namespace {

// A cursor over `rows` rows of `cols` columns; value (r, c) is r * 100 + c.
class CursorResult : public ZSqlCachedResult
{
public:
    CursorResult(const ZSqlDriver *d, int rows, int cols, bool forwardOnly) : ZSqlCachedResult(d), rows(rows), cols(cols)
    {
        setForwardOnly(forwardOnly);
        setActive(true);
        setSelect(true);
        init(cols);
    }

    using ZSqlCachedResult::cache;
    using ZSqlCachedResult::data;
    using ZSqlCachedResult::fetch;
    using ZSqlCachedResult::fetchFirst;
    using ZSqlCachedResult::fetchLast;
    using ZSqlCachedResult::fetchNext;
    using ZSqlCachedResult::fetchPrevious;
    using ZSqlCachedResult::isNull;
    using ZSqlResult::at;

    int reads = 0;
    std::vector<int> indexes;
    int unsetOnOddRows = -1; // a column the cursor leaves alone on odd rows, as for a NULL

protected:
    bool readNextRow(ValueCache &values, int index) override
    {
        ++reads;
        indexes.push_back(index);
        if (cursor >= rows)
            return false;
        if (index >= 0) {
            for (int c = 0; c < cols; ++c) {
                if (c != unsetOnOddRows || cursor % 2 == 0)
                    values[index + c] = cursor * 100 + c;
            }
        }
        ++cursor;
        return true;
    }
    bool reset(const ZString &) override { return false; }
    int size() override { return -1; }
    int numRowsAffected() override { return 0; }

private:
    int rows;
    int cols;
    int cursor = 0;
};

TEST(ZSqlCachedResult, BackwardMovesComeFromTheCache)
{
    TestDriver driver;
    CursorResult r(&driver, 2, 3, false);
    EXPECT_FALSE(r.fetch(-1));
    EXPECT_TRUE(r.fetchNext());
    EXPECT_TRUE(r.fetchNext());
    EXPECT_FALSE(r.fetchNext());
    const int reads = r.reads;
    EXPECT_TRUE(r.fetchLast());
    EXPECT_EQ(r.at(), 1);
    EXPECT_TRUE(r.fetchPrevious());
    EXPECT_EQ(r.at(), 0);
    EXPECT_EQ(r.data(2).toInt(), 2);
    EXPECT_EQ(r.reads, reads);
    EXPECT_FALSE(r.data(3).isValid());
    EXPECT_FALSE(r.data(-1).isValid());
    EXPECT_TRUE(r.isNull(3));
}

TEST(ZSqlCachedResult, FetchOnAFreshResultReadsOneRowAhead)
{
    TestDriver driver;
    CursorResult two(&driver, 2, 1, false);
    EXPECT_FALSE(two.data(0).isValid());
    EXPECT_TRUE(two.isNull(0));
    EXPECT_TRUE(two.fetch(0));
    EXPECT_EQ(two.reads, 2);
    CursorResult one(&driver, 1, 1, false);
    EXPECT_TRUE(one.fetch(0));
    EXPECT_EQ(one.data(0).toInt(), 0);
    CursorResult many(&driver, 10, 2, false);
    EXPECT_TRUE(many.fetch(7));
    EXPECT_EQ(many.data(1).toInt(), 701);
    EXPECT_FALSE(many.fetch(12));
}

TEST(ZSqlCachedResult, ForwardOnlySkipsAndNeverGoesBack)
{
    TestDriver driver;
    CursorResult r(&driver, 8, 2, true);
    EXPECT_TRUE(r.fetch(5));
    EXPECT_EQ(r.indexes, (std::vector<int>{ -1, -1, -1, -1, -1, 0 }));
    EXPECT_EQ(r.data(1).toInt(), 501);
    EXPECT_FALSE(r.fetch(3));
    EXPECT_FALSE(r.fetchFirst());
    EXPECT_TRUE(r.fetchNext());
    EXPECT_EQ(r.data(0).toInt(), 600);
    EXPECT_EQ(r.cache().size(), 2);
}

// The single row is reused from step to step: a column the driver does not set must read
// as null, not as the previous row's value, and values taken out earlier must not change.
TEST(ZSqlCachedResult, ForwardOnlyRowStartsNullOnEveryStep)
{
    TestDriver driver;
    CursorResult r(&driver, 4, 2, true);
    r.unsetOnOddRows = 1;
    ASSERT_TRUE(r.fetchFirst());
    const ZVariant first = r.data(1);
    ASSERT_TRUE(r.fetchNext());
    EXPECT_EQ(r.data(0).toInt(), 100);
    EXPECT_TRUE(r.isNull(1));
    EXPECT_FALSE(r.data(1).isValid());
    EXPECT_EQ(first.toInt(), 1);
    ASSERT_TRUE(r.fetchNext());
    EXPECT_EQ(r.data(1).toInt(), 201);
    EXPECT_EQ(r.cache().size(), 2);
}

TEST(ZSqlCachedResult, CacheGrowsGeometricallyWithACap)
{
    TestDriver driver;
    CursorResult narrow(&driver, 129, 4, false);
    EXPECT_EQ(narrow.cache().size(), 512);
    EXPECT_TRUE(narrow.fetch(127));
    EXPECT_EQ(narrow.cache().size(), 1024);
    CursorResult wide(&driver, 300, 100, false);
    EXPECT_EQ(wide.cache().size(), 12800);
    EXPECT_TRUE(wide.fetchLast());
    EXPECT_EQ(wide.at(), 299);
    // 12800 -> 22800 -> 32800: steps of at most 10000 values.
    EXPECT_EQ(wide.cache().size(), 32800);
    EXPECT_EQ(wide.data(99).toInt(), 29999);
    // A row wider than a growth step still fits whole.
    CursorResult huge(&driver, 3, 30000, false);
    EXPECT_TRUE(huge.fetchLast());
    EXPECT_EQ(huge.data(29999).toInt(), 2 * 100 + 29999);
}

} // namespace
