#include "corelib/global/zlogging.h"
#include "corelib/text/zregularexpression.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstring_section_p.h"
#include "corelib/text/zstringlist.h"

#include <algorithm>
#include <cstring>
#include <vector>

int ZString::indexOf(const ZRegularExpression &re, int from) const
{
    if (!re.isValid()) {
        zWarning("ZString::indexOf: invalid ZRegularExpression object");
        return -1;
    }
    const ZRegularExpressionMatch match = re.match(*this, from);
    return match.hasMatch() ? match.capturedStart() : -1;
}

int ZString::lastIndexOf(const ZRegularExpression &re, int from) const
{
    if (!re.isValid()) {
        zWarning("ZString::lastIndexOf: invalid ZRegularExpression object");
        return -1;
    }
    const int endpos = (from < 0) ? (size() + from + 1) : (from + 1);
    ZRegularExpressionMatchIterator iterator = re.globalMatch(*this);
    int lastIndex = -1;
    while (iterator.hasNext()) {
        const int start = iterator.next().capturedStart();
        if (start < endpos)
            lastIndex = start;
        else
            break;
    }
    return lastIndex;
}

bool ZString::contains(const ZRegularExpression &re) const
{
    if (!re.isValid()) {
        zWarning("ZString::contains: invalid ZRegularExpression object");
        return false;
    }
    return re.match(*this).hasMatch();
}

bool ZString::contains(const ZRegularExpression &re, ZRegularExpressionMatch *match) const
{
    if (!re.isValid()) {
        zWarning("ZString::contains: invalid ZRegularExpresssion object");
        return false;
    }
    const ZRegularExpressionMatch m = re.match(*this);
    const bool hasMatch = m.hasMatch();
    if (hasMatch && match)
        *match = m;
    return hasMatch;
}

int ZString::count(const ZRegularExpression &re) const
{
    if (!re.isValid()) {
        zWarning("ZString::count: invalid ZRegularExpression object");
        return 0;
    }
    int count = 0;
    int index = -1;
    const int len = size();
    // Restarting one unit after each match start counts overlapping matches.
    while (index < len - 1) {
        const ZRegularExpressionMatch match = re.match(*this, index + 1);
        if (!match.hasMatch())
            break;
        index = match.capturedStart();
        ++count;
    }
    return count;
}

ZString &ZString::replace(const ZRegularExpression &re, const ZString &after)
{
    if (!re.isValid()) {
        zWarning("ZString::replace: invalid ZRegularExpression object");
        return *this;
    }

    // Matches and pieces point into these two copies, which stay as they are while this
    // string is rewritten (after may be this very string).
    const ZString copy = *this;
    const ZString replacement = after;
    ZRegularExpressionMatchIterator iterator = re.globalMatch(copy);
    if (!iterator.hasNext())
        return *this;

    reallocData(uint(d->size) + 1u);

    const std::vector<ZoPrivate::ReplacementReference> refs =
        ZoPrivate::findReplacementReferences(replacement, re.captureCount());
    const int al = replacement.size();
    const ZChar *ac = replacement.unicode();

    struct Piece
    {
        const ZChar *units;
        int length;
    };
    std::vector<Piece> pieces;
    int total = 0;
    const auto addPiece = [&pieces, &total](const ZChar *units, int length) {
        if (length <= 0)
            return;
        pieces.push_back(Piece{units, length});
        total += length;
    };

    const ZChar *subject = copy.unicode();
    int lastEnd = 0;
    while (iterator.hasNext()) {
        const ZRegularExpressionMatch match = iterator.next();
        // \K can put a match's start after its end, or before the previous match's end:
        // pieces never go back, so no unit is copied twice.
        const int start = std::max(match.capturedStart(), lastEnd);
        addPiece(subject + lastEnd, start - lastEnd);
        int lastRefEnd = 0;
        for (const ZoPrivate::ReplacementReference &ref : refs) {
            addPiece(ac + lastRefEnd, ref.position - lastRefEnd);
            const int groupStart = match.capturedStart(ref.number);
            if (groupStart != -1)
                addPiece(subject + groupStart, match.capturedLength(ref.number));
            lastRefEnd = ref.position + ref.length;
        }
        addPiece(ac + lastRefEnd, al - lastRefEnd);
        lastEnd = std::max(start, match.capturedEnd());
    }
    addPiece(subject + lastEnd, copy.size() - lastEnd);

    resize(total);
    ZChar *out = data();
    for (const Piece &piece : pieces) {
        std::memcpy(out, piece.units, size_t(piece.length) * sizeof(ZChar));
        out += piece.length;
    }
    return *this;
}

