#include "corelib/kernel/zcoreapplication.h"
#include "sql/kernel/zsqldatabase.h"
#include "sql/kernel/zsqldriver.h"
#include "sql/kernel/zsqlerror.h"
#include "sql/kernel/zsqlfield.h"
#include "sql/kernel/zsqlindex.h"
#include "sql/kernel/zsqlquery.h"
#include "sql/kernel/zsqlrecord.h"
#include "shared/messagecapture.h"
#include "zsql_sqlite_p.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <string>

namespace {

ZString L(const char *s) { return ZString::fromUtf8(s); }

// Runs the sqlite3 program on a database and returns what it printed.
std::string sqliteCli(const std::string &db, const std::string &sql)
{
    const std::string cmd = "sqlite3 -bail '" + db + "' \"" + sql + "\" 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    size_t n;
    while (p && (n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    if (p)
        pclose(p);
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// The SQLite driver without statement preparation: values become literals in the text.
class EmulatingDriver : public ZSQLiteDriver
{
public:
    bool hasFeature(DriverFeature f) const override
    {
        return f != PreparedQueries && f != NamedPlaceholders && ZSQLiteDriver::hasFeature(f);
    }
};

// A fresh folder and a connection "main" on a file in it.
class Sqlite : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZSqlDatabase::registerSqlDriver(L("ZSQLITE_LINKED"), new ZSqlDriverCreator<ZSQLiteDriver>);
        char tmpl[] = "/tmp/zosql-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        path = dir + "/main.db";
        db = ZSqlDatabase::addDatabase(L("ZSQLITE_LINKED"), L("main"));
        db.setDatabaseName(ZString::fromStdString(path));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    }
    void TearDown() override
    {
        db = ZSqlDatabase();
        for (const ZString &name : ZSqlDatabase::connectionNames())
            ZSqlDatabase::removeDatabase(name);
        ZSqlDatabase::registerSqlDriver(L("ZSQLITE_LINKED"), nullptr);
        std::filesystem::remove_all(dir);
    }

    ZSqlDatabase db;
    std::string dir;
    std::string path;
};

TEST_F(Sqlite, PlugInServesTheDriverTypeIgnoringCase)
{
    ZCoreApplication::addLibraryPath(L(ZO_TEST_PLUGINS_DIR));
    ASSERT_TRUE(ZSqlDatabase::drivers().contains(L("ZSQLITE")));
    for (const char *type : { "ZSQLITE", "zsqlite" }) {
        ZSqlDatabase viaPlugin = ZSqlDatabase::addDatabase(L(type), L("plugin"));
        ASSERT_TRUE(viaPlugin.isValid()) << type;
        viaPlugin.setDatabaseName(ZString::fromStdString(path));
        ASSERT_TRUE(viaPlugin.open());
        ZSqlQuery q(L("SELECT 41 + 1"), viaPlugin);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 42);
        viaPlugin = ZSqlDatabase();
        ZSqlDatabase::removeDatabase(L("plugin"));
    }
}

TEST_F(Sqlite, FailedOpenAndReadOnlyFiles)
{
    ZSqlDatabase bad = ZSqlDatabase::addDatabase(L("ZSQLITE_LINKED"), L("bad"));
    bad.setDatabaseName(ZString::fromStdString(dir + "/missing/x.db"));
    EXPECT_FALSE(bad.open());
    EXPECT_TRUE(bad.isOpenError());
    EXPECT_FALSE(bad.lastError().databaseText().isEmpty());
    EXPECT_EQ(bad.lastError().type(), ZSqlError::ConnectionError);

    ASSERT_TRUE(ZSqlQuery(db).exec(L("CREATE TABLE t (a)")));
    ZSqlDatabase ro = ZSqlDatabase::addDatabase(L("ZSQLITE_LINKED"), L("ro"));
    ro.setDatabaseName(ZString::fromStdString(path));
    ro.setConnectOptions(L("ZSQLITE_OPEN_READONLY; ZSQLITE_BUSY_TIMEOUT=100"));
    ASSERT_TRUE(ro.open());
    ZSqlQuery q(ro);
    EXPECT_FALSE(q.exec(L("INSERT INTO t VALUES (1)")));
    EXPECT_EQ(q.lastError().type(), ZSqlError::StatementError);
    EXPECT_EQ(q.lastError().nativeErrorCode(), ZString::number(8)); // SQLITE_READONLY
    ZSqlDatabase missingRo = ZSqlDatabase::addDatabase(L("ZSQLITE_LINKED"), L("ro2"));
    missingRo.setDatabaseName(ZString::fromStdString(dir + "/none.db"));
    missingRo.setConnectOptions(L("ZSQLITE_OPEN_READONLY"));
    EXPECT_FALSE(missingRo.open());
    EXPECT_FALSE(std::filesystem::exists(dir + "/none.db"));
}

TEST_F(Sqlite, RowIdsAndAggregatesOverEmptyTables)
{
    ZSqlQuery q(db);
    ASSERT_TRUE(q.exec(L("CREATE TABLE f (Id INTEGER PRIMARY KEY, Name TEXT)")));
    ASSERT_TRUE(q.exec(L("SELECT MAX(Id) FROM f")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_TRUE(q.isNull(0));
    ASSERT_TRUE(q.prepare(L("INSERT INTO f VALUES (?, ?)")));
    q.addBindValue(ZVariant());
    q.addBindValue(L("a"));
    ASSERT_TRUE(q.exec());
    EXPECT_EQ(q.lastInsertId().toLongLong(), 1);
    q.addBindValue(ZVariant());
    q.addBindValue(L("b"));
    ASSERT_TRUE(q.exec());
    EXPECT_EQ(q.lastInsertId().toLongLong(), 2);
    EXPECT_EQ(q.numRowsAffected(), 1);
    EXPECT_EQ(sqliteCli(path, "SELECT Id || ':' || Name FROM f ORDER BY Id"), "1:a\n2:b");
}

struct Typed
{
    ZVariant value;
    const char *cliText; // quote() of the stored value as the sqlite3 program prints it
};

// Values of every kind the driver stores, as the other side sees them.
std::vector<Typed> typedValues()
{
    ZByteArray blob;
    for (int i = 0; i < 256; ++i)
        blob.append(char(i));
    return {
        { ZVariant(std::numeric_limits<zlonglong>::max()), "9223372036854775807" },
        { ZVariant(std::numeric_limits<zlonglong>::min()), "-9223372036854775808" },
        { ZVariant(0.0), "0.0" },
        { ZVariant(-0.0), "0.0" },
        { ZVariant(1e308), "1.0e+308" },
        { ZVariant(std::nan("")), "NULL" },
        { ZVariant(L("it's \"quoted\" ? :x")), "'it''s \"quoted\" ? :x'" },
        { ZVariant(L("non-BMP \xF0\x9F\x98\x80 é")), "'non-BMP \xF0\x9F\x98\x80 é'" },
        { ZVariant(blob), nullptr },
        { ZVariant(ZVariant::String), "NULL" },
    };
}

void writeTyped(ZSqlDatabase &db, const char *table)
{
    ZSqlQuery q(db);
    ASSERT_TRUE(q.exec(L("CREATE TABLE ") + L(table) + L(" (k INTEGER PRIMARY KEY, v)")));
    const std::vector<Typed> values = typedValues();
    for (size_t i = 0; i < values.size(); ++i) {
        ASSERT_TRUE(q.prepare(L("INSERT INTO ") + L(table) + L(" (k, v) VALUES (:k, :v)")));
        q.bindValue(L(":k"), int(i));
        q.bindValue(L(":v"), values[i].value);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
}

void checkTyped(const std::string &path, const char *table)
{
    const std::vector<Typed> values = typedValues();
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string sql = std::string("SELECT quote(v) FROM ") + table + " WHERE k = " + std::to_string(i);
        const std::string got = sqliteCli(path, sql);
        if (values[i].cliText) {
            EXPECT_EQ(got, values[i].cliText) << table << " row " << i;
        } else {
            const ZByteArray hex = values[i].value.toByteArray().toHex().toUpper();
            EXPECT_EQ(got, "X'" + std::string(hex.constData(), size_t(hex.size())) + "'") << table;
        }
    }
}

TEST_F(Sqlite, PreparedAndEmulatedBindingStoreTheSameValues)
{
    writeTyped(db, "prepared");
    checkTyped(path, "prepared");

    ZSqlDatabase emu = ZSqlDatabase::addDatabase(new EmulatingDriver, L("emu"));
    emu.setDatabaseName(ZString::fromStdString(path));
    ASSERT_TRUE(emu.open());
    writeTyped(emu, "emulated");
    checkTyped(path, "emulated");
    EXPECT_EQ(sqliteCli(path, "SELECT count(*) FROM prepared p JOIN emulated e ON p.k = e.k "
                              "WHERE p.v IS e.v AND typeof(p.v) = typeof(e.v)"),
              std::to_string(typedValues().size()));
}

TEST_F(Sqlite, ReadsWhatTheCommandLineWrote)
{
    db.close();
    ASSERT_EQ(sqliteCli(path, "CREATE TABLE c (i INTEGER, r REAL, t TEXT, b BLOB, n INTEGER, e BLOB);"
                              "INSERT INTO c VALUES (-9223372036854775808, -0.5, 'a''b\xF0\x9F\x98\x80', X'00FF10', NULL, X'');"),
              "");
    ASSERT_TRUE(db.open());
    ZSqlQuery q(L("SELECT i, r, t, b, n, e FROM c"), db);
    ASSERT_TRUE(q.next()) << q.lastError().text().toStdString();
    EXPECT_EQ(q.value(0).toLongLong(), std::numeric_limits<zlonglong>::min());
    EXPECT_EQ(q.value(1).toDouble(), -0.5);
    EXPECT_EQ(q.value(2).toString(), L("a'b\xF0\x9F\x98\x80"));
    EXPECT_EQ(q.value(3).toByteArray(), ZByteArray("\x00\xff\x10", 3));
    EXPECT_EQ(q.value(3).userType(), int(ZVariant::ByteArray));
    EXPECT_TRUE(q.isNull(4));
    EXPECT_EQ(q.value(4).userType(), int(ZVariant::LongLong));
    // An empty blob is a value: SQLite hands no pointer for it, yet it is not NULL.
    EXPECT_FALSE(q.isNull(5));
    EXPECT_TRUE(q.value(5).toByteArray().isEmpty());
    EXPECT_EQ(q.value(5).userType(), int(ZVariant::ByteArray));
    EXPECT_EQ(q.record().field(1).type(), ZVariant::Double);
}

ZString units(std::initializer_list<ushort> u)
{
    return ZString(reinterpret_cast<const ZChar *>(u.begin()), int(u.size()));
}

// Texts go to the file as UTF-8 and come back unchanged, a leading U+FEFF included; an
// unpaired surrogate cannot be encoded and becomes "?" without taking its neighbour along.
TEST_F(Sqlite, TextsKeepEveryCharacterBothWays)
{
    ZString longText;
    for (int i = 0; i < 100; ++i)
        longText += L("abcdefg\xC3\xA9");
    const struct
    {
        ZString written;
        ZString read;
    } cases[] = {
        { L("\xEF\xBB\xBF" "bom"), L("\xEF\xBB\xBF" "bom") },
        { L("\xC3\xA9\xF0\x9F\x98\x80!"), L("\xC3\xA9\xF0\x9F\x98\x80!") },
        { units({ 0xD800, 'a' }), L("?a") },
        { units({ 'b', 0xDC00 }), L("b?") },
        { L(""), L("") },
        { longText, longText },
    };
    ZSqlQuery q(db);
    ASSERT_TRUE(q.exec(L("CREATE TABLE t (k INTEGER, v TEXT)")));
    ASSERT_TRUE(q.prepare(L("INSERT INTO t VALUES (?, ?)")));
    for (size_t i = 0; i < std::size(cases); ++i) {
        q.addBindValue(int(i));
        q.addBindValue(cases[i].written);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string where = " FROM t WHERE k = " + std::to_string(i);
        EXPECT_EQ(sqliteCli(path, "SELECT typeof(v)" + where), "text") << i;
        const ZByteArray hex = cases[i].read.toUtf8().toHex().toUpper();
        EXPECT_EQ(sqliteCli(path, "SELECT hex(v)" + where), std::string(hex.constData(), size_t(hex.size()))) << i;
        ZSqlQuery r(L("SELECT v") + ZString::fromStdString(where), db);
        ASSERT_TRUE(r.next()) << i;
        EXPECT_EQ(r.value(0).toString(), cases[i].read) << i;
        EXPECT_FALSE(r.isNull(0)) << i;
    }

    // What another writer stored: a leading byte-order mark stays, bytes that are not
    // UTF-8 read as U+FFFD.
    ASSERT_EQ(sqliteCli(path, "INSERT INTO t VALUES (10, CAST(X'EFBBBF41' AS TEXT)), "
                              "(11, CAST(X'41FF42' AS TEXT))"),
              "");
    ASSERT_TRUE(q.exec(L("SELECT v FROM t WHERE k >= 10 ORDER BY k")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), units({ 0xFEFF, 'A' }));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), units({ 'A', 0xFFFD, 'B' }));
}

// Bound texts are handed to SQLite without a copy: each execution must see its own values,
// and rows read earlier must keep theirs.
TEST_F(Sqlite, RebindingTextsBetweenExecutions)
{
    const ZString longer = L("a longer text than the next one \xF0\x9F\x98\x80");
    const ZString shorter = L("s");
    ZSqlQuery q(db);
    ASSERT_TRUE(q.prepare(L("SELECT ?, ?, ?")));
    q.bindValue(0, longer);
    q.bindValue(1, shorter);
    ASSERT_TRUE(q.exec());
    ASSERT_TRUE(q.next());
    const ZVariant firstRun = q.value(0);
    q.bindValue(0, shorter);
    q.bindValue(1, longer);
    ASSERT_TRUE(q.exec());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), shorter);
    EXPECT_EQ(q.value(1).toString(), longer);
    EXPECT_TRUE(q.isNull(2));
    EXPECT_EQ(firstRun.toString(), longer);

    ZSqlQuery fwd(db);
    fwd.setForwardOnly(true);
    ASSERT_TRUE(fwd.exec(L("SELECT 'one', 1 UNION ALL SELECT NULL, 2 UNION ALL SELECT 'three', 3")));
    ASSERT_TRUE(fwd.next());
    const ZVariant held = fwd.value(0);
    ASSERT_TRUE(fwd.next());
    EXPECT_TRUE(fwd.isNull(0));
    EXPECT_EQ(fwd.value(1).toInt(), 2);
    ASSERT_TRUE(fwd.next());
    EXPECT_EQ(fwd.value(0).toString(), L("three"));
    EXPECT_EQ(held.toString(), L("one"));
}

