#ifndef ZCLUCENEGLOBAL_H
#define ZCLUCENEGLOBAL_H

#include "corelib/global/zglobal.h"

#if defined(ZO_BUILD_CLUCENE_LIB)
#  define Z_CLUCENE_EXPORT Z_DECL_EXPORT
#else
#  define Z_CLUCENE_EXPORT Z_DECL_IMPORT
#endif

#endif // ZCLUCENEGLOBAL_H
