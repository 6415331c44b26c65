#ifndef ZOCONCURRENT_GLOBAL_H
#define ZOCONCURRENT_GLOBAL_H

#include "corelib/global/zglobal.h"

#if defined(ZO_BUILD_CONCURRENT_LIB)
#  define Z_CONCURRENT_EXPORT Z_DECL_EXPORT
#else
#  define Z_CONCURRENT_EXPORT Z_DECL_IMPORT
#endif

#endif // ZOCONCURRENT_GLOBAL_H
