#ifndef NMEAHELPERS_H
#define NMEAHELPERS_H
// Builds NMEA lines with a correct checksum.
#include <cstdio>
#include <string>

inline std::string nmea(const std::string &body)
{
    int sum = 0;
    for (char c : body)
        sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

#endif // NMEAHELPERS_H
