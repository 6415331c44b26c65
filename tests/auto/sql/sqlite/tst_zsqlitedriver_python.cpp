// The driver against Python's sqlite3 module on the same file, both ways: random typed rows
// that one side writes must come back byte for byte on the other.

#include "sql/kernel/zsqldatabase.h"
#include "sql/kernel/zsqlerror.h"
#include "sql/kernel/zsqlquery.h"
#include "zsql_sqlite_p.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

ZString L(const char *s) { return ZString::fromUtf8(s); }

std::string hexOf(const ZByteArray &bytes)
{
    const ZByteArray hex = bytes.toHex();
    return std::string(hex.constData(), size_t(hex.size()));
}

// One value in the line format of sqlite_python.py: n, i<decimal>, r<bits>, t<utf-8 hex>, b<hex>.
std::string cellOf(const ZVariant &v)
{
    if (v.isNull())
        return "n";
    switch (v.userType()) {
    case ZMetaType::LongLong:
        return "i" + std::to_string(v.toLongLong());
    case ZMetaType::Double: {
        const double d = v.toDouble();
        unsigned long long bits;
        std::memcpy(&bits, &d, sizeof bits);
        char buf[24];
        std::snprintf(buf, sizeof buf, "r%016llx", bits);
        return buf;
    }
    case ZMetaType::ZString:
        return "t" + hexOf(v.toString().toUtf8());
    case ZMetaType::ZByteArray:
        return "b" + hexOf(v.toByteArray());
    default:
        return "?" + std::to_string(v.userType());
    }
}

struct Row
{
    zlonglong k;
    ZVariant cells[4]; // i, r, t, b as bound
};

// The line the other side must see for a row: SQLite turns NaN into NULL, and a REAL
// column keeps -0.0 as 0.0.
std::string expectedLine(const Row &row)
{
    std::string line = std::to_string(row.k);
    for (const ZVariant &v : row.cells) {
        ZVariant stored = v;
        if (v.userType() == ZMetaType::Double && !v.isNull()) {
            const double d = v.toDouble();
            stored = std::isnan(d) ? ZVariant(ZVariant::Double) : ZVariant(d == 0 ? 0.0 : d);
        }
        line += " " + cellOf(stored);
    }
    return line;
}

