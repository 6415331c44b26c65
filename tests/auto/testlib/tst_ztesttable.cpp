#include "testlib/ztesttable.h"
#include "testlib/ztestcase.h"
#include "corelib/text/zstring.h"

#include <gtest/gtest.h>

namespace {

TEST(ZTestTable, ColumnsRowsAndCurrentTable)
{
    EXPECT_EQ(ZTestTable::currentTestTable(), nullptr);
    {
        ZTestTable table;
        EXPECT_EQ(ZTestTable::currentTestTable(), &table);
        EXPECT_TRUE(table.isEmpty());
        ZTest::addColumn<int>("number");
        ZTest::addColumn<ZString>("text");
        EXPECT_FALSE(table.isEmpty());
        ZTest::newRow("first") << 7 << ZString::fromLatin1("seven");
        ZTest::newRow("second") << 8;
        EXPECT_EQ(table.elementCount(), 2);
        EXPECT_EQ(table.dataCount(), 2);
        // dataTag names a column, not a row.
        EXPECT_STREQ(table.dataTag(1), "text");
        EXPECT_EQ(table.dataTag(2), nullptr);
        EXPECT_EQ(table.elementTypeId(0), zTypeIdOf<int>());
        EXPECT_EQ(table.elementTypeId(5), -1);
        EXPECT_EQ(table.indexOf("text"), 1);
        EXPECT_EQ(table.indexOf("missing"), -1);
        ASSERT_NE(table.testData(0), nullptr);
        EXPECT_EQ(table.testData(2), nullptr);
        EXPECT_STREQ(table.testData(0)->dataTag(), "first");
        EXPECT_EQ(table.testData(0)->dataCount(), 2);
        EXPECT_EQ(table.testData(1)->dataCount(), 1);
        EXPECT_EQ(*static_cast<int *>(table.testData(1)->data(0)), 8);
        EXPECT_EQ(*static_cast<ZString *>(table.testData(0)->data(1)), ZString::fromLatin1("seven"));
        // An unfilled slot stays empty.
        EXPECT_EQ(table.testData(1)->data(1), nullptr);
    }
    EXPECT_EQ(ZTestTable::currentTestTable(), nullptr);
}

TEST(ZTestTable, GlobalTableLivesUntilCleared)
{
    ZTestTable *global = ZTestTable::globalTestTable();
    EXPECT_EQ(ZTestTable::globalTestTable(), global);
    EXPECT_EQ(ZTestTable::currentTestTable(), global);
    ZTestTable::clearGlobalTestTable();
    EXPECT_EQ(ZTestTable::currentTestTable(), nullptr);
}

TEST(ZTestTableDeathTest, MisuseIsAnAssertion)
{
    EXPECT_DEATH(ZTest::newRow("x"), "Cannot add testdata outside of a _data slot.");
    EXPECT_DEATH(
        {
            ZTestTable table;
            ZTest::newRow("x");
        },
        "Must add columns before attempting to add rows.");
    EXPECT_DEATH(
        {
            ZTestTable table;
            ZTest::addColumn<int>("n");
            ZTest::newRow("x") << 1.5;
        },
        "expected data of type 'int', got 'double'");
    EXPECT_DEATH(ZTest::zData("n", zTypeIdOf<int>()), "Test data requested, but no testdata available.");
}

} // namespace
