#ifndef ZO_TESTS_STRINGHELPERS_H
#define ZO_TESTS_STRINGHELPERS_H

// Views of strings and byte arrays as standard vectors, for comparisons in tests.

#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"

#include <initializer_list>
#include <vector>

namespace ZoTest {

inline std::vector<ushort> units(const ZString &s)
{
    return std::vector<ushort>(reinterpret_cast<const ushort *>(s.constData()),
                               reinterpret_cast<const ushort *>(s.constData()) + s.size());
}

inline std::vector<uchar> bytes(const ZByteArray &b)
{
    return std::vector<uchar>(reinterpret_cast<const uchar *>(b.constData()),
                              reinterpret_cast<const uchar *>(b.constData()) + b.size());
}

inline ZString fromUnits(std::initializer_list<ushort> u)
{
    return ZString(reinterpret_cast<const ZChar *>(u.begin()), int(u.size()));
}

} // namespace ZoTest

#endif
