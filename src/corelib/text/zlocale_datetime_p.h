#ifndef ZLOCALE_DATETIME_P_H
#define ZLOCALE_DATETIME_P_H

// This file is not part of the Zo API: the date-time format language's small readers, shared
// by the renderer and the platform format translation.

#include "corelib/global/zglobal.h"
#include "corelib/text/zstring.h"

// Literal text of the quoted section at *idx (which must be on a quote); moves *idx past it.
// Two quotes stand for one, inside and outside a section.
Z_CORE_EXPORT ZString zo_readQuotedText(const ZString &format, int *idx);
// How often the character at pos repeats from there; at least 1.
Z_CORE_EXPORT int zo_countRepeats(const ZString &format, int pos);
// True when an 'a' or 'A' stands outside quoted sections, switching h to the 12-hour clock.
Z_CORE_EXPORT bool timeFormatHasAmPm(const ZString &format);

#endif // ZLOCALE_DATETIME_P_H
