#include "sql/kernel/zsqldatabase.h"

#include "corelib/io/zdebug.h"
#include "sql/kernel/zsqlquery.h"
#include "shared/messagecapture.h"
#include "testdriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

ZString L(const char *s) { return ZString::fromUtf8(s); }

class CountingCreator : public ZSqlDriverCreatorBase
{
public:
    ZSqlDriver *createObject() const override
    {
        ++made;
        return new TestDriver;
    }
    static inline std::atomic<int> made{ 0 };
};

// Registers the test driver under "ZTEST" and removes every connection a test leaves.
class Registry : public ::testing::Test
{
protected:
    void SetUp() override { ZSqlDatabase::registerSqlDriver(L("ZTEST"), new CountingCreator); }
    void TearDown() override
    {
        for (const ZString &name : ZSqlDatabase::connectionNames())
            ZSqlDatabase::removeDatabase(name);
        ZSqlDatabase::registerSqlDriver(L("ZTEST"), nullptr);
    }
};

TEST_F(Registry, UnknownDriverGivesAnInvalidButUsableHandle)
{
    ZoTest::WarningCapture warnings;
    ZSqlDatabase db = ZSqlDatabase::addDatabase(L("NOSUCH"), L("c1"));
    ASSERT_EQ(warnings.seen.size(), 3u);
    EXPECT_EQ(warnings.seen[0], "ZSqlDatabase: NOSUCH driver not loaded");
    EXPECT_EQ(warnings.seen[1].rfind("ZSqlDatabase: available drivers: ", 0), 0u);
    EXPECT_NE(warnings.seen[1].find("ZTEST"), std::string::npos);
    EXPECT_EQ(warnings.seen[2], "ZSqlDatabase: an instance of ZCoreApplication is required for loading driver plugins");
    EXPECT_FALSE(db.isValid());
    EXPECT_TRUE(ZSqlDatabase::contains(L("c1")));
    EXPECT_FALSE(db.open());
    EXPECT_EQ(db.lastError().driverText(), L("Driver not loaded"));
    EXPECT_EQ(db.lastError().type(), ZSqlError::ConnectionError);
    EXPECT_EQ(db.driverName(), L("NOSUCH"));
    db.setPort(5);
    db.setDatabaseName(L("x"));
    EXPECT_EQ(db.port(), -1);
    EXPECT_TRUE(db.databaseName().isEmpty());
    EXPECT_FALSE(db.transaction());
}

TEST_F(Registry, CreatorsMatchExactNamesAndCanBeReplaced)
{
    ZoTest::WarningCapture warnings;
    const int before = CountingCreator::made;
    EXPECT_TRUE(ZSqlDatabase::addDatabase(L("ZTEST"), L("a")).isValid());
    EXPECT_EQ(CountingCreator::made, before + 1);
    EXPECT_FALSE(ZSqlDatabase::addDatabase(L("ztest"), L("b")).isValid());
    EXPECT_TRUE(ZSqlDatabase::isDriverAvailable(L("ZTEST")));
    EXPECT_FALSE(ZSqlDatabase::isDriverAvailable(L("ztest")));
    // Registering the stored creator again must keep it alive and usable.
    auto *creator = new CountingCreator;
    ZSqlDatabase::registerSqlDriver(L("ZTEST"), creator);
    ZSqlDatabase::registerSqlDriver(L("ZTEST"), creator);
    EXPECT_TRUE(ZSqlDatabase::addDatabase(L("ZTEST"), L("c")).isValid());
    ZSqlDatabase::registerSqlDriver(L("ZTEST"), nullptr);
    EXPECT_FALSE(ZSqlDatabase::drivers().contains(L("ZTEST")));
    ZSqlDatabase::registerSqlDriver(L("ZTEST"), new CountingCreator);
}

