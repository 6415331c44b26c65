// Public-suffix test over the rule table generated from the public suffix list
// (tools/publicsuffix/gen_suffix_table.py describes the table's layout).

#include "corelib/io/ztldalgorithm_p.h"

#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"
#include "corelib/tools/zhash.h"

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
    bool equal = true;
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
        if (!equal)
            continue;
        if (cp > 0xffff) {
            equal = i + 1 < length && text[i] == ushort(0xd7c0 + (cp >> 10))
                    && text[i + 1] == ushort(0xdc00 + (cp & 0x3ff));
            i += 2;
        } else {
            equal = i < length && text[i] == cp;
            ++i;
        }
    }
    s = reinterpret_cast<const char *>(p + 1);
    return equal && i == length;
}

} // namespace

bool zo_suffixTableContains(const ZString &rule)
{
    using namespace ZPublicSuffixTable;
    const uint bucket = zo_hash(rule) % bucketCount;
    uint offset = bucketOffsets[bucket];
    const uint stop = bucketOffsets[bucket + 1];
    const char *s = offset < firstBlockSize ? firstBlock + offset
                                            : secondBlock + (offset - firstBlockSize);
    const ushort *text = reinterpret_cast<const ushort *>(rule.constData());
    while (offset < stop) {
        const char *start = s;
        if (equalsUtf8(s, text, rule.size()))
            return true;
        offset += uint(s - start);
    }
    return false;
}

bool zIsEffectiveTLD(const ZString &domain)
{
    if (zo_suffixTableContains(domain))
        return true;
    const int dot = domain.indexOf(ZChar('.'));
    if (dot < 0) {
        // The list's implicit "*" rule: an unlisted top-level label is a public suffix
        // too, or a cookie could be set for a whole unlisted top-level domain.
        return !domain.isEmpty();
    }
    if (zo_suffixTableContains(ZChar('*') + domain.mid(dot)))
        return !zo_suffixTableContains(ZChar('!') + domain);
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
