#ifndef ZSQLDRIVERPLUGIN_H
#define ZSQLDRIVERPLUGIN_H

// Root object of a driver plug-in: makes a driver for each key it lists.

#include "corelib/kernel/zobject.h"
#include "sql/kernel/zsqlglobal.h"

class ZSqlDriver;

#define ZSqlDriverFactoryInterface_iid "org.zoproject.Zo.ZSqlDriverFactoryInterface"

class Z_SQL_EXPORT ZSqlDriverPlugin : public ZObject
{
    Z_OBJECT

public:
    explicit ZSqlDriverPlugin(ZObject *parent = nullptr);
    ~ZSqlDriverPlugin() override;

    // A new driver for the key, owned by the caller, or null.
    virtual ZSqlDriver *create(const ZString &key) = 0;

    static ZString tr(const char *s, const char *c = nullptr, int n = -1)
    {
        return staticMetaObject.tr(s, c, n);
    }
    static ZString trUtf8(const char *s, const char *c = nullptr, int n = -1) { return tr(s, c, n); }

private:
    Z_DISABLE_COPY(ZSqlDriverPlugin)
};

#endif // ZSQLDRIVERPLUGIN_H
