#ifndef ZHEXDIGIT_P_H
#define ZHEXDIGIT_P_H

namespace ZoPrivate {

// The value of a hexadecimal digit in either case, or -1 for any other character.
constexpr int hexDigitValue(int c)
{
    return (c >= '0' && c <= '9')   ? c - '0'
           : (c >= 'a' && c <= 'f') ? c - 'a' + 10
           : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                    : -1;
}

} // namespace ZoPrivate

#endif // ZHEXDIGIT_P_H
