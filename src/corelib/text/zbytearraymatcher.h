#ifndef ZBYTEARRAYMATCHER_H
#define ZBYTEARRAYMATCHER_H

#include "corelib/text/zbytearray.h"

class ZByteArrayMatcherPrivate;

// Reusable search for one byte pattern: the skip table is built once per
// pattern. Built from a pointer and length, the caller keeps those bytes
// alive and unchanged while the matcher is used.
class Z_CORE_EXPORT ZByteArrayMatcher
{
public:
    ZByteArrayMatcher();
    explicit ZByteArrayMatcher(const ZByteArray &pattern);
    ZByteArrayMatcher(const char *pattern, int length);
    ZByteArrayMatcher(const ZByteArrayMatcher &other);
    ~ZByteArrayMatcher();

    ZByteArrayMatcher &operator=(const ZByteArrayMatcher &other);

    void setPattern(const ZByteArray &pattern);

    int indexIn(const ZByteArray &ba, int from = 0) const;
    int indexIn(const char *str, int len, int from = 0) const;
    inline ZByteArray pattern() const
    {
        if (z_pattern.isNull())
            return ZByteArray(reinterpret_cast<const char *>(p.p), p.l);
        return z_pattern;
    }

private:
    ZByteArrayMatcherPrivate *d;
    ZByteArray z_pattern;
    struct Data {
        uchar z_skiptable[256];
        const uchar *p;
        int l;
    };
    union {
        uint dummy[256];
        Data p;
    };
};

#endif // ZBYTEARRAYMATCHER_H
