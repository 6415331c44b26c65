#ifndef ZSTRINGLIST_H
#define ZSTRINGLIST_H

#include "corelib/tools/zlist.h"
#include "corelib/tools/zstring.h"

// The list of strings used across the framework: a ZList<ZString> with no state of its own.
class ZStringList : public ZList<ZString>
{
public:
    inline ZStringList() noexcept {}
    inline ZStringList(const ZList<ZString> &l) : ZList<ZString>(l) {}
    inline ZStringList(std::initializer_list<ZString> args) : ZList<ZString>(args) {}
};

#endif // ZSTRINGLIST_H
