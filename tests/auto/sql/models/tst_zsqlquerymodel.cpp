#include "sql/models/zsqlquerymodel.h"

#include "sql/kernel/zsqldatabase.h"
#include "sql/kernel/zsqlerror.h"
#include "sql/kernel/zsqlquery.h"
#include "sql/kernel/zsqlrecord.h"
#include "auto/sql/kernel/testdriver.h"
#include "zsql_sqlite_p.h"

#include <gtest/gtest.h>

namespace {

ZString L(const char *s) { return ZString::fromUtf8(s); }

// Reaches rows that views have not been told about yet.
class OpenModel : public ZSqlQueryModel
{
public:
    ZModelIndex at(int row, int column) const { return createIndex(row, column); }
};

// Counts the model's notifications (a local stand-in for a signal spy).
struct Notifications
{
    explicit Notifications(ZSqlQueryModel *model)
    {
        ZObject::connect(model, &ZAbstractItemModel::modelReset, [this] { ++resets; });
        ZObject::connect(model, &ZAbstractItemModel::rowsInserted,
                         [this](const ZModelIndex &, int first, int last) {
                             ++inserts;
                             lastFirst = first;
                             lastLast = last;
                         });
        ZObject::connect(model, &ZAbstractItemModel::headerDataChanged,
                         [this](Zo::Orientation, int, int) { ++headers; });
    }
    int resets = 0;
    int inserts = 0;
    int headers = 0;
    int lastFirst = -1;
    int lastLast = -1;
};

// An in-memory database with a table n of `rows` numbered rows and two columns a, b.
class QueryModel : public ::testing::Test
{
protected:
    ZSqlDatabase open(ZSqlDriver *driver, int rows)
    {
        ZSqlDatabase db = ZSqlDatabase::addDatabase(driver, L("model"));
        db.setDatabaseName(L(":memory:"));
        EXPECT_TRUE(db.open());
        ZSqlQuery q(db);
        EXPECT_TRUE(q.exec(L("CREATE TABLE n (a INTEGER, b TEXT)")));
        if (rows > 0) {
            EXPECT_TRUE(q.exec(L("WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c WHERE x + 1 < ")
                           + ZString::number(rows) + L(") INSERT INTO n SELECT x, 'r' || x FROM c")));
        }
        return db;
    }
    void TearDown() override { ZSqlDatabase::removeDatabase(L("model")); }
};

TEST_F(QueryModel, RowsBecomeKnownInBlocks)
{
    // A block reaching exactly the last row cannot know it is the last one.
    struct Case { int rows; std::vector<int> counts; bool more; };
    const Case cases[] = {
        { 0, { 0 }, false },
        { 254, { 254 }, false },
        { 255, { 255 }, false },
        { 256, { 256 }, true },
        { 257, { 256, 257 }, false },
        { 1000, { 256, 511, 766, 1000 }, false },
        { 10000, { 256, 511 }, true },
    };
    for (const Case &c : cases) {
        {
            ZSqlDatabase db = open(new ZSQLiteDriver, c.rows);
            ZSqlQueryModel model;
            Notifications seen(&model);
            model.setQuery(L("SELECT a, b FROM n ORDER BY a"), db);
            EXPECT_EQ(seen.resets, 1);
            EXPECT_EQ(seen.inserts, 0) << c.rows;
            for (size_t i = 0; i < c.counts.size(); ++i) {
                if (i > 0)
                    model.fetchMore();
                EXPECT_EQ(model.rowCount(), c.counts[i]) << c.rows << " step " << i;
            }
            EXPECT_EQ(model.canFetchMore(), c.more) << c.rows;
            if (c.counts.size() > 1) {
                EXPECT_EQ(seen.inserts, int(c.counts.size()) - 1);
                EXPECT_EQ(seen.lastLast, c.counts.back() - 1);
            }
            if (c.rows > 0) {
                const int last = model.rowCount() - 1;
                EXPECT_EQ(model.data(model.index(last, 1)).toString(), L("r") + ZString::number(last));
            }
        }
        ZSqlDatabase::removeDatabase(L("model"));
    }
}

TEST_F(QueryModel, ReadingBeyondTheKnownRowsFetchesThem)
{
    ZSqlDatabase db = open(new ZSQLiteDriver, 600);
    OpenModel model;
    Notifications seen(&model);
    model.setQuery(L("SELECT a, b FROM n ORDER BY a"), db);
    EXPECT_EQ(model.rowCount(), 256);
    EXPECT_EQ(model.data(model.at(300, 0)).toInt(), 300);
    EXPECT_EQ(model.rowCount(), 301);
    EXPECT_EQ(seen.inserts, 1);
    EXPECT_EQ(seen.lastFirst, 256);
    EXPECT_FALSE(model.data(model.at(700, 0)).isValid());
    EXPECT_EQ(model.rowCount(), 600);
    EXPECT_FALSE(model.canFetchMore());
    EXPECT_EQ(model.record(5).value(L("b")).toString(), L("r5"));
    EXPECT_EQ(model.record(-1).count(), 2);
}

TEST(QueryModelSized, SizedResultsAreKnownAtOnce)
{
    auto *driver = new TestDriver({ ZSqlDriver::ResultSizeSupport });
    for (int i = 0; i < 10; ++i)
        driver->rows.append(ZVariantList() << i << L("x"));
    ZSqlDatabase db = ZSqlDatabase::addDatabase(driver, L("sized"));
    ASSERT_TRUE(db.open());
    {
        ZSqlQueryModel model;
        model.setQuery(L("SELECT id, name"), db);
        EXPECT_EQ(model.rowCount(), 10);
        EXPECT_FALSE(model.canFetchMore());
        EXPECT_EQ(model.data(model.index(9, 0)).toInt(), 9);
    }
    db = ZSqlDatabase();
    ZSqlDatabase::removeDatabase(L("sized"));
}

TEST_F(QueryModel, UnusableQueriesLeaveAnEmptyModelWithAnError)
{
    ZSqlDatabase db = open(new ZSQLiteDriver, 3);
    ZSqlQueryModel model;
    ZSqlQuery fwd(db);
    fwd.setForwardOnly(true);
    fwd.exec(L("SELECT a FROM n"));
    model.setQuery(fwd);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.lastError().type(), ZSqlError::ConnectionError);
    EXPECT_EQ(model.lastError().driverText(), L("Forward-only queries cannot be used in a data model"));
    model.setQuery(L("SELECT nosuch FROM n"), db);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.lastError().type(), ZSqlError::StatementError);
    EXPECT_FALSE(model.canFetchMore());
}

