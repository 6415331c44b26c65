#ifndef ZJSONWRITER_P_H
#define ZJSONWRITER_P_H

// Binary JSON records to JSON text (UTF-8), indented or compact. Records are read in
// place; members come out in stored order, which is key order.

#include "corelib/json/zjson_p.h"
#include "corelib/text/zbytearray.h"

namespace ZJsonPrivate {

class Z_CORE_EXPORT Writer
{
public:
    // A null record writes an empty container.
    static void objectToText(const Object *o, ZByteArray &json, int indent, bool compact = false);
    static void arrayToText(const Array *a, ZByteArray &json, int indent, bool compact = false);

    static void objectContentToText(const Object *o, ZByteArray &json, int indent, bool compact);
    static void arrayContentToText(const Array *a, ZByteArray &json, int indent, bool compact);
    static void valueToText(const Base *b, const Value &v, ZByteArray &json, int indent,
                            bool compact);

    // The text escaped and encoded as UTF-8, without quotes.
    static ZByteArray escapeText(const ZString &s);

    // Numbers as JSON text writes them, at out (which has room for the longest form);
    // return the end. A double comes out as ZByteArray::number(value, 'g', 17) does.
    enum { MaxIntegerLength = 12, MaxDoubleLength = 32 };
    static char *formatInteger(char *out, int value);
    static char *formatDouble(char *out, double value);
};

} // namespace ZJsonPrivate

#endif