TEST_F(Sqlite, FormattedLiteralsReadBackUnchanged)
{
    const char *texts[] = { "plain", "it's", "''", "\"", "a\\b", "?:x", "é\xF0\x9F\x98\x80", "x' OR '1'='1" };
    for (const char *text : texts) {
        ZSqlField f(L("v"), ZVariant::String);
        f.setValue(L(text));
        const ZString literal = db.driver()->formatValue(f);
        ZSqlQuery q(L("SELECT ") + literal, db);
        ASSERT_TRUE(q.next()) << text;
        EXPECT_EQ(q.value(0).toString(), L(text));
        std::string cliSql = "SELECT " + literal.toStdString();
        // The shell line quotes with double quotes; escape what it would expand.
        std::string escaped;
        for (char c : cliSql) {
            if (c == '"' || c == '\\' || c == '$' || c == '`')
                escaped += '\\';
            escaped += c;
        }
        EXPECT_EQ(sqliteCli(path, escaped), text) << literal.toStdString();
    }
    ZSqlField blob(L("b"), ZVariant::ByteArray);
    blob.setValue(ZByteArray("\x01\xab", 2));
    EXPECT_EQ(db.driver()->formatValue(blob), L("X'01ab'"));
}

TEST_F(Sqlite, HostileIdentifiersThroughGeneratedStatements)
{
    const ZSqlDriver *drv = db.driver();
    for (const char *name : { "order", "a b", "x\"y" }) {
        const ZString table = drv->escapeIdentifier(L(name), ZSqlDriver::TableIdentifier);
        ZSqlQuery q(db);
        ASSERT_TRUE(q.exec(L("CREATE TABLE ") + table + L(" (") + table + L(" INTEGER PRIMARY KEY, v TEXT)")))
            << q.lastError().text().toStdString();
        ZSqlRecord rec = db.record(L(name));
        ASSERT_EQ(rec.count(), 2) << name;
        EXPECT_EQ(rec.fieldName(0), L(name));
        EXPECT_TRUE(rec.field(0).isAutoValue());
        rec.setValue(0, 5);
        rec.setValue(1, L("five"));
        ASSERT_TRUE(q.exec(drv->sqlStatement(ZSqlDriver::InsertStatement, table, rec, false)))
            << q.lastError().text().toStdString();
        ZSqlRecord key;
        key.append(rec.field(0));
        rec.setValue(1, L("six"));
        rec.setGenerated(0, false);
        ASSERT_TRUE(q.prepare(drv->sqlStatement(ZSqlDriver::UpdateStatement, table, rec, true) + L(" ")
                              + drv->sqlStatement(ZSqlDriver::WhereClause, table, key, true)));
        q.addBindValue(L("six"));
        q.addBindValue(5);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        rec.setGenerated(0, true);
        ASSERT_TRUE(q.exec(drv->sqlStatement(ZSqlDriver::SelectStatement, table, rec, false)));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(1).toString(), L("six"));
        ASSERT_TRUE(q.exec(drv->sqlStatement(ZSqlDriver::DeleteStatement, table, rec, false) + L(" ")
                           + drv->sqlStatement(ZSqlDriver::WhereClause, table, key, false)));
        EXPECT_EQ(q.numRowsAffected(), 1);
        const ZSqlIndex pk = db.primaryIndex(L(name));
        ASSERT_EQ(pk.count(), 1);
        EXPECT_EQ(pk.fieldName(0), L(name));
    }
    const ZStringList tables = db.tables();
    EXPECT_EQ(tables, (ZStringList() << L("a b") << L("order") << L("x\"y")));
}

