#include "corelib/text/ztextboundaryfinder.h"

#include "corelib/text/zunicodetools_p.h"
#include "corelib/tools/zvarlengtharray.h"

#include <cstring>

namespace {

inline const ZCharAttributes *attributesOf(const uchar *buffer) noexcept
{
    return reinterpret_cast<const ZCharAttributes *>(buffer);
}

uchar *allocateAttributes(int length)
{
    uchar *buffer = static_cast<uchar *>(zMalloc(size_t(length) + 1));
    Z_CHECK_PTR(buffer);
    return buffer;
}

} // namespace

ZTextBoundaryFinder::ZTextBoundaryFinder()
    : t(Grapheme), chars(nullptr), length(0), pos(0), freePrivate(true), unused(0),
      attributes(nullptr)
{
}

ZTextBoundaryFinder::ZTextBoundaryFinder(const ZTextBoundaryFinder &other)
    : t(other.t), s(other.s), chars(other.chars), length(other.length), pos(other.pos),
      freePrivate(true), unused(0), attributes(nullptr)
{
    if (other.attributes) {
        Z_ASSERT(length > 0);
        attributes = allocateAttributes(length);
        std::memcpy(attributes, other.attributes, size_t(length) + 1);
    }
}

ZTextBoundaryFinder &ZTextBoundaryFinder::operator=(const ZTextBoundaryFinder &other)
{
    if (&other == this)
        return *this;
    if (other.attributes) {
        Z_ASSERT(other.length > 0);
        uchar *newBuffer = freePrivate
            ? static_cast<uchar *>(zRealloc(attributes, size_t(other.length) + 1))
            : static_cast<uchar *>(zMalloc(size_t(other.length) + 1));
        Z_CHECK_PTR(newBuffer);
        attributes = newBuffer;
        freePrivate = true;
    }
    t = other.t;
    s = other.s;
    chars = other.chars;
    length = other.length;
    pos = other.pos;
    if (other.attributes) {
        std::memcpy(attributes, other.attributes, size_t(length) + 1);
    } else {
        if (freePrivate)
            zFree(attributes);
        attributes = nullptr;
        freePrivate = true;
    }
    return *this;
}

ZTextBoundaryFinder::~ZTextBoundaryFinder()
{
    if (freePrivate)
        zFree(attributes);
}

ZTextBoundaryFinder::ZTextBoundaryFinder(BoundaryType type, const ZString &string)
    : t(type), s(string), chars(string.unicode()), length(string.size()), pos(0),
      freePrivate(true), unused(0), attributes(nullptr)
{
    if (length > 0) {
        attributes = allocateAttributes(length);
        computeAttributes();
    }
}

ZTextBoundaryFinder::ZTextBoundaryFinder(BoundaryType type, const ZChar *chars, int length,
                                         uchar *buffer, int bufferSize)
    : t(type), chars(chars), length(length), pos(0), freePrivate(true), unused(0),
      attributes(nullptr)
{
    if (!chars || length <= 0)
        return;
    if (buffer && bufferSize >= length + 1) {
        attributes = buffer;
        freePrivate = false;
    } else {
        attributes = allocateAttributes(length);
    }
    computeAttributes();
}

void ZTextBoundaryFinder::computeAttributes()
{
    const ushort *text = reinterpret_cast<const ushort *>(chars);
    ZVarLengthArray<uchar> scripts(length);
    ZUnicodeTools::initScripts(text, length, scripts.data());

    ZVarLengthArray<ZUnicodeTools::ScriptItem> items(length);
    int itemCount = 0;
    int start = 0;
    int script = scripts.data()[0];
    for (int i = 1; i < length; ++i) {
        if (scripts.data()[i] != script) {
            items.data()[itemCount++] = { start, script };
            start = i;
            script = scripts.data()[i];
        }
    }
    items.data()[itemCount++] = { start, script };

    static const ZUnicodeTools::CharAttributeOption options[] = {
        ZUnicodeTools::GraphemeBoundaries, ZUnicodeTools::WordBoundaries,
        ZUnicodeTools::SentenceBoundaries, ZUnicodeTools::LineBoundaries
    };
    ZUnicodeTools::initCharAttributes(text, length, items.data(), itemCount,
                                      reinterpret_cast<ZCharAttributes *>(attributes),
                                      options[t]);
}

ZString ZTextBoundaryFinder::string() const
{
    if (chars == s.unicode() && length == s.size())
        return s;
    return ZString(chars, length);
}

void ZTextBoundaryFinder::setPosition(int position) noexcept
{
    pos = position < 0 ? 0 : (position > length ? length : position);
}

bool ZTextBoundaryFinder::isBoundaryAt(int position) const noexcept
{
    const ZCharAttributes &a = attributesOf(attributes)[position];
    switch (t) {
    case Grapheme: return a.graphemeBoundary;
    case Word: return a.wordBreak;
    case Sentence: return a.sentenceBoundary;
    case Line: return a.lineBreak;
    }
    return false;
}

int ZTextBoundaryFinder::toNextBoundary() noexcept
{
    if (!attributes || pos < 0 || pos >= length) {
        pos = -1;
        return pos;
    }
    ++pos;
    while (pos < length && !isBoundaryAt(pos))
        ++pos;
    return pos;
}

int ZTextBoundaryFinder::toPreviousBoundary() noexcept
{
    if (!attributes || pos <= 0 || pos > length) {
        pos = -1;
        return pos;
    }
    --pos;
    while (pos > 0 && !isBoundaryAt(pos))
        --pos;
    return pos;
}

bool ZTextBoundaryFinder::isAtBoundary() const noexcept
{
    if (!attributes || pos < 0 || pos > length)
        return false;
    if (t == Line && pos == 0)
        return true;
    return isBoundaryAt(pos);
}

ZTextBoundaryFinder::BoundaryReasons ZTextBoundaryFinder::boundaryReasons() const noexcept
{
    BoundaryReasons reasons = NotAtBoundary;
    if (!attributes || pos < 0 || pos > length)
        return reasons;

    // An item starts at every boundary but the end and ends at every boundary but the start.
    const auto itemEdges = [this](BoundaryReasons r) {
        r |= StartOfItem;
        r |= EndOfItem;
        if (pos == 0)
            r &= ~int(EndOfItem);
        else if (pos == length)
            r &= ~int(StartOfItem);
        return r;
    };

    const ZCharAttributes &a = attributesOf(attributes)[pos];
    switch (t) {
    case Grapheme:
    case Sentence:
        if (isBoundaryAt(pos))
            reasons = itemEdges(BreakOpportunity);
        break;
    case Word:
        if (a.wordBreak) {
            reasons |= BreakOpportunity;
            if (a.wordStart)
                reasons |= StartOfItem;
            if (a.wordEnd)
                reasons |= EndOfItem;
        }
        break;
    case Line:
        if (a.lineBreak || pos == 0) {
            reasons |= BreakOpportunity;
            if (a.mandatoryBreak || pos == 0) {
                reasons = itemEdges(reasons | MandatoryBreak);
            } else if (pos > 0 && chars[pos - 1].unicode() == 0x00ad) {
                reasons |= SoftHyphen;
            }
        }
        break;
    }
    return reasons;
}
