#ifndef ZNFCGLOBAL_H
#define ZNFCGLOBAL_H

#include "corelib/global/zglobal.h"

#if defined(ZO_BUILD_NFC_LIB)
#  define Z_NFC_EXPORT Z_DECL_EXPORT
#else
#  define Z_NFC_EXPORT Z_DECL_IMPORT
#endif

#endif // ZNFCGLOBAL_H
