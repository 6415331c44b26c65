#include "gui/painting/zgrayraster_p.h"

#include <cstdlib>
#include <cstring>
#include <new>

// Positions are 24.8 fixed point (one pixel = 256) in 64-bit integers, so products of
// deltas cannot wrap even for outlines at the edge of the 26.6 range.
typedef long TPos;
typedef long TArea;

namespace {

constexpr int PIXEL_BITS = 8;
constexpr TPos ONE_PIXEL = 1 << PIXEL_BITS;
constexpr int SPAN_BUFFER = 256;
constexpr int MAX_BANDS = 40;

inline TPos trunc(TPos x) { return x >> PIXEL_BITS; }
inline TPos subpixels(TPos x) { return x * ONE_PIXEL; }
inline TPos upscale(TPos x) { return x * 4; }
inline TPos downscale(TPos x) { return x >> 2; }

struct TCell
{
    int x; // -1 for any column left of the box
    int cover;
    TArea area;
    TCell *next;
};

struct TPoint
{
    TPos x;
    TPos y;
};

struct TBand
{
    TPos min;
    TPos max;
};

} // namespace

struct ZO_TWorker
{
    TPos ex, ey; // current cell, relative to the box
    TPos min_ex, max_ex;
    TPos min_ey, max_ey;
    TPos count_ex, count_ey;

    TArea area;
    int cover;
    int invalid;

    TCell *cells;
    long max_cells;
    long num_cells;

    TPos x, y; // pen

    TPoint bez_stack[32 * 3 + 1];
    int lev_stack[32];

    ZO_FT_Outline outline;
    ZO_FT_Bitmap target;
    ZO_FT_BBox clip_box;

    ZO_FT_Span gray_spans[SPAN_BUFFER];
    int num_gray_spans;

    ZSpanFunc render_span;
    void *render_span_data;

    int band_size;
    int conic_level;
    int cubic_level;

    bool overflow; // the cell area filled up: the walk stops and the band is split

    unsigned char *buffer;
    long buffer_size;

    TCell **ycells;
    TPos ycount;

    int skip_spans;
};

