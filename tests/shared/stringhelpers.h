#ifndef ZO_TESTS_STRINGHELPERS_H
#define ZO_TESTS_STRINGHELPERS_H

// Views of strings and byte arrays as standard vectors, for comparisons in tests.

#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"

#include <cstdio>
#include <initializer_list>
#include <string>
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

// Test text: ASCII as written, "\\uXXXX" for any other UTF-16 unit (lone surrogates too).
inline ZString fromEscapedUnits(const char *text)
{
    ZString result = ZString::fromLatin1("");
    for (const char *p = text; *p; ++p) {
        if (p[0] == '\\' && p[1] == 'u') {
            unsigned unit = 0;
            std::sscanf(p + 2, "%4x", &unit);
            result.append(ZChar(ushort(unit)));
            p += 5;
        } else {
            result.append(ZChar(ushort(uchar(*p))));
        }
    }
    return result;
}

// The reverse, for failure messages: printable ASCII as it is, every other unit "\\uXXXX".
inline std::string toEscapedUnits(const ZString &text)
{
    std::string out;
    for (int i = 0; i < text.size(); ++i) {
        const ushort u = text.at(i).unicode();
        if (u >= 0x20 && u < 0x7F) {
            out += char(u);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04X", u);
            out += buf;
        }
    }
    return out;
}

} // namespace ZoTest

#endif
