// Doubles to C-locale text in one stack buffer: the byte array and string number() paths
// build their result from it in one allocation instead of going through UTF-16 layouts.
// The layout rules are those of the locale formatter with '0', '+', '-', 'e' and '.'.

#include "corelib/text/zlocale_tools_p.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

class TextWriter
{
public:
    explicit TextWriter(char *out) : pos(out) {}
    void put(char c) { *pos++ = c; }
    void fill(char c, int count)
    {
        for (; count > 0; --count)
            *pos++ = c;
    }
    void write(const char *text, int length)
    {
        std::memcpy(pos, text, size_t(length));
        pos += length;
    }

    char *pos;
};

// Digits with the point after decpt of them; fixed-places mode pads to precision places.
void decimalLayout(TextWriter &w, const char *digits, int length, int decpt, int places)
{
    if (decpt <= 0) {
        // Zeros in front of a fraction; "0." leads.
        w.put('0');
        const int leading = -decpt;
        const int fraction = leading + length;
        if (fraction > 0 || places > 0)
            w.put('.');
        w.fill('0', leading);
        w.write(digits, length);
        w.fill('0', places - fraction);
        return;
    }
    if (decpt >= length) {
        w.write(digits, length);
        w.fill('0', decpt - length);
        if (places > 0) {
            w.put('.');
            w.fill('0', places);
        }
        return;
    }
    w.write(digits, decpt);
    w.put('.');
    w.write(digits + decpt, length - decpt);
    w.fill('0', places - (length - decpt));
}

// d.ddde+XX; fixed-places mode pads to precision digits after the point.
void exponentLayout(TextWriter &w, const char *digits, int length, int decpt, int places)
{
    w.put(digits[0]);
    const int total = zMax(length, places + 1);
    if (total > 1) {
        w.put('.');
        w.write(digits + 1, length - 1);
        w.fill('0', total - length);
    }
    int exponent = decpt - 1;
    w.put('e');
    w.put(exponent < 0 ? '-' : '+');
    if (exponent < 0)
        exponent = -exponent;
    char text[8];
    int n = 0;
    do {
        text[n++] = char('0' + exponent % 10);
        exponent /= 10;
    } while (exponent);
    if (n < 2)
        text[n++] = '0';
    while (n)
        w.put(text[--n]);
}

} // namespace

int zo_formatDouble(double value, char form, int precision, bool upper, char (&out)[ZoDoubleTextSize])
{
    if (precision == -1)
        precision = 6;
    if (precision < 0 || precision > 99)
        return -1;
    TextWriter w(out);
    if (std::isinf(value)) {
        if (value < 0)
            w.put('-');
        w.write(upper ? "INF" : "inf", 3);
        return int(w.pos - out);
    }
    if (std::isnan(value)) {
        w.write(upper ? "NAN" : "nan", 3);
        return int(w.pos - out);
    }

    int decpt = 0, sign = 0;
    char *end = nullptr, *buffer = nullptr;
    // Up to 99 places after the point of up to 309 integer digits.
    char space[416];
    const int mode = form == 'f' ? 3 : 2;
    const int count = form == 'e' ? precision + 1 : precision;
    const char *digits = zdtoaInto(value, mode, count, &decpt, &sign, &end, space, int(sizeof space),
                                   &buffer);
    const int length = int(end - digits);

    // -0.0 prints without a minus; a value that merely rounds to zero keeps it.
    if (sign && value != 0.0)
        w.put('-');
    if (form == 'e') {
        exponentLayout(w, digits, length, decpt, precision);
    } else if (form == 'f') {
        decimalLayout(w, digits, length, decpt, precision);
    } else if (decpt != length && (decpt <= -4 || decpt > precision)) {
        exponentLayout(w, digits, length, decpt, 0);
    } else {
        decimalLayout(w, digits, length, decpt, 0);
    }
    std::free(buffer);
    if (upper) {
        for (char *p = out; p != w.pos; ++p) {
            if (*p == 'e')
                *p = 'E';
        }
    }
    Z_ASSERT(w.pos - out <= ZoDoubleTextSize);
    return int(w.pos - out);
}
