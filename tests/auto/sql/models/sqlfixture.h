#ifndef SQLFIXTURE_H
#define SQLFIXTURE_H

// A SQLite file in a fresh folder, a driver that records the statements it generates, and
// Debian's python3 sqlite3 module as an independent reader of the file.

#include "sql/kernel/zsqldatabase.h"
#include "sql/kernel/zsqlerror.h"
#include "sql/kernel/zsqlquery.h"
#include "sql/kernel/zsqlrecord.h"
#include "zsql_sqlite_p.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

inline ZString L(const char *s) { return ZString::fromUtf8(s); }

class RecordingDriver : public ZSQLiteDriver
{
public:
    explicit RecordingDriver(bool prepared) : prepared(prepared) {}
    bool hasFeature(DriverFeature f) const override
    {
        if (!prepared && (f == PreparedQueries || f == NamedPlaceholders))
            return false;
        return ZSQLiteDriver::hasFeature(f);
    }
    ZString sqlStatement(StatementType type, const ZString &table, const ZSqlRecord &rec,
                         bool preparedStatement) const override
    {
        const ZString s = ZSQLiteDriver::sqlStatement(type, table, rec, preparedStatement);
        if (type != SelectStatement)
            texts.push_back(s.toStdString());
        return s;
    }
    bool prepared;
    mutable std::vector<std::string> texts;
};

class SqlFile : public ::testing::Test
{
protected:
    void open(bool prepared = true)
    {
        char tmpl[] = "/tmp/zosqlmodel-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        path = dir + "/t.db";
        driver = new RecordingDriver(prepared);
        db = ZSqlDatabase::addDatabase(driver, L("models"));
        db.setDatabaseName(ZString::fromStdString(path));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    }
    void exec(const char *sql)
    {
        ZSqlQuery q(db);
        ASSERT_TRUE(q.exec(L(sql))) << sql << ": " << q.lastError().text().toStdString();
    }
    void TearDown() override
    {
        db = ZSqlDatabase();
        ZSqlDatabase::removeDatabase(L("models"));
        if (!dir.empty())
            std::filesystem::remove_all(dir);
    }
    // Rows as python's sqlite3 module reads them from the file: one line a row, repr of each.
    std::string python(const std::string &select) const
    {
        // Passed through the environment, so quotes in the statement need no shell escaping.
        setenv("ZO_PY_DB", path.c_str(), 1);
        setenv("ZO_PY_SQL", select.c_str(), 1);
        const std::string cmd = "/usr/bin/python3 -c 'import os,sqlite3\n"
                                "c=sqlite3.connect(os.environ[\"ZO_PY_DB\"])\n"
                                "for r in c.execute(os.environ[\"ZO_PY_SQL\"]): print(\"|\".join(repr(v) for v in r))' 2>&1";
        FILE *p = popen(cmd.c_str(), "r");
        std::string out;
        char buf[4096];
        size_t n;
        while (p && (n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        if (p)
            pclose(p);
        return out;
    }

    ZSqlDatabase db;
    RecordingDriver *driver = nullptr;
    std::string dir;
    std::string path;
};

#endif // SQLFIXTURE_H
