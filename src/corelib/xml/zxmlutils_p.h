#ifndef ZXMLUTILS_P_H
#define ZXMLUTILS_P_H

#include "corelib/text/zstring.h"
#include "corelib/text/zstringref.h"

// One inclusive range of UTF-16 code units.
struct ZXmlCharRange
{
    ushort min;
    ushort max;
};

// Character classes and lexical checks of XML 1.0 and Namespaces in XML.
class Z_CORE_EXPORT ZXmlUtils
{
public:
    static bool isEncName(const ZString &encName);
    static bool isChar(const ZChar c);
    static bool isNameChar(const ZChar c);
    static bool isLetter(const ZChar c);
    static bool isNCName(const ZStringRef &ncName);
    static inline bool isNCName(const ZString &ncName) { return isNCName(ZStringRef(&ncName)); }
    static bool isPublicID(const ZString &candidate);

private:
    typedef const ZXmlCharRange *RangeIter;
    static bool rangeContains(RangeIter begin, RangeIter end, const ZChar c);
    static bool isBaseChar(const ZChar c);
    static bool isDigit(const ZChar c);
    static bool isExtender(const ZChar c);
    static bool isIdeographic(const ZChar c);
    static bool isCombiningChar(const ZChar c);
};

#endif // ZXMLUTILS_P_H