TEST_F(Registry, DuplicateNameReplacesAndInvalidatesHeldCopies)
{
    ZSqlDatabase first = ZSqlDatabase::addDatabase(L("ZTEST"), L("dup"));
    EXPECT_EQ(first.connectionName(), L("dup"));
    {
        ZoTest::WarningCapture warnings;
        ZSqlDatabase second = ZSqlDatabase::addDatabase(L("ZTEST"), L("dup"));
        ASSERT_EQ(warnings.seen.size(), 2u);
        EXPECT_EQ(warnings.seen[0], "ZSqlDatabasePrivate::removeDatabase: connection 'dup' is still in use, "
                                    "all queries will cease to work.");
        EXPECT_EQ(warnings.seen[1], "ZSqlDatabasePrivate::addDatabase: duplicate connection name 'dup', old connection removed.");
    }
    EXPECT_FALSE(first.isValid());
    EXPECT_TRUE(first.connectionName().isEmpty());
    EXPECT_TRUE(ZSqlDatabase::database(L("dup"), false).isValid());

    // Nobody holds the old one now: it is closed through its driver, with one warning.
    ASSERT_TRUE(ZSqlDatabase::database(L("dup")).isOpen());
    const int destroyed = TestDriver::destroyed;
    ZoTest::WarningCapture warnings;
    ZSqlDatabase::addDatabase(L("ZTEST"), L("dup"));
    ASSERT_EQ(warnings.seen.size(), 1u);
    EXPECT_EQ(TestDriver::destroyed, destroyed + 1);
}

TEST_F(Registry, RemovingEndsTheDriverOfQueriesAndCopies)
{
    ZSqlDatabase db = ZSqlDatabase::addDatabase(L("ZTEST"), L("r"));
    ASSERT_TRUE(db.open());
    ZSqlQuery query(db);
    {
        ZoTest::WarningCapture warnings;
        ZSqlDatabase::removeDatabase(L("r"));
        EXPECT_EQ(warnings.seen.size(), 1u);
    }
    EXPECT_FALSE(db.isValid());
    EXPECT_EQ(query.driver(), nullptr);
    ZoTest::WarningCapture warnings;
    EXPECT_FALSE(query.exec(L("SELECT 1")));
    EXPECT_EQ(query.lastError().driverText(), L("Driver not loaded"));
    EXPECT_EQ(query.size(), -1);
    EXPECT_FALSE(query.prepare(L("SELECT 1")));
    query.clear();
    EXPECT_FALSE(query.isActive());
    ZSqlDatabase::removeDatabase(L("never added"));
    EXPECT_TRUE(warnings.seen.size() <= 1u); // only prepare's "no driver" may speak
}

TEST_F(Registry, RemovingAnUnsharedConnectionClosesIt)
{
    const int destroyed = TestDriver::destroyed;
    {
        ZSqlDatabase db = ZSqlDatabase::addDatabase(L("ZTEST"), L("u"));
        db.open();
    }
    ZoTest::WarningCapture warnings;
    ZSqlDatabase::removeDatabase(L("u"));
    EXPECT_TRUE(warnings.seen.empty());
    EXPECT_EQ(TestDriver::destroyed, destroyed + 1);
    EXPECT_FALSE(ZSqlDatabase::contains(L("u")));
    EXPECT_FALSE(ZSqlDatabase::database(L("u")).isValid());
}

TEST_F(Registry, DatabaseOpensOnFetchAndReportsFailure)
{
    ZSqlDatabase db = ZSqlDatabase::addDatabase(L("ZTEST"), L("o"));
    db.setUserName(L("me"));
    EXPECT_FALSE(ZSqlDatabase::database(L("o"), false).isOpen());
    EXPECT_TRUE(ZSqlDatabase::database(L("o")).isOpen());
    EXPECT_EQ(static_cast<TestDriver *>(db.driver())->openedAs, L("me"));
    db.close();
    db.setDatabaseName(L("bad"));
    ZoTest::WarningCapture warnings;
    ZSqlDatabase again = ZSqlDatabase::database(L("o"));
    EXPECT_FALSE(again.isOpen());
    ASSERT_EQ(warnings.seen.size(), 1u);
    EXPECT_NE(warnings.seen[0].find("unable to open database:"), std::string::npos);
    EXPECT_NE(warnings.seen[0].find("cannot open"), std::string::npos);
    EXPECT_EQ(again.lastError().driverText(), L("cannot open"));
}

