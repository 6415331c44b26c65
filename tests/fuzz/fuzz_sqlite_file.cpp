// SQLite database files opened read-only through the "ZSQLITE" driver.
//
// Input: the bytes of a database file. Every table it lists is described (columns, primary
// key) and read row by row, forwards and back. Invariants: a table's record names the
// columns a query over it returns, and a walk back reaches the first row.

#include "fuzz_common.h"

#include "sql/kernel/zsqldatabase.h"
#include "sql/kernel/zsqldriver.h"
#include "sql/kernel/zsqlindex.h"
#include "sql/kernel/zsqlquery.h"
#include "sql/kernel/zsqlrecord.h"
#include "zsql_sqlite_p.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    char path[] = "/tmp/zo-fuzz-sqlite-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return 0;
    if (write(fd, data, size) != ssize_t(size)) {
        close(fd);
        unlink(path);
        return 0;
    }
    close(fd);
    {
        ZSqlDatabase db = ZSqlDatabase::addDatabase(new ZSQLiteDriver, ZString::fromLatin1("fuzz"));
        db.setDatabaseName(ZString::fromLocal8Bit(path));
        db.setConnectOptions(ZString::fromLatin1("ZSQLITE_OPEN_READONLY;ZSQLITE_BUSY_TIMEOUT=0"));
        if (db.open()) {
            const ZStringList tables = db.tables(ZSql::TableType(ZSql::Tables | ZSql::Views));
            for (int t = 0; t < tables.size() && t < 16; ++t) {
                const ZString &table = tables.at(t);
                const ZSqlRecord rec = db.record(table);
                const ZSqlIndex pk = db.primaryIndex(table);
                FUZZ_CHECK(pk.count() <= rec.count());
                const ZString escaped = db.driver()->escapeIdentifier(table, ZSqlDriver::TableIdentifier);
                ZSqlQuery q(db);
                if (!q.exec(ZString::fromLatin1("SELECT * FROM ") + escaped + ZString::fromLatin1(" LIMIT 200")))
                    continue;
                int rows = 0;
                while (q.next()) {
                    const ZSqlRecord row = q.record();
                    if (!rec.isEmpty())
                        FUZZ_CHECK(row.count() == rec.count());
                    for (int c = 0; c < row.count(); ++c)
                        (void)q.value(c).toString();
                    ++rows;
                }
                if (rows > 0 && q.last()) {
                    while (q.previous()) {
                    }
                    FUZZ_CHECK(q.first() && q.at() == 0);
                }
            }
        }
    }
    ZSqlDatabase::removeDatabase(ZString::fromLatin1("fuzz"));
    unlink(path);
    return 0;
}
