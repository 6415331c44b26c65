#ifndef ZLIST_STD_H
#define ZLIST_STD_H

// ZList's conversions from and to std::list. Kept apart so that <list> is only
// compiled by the files that convert.

#include "corelib/tools/zlist.h"

#include <list>

template <typename T, typename Unused>
struct ZStdListOf
{
    typedef std::list<T> type;
};

#endif // ZLIST_STD_H
