#include "sql/kernel/zsqlquery.h"

#include "sql/kernel/zsqlrecord.h"
#include "shared/messagecapture.h"
#include "testdriver.h"

#include <gtest/gtest.h>

namespace {

ZString L(const char *s) { return ZString::fromUtf8(s); }

const char kBackwards[] = "ZSqlQuery::seek: cannot seek backwards in a forward only query";

// An open connection over five rows (i, "r<i>").
class Query : public ::testing::Test
{
protected:
    void SetUp() override
    {
        driver = new TestDriver({ ZSqlDriver::ResultSizeSupport });
        for (int i = 0; i < 5; ++i)
            driver->rows.append(ZVariantList() << i << (L("r") + ZString::number(i)));
        db = ZSqlDatabase::addDatabase(driver, L("query-test"));
        ASSERT_TRUE(db.open());
    }
    void TearDown() override
    {
        db = ZSqlDatabase();
        ZSqlDatabase::removeDatabase(L("query-test"));
    }
    const TestResult *resultOf(const ZSqlQuery &q) { return static_cast<const TestResult *>(q.result()); }

    TestDriver *driver = nullptr;
    ZSqlDatabase db;
};

TEST(QueryWithoutConnection, FailsWithDriverNotLoaded)
{
    ZoTest::WarningCapture warnings;
    ZSqlQuery q;
    EXPECT_FALSE(q.isActive());
    EXPECT_FALSE(q.exec(L("SELECT 1")));
    EXPECT_EQ(warnings.last(), "ZSqlQuery::exec: database not open");
    EXPECT_EQ(q.lastError().driverText(), L("Driver not loaded"));
    EXPECT_EQ(q.at(), int(ZSql::BeforeFirstRow));
}

TEST_F(Query, TextConstructorRunsAtOnceAndEmptyTextIsRefused)
{
    ZSqlQuery q(L("SELECT x"), db);
    EXPECT_TRUE(q.isActive());
    EXPECT_TRUE(q.isSelect());
    EXPECT_EQ(q.size(), 5);
    ZoTest::WarningCapture warnings;
    EXPECT_FALSE(q.exec(ZString()));
    EXPECT_EQ(warnings.last(), "ZSqlQuery::exec: empty query");
    EXPECT_EQ(driver->log.size(), 1);
    EXPECT_TRUE(q.exec(L("   ")));
    EXPECT_EQ(driver->log.last(), L("   "));
    EXPECT_FALSE(q.exec(L("UPDATE FAIL")));
    EXPECT_EQ(q.lastError().driverText(), L("failed"));
    driver->forceOpenError();
    EXPECT_FALSE(q.exec(L("SELECT x")));
    EXPECT_EQ(warnings.last(), "ZSqlQuery::exec: database not open");
}

TEST_F(Query, NavigationOverRows)
{
    ZSqlQuery q(L("SELECT x"), db);
    std::vector<int> seen;
    while (q.next())
        seen.push_back(q.value(0).toInt());
    EXPECT_EQ(seen, (std::vector<int>{ 0, 1, 2, 3, 4 }));
    EXPECT_EQ(q.at(), int(ZSql::AfterLastRow));
    const int fetches = resultOf(q)->fetches;
    EXPECT_FALSE(q.next());
    EXPECT_EQ(resultOf(q)->fetches, fetches);
    EXPECT_TRUE(q.previous());
    EXPECT_EQ(q.at(), 4);
    EXPECT_TRUE(q.first());
    EXPECT_FALSE(q.seek(-1, true));
    EXPECT_EQ(q.at(), int(ZSql::BeforeFirstRow));
    EXPECT_TRUE(q.seek(1, true));
    EXPECT_EQ(q.at(), 0);
    EXPECT_TRUE(q.seek(3));
    EXPECT_EQ(q.value(L("NAME")).toString(), L("r3"));
    EXPECT_FALSE(q.seek(9));
    EXPECT_EQ(q.at(), int(ZSql::AfterLastRow));
    EXPECT_TRUE(q.seek(-1, true));
    EXPECT_EQ(q.at(), 4);
    EXPECT_FALSE(q.seek(-2));
    EXPECT_EQ(q.at(), int(ZSql::BeforeFirstRow));
    EXPECT_TRUE(q.last());
    EXPECT_EQ(q.record().value(1).toString(), L("r4"));
}

TEST_F(Query, ForwardOnlyRefusesBackwardMoves)
{
    ZSqlQuery q(db);
    q.setForwardOnly(true);
    ASSERT_TRUE(q.exec(L("SELECT x")));
    ASSERT_TRUE(q.seek(3));
    ZoTest::WarningCapture warnings;
    EXPECT_FALSE(q.seek(2));
    EXPECT_EQ(warnings.last(), kBackwards);
    EXPECT_EQ(q.at(), 3);
    EXPECT_TRUE(q.seek(3));
    EXPECT_TRUE(q.seek(4));
    EXPECT_FALSE(q.previous());
    EXPECT_FALSE(q.first());
    EXPECT_EQ(warnings.seen.size(), 3u);
    EXPECT_FALSE(q.next());
    EXPECT_EQ(q.at(), int(ZSql::AfterLastRow));
    EXPECT_TRUE(q.first()); // allowed from past the end
}

TEST_F(Query, ValueMisuseWarns)
{
    ZSqlQuery q(L("SELECT x"), db);
    ZoTest::WarningCapture warnings;
    EXPECT_FALSE(q.value(0).isValid());
    EXPECT_EQ(warnings.last(), "ZSqlQuery::value: not positioned on a valid record");
    ASSERT_TRUE(q.next());
    EXPECT_FALSE(q.value(-1).isValid());
    EXPECT_EQ(warnings.last(), "ZSqlQuery::value: not positioned on a valid record");
    EXPECT_FALSE(q.value(L("nope")).isValid());
    EXPECT_EQ(warnings.last(), "ZSqlQuery::value: unknown field name 'nope'");
    EXPECT_TRUE(q.isNull(L("nope")));
    EXPECT_EQ(warnings.last(), "ZSqlQuery::isNull: unknown field name 'nope'");
    EXPECT_FALSE(q.isNull(L("id")));
}

TEST_F(Query, CopiesShareUntilExec)
{
    ZSqlQuery q(db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(ZSql::HighPrecision);
    ASSERT_TRUE(q.exec(L("SELECT x")));
    ASSERT_TRUE(q.seek(2));
    ZSqlQuery copy = q;
    EXPECT_EQ(copy.at(), 2);
    ASSERT_TRUE(copy.exec(L("SELECT y")));
    EXPECT_EQ(q.at(), 2);
    EXPECT_EQ(q.lastQuery(), L("SELECT x"));
    EXPECT_TRUE(copy.isForwardOnly());
    EXPECT_EQ(copy.numericalPrecisionPolicy(), driver->numericalPrecisionPolicy());
    EXPECT_NE(copy.result(), q.result());
}

TEST_F(Query, ExecWithTextDropsBindings)
{
    ZSqlQuery q(db);
    ASSERT_TRUE(q.prepare(L("SELECT :a")));
    q.bindValue(L(":a"), 1);
    EXPECT_EQ(q.boundValue(0).toInt(), 1);
    ASSERT_TRUE(q.exec(L("SELECT 2")));
    EXPECT_FALSE(q.boundValue(0).isValid());
    ZoTest::WarningCapture warnings;
    EXPECT_FALSE(q.prepare(ZString()));
    EXPECT_EQ(warnings.last(), "ZSqlQuery::prepare: empty query");
}

TEST_F(Query, FinishKeepsThePreparedStatement)
{
    ZSqlQuery q(db);
    ASSERT_TRUE(q.prepare(L("SELECT :v")));
    q.bindValue(L(":v"), 7);
    ASSERT_TRUE(q.exec());
    ASSERT_TRUE(q.next());
    q.finish();
    EXPECT_FALSE(q.isActive());
    EXPECT_EQ(q.at(), int(ZSql::BeforeFirstRow));
    EXPECT_FALSE(q.lastError().isValid());
    EXPECT_EQ(q.size(), -1);
    EXPECT_EQ(q.numRowsAffected(), -1);
    ASSERT_TRUE(q.exec());
    EXPECT_EQ(driver->log.last(), L("SELECT 7"));
    EXPECT_EQ(q.executedQuery(), L("SELECT 7"));
    EXPECT_EQ(q.lastQuery(), L("SELECT :v"));
}

TEST_F(Query, BoundValuesMapByName)
{
    ZSqlQuery q(db);
    ASSERT_TRUE(q.prepare(L("SELECT :a, :b, :a")));
    q.bindValue(L(":a"), 1);
    q.bindValue(L(":b"), 2);
    const ZMap<ZString, ZVariant> map = q.boundValues();
    EXPECT_EQ(map.size(), 2);
    EXPECT_EQ(map.value(L(":a")).toInt(), 1);
    EXPECT_EQ(map.value(L(":b")).toInt(), 2);
    ASSERT_TRUE(q.exec());
    EXPECT_EQ(driver->log.last(), L("SELECT 1, 2, 1"));
}

// Positional values are named ":a", ":bb", ...; a new statement starts the names afresh,
// however many rows were bound to the one before.
TEST_F(Query, PositionalNamesAfterPreparingAgain)
{
    ZSqlQuery q(db);
    ASSERT_TRUE(q.prepare(L("SELECT ?, ?")));
    for (int row = 0; row < 3; ++row) {
        q.addBindValue(row);
        q.addBindValue(L("x"));
        ASSERT_TRUE(q.exec());
    }
    EXPECT_EQ(driver->log.last(), L("SELECT 2, 'x'"));
    EXPECT_EQ(q.boundValue(L(":bb")).toString(), L("x"));
    ASSERT_TRUE(q.prepare(L("SELECT ?")));
    EXPECT_FALSE(q.boundValue(L(":a")).isValid());
    q.addBindValue(5);
    EXPECT_EQ(q.boundValue(L(":a")).toInt(), 5);
    EXPECT_EQ(q.boundValues().keys(), ZList<ZString>() << L(":a"));
    ASSERT_TRUE(q.exec());
    EXPECT_EQ(driver->log.last(), L("SELECT 5"));
}

TEST_F(Query, ConnectionExecRunsTextAndCopiesTheError)
{
    ZSqlQuery q = db.exec(L("DELETE FAIL"));
    EXPECT_FALSE(q.isActive());
    EXPECT_EQ(db.lastError().driverText(), L("failed"));
    ZSqlQuery none = db.exec();
    EXPECT_FALSE(none.isActive());
    EXPECT_EQ(driver->log.size(), 1);
}

} // namespace
