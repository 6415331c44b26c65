#ifndef ZSQLITEDRIVERPLUGIN_H
#define ZSQLITEDRIVERPLUGIN_H

#include "corelib/plugin/zplugin.h"
#include "sql/kernel/zsqldriverplugin.h"

class ZSQLiteDriverPlugin : public ZSqlDriverPlugin
{
    Z_OBJECT
    Z_PLUGIN_METADATA(IID "org.zoproject.Zo.ZSqlDriverFactoryInterface" FILE "sqlite.json")

public:
    ZSqlDriver *create(const ZString &key) override;
};

#endif // ZSQLITEDRIVERPLUGIN_H
