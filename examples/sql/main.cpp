// sqlexample: keeps a few people in an SQLite file and lists them.
//
//   sqlexample [<file.db>]
//
// Without a file it works in a temporary folder that is removed at the end. The driver
// is the "ZSQLITE" plug-in, found in the installed plug-in folder or ZO_PLUGIN_PATH.

#include "corelib/io/ztemporarydir.h"
#include "corelib/kernel/zvariant.h"
#include "sql/kernel/zsqldatabase.h"
#include "sql/kernel/zsqlerror.h"
#include "sql/kernel/zsqlquery.h"

#include <cstdio>

static int fail(const char *what, const ZSqlError &error)
{
    std::fprintf(stderr, "%s: %s\n", what, error.text().toLocal8Bit().constData());
    return 1;
}

static int run(const ZString &fileName)
{
    ZSqlDatabase db = ZSqlDatabase::addDatabase(ZString::fromLatin1("ZSQLITE"));
    if (!db.isValid()) {
        std::fprintf(stderr, "the ZSQLITE driver is not available\n");
        return 1;
    }
    db.setDatabaseName(fileName);
    if (!db.open())
        return fail("open", db.lastError());

    ZSqlQuery query(db);
    if (!query.exec(ZString::fromLatin1("CREATE TABLE IF NOT EXISTS person "
                                        "(id INTEGER PRIMARY KEY, name TEXT NOT NULL, born INTEGER)")))
        return fail("create", query.lastError());

    // One transaction for all rows: each commit of its own would wait for the disk.
    if (!db.transaction())
        return fail("begin", db.lastError());
    // Bound values never become part of the statement text, so quotes in a name are harmless.
    query.prepare(ZString::fromLatin1("INSERT INTO person (name, born) VALUES (:name, :born)"));
    const struct { const char *name; int born; } people[] = {
        { "Ada Lovelace", 1815 }, { "Charles Babbage", 1791 }, { "Grace O'Hara", 1906 },
    };
    for (const auto &person : people) {
        query.bindValue(ZString::fromLatin1(":name"), ZString::fromUtf8(person.name));
        query.bindValue(ZString::fromLatin1(":born"), person.born);
        if (!query.exec()) {
            const ZSqlError error = query.lastError();
            db.rollback();
            return fail("insert", error);
        }
    }
    if (!db.commit())
        return fail("commit", db.lastError());

    query.prepare(ZString::fromLatin1("SELECT name, born FROM person WHERE born < ? ORDER BY born"));
    query.addBindValue(1900);
    if (!query.exec())
        return fail("select", query.lastError());
    while (query.next()) {
        std::printf("%-20s %d\n", query.value(0).toString().toUtf8().constData(), query.value(1).toInt());
    }
    return 0;
}

int main(int argc, char **argv)
{
    ZTemporaryDir scratch;
    const ZString fileName = argc > 1 ? ZString::fromLocal8Bit(argv[1])
                                      : scratch.path() + ZString::fromLatin1("/people.db");
    const int rc = run(fileName);
    // The connection goes before its name is dropped from the registry.
    ZSqlDatabase::removeDatabase(ZString::fromLatin1(ZSqlDatabase::defaultConnection));
    return rc;
}
