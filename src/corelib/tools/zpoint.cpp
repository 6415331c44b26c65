#include "corelib/tools/zpoint.h"

#include "corelib/tools/zvector.h"

// The core library holds the complete vector instances of both point types; zvector.h
// declares them, with their export, so that users link to these instead of compiling
// their own.
template class ZVector<ZPoint>;
template class ZVector<ZPointF>;