namespace {

typedef ZO_TWorker W;

void recordCell(W &w)
{
    if (!(w.area | w.cover))
        return;
    TPos x = w.ex;
    if (x > w.count_ex)
        x = w.count_ex;
    TCell **pcell = &w.ycells[w.ey];
    TCell *cell;
    for (;;) {
        cell = *pcell;
        if (!cell || cell->x > x)
            break;
        if (cell->x == x) {
            cell->area += w.area;
            cell->cover += w.cover;
            return;
        }
        pcell = &cell->next;
    }
    if (w.num_cells >= w.max_cells) {
        w.overflow = true;
        return;
    }
    cell = w.cells + w.num_cells++;
    cell->x = int(x);
    cell->area = w.area;
    cell->cover = w.cover;
    cell->next = *pcell;
    *pcell = cell;
}

// ex and ey are absolute pixels.
void setCell(W &w, TPos ex, TPos ey)
{
    ey -= w.min_ey;
    if (ex > w.max_ex)
        ex = w.max_ex;
    ex -= w.min_ex;
    if (ex < 0)
        ex = -1;
    if (ex != w.ex || ey != w.ey) {
        if (!w.invalid)
            recordCell(w);
        w.area = 0;
        w.cover = 0;
        w.ex = ex;
        w.ey = ey;
    }
    w.invalid = ey < 0 || ey >= w.count_ey || ex >= w.count_ex;
}

void startCell(W &w, TPos ex, TPos ey)
{
    if (ex > w.max_ex)
        ex = w.max_ex;
    if (ex < w.min_ex)
        ex = w.min_ex - 1;
    w.area = 0;
    w.cover = 0;
    w.ex = ex - w.min_ex;
    w.ey = ey - w.min_ey;
    w.invalid = 0;
    setCell(w, ex, ey);
}

// Floor division with the remainder kept non-negative.
inline void floorDiv(TPos p, TPos d, TPos &q, TPos &r)
{
    q = p / d;
    r = p % d;
    if (r < 0) {
        --q;
        r += d;
    }
}

// One row's piece, y1 and y2 being fractions 0..256 within row ey.
void renderScanline(W &w, TPos ey, TPos x1, TPos y1, TPos x2, TPos y2)
{
    TPos ex1 = trunc(x1);
    const TPos ex2 = trunc(x2);
    const TPos fx1 = x1 - subpixels(ex1);
    const TPos fx2 = x2 - subpixels(ex2);

    // Outside the band nothing is recorded; only the current cell must end where the pen does.
    if (y1 == y2 || ey < w.min_ey || ey >= w.max_ey) {
        setCell(w, ex2, ey);
        return;
    }
    if (ex1 == ex2) {
        const TPos delta = y2 - y1;
        w.area += TArea(fx1 + fx2) * delta;
        w.cover += int(delta);
        return;
    }

    TPos dx = x2 - x1;
    TPos p = (ONE_PIXEL - fx1) * (y2 - y1);
    TPos first = ONE_PIXEL;
    int incr = 1;
    if (dx < 0) {
        p = fx1 * (y2 - y1);
        first = 0;
        incr = -1;
        dx = -dx;
    }
    TPos delta, mod;
    floorDiv(p, dx, delta, mod);

    w.area += TArea(fx1 + first) * delta;
    w.cover += int(delta);
    ex1 += incr;
    setCell(w, ex1, ey);
    y1 += delta;

    if (ex1 != ex2) {
        TPos lift, rem;
        floorDiv(ONE_PIXEL * (y2 - y1 + delta), dx, lift, rem);
        mod -= dx;
        while (ex1 != ex2) {
            delta = lift;
            mod += rem;
            if (mod >= 0) {
                mod -= dx;
                ++delta;
            }
            w.area += TArea(ONE_PIXEL) * delta;
            w.cover += int(delta);
            y1 += delta;
            ex1 += incr;
            setCell(w, ex1, ey);
        }
    }
    delta = y2 - y1;
    w.area += TArea(fx2 + ONE_PIXEL - first) * delta;
    w.cover += int(delta);
}

void renderLine(W &w, TPos to_x, TPos to_y)
{
    TPos ey1 = trunc(w.y);
    const TPos ey2 = trunc(to_y);
    const TPos fy1 = w.y - subpixels(ey1);
    const TPos fy2 = to_y - subpixels(ey2);

    // Both ends beyond the band on the same side: nothing to record.
    if ((ey1 >= w.max_ey && ey2 >= w.max_ey) || (ey1 < w.min_ey && ey2 < w.min_ey))
        goto End;
    {
        TPos dx = to_x - w.x;
        TPos dy = to_y - w.y;

        if (ey1 == ey2) {
            renderScanline(w, ey1, w.x, fy1, to_x, fy2);
            goto End;
        }

        if (dx == 0) {
            const TPos ex = trunc(w.x);
            const TPos two_fx = (w.x - subpixels(ex)) * 2;
            TPos first = ONE_PIXEL;
            int incr = 1;
            if (dy < 0) {
                first = 0;
                incr = -1;
            }
            TPos delta = first - fy1;
            w.area += TArea(two_fx) * delta;
            w.cover += int(delta);
            ey1 += incr;
            setCell(w, ex, ey1);

            delta = first + first - ONE_PIXEL;
            while (ey1 != ey2) {
                w.area += TArea(two_fx) * delta;
                w.cover += int(delta);
                ey1 += incr;
                setCell(w, ex, ey1);
            }
            delta = fy2 - ONE_PIXEL + first;
            w.area += TArea(two_fx) * delta;
            w.cover += int(delta);
            goto End;
        }

        TPos p = (ONE_PIXEL - fy1) * dx;
        TPos first = ONE_PIXEL;
        int incr = 1;
        if (dy < 0) {
            p = fy1 * dx;
            first = 0;
            incr = -1;
            dy = -dy;
        }
        TPos delta, mod;
        floorDiv(p, dy, delta, mod);

        TPos x = w.x + delta;
        renderScanline(w, ey1, w.x, fy1, x, first);
        ey1 += incr;
        setCell(w, trunc(x), ey1);

        if (ey1 != ey2) {
            TPos lift, rem;
            floorDiv(ONE_PIXEL * dx, dy, lift, rem);
            mod -= dy;
            while (ey1 != ey2) {
                delta = lift;
                mod += rem;
                if (mod >= 0) {
                    mod -= dy;
                    ++delta;
                }
                const TPos x2 = x + delta;
                renderScanline(w, ey1, x, ONE_PIXEL - first, x2, first);
                x = x2;
                ey1 += incr;
                setCell(w, trunc(x), ey1);
            }
        }
        renderScanline(w, ey1, x, ONE_PIXEL - first, to_x, fy2);
    }
End:
    w.x = to_x;
    w.y = to_y;
}

void splitConic(TPoint *base)
{
    base[4] = base[2];
    TPos a, b;
    b = base[1].x;
    a = base[3].x = (base[2].x + b) / 2;
    b = base[1].x = (base[0].x + b) / 2;
    base[2].x = (a + b) / 2;

    b = base[1].y;
    a = base[3].y = (base[2].y + b) / 2;
    b = base[1].y = (base[0].y + b) / 2;
    base[2].y = (a + b) / 2;
}

void splitCubic(TPoint *base)
{
    base[6] = base[3];
    TPos a, b, c, d;
    c = base[1].x;
    d = base[2].x;
    base[1].x = a = (base[0].x + c) / 2;
    base[5].x = b = (base[3].x + d) / 2;
    c = (c + d) / 2;
    base[2].x = a = (a + c) / 2;
    base[4].x = b = (b + c) / 2;
    base[3].x = (a + b) / 2;

    c = base[1].y;
    d = base[2].y;
    base[1].y = a = (base[0].y + c) / 2;
    base[5].y = b = (base[3].y + d) / 2;
    c = (c + d) / 2;
    base[2].y = a = (a + c) / 2;
    base[4].y = b = (b + c) / 2;
    base[3].y = (a + b) / 2;
}

inline TPos absPos(TPos v) { return v < 0 ? -v : v; }

// Deep recursion only buys precision the cells cannot show; the stack holds 32 levels.
constexpr int MAX_LEVEL = 32;

bool missesBand(const W &w, const TPoint *arc, int n)
{
    TPos lo = arc[0].y, hi = arc[0].y;
    for (int i = 1; i < n; ++i) {
        if (arc[i].y < lo)
            lo = arc[i].y;
        if (arc[i].y > hi)
            hi = arc[i].y;
    }
    return trunc(lo) >= w.max_ey || trunc(hi) < w.min_ey;
}

// Splits the arc of the given degree on the stack until each piece is flat enough or misses
// the band, and draws each piece as two lines through its midpoint.
template <int Degree>
void renderArc(W &w, TPoint *arc, int level)
{
    int *levels = w.lev_stack;
    int top = 0;
    levels[0] = level;
    while (top >= 0) {
        level = levels[top];
        if (level > 1 && !missesBand(w, arc, Degree + 1)) {
            if (Degree == 2)
                splitConic(arc);
            else
                splitCubic(arc);
            arc += Degree;
            ++top;
            levels[top] = levels[top - 1] = level - 1;
            continue;
        }
        const TPos to_x = arc[0].x, to_y = arc[0].y;
        const TPos mid_x = Degree == 2 ? (w.x + to_x + 2 * arc[1].x) / 4
                                       : (w.x + to_x + 3 * (arc[1].x + arc[2].x)) / 8;
        const TPos mid_y = Degree == 2 ? (w.y + to_y + 2 * arc[1].y) / 4
                                       : (w.y + to_y + 3 * (arc[1].y + arc[2].y)) / 8;
        renderLine(w, mid_x, mid_y);
        renderLine(w, to_x, to_y);
        --top;
        arc -= Degree;
    }
}

// control and to in 26.6.
void renderConic(W &w, const ZO_FT_Vector &control, const ZO_FT_Vector &to)
{
    TPos dx = absPos(downscale(w.x) + to.x - 2 * TPos(control.x));
    const TPos dy = absPos(downscale(w.y) + to.y - 2 * TPos(control.y));
    if (dx < dy)
        dx = dy;
    int level = 1;
    dx = dx / w.conic_level;
    while (dx > 0) {
        dx >>= 2;
        ++level;
    }
    if (level > MAX_LEVEL)
        level = MAX_LEVEL;

    TPoint *arc = w.bez_stack;
    arc[0] = {upscale(to.x), upscale(to.y)};
    arc[1] = {upscale(control.x), upscale(control.y)};
    arc[2] = {w.x, w.y};
    renderArc<2>(w, arc, level);
}

void renderCubic(W &w, const ZO_FT_Vector &c1, const ZO_FT_Vector &c2, const ZO_FT_Vector &to)
{
    const TPos x0 = downscale(w.x), y0 = downscale(w.y);
    TPos da = absPos(x0 + to.x - 2 * TPos(c1.x));
    TPos dy = absPos(y0 + to.y - 2 * TPos(c1.y));
    if (da < dy)
        da = dy;
    TPos db = absPos(x0 + to.x - 3 * (TPos(c1.x) + c2.x));
    dy = absPos(y0 + to.y - 3 * (TPos(c1.y) + c2.y));
    if (db < dy)
        db = dy;

    int level = 1;
    da = da / w.cubic_level;
    db = db / w.conic_level;
    while (da > 0 || db > 0) {
        da >>= 2;
        db >>= 3;
        ++level;
    }
    if (level > MAX_LEVEL)
        level = MAX_LEVEL;

    TPoint *arc = w.bez_stack;
    arc[0] = {upscale(to.x), upscale(to.y)};
    arc[1] = {upscale(c2.x), upscale(c2.y)};
    arc[2] = {upscale(c1.x), upscale(c1.y)};
    arc[3] = {w.x, w.y};
    renderArc<3>(w, arc, level);
}

void moveTo(W &w, const ZO_FT_Vector &to)
{
    if (!w.invalid)
        recordCell(w);
    const TPos x = upscale(to.x), y = upscale(to.y);
    startCell(w, trunc(x), trunc(y));
    w.x = x;
    w.y = y;
}

inline int tagOf(char t) { return t & 3; }

// Walks every contour; returns 0, -1 for an invalid outline, -4 when the cells ran out.
int decompose(W &w)
{
    const ZO_FT_Outline &outline = w.outline;
    int first = 0;
    for (int n = 0; n < outline.n_contours; ++n) {
        const int last = outline.contours[n];
        if (last < first || last >= outline.n_points)
            return ZO_FT_Err_Invalid_Outline;

        const ZO_FT_Vector *limit = outline.points + last;
        ZO_FT_Vector v_start = outline.points[first];
        const ZO_FT_Vector v_last = outline.points[last];
        ZO_FT_Vector v_control;

        const ZO_FT_Vector *point = outline.points + first;
        const char *tags = outline.tags + first;
        int tag = tagOf(tags[0]);

        if (tag == ZO_FT_CURVE_TAG_CUBIC)
            return ZO_FT_Err_Invalid_Outline;

        bool skipStart = false;
        if (tag == ZO_FT_CURVE_TAG_CONIC) {
            if (tagOf(outline.tags[last]) == ZO_FT_CURVE_TAG_ON) {
                v_start = v_last;
                --limit;
            } else {
                v_start.x = (v_start.x + v_last.x) / 2;
                v_start.y = (v_start.y + v_last.y) / 2;
            }
            skipStart = true; // the walk begins with the control point itself
        }

        moveTo(w, v_start);
        bool closed = false;
        // index of the next point to read, relative to point
        const ZO_FT_Vector *p = skipStart ? point - 1 : point;
        const char *t = skipStart ? tags - 1 : tags;
        while (p < limit && !closed) {
            ++p;
            ++t;
            tag = tagOf(*t);
            if (tag == ZO_FT_CURVE_TAG_ON) {
                renderLine(w, upscale(p->x), upscale(p->y));
            } else if (tag == ZO_FT_CURVE_TAG_CONIC) {
                v_control = *p;
                for (;;) {
                    if (p < limit) {
                        ++p;
                        ++t;
                        tag = tagOf(*t);
                        const ZO_FT_Vector vec = *p;
                        if (tag == ZO_FT_CURVE_TAG_ON) {
                            renderConic(w, v_control, vec);
                            break;
                        }
                        if (tag != ZO_FT_CURVE_TAG_CONIC)
                            return ZO_FT_Err_Invalid_Outline;
                        const ZO_FT_Vector v_middle = {(v_control.x + vec.x) / 2,
                                                       (v_control.y + vec.y) / 2};
                        renderConic(w, v_control, v_middle);
                        v_control = vec;
                        if (w.overflow)
                            return ZO_FT_Err_Memory_Overflow;
                        continue;
                    }
                    renderConic(w, v_control, v_start);
                    closed = true;
                    break;
                }
            } else {
                if (p + 1 > limit || tagOf(t[1]) != ZO_FT_CURVE_TAG_CUBIC)
                    return ZO_FT_Err_Invalid_Outline;
                p += 2;
                t += 2;
                const ZO_FT_Vector vec1 = p[-2];
                const ZO_FT_Vector vec2 = p[-1];
                if (p <= limit) {
                    renderCubic(w, vec1, vec2, *p);
                } else {
                    renderCubic(w, vec1, vec2, v_start);
                    closed = true;
                }
            }
            if (w.overflow)
                return ZO_FT_Err_Memory_Overflow;
        }
        if (!closed)
            renderLine(w, upscale(v_start.x), upscale(v_start.y));
        if (w.overflow)
            return ZO_FT_Err_Memory_Overflow;
        first = last + 1;
    }
    return 0;
}

int walkOutline(W &w)
{
    w.overflow = false;
    int error = decompose(w);
    if (!w.invalid && !error)
        recordCell(w);
    if (!error && w.overflow)
        error = ZO_FT_Err_Memory_Overflow;
    return error;
}

void flushSpans(W &w)
{
    const int count = w.num_gray_spans;
    if (w.render_span && count > w.skip_spans) {
        const int skip = w.skip_spans > 0 ? w.skip_spans : 0;
        w.render_span(count - skip, w.gray_spans + skip, w.render_span_data);
    }
    w.skip_spans -= count;
    w.num_gray_spans = 0;
}

void hline(W &w, TPos x, TPos y, TArea area, TPos acount)
{
    TArea c = area >> (PIXEL_BITS * 2 + 1 - 8);
    if (c < 0)
        c = -c;
    if (w.outline.flags & ZO_FT_OUTLINE_EVEN_ODD_FILL) {
        c &= 511;
        if (c > 256)
            c = 512 - c;
        else if (c == 256)
            c = 255;
    } else if (c >= 256) {
        c = 255;
    }
    if (!c)
        return;
    const int coverage = int(c);

    y += w.min_ey;
    x += w.min_ex;
    if (x >= 32767)
        x = 32767;

    if (w.num_gray_spans > 0) {
        ZO_FT_Span *span = w.gray_spans + w.num_gray_spans - 1;
        if (span->y == y && span->x + span->len == x && span->coverage == coverage) {
            span->len = (unsigned short)(span->len + acount);
            return;
        }
    }
    if (w.num_gray_spans >= SPAN_BUFFER)
        flushSpans(w);
    ZO_FT_Span *span = w.gray_spans + w.num_gray_spans;
    span->x = short(x);
    span->len = (unsigned short)acount;
    span->y = short(y);
    span->coverage = (unsigned char)coverage;
    ++w.num_gray_spans;
}

void sweep(W &w)
{
    if (w.num_cells == 0)
        return;
    for (TPos yindex = 0; yindex < w.ycount; ++yindex) {
        int cover = 0;
        TPos x = 0;
        for (const TCell *cell = w.ycells[yindex]; cell; cell = cell->next) {
            if (cell->x > x && cover != 0)
                hline(w, x, yindex, TArea(cover) * (ONE_PIXEL * 2), cell->x - x);
            cover += cell->cover;
            const TArea area = TArea(cover) * (ONE_PIXEL * 2) - cell->area;
            if (area != 0 && cell->x >= 0)
                hline(w, cell->x, yindex, area, 1);
            x = cell->x + 1;
        }
        if (w.count_ex > x && cover != 0)
            hline(w, x, yindex, TArea(cover) * (ONE_PIXEL * 2), w.count_ex - x);
    }
}

int convertGlyph(W &w)
{
    w.num_gray_spans = 0;

    // Control box in whole pixels.
    const ZO_FT_Outline &outline = w.outline;
    TPos xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    if (outline.n_points > 0) {
        xMin = xMax = outline.points[0].x;
        yMin = yMax = outline.points[0].y;
        for (int i = 1; i < outline.n_points; ++i) {
            const ZO_FT_Vector &v = outline.points[i];
            if (v.x < xMin)
                xMin = v.x;
            if (v.x > xMax)
                xMax = v.x;
            if (v.y < yMin)
                yMin = v.y;
            if (v.y > yMax)
                yMax = v.y;
        }
    }
    w.min_ex = xMin >> 6;
    w.min_ey = yMin >> 6;
    w.max_ex = (xMax + 63) >> 6;
    w.max_ey = (yMax + 63) >> 6;

    const ZO_FT_BBox &clip = w.clip_box;
    if (w.max_ex <= clip.xMin || w.min_ex >= clip.xMax || w.max_ey <= clip.yMin
        || w.min_ey >= clip.yMax)
        return 0;
    if (w.min_ex < clip.xMin)
        w.min_ex = clip.xMin;
    if (w.min_ey < clip.yMin)
        w.min_ey = clip.yMin;
    if (w.max_ex > clip.xMax)
        w.max_ex = clip.xMax;
    if (w.max_ey > clip.yMax)
        w.max_ey = clip.yMax;
    w.count_ex = w.max_ex - w.min_ex;
    w.count_ey = w.max_ey - w.min_ey;

    // Finer flattening for larger shapes.
    w.conic_level = 32;
    w.cubic_level = 16;
    if (w.count_ex > 24 || w.count_ey > 24) {
        w.conic_level *= 2;
        w.cubic_level *= 2;
        if (w.count_ex > 120 || w.count_ey > 120) {
            w.conic_level *= 2;
            w.cubic_level *= 2;
        }
    }

    const TPos boxMinY = w.min_ey;
    const TPos boxMaxY = w.max_ey;
    TPos numBands = (boxMaxY - boxMinY) / w.band_size;
    if (numBands == 0)
        numBands = 1;
    if (numBands >= MAX_BANDS)
        numBands = MAX_BANDS - 1;

    TBand bands[MAX_BANDS];
    TPos min = boxMinY;
    for (TPos n = 0; n < numBands; ++n, min = bands[0].max) {
        TPos max = min + w.band_size;
        if (n == numBands - 1 || max > boxMaxY)
            max = boxMaxY;
        bands[0].min = min;
        bands[0].max = max;
        TBand *band = bands;

        while (band >= bands) {
            const TPos bottom = band->min;
            const TPos top = band->max;
            bool split = false;

            // Row table first, then the cells, both within the cell area.
            const long rows = long(top - bottom);
            long tableBytes = rows * long(sizeof(TCell *));
            const long cellSize = long(sizeof(TCell));
            tableBytes = (tableBytes + cellSize - 1) / cellSize * cellSize;
            if (tableBytes >= w.buffer_size) {
                split = true;
            } else {
                w.max_cells = (w.buffer_size - tableBytes) / cellSize;
                if (w.max_cells < 2)
                    split = true;
            }

            if (!split) {
                w.ycells = reinterpret_cast<TCell **>(w.buffer);
                w.ycount = rows;
                w.cells = reinterpret_cast<TCell *>(w.buffer + tableBytes);
                for (long i = 0; i < rows; ++i)
                    w.ycells[i] = nullptr;
                w.num_cells = 0;
                w.invalid = 1;
                w.min_ey = bottom;
                w.max_ey = top;
                w.count_ey = rows;

                const int error = walkOutline(w);
                if (!error) {
                    sweep(w);
                    --band;
                    continue;
                }
                if (error != ZO_FT_Err_Memory_Overflow)
                    return ZO_FT_Err_Walk_Failed;
            }

            const TPos middle = bottom + ((top - bottom) >> 1);
            if (middle == bottom || band + 1 >= bands + MAX_BANDS)
                return ZO_FT_Err_Out_Of_Memory;
            // Upper half first, so rows keep coming top to bottom.
            band[1].min = bottom;
            band[1].max = middle;
            band[0].min = middle;
            band[0].max = top;
            ++band;
        }
    }

    if (w.render_span && w.num_gray_spans > w.skip_spans) {
        const int skip = w.skip_spans > 0 ? w.skip_spans : 0;
        w.render_span(w.num_gray_spans - skip, w.gray_spans + skip, w.render_span_data);
    }
    w.skip_spans -= w.num_gray_spans;
    w.num_gray_spans = 0;
    return 0;
}

void bitmapSpans(int count, const ZO_FT_Span *spans, void *user)
{
    const W &w = *static_cast<const W *>(user);
    const ZO_FT_Bitmap &map = w.target;
    for (int i = 0; i < count; ++i) {
        const ZO_FT_Span &span = spans[i];
        if (!span.coverage)
            continue;
        unsigned char *row = map.buffer - long(span.y) * map.pitch;
        if (map.pitch >= 0)
            row += long(map.rows - 1) * map.pitch;
        std::memset(row + span.x, span.coverage, span.len);
    }
}

} // namespace

