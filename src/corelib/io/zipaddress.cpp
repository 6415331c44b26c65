// Text forms of IPv4 and IPv6 addresses.
//
//  1. Both parsers copy the UTF-16 text into a NUL-terminated byte buffer (on the stack
//     below 64 characters) so that the C-style number reader can work on it; any unit
//     of 0x7F or above, or a NUL, ends the parse at that unit.
//  2. Numbers are read as zstrtoull reads them, so its leniency is part of the accepted forms:
//     leading white space, a '+', "0x" prefixes and, for IPv4, octal after a leading '0'.
//  3. IPv4 accepts the short forms a.b.c, a.b and a, whose last number fills the
//     remaining bytes. Inside IPv6 the dotted part must have four parts without
//     leading zeros.

#include "corelib/io/zipaddress_p.h"

#include "corelib/text/zlocale_tools_p.h"
#include "corelib/text/zstring.h"
#include "corelib/tools/zvarlengtharray.h"

#include <cstring>

namespace ZIPAddressUtils {

// The plain decimal and hex forms are read here; whatever zstrtoull treats specially
// (white space, a sign, "0x", octal, long digit runs) goes to it, so the accepted
// forms stay its own. base is 0 (IPv4) or 16 (IPv6 groups).
zuint64 readNumber(const char *ptr, int base, const char **endptr, bool *ok)
{
    const char *p = ptr;
    zuint64 value = 0;
    if (base == 0) {
        if (*p >= '1' && *p <= '9') {
            while (*p >= '0' && *p <= '9' && p - ptr < 10)
                value = value * 10 + zuint64(*p++ - '0');
            if (*p < '0' || *p > '9') {
                *endptr = p;
                *ok = true;
                return value;
            }
        } else if (*p == '0' && !(p[1] >= '0' && p[1] <= '9') && p[1] != 'x' && p[1] != 'X') {
            *endptr = p + 1;
            *ok = true;
            return 0;
        }
    } else if (!(p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))) {
        for (int n = 0; n < 15; ++n, ++p) {
            const char c = *p;
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')
                digit = (c | 0x20) - 'a' + 10;
            else if (n == 0)
                break;
            else {
                *endptr = p;
                *ok = true;
                return value;
            }
            value = value * 16 + zuint64(digit);
        }
    }
    return zstrtoull(ptr, endptr, base, ok);
}

namespace {

typedef ZVarLengthArray<char, 64> Buffer;

// Copies [begin, end) into buffer (sized length + 1) as bytes plus a terminating NUL,
// counting colons and dots on the way when asked. Returns the first unit that is not
// plain ASCII, or null when all were copied. A NUL unit fails too: the C-string reader
// would take it for the end and accept "1.2.3.4\0anything".
const ZChar *checkedToAscii(Buffer &buffer, const ZChar *begin, const ZChar *end,
                            int *colons = nullptr, int *dots = nullptr)
{
    char *dst = buffer.data();
    int colonCount = 0;
    int dotCount = 0;
    for (const ZChar *src = begin; src != end; ++src) {
        const ushort c = src->unicode();
        if (c >= 0x7f || c == 0)
            return src;
        colonCount += c == ':';
        dotCount += c == '.';
        *dst++ = char(c);
    }
    *dst = '\0';
    if (colons)
        *colons = colonCount;
    if (dots)
        *dots = dotCount;
    return nullptr;
}

bool parseIp4Internal(IPv4Address &address, const char *ptr, bool acceptLeadingZero)
{
    address = 0;
    for (int i = 0; i < 4; ++i) {
        if (!acceptLeadingZero && ptr[0] == '0' && ptr[1] != '.' && ptr[1] != '\0')
            return false;

        const char *endptr = nullptr;
        bool ok = false;
        const zuint64 value = readNumber(ptr, 0, &endptr, &ok);
        if (!ok || endptr == ptr || value > 0xffffffffu)
            return false;
        const zuint32 x = zuint32(value);

        if (*endptr == '.' || i == 3) {
            if (x > 0xff)
                return false;
            address <<= 8;
        } else if (i == 2) {
            if (x > 0xffff)
                return false;
            address <<= 16;
        } else if (i == 1) {
            if (x > 0xffffff)
                return false;
            address <<= 24;
        }
        address |= x;

        if (i == 3)
            return *endptr == '\0';
        if (*endptr == '\0')
            return true;
        if (*endptr != '.')
            return false;
        ptr = endptr + 1;
    }
    return false;
}

inline char hexDigit(uint value)
{
    return "0123456789abcdef"[value & 0xf];
}

void appendHexGroup(ZString &appendTo, uint group)
{
    char text[4];
    int n = 0;
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
        const uint digit = (group >> shift) & 0xf;
        if (digit || started || shift == 0) {
            text[n++] = hexDigit(digit);
            started = true;
        }
    }
    appendTo.append(ZLatin1String(text, n));
}

// The plain dotted form (four decimal numbers up to 255, no leading zeros) read straight
// from the text; false for anything else, which then takes the general path.
bool parsePlainIp4(IPv4Address &address, const ZChar *begin, const ZChar *end)
{
    zuint32 result = 0;
    const ZChar *p = begin;
    for (int part = 0; part < 4; ++part) {
        if (p == end)
            return false;
        uint value = p->unicode() - '0';
        if (value > 9 || (value == 0 && p + 1 != end && p[1].unicode() != '.'))
            return false;
        for (++p; p != end && uint(p->unicode() - '0') <= 9; ++p) {
            value = value * 10 + (p->unicode() - '0');
            if (value > 255)
                return false;
        }
        result = (result << 8) | value;
        if (part < 3) {
            if (p == end || p->unicode() != '.')
                return false;
            ++p;
        }
    }
    if (p != end)
        return false;
    address = result;
    return true;
}

} // namespace

