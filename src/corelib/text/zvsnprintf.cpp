#include "corelib/text/zbytearray.h"

#include <cstdio>

int zvsnprintf(char *str, size_t n, const char *fmt, va_list ap)
{
    // Nothing can be written, not even the terminator.
    if (!str || n == 0)
        return -1;
    const int written = std::vsnprintf(str, n, fmt, ap);
    if (written < 0) {
        str[0] = '\0';
        return -1;
    }
    if (size_t(written) >= n)
        return -1; // cut; vsnprintf has terminated the buffer at n - 1
    return written;
}

int zsnprintf(char *str, size_t n, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    const int result = zvsnprintf(str, n, fmt, ap);
    va_end(ap);
    return result;
}
