#ifndef ZO_TESTS_XMLTESTHELPERS_H
#define ZO_TESTS_XMLTESTHELPERS_H

#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"

#include <string>
#include <vector>

// Strings as std::string (UTF-8), so gtest prints them on failure.
inline std::string u8(const ZString &s)
{
    const ZByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

inline std::vector<std::string> u8(const ZStringList &list)
{
    std::vector<std::string> out;
    for (const ZString &s : list)
        out.push_back(u8(s));
    return out;
}

inline ZString zs(const char *utf8) { return ZString::fromUtf8(utf8); }

#endif // ZO_TESTS_XMLTESTHELPERS_H
