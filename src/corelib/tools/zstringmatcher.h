#ifndef ZSTRINGMATCHER_H
#define ZSTRINGMATCHER_H

#include "corelib/global/zglobal.h"
#include "corelib/global/zonamespace.h"
#include "corelib/tools/zchar.h"

class ZStringMatcherPrivate;

// Boyer-Moore search for one pattern in many texts. A pattern given as a raw buffer is
// not copied: the buffer must outlive every search made with the matcher.
class Z_CORE_EXPORT ZStringMatcher
{
public:
    ZStringMatcher() noexcept;
    ZStringMatcher(const ZChar *uc, int length, Zo::CaseSensitivity cs = Zo::CaseSensitive) noexcept;
    ZStringMatcher(const ZStringMatcher &other) noexcept;
    ~ZStringMatcher();

    ZStringMatcher &operator=(const ZStringMatcher &other) noexcept;

    void setCaseSensitivity(Zo::CaseSensitivity cs) noexcept;
    Zo::CaseSensitivity caseSensitivity() const noexcept { return q_cs; }

    // First occurrence at or after `from` (negative counts as 0), or -1.
    int indexIn(const ZChar *text, int length, int from = 0) const noexcept;

private:
    ZStringMatcherPrivate *d_ptr;
    Zo::CaseSensitivity q_cs;
    struct Data {
        uchar q_skiptable[256];
        const ZChar *uc;
        int len;
    };
    union {
        uint q_data[256];
        Data p;
    };
};

#endif // ZSTRINGMATCHER_H
