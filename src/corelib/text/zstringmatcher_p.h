#ifndef ZSTRINGMATCHER_P_H
#define ZSTRINGMATCHER_P_H

#include "corelib/global/zglobal.h"
#include "corelib/global/zonamespace.h"
#include "corelib/text/zchar.h"

// One-shot Boyer-Moore search (skip table on the stack), for the string search.
Z_CORE_EXPORT int findWithBoyerMoore(const ZChar *text, int textLength, int from, const ZChar *pattern,
                                     int patternLength, Zo::CaseSensitivity cs) noexcept;

#endif // ZSTRINGMATCHER_P_H
