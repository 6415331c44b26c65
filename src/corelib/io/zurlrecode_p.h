#ifndef ZURLRECODE_P_H
#define ZURLRECODE_P_H

#include "corelib/global/zglobal.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"

// What the recoder does with one printable ASCII character, literal or as "%XX".
enum class RecodeAction : uchar { Decode = 0, Leave = 1, Encode = 2 };

// Recodes [begin, end) under the URL component-formatting option bits in options, after
// applying modifications (entries (action << 8) | character, ending with 0; may be null).
// Appends to appendTo and returns the number of characters appended; 0 means the input
// needs no change and appendTo is untouched, so the caller uses the input as it stands.
Z_CORE_EXPORT int zo_percentRecode(ZString &appendTo, const ZChar *begin, const ZChar *end, int options,
                                   const ushort *modifications);

// URL text of a byte array: bytes from 0x80 become "%XX", all others are kept as Latin-1.
Z_CORE_EXPORT ZString zo_percentRecodeBytes(const ZByteArray &bytes);

#endif // ZURLRECODE_P_H