TEST_F(Sqlite, CompositeKeysAndRecordTypes)
{
    ZSqlQuery q(db);
    ASSERT_TRUE(q.exec(L("CREATE TABLE k (b TEXT NOT NULL DEFAULT 'z', a INTEGER, r REAL, PRIMARY KEY (a, b))")));
    const ZSqlIndex pk = db.primaryIndex(L("k"));
    ASSERT_EQ(pk.count(), 2);
    EXPECT_EQ(pk.fieldName(0), L("a"));
    EXPECT_EQ(pk.fieldName(1), L("b"));
    const ZSqlRecord rec = db.record(L("k"));
    EXPECT_FALSE(rec.field(L("a")).isAutoValue());
    EXPECT_EQ(rec.field(L("b")).requiredStatus(), ZSqlField::Required);
    EXPECT_EQ(rec.field(L("b")).defaultValue().toString(), L("'z'"));
    EXPECT_EQ(rec.field(L("r")).type(), ZVariant::Double);
    EXPECT_TRUE(db.record(L("nosuch")).isEmpty());
}

TEST_F(Sqlite, ScrollingThroughTheCacheAndForwardOnly)
{
    ZSqlQuery q(db);
    ASSERT_TRUE(db.transaction());
    ASSERT_TRUE(q.exec(L("CREATE TABLE n (i INTEGER)")));
    ASSERT_TRUE(q.prepare(L("INSERT INTO n VALUES (?)")));
    ZVariantList all;
    for (int i = 0; i < 1000; ++i)
        all << i;
    q.addBindValue(all);
    ASSERT_TRUE(q.execBatch());
    ASSERT_TRUE(db.commit());
    ASSERT_TRUE(q.exec(L("SELECT i FROM n ORDER BY i")));
    ASSERT_TRUE(q.seek(500));
    EXPECT_EQ(q.value(0).toInt(), 500);
    ASSERT_TRUE(q.previous());
    EXPECT_EQ(q.value(0).toInt(), 499);
    ASSERT_TRUE(q.last());
    EXPECT_EQ(q.at(), 999);
    ASSERT_TRUE(q.first());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_FALSE(q.seek(1000));
    EXPECT_EQ(q.size(), -1);

    ZSqlQuery fwd(db);
    fwd.setForwardOnly(true);
    ASSERT_TRUE(fwd.exec(L("SELECT i FROM n ORDER BY i")));
    int sum = 0;
    int rows = 0;
    while (fwd.next()) {
        sum += fwd.value(0).toInt();
        ++rows;
    }
    EXPECT_EQ(rows, 1000);
    EXPECT_EQ(sum, 999 * 1000 / 2);
    ZoTest::WarningCapture warnings;
    EXPECT_FALSE(fwd.previous());
}

