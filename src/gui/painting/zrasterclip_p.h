#ifndef ZRASTERCLIP_P_H
#define ZRASTERCLIP_P_H

// The raster engine's clip: a rectangle or a region, turned on demand into per-line span lists
// that the clipped blits walk.
#include "gui/painting/zdrawhelper_p.h"
#include "gui/painting/zregion.h"

#include "corelib/tools/zrect.h"

struct Z_GUI_EXPORT ZClipData
{
    enum ClipKind { RectangleClip = 0x2, RegionClip = 0x4 };

    struct ClipLine
    {
        int count;
        const ZO_FT_Span *spans;
    };

    // lineCount: the height of the raster buffer the clip applies to.
    explicit ZClipData(int lineCount);
    ~ZClipData();
    ZClipData(const ZClipData &) = delete;
    ZClipData &operator=(const ZClipData &) = delete;

    void setClipRect(const ZRect &rect);
    void setClipRegion(const ZRegion &region);

    // Builds the line records on first use and after a change of clip; afterwards line y
    // (0 <= y < lineCount) holds the spans of the clip on that line, ordered by x. On
    // allocation failure clipLines() stays null and the clip admits nothing.
    void initialize() const;
    const ClipLine *clipLines() const;
    const ZO_FT_Span *spans() const;
    int spanCount() const;

    int lineCount;
    int flags = 0; // ClipKind bits
    bool enabled = true;
    ZRect clipRect;
    ZRegion clipRegion;

private:
    bool allocateSpans(int count) const;

    mutable ClipLine *m_lines = nullptr;
    mutable ZO_FT_Span *m_spans = nullptr;
    mutable int m_allocated = 0;
    mutable int m_count = 0;
    mutable bool m_dirty = true;
};

#endif
