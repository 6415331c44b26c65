#ifndef ZSTRINGMATCHER_H
#define ZSTRINGMATCHER_H

#include "corelib/global/zglobal.h"
#include "corelib/global/zonamespace.h"
#include "corelib/text/zchar.h"
#include "corelib/text/zstring.h"

class ZStringMatcherPrivate;

// Boyer-Moore search for one pattern in many texts. A pattern given as a string is kept
// as a shared copy; one given as a raw buffer is not copied: the buffer must outlive
// every search made with the matcher.
class Z_CORE_EXPORT ZStringMatcher
{
public:
    ZStringMatcher() noexcept;
    explicit ZStringMatcher(const ZString &pattern, Zo::CaseSensitivity cs = Zo::CaseSensitive) noexcept;
    ZStringMatcher(const ZChar *uc, int length, Zo::CaseSensitivity cs = Zo::CaseSensitive) noexcept;
    ZStringMatcher(const ZStringMatcher &other) noexcept;
    ~ZStringMatcher();

    ZStringMatcher &operator=(const ZStringMatcher &other) noexcept;

    void setPattern(const ZString &pattern) noexcept;
    ZString pattern() const;
    void setCaseSensitivity(Zo::CaseSensitivity cs) noexcept;
    Zo::CaseSensitivity caseSensitivity() const noexcept { return q_cs; }

    // First occurrence at or after `from` (negative counts as 0), or -1.
    int indexIn(const ZChar *text, int length, int from = 0) const noexcept;
    inline int indexIn(const ZString &text, int from = 0) const noexcept
    { return indexIn(text.constData(), text.size(), from); }

private:
    ZStringMatcherPrivate *d_ptr;
    ZString q_pattern;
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
