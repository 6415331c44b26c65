// Prepared inserts in one transaction, a scan with next()/value(), and a query-model fill,
// each against the sqlite3 C API doing the same work on its own in-memory database. The
// inserts are also timed through Python's executemany (executemany.py beside this file),
// reported as counters only.

#include "peerratio.h"

#include "sql/kernel/zsqldatabase.h"
#include "sql/kernel/zsqlquery.h"
#include "sql/models/zsqlquerymodel.h"
#include "zsql_sqlite_p.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

ZString L(const char *s) { return ZString::fromLatin1(s); }

ZSqlDatabase openMemory(const char *name)
{
    ZSqlDatabase::removeDatabase(L(name));
    ZSqlDatabase db = ZSqlDatabase::addDatabase(new ZSQLiteDriver, L(name));
    db.setDatabaseName(L(":memory:"));
    db.open();
    return db;
}

void oursInsert(int rows)
{
    ZSqlDatabase db = openMemory("bench");
    ZSqlQuery q(db);
    q.exec(L("CREATE TABLE t (i INTEGER, s TEXT)"));
    db.transaction();
    q.prepare(L("INSERT INTO t VALUES (?, ?)"));
    const ZString text = L("some text value");
    for (int i = 0; i < rows; ++i) {
        q.addBindValue(i);
        q.addBindValue(text);
        q.exec();
    }
    db.commit();
}

void peerInsert(int rows)
{
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, "CREATE TABLE t (i INTEGER, s TEXT)", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?)", -1, &st, nullptr);
    for (int i = 0; i < rows; ++i) {
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_text(st, 2, "some text value", -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Milliseconds the script reports for its inserts, or a negative number without Python.
double pythonInsertMs(int rows)
{
    const std::string cmd = "/usr/bin/python3 '" ZO_BENCH_EXECUTEMANY "' " + std::to_string(rows) + " 2>/dev/null";
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return -1;
    char line[64] = {};
    const bool read = std::fgets(line, sizeof line, p) != nullptr;
    const int status = pclose(p);
    return read && status == 0 ? std::strtod(line, nullptr) : -1;
}

void BM_PreparedInsertsVsCApi(benchmark::State &state)
{
    const int rows = int(state.range(0));
    ZoBench::PeerRatio ratio;
    std::vector<double> python;
    for (auto _ : state) {
        ratio.ours([&] { oursInsert(rows); });
        ratio.peer([&] { peerInsert(rows); });
        state.PauseTiming();
        const double ms = pythonInsertMs(rows);
        if (ms >= 0)
            python.push_back(ms);
        state.ResumeTiming();
    }
    ratio.report(state);
    if (!python.empty()) {
        std::sort(python.begin(), python.end());
        const double median = python[python.size() / 2];
        state.counters["python_ms"] = median;
        state.counters["ratio_python"] = ratio.oursMedianNs() / 1e6 / median;
    }
    ZSqlDatabase::removeDatabase(L("bench"));
}
BENCHMARK(BM_PreparedInsertsVsCApi)->Arg(1000000)->Iterations(7)->Unit(benchmark::kMillisecond);

const char kFill[] = "WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c WHERE x + 1 < %1) "
                     "INSERT INTO t SELECT x, 'row ' || x FROM c";

void BM_ScanVsCApi(benchmark::State &state)
{
    const int rows = int(state.range(0));
    ZSqlDatabase db = openMemory("scan");
    ZSqlQuery(L("CREATE TABLE t (i INTEGER, s TEXT)"), db);
    ZSqlQuery(L(kFill).arg(rows), db);
    sqlite3 *peer = nullptr;
    sqlite3_open(":memory:", &peer);
    sqlite3_exec(peer, "CREATE TABLE t (i INTEGER, s TEXT)", nullptr, nullptr, nullptr);
    sqlite3_exec(peer, L(kFill).arg(rows).toUtf8().constData(), nullptr, nullptr, nullptr);
    ZoBench::PeerRatio ratio;
    long long sink = 0;
    for (auto _ : state) {
        ratio.ours([&] {
            ZSqlQuery q(db);
            q.setForwardOnly(true);
            q.exec(L("SELECT i, s FROM t"));
            while (q.next())
                sink += q.value(0).toLongLong() + q.value(1).toString().size();
        });
        ratio.peer([&] {
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(peer, "SELECT i, s FROM t", -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW) {
                sink += sqlite3_column_int64(st, 0);
                const void *text = sqlite3_column_text16(st, 1);
                sink += ZString(reinterpret_cast<const ZChar *>(text), sqlite3_column_bytes16(st, 1) / 2).size();
            }
            sqlite3_finalize(st);
        });
    }
    benchmark::DoNotOptimize(sink);
    ratio.report(state);
    sqlite3_close(peer);
    db = ZSqlDatabase();
    ZSqlDatabase::removeDatabase(L("scan"));
}
BENCHMARK(BM_ScanVsCApi)->Arg(1000000)->Iterations(7)->Unit(benchmark::kMillisecond);

void BM_QueryModelFillVsCApi(benchmark::State &state)
{
    const int rows = int(state.range(0));
    ZSqlDatabase db = openMemory("model");
    ZSqlQuery(L("CREATE TABLE t (i INTEGER, s TEXT)"), db);
    ZSqlQuery(L(kFill).arg(rows), db);
    sqlite3 *peer = nullptr;
    sqlite3_open(":memory:", &peer);
    sqlite3_exec(peer, "CREATE TABLE t (i INTEGER, s TEXT)", nullptr, nullptr, nullptr);
    sqlite3_exec(peer, L(kFill).arg(rows).toUtf8().constData(), nullptr, nullptr, nullptr);
    ZoBench::PeerRatio ratio;
    long long sink = 0;
    for (auto _ : state) {
        ratio.ours([&] {
            ZSqlQueryModel model;
            model.setQuery(L("SELECT i, s FROM t"), db);
            while (model.canFetchMore())
                model.fetchMore();
            for (int r = 0; r < model.rowCount(); ++r)
                sink += model.data(model.index(r, 0)).toLongLong() + model.data(model.index(r, 1)).toString().size();
        });
        ratio.peer([&] {
            // The peer keeps every row in memory, as the model's cache does.
            std::vector<std::pair<long long, ZString>> table;
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(peer, "SELECT i, s FROM t", -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW) {
                const void *text = sqlite3_column_text16(st, 1);
                table.emplace_back(sqlite3_column_int64(st, 0),
                                   ZString(reinterpret_cast<const ZChar *>(text), sqlite3_column_bytes16(st, 1) / 2));
            }
            sqlite3_finalize(st);
            for (const auto &row : table)
                sink += row.first + row.second.size();
        });
    }
    benchmark::DoNotOptimize(sink);
    ratio.report(state);
    sqlite3_close(peer);
    db = ZSqlDatabase();
    ZSqlDatabase::removeDatabase(L("model"));
}
BENCHMARK(BM_QueryModelFillVsCApi)->Arg(100000)->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace
