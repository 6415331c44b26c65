#ifndef ZSQLGLOBAL_H
#define ZSQLGLOBAL_H

#include "corelib/global/zglobal.h"
#include "corelib/global/zflags.h"

#if defined(ZO_BUILD_SQL_LIB)
#  define Z_SQL_EXPORT Z_DECL_EXPORT
#else
#  define Z_SQL_EXPORT Z_DECL_IMPORT
#endif

namespace ZSql {

enum Location {
    BeforeFirstRow = -1,
    AfterLastRow = -2
};

enum ParamTypeFlag {
    In = 0x00000001,
    Out = 0x00000002,
    InOut = In | Out,
    Binary = 0x00000004
};
Z_DECLARE_FLAGS(ParamType, ParamTypeFlag)

enum TableType {
    Tables = 0x01,
    SystemTables = 0x02,
    Views = 0x04,
    AllTables = 0xff
};

enum NumericalPrecisionPolicy {
    LowPrecisionInt32 = 0x01,
    LowPrecisionInt64 = 0x02,
    LowPrecisionDouble = 0x04,
    HighPrecision = 0
};

} // namespace ZSql

Z_DECLARE_OPERATORS_FOR_FLAGS(ZSql::ParamType)

#endif // ZSQLGLOBAL_H
