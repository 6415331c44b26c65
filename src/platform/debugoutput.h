#ifndef ZP_DEBUGOUTPUT_H
#define ZP_DEBUGOUTPUT_H

// The debugger output of the platform: here the standard error stream. Tests install a
// hook to capture each line instead.
#include "platform/zplatformglobal.h"

namespace zp {

typedef void (*DebugOutputHook)(const char *utf8Text, void *userData);

ZP_EXPORT void outputDebugString(const char *utf8Text);
// Installs a hook (null restores standard error); returns the previous one.
ZP_EXPORT DebugOutputHook setDebugOutputHook(DebugOutputHook hook, void *userData = nullptr);

} // namespace zp

#endif
