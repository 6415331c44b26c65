#ifndef ZTEST_GLOBAL_H
#define ZTEST_GLOBAL_H

#include "corelib/global/zglobal.h"

#if defined(ZO_BUILD_TESTLIB_LIB)
#  define Z_TESTLIB_EXPORT Z_DECL_EXPORT
#else
#  define Z_TESTLIB_EXPORT Z_DECL_IMPORT
#endif

#endif // ZTEST_GLOBAL_H
