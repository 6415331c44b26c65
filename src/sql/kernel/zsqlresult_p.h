#ifndef ZSQLRESULT_P_H
#define ZSQLRESULT_P_H

// Placeholders and bound values of a result. Both translations track quotes (', ", `
// and [ ] unless the database kind is 3), so markers inside quoted stretches stay text.

#include "corelib/tools/zhash.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zpointer.h"
#include "corelib/tools/zvector.h"
#include "sql/kernel/zsqldriver.h"
#include "sql/kernel/zsqlerror.h"
#include "sql/kernel/zsqlresult.h"

struct ZSqlPlaceholder
{
    ZSqlPlaceholder(const ZString &n = ZString(), int p = -1) : name(n), position(p) {}
    ZString name;
    int position;
};

class Z_SQL_EXPORT ZSqlResultPrivate
{
public:
    ZSqlResultPrivate();
    ZSqlResultPrivate(const ZSqlResultPrivate &other);
    ZSqlResultPrivate &operator=(const ZSqlResultPrivate &other);
    virtual ~ZSqlResultPrivate();

    void clearValues();
    void resetBindCount() { bindCount = 0; }
    void clearIndex();
    void clear();

    // Records every named placeholder and returns the text with "?" in their places.
    ZString namedToPositionalBinding(const ZString &query);
    // Gives each "?" a generated name; records nothing.
    ZString positionalToNamedBinding(const ZString &query) const;
    // Where the "?" markers outside quotes stand.
    ZVector<int> positionalMarkers(const ZString &query) const;
    ZString holderAt(int index) const;
    virtual ZString fieldSerial(int i) const;

    ZSqlResult *z_ptr = nullptr;
    ZPointer<ZSqlDriver> driver;
    int idx = -1;
    ZString sql;
    bool active = false;
    bool isSel = false;
    ZSqlError error;
    bool forwardOnly = false;
    ZSql::NumericalPrecisionPolicy precisionPolicy = ZSql::LowPrecisionDouble;
    int bindCount = 0;
    ZSqlResult::BindingSyntax binds = ZSqlResult::PositionalBinding;
    ZString executedQuery;
    ZHash<int, ZSql::ParamType> types;
    ZVector<ZVariant> values;
    ZHash<ZString, ZList<int>> indexes;
    ZVector<bool> serialRecorded; // positions whose generated name is in indexes
    ZVector<ZSqlPlaceholder> holders;

private:
    int dbmsKind() const;
};

#endif // ZSQLRESULT_P_H