TEST_F(QueryModel, HeadersRolesAndCalculatedColumns)
{
    ZSqlDatabase db = open(new ZSQLiteDriver, 3);
    ZSqlQueryModel model;
    Notifications seen(&model);
    model.setQuery(L("SELECT a, b FROM n ORDER BY a"), db);
    EXPECT_EQ(model.headerData(0, Zo::Horizontal).toString(), L("a"));
    EXPECT_EQ(model.headerData(1, Zo::Vertical).toInt(), 2);
    EXPECT_FALSE(model.data(model.index(0, 0), Zo::ToolTipRole).isValid());
    EXPECT_FALSE(model.setHeaderData(3, Zo::Horizontal, L("x")));
    EXPECT_FALSE(model.setHeaderData(0, Zo::Vertical, L("x")));
    EXPECT_TRUE(model.setHeaderData(1, Zo::Horizontal, L("Bee")));
    EXPECT_EQ(seen.headers, 1);
    EXPECT_EQ(model.headerData(1, Zo::Horizontal).toString(), L("Bee"));

    ASSERT_TRUE(model.insertColumns(1, 1));
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_FALSE(model.data(model.index(2, 1)).isValid());
    EXPECT_FALSE(model.headerData(1, Zo::Horizontal, Zo::DisplayRole).toString() == L("a"));
    EXPECT_EQ(model.data(model.index(2, 2)).toString(), L("r2"));
    EXPECT_EQ(model.data(model.index(2, 0)).toInt(), 2);

    // Removing a query column after a calculated one must keep b on its own data.
    ASSERT_TRUE(model.removeColumns(0, 1));
    EXPECT_FALSE(model.data(model.index(1, 0)).isValid());
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), L("r1"));
    EXPECT_EQ(model.headerData(1, Zo::Horizontal).toString(), L("Bee"));
    EXPECT_FALSE(model.removeColumns(1, 5));
    EXPECT_FALSE(model.insertColumns(5, 1));

    model.clear();
    EXPECT_EQ(model.columnCount(), 0);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.canFetchMore());
}

TEST_F(QueryModel, RemovingAQueryColumnKeepsTheOthersMapped)
{
    ZSqlDatabase db = open(new ZSQLiteDriver, 2);
    ZSqlQueryModel model;
    model.setQuery(L("SELECT a, b FROM n ORDER BY a"), db);
    ASSERT_TRUE(model.removeColumns(0, 1));
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_EQ(model.headerData(0, Zo::Horizontal).toString(), L("b"));
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), L("r1"));
}

} // namespace
