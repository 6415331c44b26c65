#ifndef ZP_SYSTEMERROR_H
#define ZP_SYSTEMERROR_H

#include <string>

// System error codes and their texts (here: errno and the C library's texts).
#include "platform/zplatformglobal.h"

namespace zp {

ZP_EXPORT int lastError();
// The system's text for a code, in UTF-8; empty when the system has none.
ZP_EXPORT std::string systemErrorText(int code);

} // namespace zp

#endif
