#ifndef TST_ZURL_HELPERS_H
#define TST_ZURL_HELPERS_H

// Readable views of URL strings for comparisons in the ZUrl tests.

#include "corelib/io/zurl.h"

#include <string>

namespace UrlTest {

// "<null>" for a null string, so null and empty differ in failure messages.
inline std::string s(const ZString &text)
{
    return text.isNull() ? std::string("<null>") : text.toStdString();
}

inline std::string b(const ZByteArray &bytes)
{
    return bytes.isNull() ? std::string("<null>") : std::string(bytes.constData(), size_t(bytes.size()));
}

inline ZString z(const char *utf8)
{
    return utf8 ? ZString::fromUtf8(utf8) : ZString();
}

// The message part of errorString, before "; source was".
inline std::string errorHead(const ZUrl &url)
{
    const std::string text = s(url.errorString());
    const size_t cut = text.find("; source was ");
    return cut == std::string::npos ? text : text.substr(0, cut);
}

} // namespace UrlTest

#endif