TEST_F(Registry, CloneCopiesParametersWithANewClosedDriver)
{
    ZSqlDatabase db = ZSqlDatabase::addDatabase(L("ZTEST"), L("orig"));
    db.setDatabaseName(L("file"));
    db.setHostName(L("h"));
    db.setPort(7);
    db.setConnectOptions(L("O=1"));
    db.setNumericalPrecisionPolicy(ZSql::HighPrecision);
    db.open();
    ZSqlDatabase clone = ZSqlDatabase::cloneDatabase(db, L("copy"));
    EXPECT_TRUE(clone.isValid());
    EXPECT_NE(clone.driver(), db.driver());
    EXPECT_FALSE(clone.isOpen());
    EXPECT_EQ(clone.databaseName(), L("file"));
    EXPECT_EQ(clone.port(), 7);
    EXPECT_EQ(clone.connectOptions(), L("O=1"));
    EXPECT_EQ(clone.connectionName(), L("copy"));
    const int count = ZSqlDatabase::connectionNames().size();
    EXPECT_FALSE(ZSqlDatabase::cloneDatabase(ZSqlDatabase(), L("none")).isValid());
    EXPECT_EQ(ZSqlDatabase::connectionNames().size(), count);
}

TEST_F(Registry, HandleAroundADriverAndDebugOutput)
{
    auto *driver = new TestDriver({ ZSqlDriver::TransactionSupport });
    ZSqlDatabase db = ZSqlDatabase::addDatabase(driver, L("own"));
    EXPECT_TRUE(db.isValid());
    EXPECT_TRUE(db.driverName().isEmpty());
    EXPECT_FALSE(db.transaction()); // the test driver's transactions always fail
    ZString s;
    ZDebug(&s) << ZSqlDatabase();
    EXPECT_EQ(s.trimmed(), L("ZSqlDatabase(invalid)"));
    s.clear();
    db.setDatabaseName(L("f"));
    ZDebug(&s) << db;
    EXPECT_EQ(s.trimmed(), L("ZSqlDatabase(driver=\"\"\"\", database=\"\"f\"\", host=\"\"\"\", port=-1, "
                             "user=\"\"\"\", open=false)"));
}

TEST_F(Registry, ThreadsAddCloneUseAndRemoveConnections)
{
    constexpr int threads = 8;
    constexpr int rounds = 200;
    std::atomic<int> failures{ 0 };
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t, &failures] {
            for (int i = 0; i < rounds; ++i) {
                const ZString name = L("t") + ZString::number(t) + L("-") + ZString::number(i % 4);
                ZSqlDatabase db = ZSqlDatabase::addDatabase(L("ZTEST"), name);
                if (!db.open())
                    ++failures;
                {
                    ZSqlDatabase clone = ZSqlDatabase::cloneDatabase(db, name + L("c"));
                    ZSqlQuery q(ZSqlDatabase::database(name + L("c")));
                    if (!clone.isOpen() || !q.exec(L("SELECT 1")))
                        ++failures;
                }
                // Another thread's names come and go while this one reads the list.
                ZSqlDatabase::connectionNames();
                ZSqlDatabase::contains(L("t0-0"));
                ZSqlDatabase::removeDatabase(name + L("c"));
                db = ZSqlDatabase();
                ZSqlDatabase::removeDatabase(name);
            }
        });
    }
    for (std::thread &w : workers)
        w.join();
    EXPECT_EQ(failures, 0);
}

} // namespace
