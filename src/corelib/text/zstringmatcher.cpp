#include "corelib/text/zstringmatcher.h"

#include "corelib/text/zstringmatcher_p.h"
#include "corelib/text/zunicodetables_p.h"

#include <cstring>

// The skip table holds, for the low byte of each unit (of its folded code point without
// case), the distance of its last occurrence from the pattern's end, capped at 255.

namespace {

inline uint key(const ZChar *s, zsizetype i, Zo::CaseSensitivity cs) noexcept
{
    if (cs == Zo::CaseSensitive)
        return s[i].unicode() & 0xff;
    return ZUnicodeTables::foldCaseAt(s, i, 0) & 0xff;
}

void buildSkipTable(const ZChar *pattern, int length, uchar *table, Zo::CaseSensitivity cs) noexcept
{
    const int l = zMin(length, 255);
    std::memset(table, l, 256);
    // A low surrogate at the start of the walked part is still joined with the high
    // surrogate before it, so that the text side (which sees the pair) finds its entry.
    for (int i = length - l; i < length; ++i)
        table[key(pattern, i, cs)] = uchar(length - 1 - i);
}

int skipTableSearch(const ZChar *text, int textLength, int from, const ZChar *pattern, int patternLength,
                    const uchar *table, Zo::CaseSensitivity cs) noexcept
{
    if (from < 0)
        from = 0;
    const zsizetype pl = patternLength;
    if (pl <= 0)
        return from <= textLength ? from : -1;
    const zsizetype tl = textLength;
    zsizetype cur = zsizetype(from) + pl - 1;
    while (cur < tl) {
        zsizetype skip = table[key(text, cur, cs)];
        if (!skip) {
            zsizetype k = 0;
            if (cs == Zo::CaseSensitive) {
                while (k < pl && text[cur - k] == pattern[pl - 1 - k])
                    ++k;
            } else {
                while (k < pl
                       && ZUnicodeTables::foldCaseAt(text, cur - k, 0)
                           == ZUnicodeTables::foldCaseAt(pattern, pl - 1 - k, 0))
                    ++k;
            }
            if (k == pl)
                return int(cur - (pl - 1));
            skip = table[key(text, cur - k, cs)] == pl ? pl - k : 1;
        }
        if (cur + skip >= tl)
            break;
        cur += skip;
    }
    return -1;
}

} // namespace

ZStringMatcher::ZStringMatcher() noexcept
    : d_ptr(nullptr), q_cs(Zo::CaseSensitive)
{
    std::memset(q_data, 0, sizeof(q_data));
}

ZStringMatcher::ZStringMatcher(const ZString &pattern, Zo::CaseSensitivity cs) noexcept
    : d_ptr(nullptr), q_pattern(pattern), q_cs(cs)
{
    std::memset(q_data, 0, sizeof(q_data));
    p.uc = q_pattern.constData();
    p.len = q_pattern.size();
    buildSkipTable(p.uc, p.len, p.q_skiptable, q_cs);
}

ZStringMatcher::ZStringMatcher(const ZChar *uc, int length, Zo::CaseSensitivity cs) noexcept
    : d_ptr(nullptr), q_cs(cs)
{
    std::memset(q_data, 0, sizeof(q_data));
    p.uc = uc;
    p.len = length;
    buildSkipTable(p.uc, p.len, p.q_skiptable, q_cs);
}

ZStringMatcher::ZStringMatcher(const ZStringMatcher &other) noexcept
    : d_ptr(nullptr), q_pattern(other.q_pattern), q_cs(other.q_cs)
{
    std::memcpy(q_data, other.q_data, sizeof(q_data));
}

ZStringMatcher::~ZStringMatcher() = default;

ZStringMatcher &ZStringMatcher::operator=(const ZStringMatcher &other) noexcept
{
    if (this != &other) {
        q_pattern = other.q_pattern;
        q_cs = other.q_cs;
        std::memcpy(q_data, other.q_data, sizeof(q_data));
    }
    return *this;
}

void ZStringMatcher::setPattern(const ZString &pattern) noexcept
{
    q_pattern = pattern;
    p.uc = q_pattern.constData();
    p.len = q_pattern.size();
    buildSkipTable(p.uc, p.len, p.q_skiptable, q_cs);
}

// A raw-buffer pattern is copied out, so the result outlives the buffer.
ZString ZStringMatcher::pattern() const
{
    if (!q_pattern.isEmpty())
        return q_pattern;
    return ZString(p.uc, p.len);
}

void ZStringMatcher::setCaseSensitivity(Zo::CaseSensitivity cs) noexcept
{
    if (cs == q_cs)
        return;
    buildSkipTable(p.uc, p.len, p.q_skiptable, cs);
    q_cs = cs;
}

int ZStringMatcher::indexIn(const ZChar *text, int length, int from) const noexcept
{
    return skipTableSearch(text, length, from, p.uc, p.len, p.q_skiptable, q_cs);
}

int findWithBoyerMoore(const ZChar *text, int textLength, int from, const ZChar *pattern, int patternLength,
                       Zo::CaseSensitivity cs) noexcept
{
    uchar table[256];
    buildSkipTable(pattern, patternLength, table, cs);
    return skipTableSearch(text, textLength, from < 0 ? 0 : from, pattern, patternLength, table, cs);
}
