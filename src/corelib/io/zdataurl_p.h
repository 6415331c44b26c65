#ifndef ZDATAURL_P_H
#define ZDATAURL_P_H

#include "corelib/global/zglobal.h"

class ZByteArray;
class ZString;
class ZUrl;

// Splits a "data:" URL into its media type and payload. The query and fragment count as
// payload, as real-world data URLs need. False, with both outputs untouched, for any
// other scheme or a URL with a host.
Z_CORE_EXPORT bool zDecodeDataUrl(const ZUrl &uri, ZString &mimeType, ZByteArray &payload);

#endif // ZDATAURL_P_H
