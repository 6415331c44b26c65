#include "clucene/zcluceneengine_p.h"

#include <stdexcept>

ZCLuceneChar *toEngineString(const ZString &text)
{
    const int size = text.size();
    const ZChar *units = text.constData();
    ZCLuceneChar *out = new ZCLuceneChar[size_t(size) + 1]();
    int n = 0;
    for (int i = 0; i < size; ++i) {
        const uint u = units[i].unicode();
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < size) {
            const uint low = units[i + 1].unicode();
            if (low >= 0xDC00 && low <= 0xDFFF) {
                out[n++] = ZCLuceneChar(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        out[n++] = (u >= 0xD800 && u <= 0xDFFF) ? ZCLuceneChar(0xFFFD) : ZCLuceneChar(u);
    }
    return out;
}

ZString fromEngineString(const ZCLuceneChar *text)
{
    if (!text)
        return ZString();
    size_t length = 0;
    while (text[length])
        ++length;
    std::u16string units;
    units.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        const uint32_t c = uint32_t(text[i]);
        if (c >= 0x10000 && c <= 0x10FFFF) {
            units.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
            units.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            units.push_back(char16_t(0xFFFD));
        } else {
            units.push_back(char16_t(c));
        }
    }
    // An empty engine text is an empty string, not the null one.
    if (units.empty())
        return ZString(0, ZChar(' '));
    // Not through the UTF-16 decoder, which would drop a leading U+FEFF as a byte-order mark.
    return ZString(reinterpret_cast<const ZChar *>(units.data()), int(units.size()));
}

ZString takeEngineString(ZCLuceneChar *text)
{
    const ZString result = fromEngineString(text);
    _CLDELETE_LCARRAY(text);
    return result;
}

ZByteArray engineLocalPath(const ZString &path)
{
    return path.toUtf8();
}

void throwEmptyPath()
{
    throw CLuceneError(CL_ERR_IO, "An empty path names no index directory", false);
}
