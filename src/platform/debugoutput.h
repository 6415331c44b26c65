#ifndef ZP_DEBUGOUTPUT_H
#define ZP_DEBUGOUTPUT_H

// The debugger output of the platform: here the standard error stream (tests capture
// it through testhooks_p.h).
#include "platform/zplatformglobal.h"

namespace zp {

ZP_EXPORT void outputDebugString(const char *utf8Text);

} // namespace zp

#endif
