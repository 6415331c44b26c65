#ifndef ZBLUETOOTHGLOBAL_H
#define ZBLUETOOTHGLOBAL_H

#include "corelib/global/zglobal.h"

#if defined(ZO_BUILD_BLUETOOTH_LIB)
#  define Z_BLUETOOTH_EXPORT Z_DECL_EXPORT
#else
#  define Z_BLUETOOTH_EXPORT Z_DECL_IMPORT
#endif

#endif // ZBLUETOOTHGLOBAL_H
