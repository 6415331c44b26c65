#include "zsqlitedriverplugin.h"

#include "zsql_sqlite_p.h"

ZSqlDriver *ZSQLiteDriverPlugin::create(const ZString &key)
{
    if (key.compare(ZString::fromLatin1("ZSQLITE"), Zo::CaseInsensitive) == 0)
        return new ZSQLiteDriver;
    return nullptr;
}
