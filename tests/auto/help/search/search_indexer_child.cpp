// A second application on the same collection: it brings the collection's index up to date
// through a search engine of its own, forced to a full pass, and prints "indexed" when that
// pass has ended.

#include "corelib/kernel/zcoreapplication.h"
#include "help/zhelpenginecore.h"
#include "help/zhelpsearchengine.h"
#include "sql/kernel/zsqldatabase.h"
#include "zsql_sqlite_p.h"

#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    ZCoreApplication app(argc, argv);
    // The help library opens "ZSQLITE"; the linked driver serves it.
    ZSqlDatabase::registerSqlDriver(ZString::fromLatin1("ZSQLITE"), new ZSqlDriverCreator<ZSQLiteDriver>);
    ZHelpEngineCore core(ZString::fromLocal8Bit(argv[1]));
    if (!core.setupData())
        return 3;
    // Made after the setup, so that the forced pass is the only one.
    ZHelpSearchEngine engine(&core);
    bool finished = false;
    ZObject::connect(&engine, &ZHelpSearchEngine::indexingFinished, [&] { finished = true; });
    engine.reindexDocumentation();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!finished && std::chrono::steady_clock::now() < deadline) {
        ZCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::printf(finished ? "indexed\n" : "timed out\n");
    return finished ? 0 : 1;
}
