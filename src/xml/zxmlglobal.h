#ifndef ZXMLGLOBAL_H
#define ZXMLGLOBAL_H

#include "corelib/global/zglobal.h"

#if defined(ZO_BUILD_XML_LIB)
#  define Z_XML_EXPORT Z_DECL_EXPORT
#else
#  define Z_XML_EXPORT Z_DECL_IMPORT
#endif

#endif // ZXMLGLOBAL_H
