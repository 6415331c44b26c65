#include "sql/kernel/zsqlresult.h"

#include "sql/kernel/zsqlresult_p.h"
#include "testdriver.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

ZString L(const char *s) { return ZString::fromUtf8(s); }

TEST(ZSqlResultBinding, GeneratedNames)
{
    ZSqlResultPrivate p;
    const std::pair<int, const char *> cases[] = {
        { 0, ":a" }, { 1, ":bb" }, { 15, ":bp" }, { 16, ":cba" }, { 255, ":cpp" }, { 256, ":dbaa" }, { -4, ":a" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(p.fieldSerial(c.first), L(c.second)) << c.first;
}

struct NamedCase
{
    const char *text;
    const char *positional;
    std::vector<std::pair<const char *, int>> holders; // name and position
    int kind = 0;
};

TEST(ZSqlResultBinding, NamedToPositionalTracksQuotes)
{
    const NamedCase cases[] = {
        { "SELECT * FROM t WHERE a = :a AND b = ':b' AND c = :a",
          "SELECT * FROM t WHERE a = ? AND b = ':b' AND c = ?", { { ":a", 26 }, { ":a", 50 } } },
        { "x::int", "x::int", {} },
        { "a: b", "a: b", {} },
        { "a:", "a:", {} },
        { ":a:b", "??", { { ":a", 0 }, { ":b", 2 } } },
        { "\":x\" `:y` [:z] :w_1", "\":x\" `:y` [:z] ?", { { ":w_1", 15 } } },
        { "[a:b]", "[a:b]", {} },
        { "[a:b]", "[a?]", { { ":b", 2 } }, 3 },
        { "[a]]:b] :c", "[a]]:b] ?", { { ":c", 8 } } },
        { "'it''s :x' :y", "'it''s :x' ?", { { ":y", 11 } } },
        { ":é", ":é", {} },
    };
    for (const NamedCase &c : cases) {
        TestDriver d;
        d.setKind(c.kind);
        ZSqlResultPrivate p;
        p.driver = &d;
        EXPECT_EQ(p.namedToPositionalBinding(L(c.text)), L(c.positional)) << c.text;
        ASSERT_EQ(size_t(p.holders.size()), c.holders.size()) << c.text;
        for (size_t i = 0; i < c.holders.size(); ++i) {
            EXPECT_EQ(p.holders.at(int(i)).name, L(c.holders[i].first)) << c.text;
            EXPECT_EQ(p.holders.at(int(i)).position, c.holders[i].second) << c.text;
        }
        EXPECT_EQ(p.values.size(), int(c.holders.size())) << c.text;
    }
    ZSqlResultPrivate p;
    p.namedToPositionalBinding(L(":a + :b + :a"));
    EXPECT_EQ(p.indexes.value(L(":a")), (ZList<int>() << 0 << 2));
}

TEST(ZSqlResultBinding, PositionalToNamedTracksQuotes)
{
    ZSqlResultPrivate p;
    EXPECT_EQ(p.positionalToNamedBinding(L("INSERT INTO t VALUES (?, '?', ?)")),
              L("INSERT INTO t VALUES (:a, '?', :bb)"));
    EXPECT_EQ(p.positionalToNamedBinding(L("? \"?\" `?` [?] :n ?")), L(":a \"?\" `?` [?] :n :bb"));
    EXPECT_TRUE(p.holders.isEmpty());
}

// A driver without prepared statements: the result writes the values into the text.
class Emulated : public ::testing::Test
{
protected:
    TestDriver driver;
    std::unique_ptr<TestResult> result{ static_cast<TestResult *>(driver.createResult()) };
};

TEST_F(Emulated, NamedValuesAreSubstitutedAtEveryOccurrence)
{
    ASSERT_TRUE(result->savePrepare(L("SELECT :a, ':a', :b, :a")));
    result->bindValue(L(":a"), L("x'y"), ZSql::In);
    result->bindValue(L(":b"), 5, ZSql::In);
    ASSERT_TRUE(result->exec());
    EXPECT_EQ(driver.log.last(), L("SELECT 'x''y', ':a', 5, 'x''y'"));
    EXPECT_EQ(result->lastQuery(), L("SELECT :a, ':a', :b, :a"));
    EXPECT_EQ(result->executedQuery(), L("SELECT 'x''y', ':a', 5, 'x''y'"));
}

TEST_F(Emulated, PositionalValuesSkipMarkersInsideQuotes)
{
    // A "?" inside a literal or a quoted name is text and must not take a value.
    ASSERT_TRUE(result->savePrepare(L("INSERT INTO \"a?\" VALUES ('?', ?, ?)")));
    result->addBindValue(1, ZSql::In);
    result->addBindValue(ZVariant(ZVariant::String), ZSql::In);
    ASSERT_TRUE(result->exec());
    EXPECT_EQ(driver.log.last(), L("INSERT INTO \"a?\" VALUES ('?', 1, NULL)"));
    // The bind count restarts, so the next row binds from index 0 again.
    result->addBindValue(2, ZSql::In);
    result->addBindValue(L("b"), ZSql::In);
    ASSERT_TRUE(result->exec());
    EXPECT_EQ(driver.log.last(), L("INSERT INTO \"a?\" VALUES ('?', 2, 'b')"));
}

TEST_F(Emulated, MarkerAndValueCountsNeedNotMatch)
{
    ASSERT_TRUE(result->savePrepare(L("SELECT ?, ?")));
    result->addBindValue(1, ZSql::In);
    ASSERT_TRUE(result->exec());
    EXPECT_EQ(driver.log.last(), L("SELECT 1, ?"));
    result->addBindValue(1, ZSql::In);
    result->addBindValue(2, ZSql::In);
    result->addBindValue(3, ZSql::In);
    ASSERT_TRUE(result->exec());
    EXPECT_EQ(driver.log.last(), L("SELECT 1, 2"));
    // Named placeholders bound by position find no marker and run unchanged.
    ASSERT_TRUE(result->savePrepare(L("SELECT :x")));
    result->addBindValue(9, ZSql::In);
    ASSERT_TRUE(result->exec());
    EXPECT_EQ(driver.log.last(), L("SELECT :x"));
}

TEST_F(Emulated, BatchRunsOneStatementPerRowAndRefusesMismatches)
{
    ASSERT_TRUE(result->savePrepare(L("INSERT INTO t VALUES (?, ?)")));
    result->addBindValue(ZVariantList() << 1 << 2 << 3, ZSql::In);
    result->addBindValue(ZVariantList() << L("a") << L("b") << L("c"), ZSql::In);
    ASSERT_TRUE(result->execBatch());
    ASSERT_EQ(driver.log.size(), 3);
    EXPECT_EQ(driver.log.at(2), L("INSERT INTO t VALUES (3, 'c')"));
    EXPECT_EQ(result->boundValue(0).toInt(), 3);

    struct Case { ZVariant first; ZVariant second; };
    const Case refused[] = {
        { ZVariantList() << 1 << 2, ZVariantList() << 1 },
        { ZVariantList() << 1, ZVariant(5) },
    };
    for (const Case &c : refused) {
        driver.log.clear();
        ASSERT_TRUE(result->savePrepare(L("INSERT INTO t VALUES (?, ?)")));
        result->bindValue(0, c.first, ZSql::In);
        result->bindValue(1, c.second, ZSql::In);
        EXPECT_FALSE(result->execBatch());
        EXPECT_TRUE(driver.log.isEmpty());
        EXPECT_EQ(result->lastError().type(), ZSqlError::StatementError);
        EXPECT_EQ(result->lastError().driverText(), L("Parameter count mismatch"));
    }
    ASSERT_TRUE(result->savePrepare(L("INSERT INTO t VALUES (?)")));
    EXPECT_FALSE(result->execBatch());
    result->bindValue(0, ZVariantList(), ZSql::In);
    EXPECT_TRUE(result->execBatch());
    EXPECT_TRUE(driver.log.isEmpty());
}

TEST_F(Emulated, DirectionsAndLookups)
{
    ASSERT_TRUE(result->savePrepare(L("SELECT :a, :b")));
    result->bindValue(L(":a"), 1, ZSql::In);
    EXPECT_FALSE(result->hasOutValues());
    EXPECT_EQ(result->bindValueType(L(":a")), ZSql::ParamType(ZSql::In));
    result->bindValue(L(":b"), 2, ZSql::Out);
    EXPECT_TRUE(result->hasOutValues());
    EXPECT_EQ(result->bindValueType(1), ZSql::ParamType(ZSql::Out));
    EXPECT_FALSE(result->boundValue(7).isValid());
    EXPECT_FALSE(result->boundValue(L(":nope")).isValid());
    EXPECT_EQ(result->bindValueType(L(":nope")), ZSql::ParamType(ZSql::In));
    result->bindValue(L(":nope"), 3, ZSql::In);
    EXPECT_EQ(result->boundValueCount(), 2);
    // A value bound by position reads back under its generated name.
    result->bindValue(3, 4, ZSql::In);
    EXPECT_EQ(result->boundValue(L(":bd")).toInt(), 4);
}

TEST(ZSqlResultBinding, EmulatedExecWithoutDriverFails)
{
    auto driver = std::make_unique<TestDriver>();
    std::unique_ptr<TestResult> result(static_cast<TestResult *>(driver->createResult()));
    ASSERT_TRUE(result->savePrepare(L("SELECT ?")));
    result->addBindValue(1, ZSql::In);
    driver.reset();
    EXPECT_FALSE(result->exec());
    EXPECT_EQ(result->lastError().type(), ZSqlError::StatementError);
    EXPECT_EQ(result->resets, 0);
    EXPECT_FALSE(result->savePrepare(L("SELECT 1")));
}

TEST(ZSqlResultBinding, PreparingDriverGetsTranslatedText)
{
    TestDriver positional({ ZSqlDriver::PreparedQuerySupport });
    TestDriver named({ ZSqlDriver::PreparedQuerySupport, ZSqlDriver::NamedPlaceholderSupport });
    struct Case { TestDriver *driver; const char *text; const char *executed; };
    const Case cases[] = {
        { &positional, "SELECT :a, '?', :b", "SELECT ?, '?', ?" },
        { &named, "SELECT ?, '?', :n, ?", "SELECT :a, '?', :n, :bb" },
    };
    for (const Case &c : cases) {
        std::unique_ptr<TestResult> r(static_cast<TestResult *>(c.driver->createResult()));
        ASSERT_TRUE(r->savePrepare(L(c.text)));
        EXPECT_EQ(r->executedQuery(), L(c.executed));
        r->addBindValue(1, ZSql::In);
        r->addBindValue(2, ZSql::In);
        ASSERT_TRUE(r->exec());
        EXPECT_EQ(c.driver->log.last(), L(c.executed));
        ASSERT_EQ(c.driver->boundLog.last().size(), 2);
        EXPECT_EQ(c.driver->boundLog.last().at(1).toInt(), 2);
    }
}

} // namespace