ZString &ZString::remove(const ZRegularExpression &re)
{
    return replace(re, ZString());
}

ZString ZString::section(const ZRegularExpression &re, int start, int end, SectionFlags flags) const
{
    if (!re.isValid()) {
        zWarning("ZString::section: invalid ZRegularExpression object");
        return ZString();
    }

    ZRegularExpression sep(re);
    if (flags & IgnoreSeparatorCase)
        sep.setPatternOptions(sep.patternOptions() | ZRegularExpression::CaseInsensitiveOption);

    std::vector<ZoPrivate::SectionPiece> sections;
    int lastM = 0;
    int lastLen = 0;
    ZRegularExpressionMatchIterator iterator = sep.globalMatch(*this);
    while (iterator.hasNext()) {
        const ZRegularExpressionMatch match = iterator.next();
        const int m = match.capturedStart();
        sections.push_back(ZoPrivate::SectionPiece{lastLen, mid(lastM, m - lastM)});
        lastM = m;
        lastLen = match.capturedLength();
    }
    sections.push_back(ZoPrivate::SectionPiece{lastLen, mid(lastM, size() - lastM)});
    return ZoPrivate::assembleSections(sections, start, end, flags);
}

ZStringList ZString::split(const ZRegularExpression &re, SplitBehavior behavior) const
{
    ZStringList list;
    if (!re.isValid()) {
        zWarning("ZString::split: invalid ZRegularExpression object");
        return list;
    }

    int start = 0;
    ZRegularExpressionMatchIterator iterator = re.globalMatch(*this);
    while (iterator.hasNext()) {
        const ZRegularExpressionMatch match = iterator.next();
        // As in replace: a \K match never makes two segments overlap.
        const int end = std::max(match.capturedStart(), start);
        if (start != end || behavior == KeepEmptySegments)
            list.append(mid(start, end - start));
        start = std::max(end, match.capturedEnd());
    }
    if (start != size() || behavior == KeepEmptySegments)
        list.append(mid(start));
    return list;
}

// ---------------------------------------------------------------------------------------

ZStringList ZoPrivate::ZStringList_filter(const ZStringList *that, const ZRegularExpression &re)
{
    ZStringList result;
    for (int i = 0; i < that->size(); ++i) {
        if (that->at(i).contains(re))
            result.append(that->at(i));
    }
    return result;
}

void ZoPrivate::ZStringList_replaceInStrings(ZStringList *that, const ZRegularExpression &re,
                                             const ZString &after)
{
    for (int i = 0; i < that->size(); ++i)
        (*that)[i].replace(re, after);
}

namespace {
// One anchored expression per search, not one per element.
ZRegularExpression exactMatchExpression(const ZRegularExpression &re)
{
    return ZRegularExpression(ZLatin1String("\\A(?:") + re.pattern() + ZLatin1String(")\\z"), re.patternOptions());
}
} // namespace

int ZoPrivate::ZStringList_indexOf(const ZStringList *that, const ZRegularExpression &re, int from)
{
    if (from < 0)
        from = from + that->size() < 0 ? 0 : from + that->size();
    const ZRegularExpression exact = exactMatchExpression(re);
    for (int i = from; i < that->size(); ++i) {
        if (exact.match(that->at(i)).hasMatch())
            return i;
    }
    return -1;
}

int ZoPrivate::ZStringList_lastIndexOf(const ZStringList *that, const ZRegularExpression &re, int from)
{
    if (from < 0)
        from += that->size();
    else if (from >= that->size())
        from = that->size() - 1;
    const ZRegularExpression exact = exactMatchExpression(re);
    for (int i = from; i >= 0; --i) {
        if (exact.match(that->at(i)).hasMatch())
            return i;
    }
    return -1;
}
