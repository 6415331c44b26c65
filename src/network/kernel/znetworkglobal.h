#ifndef ZNETWORKGLOBAL_H
#define ZNETWORKGLOBAL_H

#include "corelib/global/zglobal.h"

#if defined(ZO_BUILD_NETWORK_LIB)
#  define Z_NETWORK_EXPORT Z_DECL_EXPORT
#else
#  define Z_NETWORK_EXPORT Z_DECL_IMPORT
#endif

#endif // ZNETWORKGLOBAL_H
