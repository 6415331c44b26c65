#ifndef NFC_TEST_BYTES_H
#define NFC_TEST_BYTES_H
// Byte arrays written as lists of numbers, and printed as hexadecimal on failure.
#include "corelib/text/zbytearray.h"

#include <initializer_list>
#include <string>

inline ZByteArray bytes(std::initializer_list<int> values)
{
    ZByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

inline std::string hex(const ZByteArray &data)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (int i = 0; i < data.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(data.at(i));
        if (i)
            out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

#endif