int zo_ft_gray_raster_new(ZO_FT_Raster *araster)
{
    ZO_TRaster *raster = static_cast<ZO_TRaster *>(std::calloc(1, sizeof(ZO_TRaster)));
    *araster = raster;
    return raster ? 0 : ZO_FT_Err_Memory_Overflow;
}

void zo_ft_gray_raster_done(ZO_FT_Raster raster)
{
    std::free(raster);
}

void zo_ft_gray_raster_reset(ZO_FT_Raster raster, unsigned char *pool, long size)
{
    if (!raster)
        return;
    raster->buffer_allocated_size = size;
    if (pool && size >= ZO_RASTER_MIN_POOL_SIZE) {
        // The worker sits at the (aligned) pool start; the cells follow on a cell boundary.
        const uintptr_t start = reinterpret_cast<uintptr_t>(pool);
        const uintptr_t align = alignof(ZO_TWorker);
        const long pad = long((align - start % align) % align);
        const long cellSize = long(sizeof(TCell));
        const long workerBytes = (pad + long(sizeof(ZO_TWorker)) + cellSize - 1) / cellSize * cellSize;
        ZO_TWorker *worker = new (pool + pad) ZO_TWorker;
        std::memset(static_cast<void *>(worker), 0, sizeof(ZO_TWorker));
        raster->worker = worker;
        raster->buffer = pool + workerBytes;
        raster->buffer_size = (size - workerBytes) / cellSize * cellSize;
        raster->band_size = int(raster->buffer_size / (8 * cellSize));
        worker->buffer = raster->buffer;
        worker->buffer_size = raster->buffer_size;
    } else if (pool) {
        raster->buffer = pool;
        raster->buffer_size = size;
        raster->worker = nullptr;
    } else {
        raster->buffer = nullptr;
        raster->buffer_size = 0;
        raster->worker = nullptr;
    }
}