std::vector<Row> randomRows(unsigned seed, int count)
{
    std::mt19937_64 rng(seed);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const zlonglong ints[] = { std::numeric_limits<zlonglong>::min(), std::numeric_limits<zlonglong>::max(), 0, -1, 1 };
    const double reals[] = { 0.0, -0.0, 1e308, -1e308, 5e-324, std::numeric_limits<double>::max(),
                             std::nan(""), 1.5, -2.25e-300 };
    const char *pieces[] = { "'", "\"", "''", "?", ":x", "\\", "\n", "\xC3\xA9", "\xF0\x9F\x98\x80",
                             "\xE4\xB8\xAD", "abc", " ", "%", "\xEF\xBB\xBF" };
    const int bigBlobs[] = { 1 << 20, (1 << 20) - 1, 65539 };
    std::vector<Row> rows;
    for (int k = 0; k < count; ++k) {
        Row row;
        row.k = k;
        // The first rows take every extreme once; the rest are drawn.
        if (k < int(std::size(ints)))
            row.cells[0] = ints[k];
        else if (pick(8) == 0)
            row.cells[0] = ZVariant(ZVariant::LongLong);
        else
            row.cells[0] = pick(2) ? ZVariant(ints[pick(5)]) : ZVariant(zlonglong(rng()));
        if (k < int(std::size(reals))) {
            row.cells[1] = reals[k];
        } else if (pick(8) == 0) {
            row.cells[1] = ZVariant(ZVariant::Double);
        } else if (pick(2)) {
            row.cells[1] = reals[pick(9)];
        } else {
            // Any finite bit pattern, subnormals included.
            double d;
            do {
                const zuint64 bits = rng();
                std::memcpy(&d, &bits, sizeof d);
            } while (!std::isfinite(d));
            row.cells[1] = d;
        }
        if (k == 1 || (k >= int(std::size(pieces)) && pick(8) == 0)) {
            row.cells[2] = ZVariant(ZVariant::String);
        } else {
            ZString text;
            if (k < int(std::size(pieces)))
                text = L(pieces[k]);
            const int n = pick(12);
            for (int p = 0; p < n; ++p)
                text += L(pieces[pick(int(std::size(pieces)))]);
            row.cells[2] = text;
        }
        if (k == 3 || (k > 3 && pick(8) == 0)) {
            row.cells[3] = ZVariant(ZVariant::ByteArray);
        } else {
            const int size = k < 3 ? bigBlobs[k] : pick(300);
            ZByteArray blob(size, Zo::Uninitialized);
            for (int i = 0; i < size; ++i)
                blob[i] = char(rng());
            row.cells[3] = blob;
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string run(const std::string &cmd, int *status)
{
    FILE *p = popen(cmd.c_str(), "r");
    std::string out;
    if (!p) {
        *status = -1;
        return out;
    }
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    *status = pclose(p);
    return out;
}

const char kCreate[] = "CREATE TABLE t (k INTEGER PRIMARY KEY, i INTEGER, r REAL, t TEXT, b BLOB)";

class SqliteAgainstPython : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/zosql-py-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        rows = randomRows(20261218, 40);
    }
    void TearDown() override
    {
        for (const ZString &name : ZSqlDatabase::connectionNames())
            ZSqlDatabase::removeDatabase(name);
        std::filesystem::remove_all(dir);
    }
    std::string python(const std::string &mode, const std::string &db) const
    {
        return "/usr/bin/python3 '" ZO_SQLITE_PYTHON_SCRIPT "' " + mode + " '" + db + "'";
    }

    std::string dir;
    std::vector<Row> rows;
};

TEST_F(SqliteAgainstPython, PythonReadsWhatWeWrote)
{
    const std::string path = dir + "/ours.db";
    {
        ZSqlDatabase db = ZSqlDatabase::addDatabase(new ZSQLiteDriver, L("ours"));
        db.setDatabaseName(ZString::fromStdString(path));
        ASSERT_TRUE(db.open());
        ZSqlQuery q(db);
        ASSERT_TRUE(q.exec(L(kCreate)));
        ASSERT_TRUE(db.transaction());
        ASSERT_TRUE(q.prepare(L("INSERT INTO t VALUES (?, ?, ?, ?, ?)")));
        for (const Row &row : rows) {
            q.addBindValue(row.k);
            for (const ZVariant &v : row.cells)
                q.addBindValue(v);
            ASSERT_TRUE(q.exec()) << row.k << ": " << q.lastError().text().toStdString();
        }
        ASSERT_TRUE(db.commit());
    }
    int status = 0;
    const std::vector<std::string> seen = linesOf(run(python("read", path), &status));
    ASSERT_EQ(status, 0);
    ASSERT_EQ(seen.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string expected = expectedLine(rows[i]);
        // Blob lines run to megabytes: name the row, not the text.
        EXPECT_TRUE(seen[i] == expected) << "row " << i << ": python saw " << seen[i].substr(0, 200)
                                         << "\nexpected " << expected.substr(0, 200);
    }
}

TEST_F(SqliteAgainstPython, WeReadWhatPythonWrote)
{
    const std::string path = dir + "/python.db";
    FILE *p = popen((python("write", path) + " 2>&1").c_str(), "w");
    ASSERT_NE(p, nullptr);
    for (const Row &row : rows) {
        std::string line = std::to_string(row.k);
        for (const ZVariant &v : row.cells)
            line += " " + cellOf(v);
        line += '\n';
        fwrite(line.data(), 1, line.size(), p);
    }
    ASSERT_EQ(pclose(p), 0);

    ZSqlDatabase db = ZSqlDatabase::addDatabase(new ZSQLiteDriver, L("theirs"));
    db.setDatabaseName(ZString::fromStdString(path));
    db.setConnectOptions(L("ZSQLITE_OPEN_READONLY"));
    ASSERT_TRUE(db.open());
    ZSqlQuery q(L("SELECT k, i, r, t, b FROM t ORDER BY k"), db);
    ASSERT_TRUE(q.isActive()) << q.lastError().text().toStdString();
    size_t n = 0;
    while (q.next()) {
        ASSERT_LT(n, rows.size());
        std::string line = std::to_string(q.value(0).toLongLong());
        for (int c = 1; c <= 4; ++c)
            line += " " + cellOf(q.value(c));
        const std::string expected = expectedLine(rows[n]);
        EXPECT_TRUE(line == expected) << "row " << n << ": we read " << line.substr(0, 200) << "\nexpected "
                                      << expected.substr(0, 200);
        // A NULL keeps its column's declared type.
        const ZVariant::Type declared[] = { ZVariant::LongLong, ZVariant::Double, ZVariant::String,
                                            ZVariant::ByteArray };
        for (int c = 1; c <= 4; ++c)
            EXPECT_EQ(q.value(c).userType(), int(declared[c - 1])) << "row " << n << " column " << c;
        ++n;
    }
    EXPECT_EQ(n, rows.size());
}

// The sqlite3 program on megabyte blobs, both ways.
TEST_F(SqliteAgainstPython, CommandLineAndMegabyteBlobs)
{
    const std::string path = dir + "/cli.db";
    ZByteArray written(1 << 20, Zo::Uninitialized);
    std::mt19937 rng(7);
    for (int i = 0; i < written.size(); ++i)
        written[i] = char(rng());
    {
        ZSqlDatabase db = ZSqlDatabase::addDatabase(new ZSQLiteDriver, L("cli"));
        db.setDatabaseName(ZString::fromStdString(path));
        ASSERT_TRUE(db.open());
        ZSqlQuery q(db);
        ASSERT_TRUE(q.exec(L("CREATE TABLE c (k INTEGER, b BLOB)")));
        ASSERT_TRUE(q.prepare(L("INSERT INTO c VALUES (1, ?)")));
        q.addBindValue(written);
        ASSERT_TRUE(q.exec());
    }
    int status = 0;
    std::string out = run("sqlite3 -bail '" + path + "' \"SELECT hex(b) FROM c WHERE k = 1; "
                          "INSERT INTO c VALUES (2, randomblob(1048576)); SELECT hex(b) FROM c WHERE k = 2;\"",
                          &status);
    ASSERT_EQ(status, 0) << out.substr(0, 200);
    const std::vector<std::string> lines = linesOf(out);
    ASSERT_EQ(lines.size(), 2u);
    const ZByteArray ourHex = written.toHex().toUpper();
    EXPECT_TRUE(lines[0] == std::string(ourHex.constData(), size_t(ourHex.size())));

    ZSqlDatabase db = ZSqlDatabase::addDatabase(new ZSQLiteDriver, L("cli-read"));
    db.setDatabaseName(ZString::fromStdString(path));
    ASSERT_TRUE(db.open());
    ZSqlQuery q(L("SELECT b FROM c WHERE k = 2"), db);
    ASSERT_TRUE(q.next());
    const ZByteArray theirs = q.value(0).toByteArray();
    EXPECT_EQ(theirs.size(), 1 << 20);
    const ZByteArray theirHex = theirs.toHex().toUpper();
    EXPECT_TRUE(lines[1] == std::string(theirHex.constData(), size_t(theirHex.size())));
}

} // namespace