TEST_F(Sqlite, StatementErrorsAndRollback)
{
    ZSqlQuery q(db);
    EXPECT_FALSE(q.exec(L("SELEKT 1")));
    EXPECT_EQ(q.lastError().type(), ZSqlError::StatementError);
    EXPECT_FALSE(q.lastError().databaseText().isEmpty());
    EXPECT_FALSE(q.exec(L("SELECT 1; SELECT 2")));
    ASSERT_TRUE(q.exec(L("CREATE TABLE r (a)")));
    ASSERT_TRUE(db.transaction());
    ASSERT_TRUE(q.exec(L("INSERT INTO r VALUES (1)")));
    ASSERT_TRUE(db.rollback());
    EXPECT_EQ(sqliteCli(path, "SELECT count(*) FROM r"), "0");
    ASSERT_TRUE(q.exec(L("PRAGMA synchronous=OFF")));
    ASSERT_TRUE(q.exec(L("BEGIN")));
    ASSERT_TRUE(q.exec(L("INSERT INTO r VALUES (2)")));
    ASSERT_TRUE(q.exec(L("COMMIT")));
    EXPECT_EQ(sqliteCli(path, "SELECT a FROM r"), "2");
}

TEST_F(Sqlite, QueriesSurviveTheirConnection)
{
    ZSqlQuery q(L("SELECT 1"), db);
    ASSERT_TRUE(q.isActive());
    db = ZSqlDatabase();
    {
        ZoTest::WarningCapture warnings;
        ZSqlDatabase::removeDatabase(L("main"));
    }
    EXPECT_EQ(q.driver(), nullptr);
    EXPECT_FALSE(q.exec(L("SELECT 2")));
    EXPECT_FALSE(q.exec());
    EXPECT_FALSE(q.next());
}

} // namespace
