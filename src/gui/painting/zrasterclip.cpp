#include "gui/painting/zrasterclip_p.h"

#include <climits>
#include <cstdlib>

namespace {

// Spans carry 16-bit positions; a clip reaching past them is cut to what a span can hold.
bool toSpan(int left, int right, int y, ZO_FT_Span *span)
{
    const int x1 = left < 0 ? 0 : left;
    const int x2 = right > SHRT_MAX ? SHRT_MAX : right; // inclusive
    if (x2 < x1)
        return false;
    span->x = short(x1);
    span->len = (unsigned short)(x2 - x1 + 1);
    span->y = short(y);
    span->coverage = 255;
    return true;
}

} // namespace

ZClipData::ZClipData(int lines) : lineCount(lines < 0 ? 0 : lines) {}

ZClipData::~ZClipData()
{
    std::free(m_lines);
    std::free(m_spans);
}

void ZClipData::setClipRect(const ZRect &rect)
{
    flags = (flags & ~RegionClip) | RectangleClip;
    clipRect = rect;
    clipRegion = ZRegion();
    m_dirty = true;
}

void ZClipData::setClipRegion(const ZRegion &region)
{
    flags = (flags & ~RectangleClip) | RegionClip;
    clipRegion = region;
    clipRect = region.boundingRect();
    m_dirty = true;
}

bool ZClipData::allocateSpans(int count) const
{
    if (count <= m_allocated)
        return true;
    void *p = std::realloc(m_spans, size_t(count) * sizeof(ZO_FT_Span));
    if (!p)
        return false;
    m_spans = static_cast<ZO_FT_Span *>(p);
    m_allocated = count;
    return true;
}

void ZClipData::initialize() const
{
    if (!m_dirty)
        return;
    if (!m_lines && lineCount > 0) {
        m_lines = static_cast<ClipLine *>(std::malloc(size_t(lineCount) * sizeof(ClipLine)));
        if (!m_lines)
            return;
    }
    for (int y = 0; y < lineCount; ++y)
        m_lines[y] = ClipLine{0, nullptr};
    m_count = 0;

    // Bands of rows sharing one list of x ranges: one for a rectangle, the region's own bands
    // (equal top and bottom, ordered by x) for a region.
    ZVector<ZRect> rects;
    if (flags & RegionClip)
        rects = clipRegion.rects();
    else if ((flags & RectangleClip) && !clipRect.isEmpty())
        rects.append(clipRect);

    // Every line gets spans of its own, so that each span names its line.
    long long total = 0;
    for (const ZRect &r : rects) {
        const int y1 = r.top() < 0 ? 0 : r.top();
        const int y2 = r.bottom() >= lineCount ? lineCount - 1 : r.bottom();
        if (y2 >= y1)
            total += y2 - y1 + 1;
    }
    if (total > INT_MAX || !allocateSpans(total > 0 ? int(total) : 1)) {
        std::free(m_lines);
        m_lines = nullptr;
        return;
    }
    const int n = int(rects.size());
    int i = 0;
    while (i < n) {
        const int top = rects.at(i).top();
        const int bottom = rects.at(i).bottom();
        int end = i;
        while (end < n && rects.at(end).top() == top && rects.at(end).bottom() == bottom)
            ++end;
        const int y1 = top < 0 ? 0 : top;
        const int y2 = bottom >= lineCount ? lineCount - 1 : bottom;
        for (int y = y1; y <= y2; ++y) {
            ZO_FT_Span *line = m_spans + m_count;
            int count = 0;
            for (int k = i; k < end; ++k) {
                if (toSpan(rects.at(k).left(), rects.at(k).right(), y, line + count))
                    ++count;
            }
            m_lines[y] = ClipLine{count, line};
            m_count += count;
        }
        i = end;
    }
    m_dirty = false;
}

const ZClipData::ClipLine *ZClipData::clipLines() const
{
    initialize();
    return m_lines;
}

const ZO_FT_Span *ZClipData::spans() const
{
    initialize();
    return m_spans;
}

int ZClipData::spanCount() const
{
    initialize();
    return m_count;
}
