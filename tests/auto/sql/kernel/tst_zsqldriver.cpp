#include "sql/kernel/zsqldriver.h"

#include "corelib/time/zdatetime.h"
#include "sql/kernel/zsqlfield.h"
#include "sql/kernel/zsqlrecord.h"
#include "testdriver.h"

#include <gtest/gtest.h>

namespace {

ZString L(const char *s) { return ZString::fromUtf8(s); }

ZSqlField field(ZVariant::Type type, const ZVariant &value)
{
    ZSqlField f(L("f"), type);
    f.setValue(value);
    return f;
}

ZSqlRecord people(bool nameNull)
{
    ZSqlRecord r;
    r.append(ZSqlField(L("id"), ZVariant::Int));
    r.append(ZSqlField(L("name"), ZVariant::String));
    r.setValue(0, 7);
    if (!nameNull)
        r.setValue(1, L("O'Brien"));
    return r;
}

// Escapes by wrapping in brackets, so tests see where escaping applies.
class EscapingDriver : public TestDriver
{
public:
    ZString escapeIdentifier(const ZString &id, IdentifierType) const override
    {
        return L("[") + id + L("]");
    }
};

TEST(ZSqlDriver, GeneratedStatements)
{
    TestDriver d;
    struct Case { ZSqlDriver::StatementType type; bool prepared; bool nameNull; const char *text; };
    const Case cases[] = {
        { ZSqlDriver::SelectStatement, false, false, "SELECT id, name FROM people" },
        { ZSqlDriver::UpdateStatement, false, false, "UPDATE people SET id=7, name='O''Brien'" },
        { ZSqlDriver::UpdateStatement, true, false, "UPDATE people SET id=?, name=?" },
        { ZSqlDriver::InsertStatement, true, false, "INSERT INTO people (id, name) VALUES (?, ?)" },
        { ZSqlDriver::InsertStatement, false, false, "INSERT INTO people (id, name) VALUES (7, 'O''Brien')" },
        { ZSqlDriver::WhereClause, true, false, "WHERE id = ? AND name = ?" },
        { ZSqlDriver::WhereClause, true, true, "WHERE id = ? AND name IS NULL" },
        { ZSqlDriver::WhereClause, false, true, "WHERE id = 7 AND name IS NULL" },
        { ZSqlDriver::DeleteStatement, false, false, "DELETE FROM people" },
        { ZSqlDriver::StatementType(7), false, false, "" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(d.sqlStatement(c.type, L("people"), people(c.nameNull), c.prepared), L(c.text)) << c.text;
}

TEST(ZSqlDriver, StatementsSkipUngeneratedFieldsButWhereUsesAll)
{
    TestDriver d;
    ZSqlRecord r = people(false);
    r.setGenerated(0, false);
    r.setGenerated(1, false);
    EXPECT_TRUE(d.sqlStatement(ZSqlDriver::SelectStatement, L("t"), r, false).isEmpty());
    EXPECT_TRUE(d.sqlStatement(ZSqlDriver::UpdateStatement, L("t"), r, false).isEmpty());
    EXPECT_TRUE(d.sqlStatement(ZSqlDriver::InsertStatement, L("t"), r, true).isEmpty());
    EXPECT_EQ(d.sqlStatement(ZSqlDriver::WhereClause, L("t"), r, false), L("WHERE id = 7 AND name = 'O''Brien'"));
    // The text NULL is a quoted literal, not a null value.
    ZSqlRecord n;
    n.append(field(ZVariant::String, L("NULL")));
    EXPECT_EQ(d.sqlStatement(ZSqlDriver::WhereClause, L("t"), n, false), L("WHERE f = 'NULL'"));
}

TEST(ZSqlDriver, StatementsEscapeFieldsUnlessAlreadyEscaped)
{
    EscapingDriver d;
    ZSqlRecord r;
    r.append(ZSqlField(L("a"), ZVariant::Int));
    r.append(ZSqlField(L("\"b\""), ZVariant::Int));
    EXPECT_EQ(d.sqlStatement(ZSqlDriver::SelectStatement, L("t x"), r, false), L("SELECT [a], \"b\" FROM t x"));
}

TEST(ZSqlDriver, FormatValueLiterals)
{
    TestDriver blobs({ ZSqlDriver::BlobSupport });
    TestDriver plain;
    ZByteArray bytes;
    bytes.append(char(0x00));
    bytes.append(char(0xff));
    bytes.append(char(0x10));
    struct Case { const ZSqlDriver *driver; ZSqlField field; bool trim; const char *literal; };
    const Case cases[] = {
        { &plain, ZSqlField(L("n"), ZVariant::Int), false, "NULL" },
        { &plain, field(ZVariant::Bool, false), false, "0" },
        { &plain, field(ZVariant::Int, true), false, "1" },
        { &plain, field(ZVariant::Int, 42), false, "42" },
        { &plain, field(ZVariant::Int, L("4'2")), false, "'4''2'" },
        { &plain, field(ZVariant::Double, L("x")), false, "'x'" },
        { &plain, field(ZVariant::Double, 2.5), false, "2.5" },
        { &plain, field(ZVariant::LongLong, ZVariant(zlonglong(-9223372036854775807LL - 1))), false,
          "-9223372036854775808" },
        { &plain, field(ZVariant::String, L("a''b")), false, "'a''''b'" },
        { &plain, field(ZVariant::String, L(" a \t ")), true, "' a'" },
        { &plain, field(ZVariant::String, L(" a \t ")), false, "' a \t '" },
        { &blobs, field(ZVariant::ByteArray, bytes), false, "'00ff10'" },
        { &plain, field(ZVariant::ByteArray, ZByteArray("o'k")), false, "'o''k'" },
        { &plain, field(ZVariant::Date, ZDate(2024, 2, 29)), false, "'2024-02-29'" },
        { &plain, field(ZVariant::Date, ZDate()), false, "NULL" },
        { &plain, field(ZVariant::Date, ZDate(12000, 1, 1)), false, "''" },
        { &plain, field(ZVariant::Time, ZTime(13, 5, 9)), false, "'13:05:09'" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.driver->formatValue(c.field, c.trim), L(c.literal)) << c.literal;
}

TEST(ZSqlDriver, IdentifierEscapingHelpers)
{
    TestDriver d;
    struct Case { const char *id; bool escaped; const char *stripped; };
    const Case cases[] = {
        { "\"\"", false, "\"\"" },
        { "\"a\"", true, "a" },
        { "\"a", false, "\"a" },
        { "\"\"a\"\"", true, "\"a\"" },
        { "plain", false, "plain" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(d.isIdentifierEscaped(L(c.id), ZSqlDriver::TableIdentifier), c.escaped) << c.id;
        EXPECT_EQ(d.stripDelimiters(L(c.id), ZSqlDriver::FieldIdentifier), L(c.stripped)) << c.id;
    }
    EXPECT_EQ(d.escapeIdentifier(L("a b"), ZSqlDriver::FieldIdentifier), L("a b"));
}

TEST(ZSqlDriver, OpenErrorClosesAndStaysUntilCleared)
{
    TestDriver d;
    EXPECT_FALSE(d.isOpen());
    EXPECT_EQ(d.numericalPrecisionPolicy(), ZSql::LowPrecisionDouble);
    d.setOpen(true);
    d.setOpenError(true);
    EXPECT_FALSE(d.isOpen());
    EXPECT_TRUE(d.isOpenError());
    d.setOpen(true);
    EXPECT_TRUE(d.isOpenError());
    d.setOpenError(false);
    EXPECT_TRUE(d.isOpen());
    EXPECT_FALSE(d.beginTransaction());
    EXPECT_TRUE(d.tables(ZSql::Tables).isEmpty());
    EXPECT_FALSE(d.handle().isValid());
}

} // namespace
