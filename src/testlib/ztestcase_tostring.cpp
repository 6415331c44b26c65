// Value texts of failed comparisons: every result is a new array that compare_helper releases.
#include "testlib/ztestcase.h"

#include "corelib/text/zbytearray.h"

#include <cinttypes>

namespace {

template <typename T>
char *formatted(const char *format, T value)
{
    char *msg = new char[128];
    zsnprintf(msg, 128, format, value);
    return msg;
}

} // namespace

namespace ZTest {

template <> char *toString<short>(const short &t) { return formatted("%hd", t); }
template <> char *toString<unsigned short>(const unsigned short &t) { return formatted("%hu", t); }
template <> char *toString<int>(const int &t) { return formatted("%d", t); }
template <> char *toString<unsigned int>(const unsigned int &t) { return formatted("%u", t); }
template <> char *toString<long>(const long &t) { return formatted("%ld", t); }
template <> char *toString<unsigned long>(const unsigned long &t) { return formatted("%lu", t); }
template <> char *toString<zint64>(const zint64 &t) { return formatted("%" PRId64, static_cast<int64_t>(t)); }
template <> char *toString<zuint64>(const zuint64 &t) { return formatted("%" PRIu64, static_cast<uint64_t>(t)); }
template <> char *toString<float>(const float &t) { return formatted("%g", static_cast<double>(t)); }
template <> char *toString<double>(const double &t) { return formatted("%lg", t); }
template <> char *toString<char>(const char &t) { return formatted("%c", static_cast<int>(t)); }
template <> char *toString<bool>(const bool &t) { return formatted("%d", static_cast<int>(t)); }

char *toString(const char *str)
{
    if (!str)
        return nullptr;
    const size_t n = std::strlen(str) + 1;
    char *msg = new char[n];
    std::memcpy(msg, str, n);
    return msg;
}

char *toString(const void *p)
{
    return formatted("%p", p);
}

char *toHexRepresentation(const char *ba, int length)
{
    if (length <= 0) {
        char *empty = new char[1];
        empty[0] = '\0';
        return empty;
    }
    static const char digits[] = "0123456789ABCDEF";
    const int maxLen = 50;
    const int n = length < maxLen ? length : maxLen;
    // Three characters per pair (the last one's blank becomes the terminator), or " ..." when cut.
    const int size = length > maxLen ? n * 3 + 4 : n * 3;
    char *result = new char[size];
    int o = 0;
    for (int i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(ba[i]);
        result[o++] = digits[c >> 4];
        result[o++] = digits[c & 0xf];
        if (i + 1 < n)
            result[o++] = ' ';
    }
    if (length > maxLen) {
        std::memcpy(result + o, " ...", 4);
        o += 4;
    }
    result[o] = '\0';
    return result;
}

char *toPrettyUnicode(const char16_t *p, int length)
{
    // The 245-byte mark leaves room for one escape, the closing quote, "..." and the terminator.
    char *buffer = new char[256];
    char *dst = buffer;
    static const char digits[] = "0123456789ABCDEF";
    bool trimmed = false;
    *dst++ = '"';
    for (int i = 0; i < length; ++i) {
        if (dst - buffer > 245) {
            trimmed = true;
            break;
        }
        const char16_t u = p[i];
        if (u >= 0x20 && u < 0x7f && u != '\\' && u != '"') {
            *dst++ = static_cast<char>(u);
            continue;
        }
        *dst++ = '\\';
        switch (u) {
        case 0x08: *dst++ = 'b'; break;
        case 0x09: *dst++ = 't'; break;
        case 0x0a: *dst++ = 'n'; break;
        case 0x0c: *dst++ = 'f'; break;
        case 0x0d: *dst++ = 'r'; break;
        case '\\': *dst++ = '\\'; break;
        case '"': *dst++ = '"'; break;
        default:
            *dst++ = 'u';
            *dst++ = digits[(u >> 12) & 0xf];
            *dst++ = digits[(u >> 8) & 0xf];
            *dst++ = digits[(u >> 4) & 0xf];
            *dst++ = digits[u & 0xf];
        }
    }
    *dst++ = '"';
    if (trimmed) {
        *dst++ = '.';
        *dst++ = '.';
        *dst++ = '.';
    }
    *dst = '\0';
    return buffer;
}

} // namespace ZTest
