#ifndef ZLOGGING_P_H
#define ZLOGGING_P_H

#include "corelib/global/zglobal.h"

#include <string>

// The function name the %{function} placeholder shows: the compiler's signature text
// without return type, arguments, templates and trailing annotations.
Z_CORE_EXPORT std::string zShortFunctionName(const char *signature);

#endif
