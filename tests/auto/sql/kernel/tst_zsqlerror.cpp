#include "sql/kernel/zsqlerror.h"

#include "corelib/io/zdebug.h"

#include <gtest/gtest.h>

namespace {

ZString L(const char *s) { return ZString::fromLatin1(s); }

TEST(ZSqlError, DefaultErrorIsInvalidWithBlankText)
{
    ZSqlError e;
    EXPECT_FALSE(e.isValid());
    EXPECT_EQ(e.number(), -1);
    EXPECT_TRUE(e.nativeErrorCode().isEmpty());
    EXPECT_EQ(e.text(), L(" "));
}

TEST(ZSqlError, NumbersAndCodes)
{
    struct Case { int number; const char *code; int readBack; };
    const Case cases[] = { { -1, "", -1 }, { 0, "0", 0 }, { 1555, "1555", 1555 } };
    for (const Case &c : cases) {
        ZSqlError e(L("d"), L("b"), ZSqlError::StatementError, c.number);
        EXPECT_EQ(e.nativeErrorCode(), L(c.code)) << c.number;
        EXPECT_EQ(e.number(), c.readBack) << c.number;
    }
    ZSqlError letters(L("d"), L("b"), ZSqlError::StatementError, L("HY000"));
    EXPECT_EQ(letters.number(), 0);
    EXPECT_EQ(letters.nativeErrorCode(), L("HY000"));
    letters.setNumber(-1);
    EXPECT_EQ(letters.nativeErrorCode(), L("-1"));
    EXPECT_EQ(letters.number(), -1);
}

TEST(ZSqlError, TextJoinsDatabaseAndDriverTexts)
{
    EXPECT_EQ(ZSqlError(L("drv"), L("db\n")).text(), L("db\ndrv"));
    EXPECT_EQ(ZSqlError(L("drv"), L("db")).text(), L("db drv"));
    EXPECT_EQ(ZSqlError(L("drv")).text(), L(" drv"));
}

TEST(ZSqlError, ComparesTypesOnlyAndCopiesAreIndependent)
{
    EXPECT_EQ(ZSqlError(L("a"), L("b"), ZSqlError::StatementError),
              ZSqlError(L("c"), L("d"), ZSqlError::StatementError));
    EXPECT_NE(ZSqlError(L("a"), L("b"), ZSqlError::ConnectionError),
              ZSqlError(L("a"), L("b"), ZSqlError::StatementError));
    ZSqlError orig(L("a"), L("b"), ZSqlError::ConnectionError);
    ZSqlError copy(orig);
    copy.setDriverText(L("x"));
    copy.setDatabaseText(L("y"));
    ZSqlError assigned;
    assigned = orig;
    assigned.setType(ZSqlError::NoError);
    EXPECT_EQ(orig.driverText(), L("a"));
    EXPECT_EQ(orig.databaseText(), L("b"));
    EXPECT_TRUE(orig.isValid());
}

TEST(ZSqlError, DebugOutputQuotesItsStrings)
{
    ZString s;
    ZDebug(&s) << ZSqlError(L("drv"), L("db"), ZSqlError::StatementError, 5);
    EXPECT_EQ(s.trimmed(), L("ZSqlError(\"5\", \"drv\", \"db\")"));
}

} // namespace