int zo_ft_gray_rendered_spans(ZO_FT_Raster raster)
{
    if (raster && raster->worker)
        return raster->worker->skip_spans > 0 ? 0 : -raster->worker->skip_spans;
    return 0;
}

int zo_ft_gray_raster_render(ZO_FT_Raster raster, const ZO_FT_Raster_Params *params)
{
    if (!raster || !raster->buffer || !raster->buffer_size)
        return ZO_FT_Err_Invalid_Argument;
    if (raster->worker)
        raster->worker->skip_spans = params->skip_spans;
    if (raster->buffer_allocated_size < ZO_RASTER_MIN_POOL_SIZE)
        return ZO_FT_Err_Out_Of_Memory;

    const ZO_FT_Outline *outline = static_cast<const ZO_FT_Outline *>(params->source);
    if (!outline)
        return ZO_FT_Err_Invalid_Outline;
    if (outline->n_points == 0 || outline->n_contours <= 0)
        return 0;
    if (!outline->contours || !outline->points)
        return ZO_FT_Err_Invalid_Outline;
    if (outline->n_points != outline->contours[outline->n_contours - 1] + 1)
        return ZO_FT_Err_Invalid_Outline;

    const bool direct = params->flags & ZO_FT_RASTER_FLAG_DIRECT;
    const ZO_FT_Bitmap *target = params->target;
    if (!direct) {
        if (!target)
            return ZO_FT_Err_Invalid_Argument;
        if (!target->width || !target->rows)
            return 0;
        if (!target->buffer)
            return ZO_FT_Err_Invalid_Argument;
    }
    if (!(params->flags & ZO_FT_RASTER_FLAG_AA))
        return ZO_FT_Err_Invalid_Mode;

    W &w = *raster->worker;
    if (!direct) {
        w.clip_box = {0, 0, target->width, target->rows};
    } else if (params->flags & ZO_FT_RASTER_FLAG_CLIP) {
        w.clip_box = params->clip_box;
    } else {
        w.clip_box = {-32768, -32768, 32767, 32767};
    }

    w.num_cells = 0;
    w.invalid = 1;
    w.area = 0;
    w.cover = 0;
    w.outline = *outline;
    if (target)
        w.target = *target;
    w.band_size = raster->band_size;
    if (direct) {
        w.render_span = params->gray_spans;
        w.render_span_data = params->user;
    } else {
        w.render_span = bitmapSpans;
        w.render_span_data = &w;
    }
    return convertGlyph(w);
}

const ZO_FT_Raster_Funcs zo_ft_gray_raster = {
    0x6F75746C, // 'outl'
    zo_ft_gray_raster_new,
    zo_ft_gray_raster_reset,
    nullptr,
    zo_ft_gray_raster_render,
    zo_ft_gray_raster_done,
};
