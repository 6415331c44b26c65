#ifndef ZMAP_STD_H
#define ZMAP_STD_H

// ZMap's conversions from and to std::map. Kept apart so that <map> is only
// compiled by the files that convert.

#include "corelib/tools/zmap.h"

#include <map>

template <typename Key, typename T, typename Unused>
struct ZStdMapOf
{
    typedef std::map<Key, T> type;
};

#endif // ZMAP_STD_H
