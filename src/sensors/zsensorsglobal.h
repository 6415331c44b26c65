#ifndef ZSENSORSGLOBAL_H
#define ZSENSORSGLOBAL_H

#include "corelib/global/zglobal.h"

#if defined(ZO_BUILD_SENSORS_LIB)
#  define Z_SENSORS_EXPORT Z_DECL_EXPORT
#else
#  define Z_SENSORS_EXPORT Z_DECL_IMPORT
#endif

#endif // ZSENSORSGLOBAL_H
