#include "corelib/text/zregexp.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstring_section_p.h"
#include "corelib/text/zstringlist.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
// Substring by the string rules for an in-range position: the whole string is shared,
// a zero length gives an empty (not null) string.
ZString midOf(const ZString &s, int pos, int n)
{
    if (pos == 0 && n == s.size())
        return s;
    return ZString(s.unicode() + pos, n);
}

void appendUnits(std::u16string *out, const ZString &s, int pos, int n)
{
    out->append(reinterpret_cast<const char16_t *>(s.unicode()) + pos, size_t(n));
}

ZString toZString(const std::u16string &s)
{
    return ZString(reinterpret_cast<const ZChar *>(s.data()), int(s.size()));
}

}

std::vector<ZoPrivate::ReplacementReference> ZoPrivate::findReplacementReferences(const ZString &after,
                                                                                  int numCaptures)
{
    std::vector<ReplacementReference> refs;
    const int al = after.length();
    const ZChar *ac = after.unicode();
    for (int i = 0; i < al - 1; ++i) {
        if (ac[i].unicode() != '\\')
            continue;
        const int no = ac[i + 1].digitValue();
        if (no > 0 && no <= numCaptures) {
            ReplacementReference ref{i, 2, no};
            if (i < al - 2) {
                const int secondDigit = ac[i + 2].digitValue();
                if (secondDigit != -1 && no * 10 + secondDigit <= numCaptures) {
                    ref.number = no * 10 + secondDigit;
                    ++ref.length;
                }
            }
            refs.push_back(ref);
        }
    }
    return refs;
}

ZString ZoPrivate::assembleSections(const std::vector<SectionPiece> &sections, int start, int end,
                                    ZString::SectionFlags flags)
{
    const int sectionsSize = int(sections.size());
    if (start < 0)
        start += sectionsSize;
    if (end < 0)
        end += sectionsSize;

    std::u16string ret;
    bool isNull = true;
    int first = start;
    int last = end;
    bool firstSeen = false;
    for (int x = 0, i = 0; x <= end && i < sectionsSize; ++i) {
        const SectionPiece &part = sections[size_t(i)];
        const bool empty = (part.text.length() == part.separatorLength);
        if (x >= start) {
            if (x == start && !firstSeen) {
                first = i;
                firstSeen = true;
            }
            if (x == end)
                last = i;
            if (x != start)
                appendUnits(&ret, part.text, 0, part.text.length());
            else
                appendUnits(&ret, part.text, part.separatorLength, part.text.length() - part.separatorLength);
            isNull = isNull && part.text.isNull();
        }
        if (!empty || !(flags & ZString::SkipEmptySections))
            ++x;
    }
    if ((flags & ZString::KeepLeadingSeparator) && first >= 0 && first < sectionsSize) {
        const SectionPiece &part = sections[size_t(first)];
        ret.insert(0, reinterpret_cast<const char16_t *>(part.text.unicode()), size_t(part.separatorLength));
    }
    if ((flags & ZString::KeepTrailingSeparator) && last >= 0 && last + 1 <= sectionsSize - 1) {
        const SectionPiece &part = sections[size_t(last + 1)];
        appendUnits(&ret, part.text, 0, part.separatorLength);
    }
    if (isNull && ret.empty())
        return ZString();
    return toZString(ret);
}

using ZoPrivate::SectionPiece;

int ZString::indexOf(const ZRegExp &rx, int from) const
{
    ZRegExp rx2(rx);
    return rx2.indexIn(*this, from);
}

int ZString::indexOf(ZRegExp &rx, int from) const
{
    return rx.indexIn(*this, from);
}

int ZString::lastIndexOf(const ZRegExp &rx, int from) const
{
    ZRegExp rx2(rx);
    return rx2.lastIndexIn(*this, from);
}

int ZString::lastIndexOf(ZRegExp &rx, int from) const
{
    return rx.lastIndexIn(*this, from);
}

bool ZString::contains(const ZRegExp &rx) const
{
    return indexOf(rx, 0) != -1;
}

bool ZString::contains(ZRegExp &rx) const
{
    return indexOf(rx, 0) != -1;
}

int ZString::count(const ZRegExp &rx) const
{
    ZRegExp rx2(rx);
    int count = 0;
    int index = -1;
    const int len = size();
    while (index < len - 1) {
        index = rx2.indexIn(*this, index + 1);
        if (index == -1)
            break;
        ++count;
    }
    return count;
}

