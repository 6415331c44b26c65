#ifndef ZHELPGLOBAL_H
#define ZHELPGLOBAL_H

#include "corelib/global/zglobal.h"

#if defined(ZO_BUILD_HELP_LIB)
#  define Z_HELP_EXPORT Z_DECL_EXPORT
#else
#  define Z_HELP_EXPORT Z_DECL_IMPORT
#endif

#endif // ZHELPGLOBAL_H
