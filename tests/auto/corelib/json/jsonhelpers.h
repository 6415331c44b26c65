#ifndef ZO_TESTS_JSONHELPERS_H
#define ZO_TESTS_JSONHELPERS_H

// Byte images of binary JSON blocks and a look inside the value handles.

#include "corelib/json/zjson_p.h"

#include <cstring>
#include <string>
#include <vector>

namespace JsonTest {

// Lower-case hex, one blank between 32-bit words, so images read as records.
inline std::string hexWords(const char *p, int n)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < n; ++i) {
        if (i && i % 4 == 0)
            s += ' ';
        s += digits[uchar(p[i]) >> 4];
        s += digits[uchar(p[i]) & 15];
    }
    return s;
}

inline std::string hexWords(const ZByteArray &b) { return hexWords(b.constData(), b.size()); }

// A block written word by word, little-endian.
struct Block
{
    std::vector<char> bytes;

    Block &u32(uint v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(char((v >> (8 * i)) & 0xff));
        return *this;
    }
    Block &raw(const char *p, int n)
    {
        bytes.insert(bytes.end(), p, p + n);
        return *this;
    }
    Block &header() { return raw("zbjs", 4).u32(1); }
    void put32(size_t at, uint v)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((v >> (8 * i)) & 0xff);
    }
    ZByteArray toByteArray() const { return ZByteArray(bytes.data(), int(bytes.size())); }
};

inline uint word(uint type, bool latinOrInt, bool latinKey, uint field)
{
    return ZJsonPrivate::Value::make(type, latinOrInt, latinKey, field).word;
}

// The handles are {holder, record}; tests read the holder's waste through this.
struct HandleView
{
    ZJsonPrivate::Data *d;
    ZJsonPrivate::Base *b;
};
static_assert(sizeof(HandleView) == sizeof(ZJsonObject), "object handle layout");
static_assert(sizeof(HandleView) == sizeof(ZJsonArray), "array handle layout");

template <typename Container>
HandleView viewOf(const Container &c)
{
    HandleView v;
    memcpy(&v, &c, sizeof v);
    return v;
}

template <typename Container>
int wasteOf(const Container &c)
{
    const HandleView v = viewOf(c);
    return v.d ? int(v.d->wasteCount) : -1;
}

} // namespace JsonTest

#endif // ZO_TESTS_JSONHELPERS_H
