// Public-suffix test over the rule table generated from the public suffix list
// (tools/publicsuffix/gen_suffix_table.py describes the table's layout).

#include "corelib/io/ztldalgorithm_p.h"

#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"

#include <cstring>

namespace ZPublicSuffixTable {
extern const unsigned int bucketCount;
extern const unsigned int firstBlockSize;
extern const unsigned int bucketOffsets[];
extern const char firstBlock[];
extern const char secondBlock[];
}

namespace {

// Compares the NUL-terminated UTF-8 rule at s with the UTF-16 text, without building a
// string. The table is valid UTF-8 by construction. Moves s past the rule's NUL.
bool equalsUtf8(const char *&s, const ushort *text, int length)
{
    const uchar *p = reinterpret_cast<const uchar *>(s);
    int i = 0;
    while (*p) {
        uint cp = *p++;
        int extra = 0;
        if (cp >= 0xf0) {
            cp &= 0x07;
            extra = 3;
        } else if (cp >= 0xe0) {
            cp &= 0x0f;
            extra = 2;
        } else if (cp >= 0xc0) {
            cp &= 0x1f;
            extra = 1;
        }
        for (; extra && *p; --extra)
            cp = (cp << 6) | (*p++ & 0x3f);
        const bool equal = cp > 0xffff
                ? i + 1 < length && text[i] == ushort(0xd7c0 + (cp >> 10))
                        && text[i + 1] == ushort(0xdc00 + (cp & 0x3ff))
                : i < length && text[i] == cp;
        if (!equal) {
            s = reinterpret_cast<const char *>(p) + std::strlen(reinterpret_cast<const char *>(p)) + 1;
            return false;
        }
        i += cp > 0xffff ? 2 : 1;
    }
    s = reinterpret_cast<const char *>(p + 1);
    return i == length;
}

// The table look-up of prefix (if not null) followed by [text, text + length), so that
// the wildcard and exception forms need no string of their own. The hash is zo_hash's,
// fed unit by unit.
bool tableContains(ushort prefix, const ushort *text, int length)
{
    using namespace ZPublicSuffixTable;
    uint h = 0;
    auto feed = [&h](ushort unit) {
        h = (h << 4) + unit;
        h ^= (h & 0xf0000000u) >> 23;
        h &= 0x0fffffffu;
    };
    if (prefix)
        feed(prefix);
    for (int i = 0; i < length; ++i)
        feed(text[i]);

    const uint bucket = h % bucketCount;
    uint offset = bucketOffsets[bucket];
    const uint stop = bucketOffsets[bucket + 1];
    const char *s = offset < firstBlockSize ? firstBlock + offset
                                            : secondBlock + (offset - firstBlockSize);
    while (offset < stop) {
        const char *start = s;
        bool equal;
        if (prefix) {
            equal = uchar(*s) == prefix;
            if (equal && *s)
                ++s;
            equal = equalsUtf8(s, text, length) && equal;
        } else {
            equal = equalsUtf8(s, text, length);
        }
        if (equal)
            return true;
        offset += uint(s - start);
    }
    return false;
}

} // namespace

bool zo_suffixTableContains(const ZString &rule)
{
    return tableContains(0, reinterpret_cast<const ushort *>(rule.constData()), rule.size());
}

bool zIsEffectiveTLD(const ZString &domain)
{
    const ushort *text = reinterpret_cast<const ushort *>(domain.constData());
    const int length = domain.size();
    if (tableContains(0, text, length))
        return true;
    const int dot = domain.indexOf(ZChar('.'));
    if (dot < 0) {
        // The list's implicit "*" rule: an unlisted top-level label is a public suffix
        // too, or a cookie could be set for a whole unlisted top-level domain.
        return length > 0;
    }
    if (tableContains('*', text + dot, length - dot))
        return !tableContains('!', text, length);
    return false;
}

ZString zTopLevelDomain(const ZString &domain)
{
    const ZStringList sections = domain.toLower().split(ZChar('.'), ZString::DropEmptySegments);
    ZString candidate;
    ZString answer;
    for (int i = sections.size() - 1; i >= 0; --i) {
        candidate.prepend(sections.at(i));
        candidate.prepend(ZChar('.'));
        if (zIsEffectiveTLD(candidate.mid(1)))
            answer = candidate;
    }
    return answer;
}