bool parseIp4(IPv4Address &address, const ZChar *begin, const ZChar *end)
{
    if (begin == end)
        return false;
    if (parsePlainIp4(address, begin, end))
        return true;
    Buffer buffer(int(end - begin) + 1);
    if (checkedToAscii(buffer, begin, end))
        return false;
    return parseIp4Internal(address, buffer.data(), true);
}

const ZChar *parseIp6(IPv6Address &address, const ZChar *begin, const ZChar *end)
{
    Buffer buffer(int(end - begin) + 1);
    int colonCount = 0;
    int dotCount = 0;
    if (const ZChar *bad = checkedToAscii(buffer, begin, end, &colonCount, &dotCount))
        return bad;
    const char *const text = buffer.data();
    const int length = int(end - begin);
    auto at = [begin, text](const char *p) { return begin + (p - text); };

    if (dotCount != 0 && dotCount != 3)
        return end;

    std::memset(address, 0, sizeof(IPv6Address));
    if (length == 2 && colonCount == 2)
        return nullptr; // "::"

    // Number of zero groups that the one empty field stands for.
    int zeroWordsToFill;
    const bool edgeEmpty = (length >= 2 && text[0] == ':' && text[1] == ':')
            || (length >= 2 && text[length - 2] == ':' && text[length - 1] == ':');
    if (edgeEmpty) {
        zeroWordsToFill = 9 - colonCount;
    } else if (colonCount < 2 || colonCount > 7) {
        return end;
    } else {
        zeroWordsToFill = 8 - colonCount;
    }
    if (dotCount)
        --zeroWordsToFill;

    const char *ptr = text;
    int pos = 0;
    while (pos < 15) {
        if (*ptr == ':') {
            if (zeroWordsToFill < 1)
                return at(ptr);
            if (pos == 0 || pos == colonCount * 2) {
                if (ptr[1] != ':')
                    return at(ptr);
                ++ptr;
            }
            pos += zeroWordsToFill * 2;
            zeroWordsToFill = 0;
            ++ptr;
            continue;
        }

        const char *endptr = nullptr;
        bool ok = false;
        const zuint64 value = readNumber(ptr, 16, &endptr, &ok);
        if (!ok || endptr == ptr || value > 0xffff)
            return at(ptr);

        if (*endptr == '.') {
            IPv4Address ip4;
            if (pos != 12 || !parseIp4Internal(ip4, ptr, false))
                return at(ptr);
            address[12] = uchar(ip4 >> 24);
            address[13] = uchar(ip4 >> 16);
            address[14] = uchar(ip4 >> 8);
            address[15] = uchar(ip4);
            return nullptr;
        }

        address[pos++] = uchar(value >> 8);
        address[pos++] = uchar(value);
        if (*endptr == '\0') {
            ptr = endptr;
            break;
        }
        if (*endptr != ':')
            return at(endptr);
        ptr = endptr + 1;
    }
    if (pos != 16)
        return end;
    // Eight full groups followed by more text ("1:2:3:4:5:6:7:8::") are no address.
    if (*ptr != '\0')
        return at(ptr - (ptr > text && ptr[-1] == ':' ? 1 : 0));
    return nullptr;
}

void toString(ZString &appendTo, IPv4Address address)
{
    char text[16];
    int n = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        uint byte = (address >> shift) & 0xff;
        char digits[3];
        int count = 0;
        do {
            digits[count++] = char('0' + byte % 10);
            byte /= 10;
        } while (byte);
        while (count)
            text[n++] = digits[--count];
        if (shift)
            text[n++] = '.';
    }
    appendTo.append(ZLatin1String(text, n));
}

void toString(ZString &appendTo, const IPv6Address address)
{
    bool embeddedIp4 = false;
    bool firstTenZero = true;
    for (int i = 0; i < 10; ++i)
        firstTenZero = firstTenZero && address[i] == 0;
    if (firstTenZero) {
        if (address[10] == 0xff && address[11] == 0xff) {
            embeddedIp4 = true;
        } else if (address[10] == 0 && address[11] == 0) {
            if (address[12] || address[13] || address[14])
                embeddedIp4 = true;
            else if (address[15] == 0) {
                appendTo.append(ZLatin1String("::"));
                return;
            }
        }
    }

    // Room for the longest form: eight groups of four digits and seven colons, or
    // six groups and the dotted part.
    appendTo.reserve(appendTo.size() + 40 + (embeddedIp4 ? 23 : 0));

    // Longest run of zero groups (in group indexes); on a tie the first one wins.
    int runStart = -1;
    int runLength = 1;
    for (int g = 0; g < 8;) {
        if (address[2 * g] || address[2 * g + 1]) {
            ++g;
            continue;
        }
        int end = g;
        while (end < 8 && !address[2 * end] && !address[2 * end + 1])
            ++end;
        if (end - g > runLength) {
            runStart = g;
            runLength = end - g;
        }
        g = end;
    }

    if (runStart == 0)
        appendTo.append(ZChar(':'));
    for (int g = 0; g < 8; ++g) {
        if (g == runStart) {
            appendTo.append(ZChar(':'));
            g += runLength - 1;
            continue;
        }
        if (embeddedIp4 && g == 6) {
            toString(appendTo, IPv4Address((uint(address[12]) << 24) | (uint(address[13]) << 16)
                                           | (uint(address[14]) << 8) | uint(address[15])));
            return;
        }
        appendHexGroup(appendTo, (uint(address[2 * g]) << 8) | address[2 * g + 1]);
        if (g != 7)
            appendTo.append(ZChar(':'));
    }
}

} // namespace ZIPAddressUtils