ZString &ZString::replace(const ZRegExp &rx, const ZString &after)
{
    ZRegExp rx2(rx);
    if (isEmpty() && rx2.indexIn(*this) == -1)
        return *this;

    reallocData(uint(d->size) + 1u);

    int index = 0;
    const int numCaptures = rx2.captureCount();
    const int al = after.length();
    ZRegExp::CaretMode caretMode = ZRegExp::CaretAtStringStart;

    const std::vector<ZoPrivate::ReplacementReference> refs =
        ZoPrivate::findReplacementReferences(after, numCaptures);

    if (!refs.empty()) {
        while (index <= length()) {
            index = rx2.indexIn(*this, index, caretMode);
            if (index == -1)
                break;
            const int matched = rx2.matchedLength();

            std::u16string text;
            int prev = 0;
            for (const ZoPrivate::ReplacementReference &ref : refs) {
                appendUnits(&text, after, prev, ref.position - prev);
                const ZString captured = rx2.cap(ref.number);
                appendUnits(&text, captured, 0, captured.length());
                prev = ref.position + ref.length;
            }
            appendUnits(&text, after, prev, al - prev);

            std::u16string whole;
            whole.reserve(size_t(length() - matched) + text.size());
            appendUnits(&whole, *this, 0, index);
            whole += text;
            appendUnits(&whole, *this, index + matched, length() - index - matched);
            *this = toZString(whole);

            index += int(text.size());
            // An empty match would be found again at the same place.
            if (matched == 0)
                ++index;
            caretMode = ZRegExp::CaretNeverMatches;
        }
        return *this;
    }

    while (index != -1) {
        struct Match
        {
            int pos;
            int length;
        };
        std::vector<Match> matches;
        matches.reserve(64);
        int sizeChange = 0;
        while (int(matches.size()) < 2047) {
            index = rx2.indexIn(*this, index, caretMode);
            if (index == -1)
                break;
            const int matched = rx2.matchedLength();
            matches.push_back(Match{index, matched});
            index += matched;
            if (matched == 0)
                ++index;
            sizeChange += al - matched;
            caretMode = ZRegExp::CaretNeverMatches;
        }
        if (matches.empty())
            break;

        const int newLength = length() + sizeChange;
        ZString result(newLength, Zo::Uninitialized);
        result.reserve(newLength + 1);
        ZChar *out = result.data();
        int from = 0;
        const ZChar *src = unicode();
        for (const Match &m : matches) {
            std::memcpy(out, src + from, size_t(m.pos - from) * sizeof(ZChar));
            out += m.pos - from;
            if (al) {
                std::memcpy(out, after.unicode(), size_t(al) * sizeof(ZChar));
                out += al;
            }
            from = m.pos + m.length;
        }
        std::memcpy(out, src + from, size_t(length() - from) * sizeof(ZChar));
        *this = result;

        if (index != -1)
            index += sizeChange;
    }
    return *this;
}

ZString &ZString::remove(const ZRegExp &rx)
{
    return replace(rx, ZString());
}

ZString ZString::section(const ZRegExp &reg, int start, int end, SectionFlags flags) const
{
    ZRegExp sep(reg);
    sep.setCaseSensitivity((flags & IgnoreSeparatorCase) ? Zo::CaseInsensitive : Zo::CaseSensitive);

    std::vector<SectionPiece> sections;
    const int n = length();
    int m = 0;
    int lastM = 0;
    int lastLen = 0;
    while ((m = sep.indexIn(*this, m)) != -1) {
        sections.push_back(SectionPiece{lastLen, midOf(*this, lastM, m - lastM)});
        lastM = m;
        lastLen = sep.matchedLength();
        m += lastLen > 1 ? lastLen : 1;
    }
    sections.push_back(SectionPiece{lastLen, midOf(*this, lastM, n - lastM)});
    return ZoPrivate::assembleSections(sections, start, end, flags);
}

ZStringList ZString::split(const ZRegExp &sep, SplitBehavior behavior) const
{
    ZRegExp rx2(sep);
    ZStringList list;
    int start = 0;
    int extra = 0;
    int end;
    while ((end = rx2.indexIn(*this, start + extra)) != -1) {
        const int matchedLen = rx2.matchedLength();
        if (start != end || behavior == KeepEmptySegments)
            list.append(midOf(*this, start, end - start));
        start = end + matchedLen;
        extra = (matchedLen == 0) ? 1 : 0;
    }
    if (start != size() || behavior == KeepEmptySegments)
        list.append(midOf(*this, start, size() - start));
    return list;
}
