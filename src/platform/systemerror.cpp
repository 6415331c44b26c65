#include "platform/systemerror.h"

#include <cerrno>
#include <cstring>

namespace zp {

int lastError()
{
    return errno;
}

std::string systemErrorText(int code)
{
    char buffer[512];
    buffer[0] = '\0';
    // GNU strerror_r may return a static text instead of filling the buffer.
    const char *text = strerror_r(code, buffer, sizeof buffer);
    if (!text)
        return std::string();
    std::string s(text);
    if (s.rfind("Unknown error", 0) == 0)
        return std::string();
    return s;
}

} // namespace zp
