#ifndef ZBYTEARRAYMATCHER_P_H
#define ZBYTEARRAYMATCHER_P_H

#include "corelib/global/zglobal.h"

// Skip-table search shared by the matcher and the byte array's forward search.
namespace ZoPrivate {

void buildByteSkipTable(const uchar *pattern, int length, uchar *skipTable) Z_DECL_HIDDEN;
int findWithSkipTable(const uchar *haystack, int haystackLength, int from,
                      const uchar *pattern, int patternLength,
                      const uchar *skipTable) Z_DECL_HIDDEN;

// First-byte scan with memchr, then a compare: the fastest search for
// patterns of a few bytes.
int findShortPattern(const char *haystack, int haystackLength, int from,
                     const char *pattern, int patternLength) Z_DECL_HIDDEN;

} // namespace ZoPrivate

#endif // ZBYTEARRAYMATCHER_P_H
