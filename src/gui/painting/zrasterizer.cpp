// Aliased scan conversion with an active edge list; each row samples the pixel centres.
#include "gui/painting/zrasterizer_p.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Edge
{
    double x0, y0, x1, y1; // y0 < y1
    int dir; // +1 when the outline runs downwards
    int firstRow, lastRow;
};

// Row or column index of the first sample at or after v: the sample of index i sits at i + 0.5.
// Clamped so that coordinates far outside any device still convert safely.
inline int firstSampleAtOrAfter(double v)
{
    const double c = std::ceil(v - 0.5);
    if (c < -1073741824.0)
        return -1073741824;
    if (c > 1073741824.0)
        return 1073741824;
    return int(c);
}

enum { SpanBatch = 256 };

} // namespace

class ZRasterizerPrivate
{
public:
    ZRect clip;
    ZSpanFunc func = nullptr;
    void *data = nullptr;
    std::vector<Edge> edges;
    std::vector<std::pair<double, int>> crossings;
    ZO_FT_Span spans[SpanBatch];
    int spanCount = 0;

    void addLine(double x0, double y0, double x1, double y1)
    {
        if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1)))
            return;
        if (y0 == y1)
            return; // horizontal edges hold no sample centre
        Edge e;
        if (y0 < y1) {
            e = {x0, y0, x1, y1, 1, 0, 0};
        } else {
            e = {x1, y1, x0, y0, -1, 0, 0};
        }
        e.firstRow = firstSampleAtOrAfter(e.y0);
        e.lastRow = firstSampleAtOrAfter(e.y1) - 1;
        if (e.firstRow <= e.lastRow)
            edges.push_back(e);
    }

    void addQuad(double x0, double y0, double cx, double cy, double x1, double y1)
    {
        const double dev = std::hypot(x0 - 2 * cx + x1, y0 - 2 * cy + y1);
        const int n = segmentsFor(dev);
        double px = x0, py = y0;
        for (int i = 1; i <= n; ++i) {
            const double t = double(i) / n, u = 1 - t;
            const double x = u * u * x0 + 2 * u * t * cx + t * t * x1;
            const double y = u * u * y0 + 2 * u * t * cy + t * t * y1;
            addLine(px, py, x, y);
            px = x;
            py = y;
        }
    }

    void addCubic(double x0, double y0, double ax, double ay, double bx, double by, double x1,
                  double y1)
    {
        const double dev = std::max(std::hypot(x0 - 2 * ax + bx, y0 - 2 * ay + by),
                                    std::hypot(ax - 2 * bx + x1, ay - 2 * by + y1));
        const int n = segmentsFor(dev);
        double px = x0, py = y0;
        for (int i = 1; i <= n; ++i) {
            const double t = double(i) / n, u = 1 - t;
            const double x = u * u * u * x0 + 3 * u * u * t * ax + 3 * u * t * t * bx + t * t * t * x1;
            const double y = u * u * u * y0 + 3 * u * u * t * ay + 3 * u * t * t * by + t * t * t * y1;
            addLine(px, py, x, y);
            px = x;
            py = y;
        }
    }

    // Chord error of n uniform steps falls with n squared; a quarter pixel is below what a
    // centre sample can show on ordinary curves.
    static int segmentsFor(double deviation)
    {
        if (!(deviation > 0))
            return 1;
        const double n = std::ceil(std::sqrt(deviation));
        return n > 256 ? 256 : int(n) + 1;
    }

    void addOutline(const ZO_FT_Outline *outline);
    void fill(bool winding);
    void emit(int x, int len, int y)
    {
        ZO_FT_Span &s = spans[spanCount++];
        s.x = short(x);
        s.len = static_cast<unsigned short>(len);
        s.y = short(y);
        s.coverage = 255;
        if (spanCount == SpanBatch)
            flush();
    }
    void flush()
    {
        if (spanCount > 0 && func)
            func(spanCount, spans, data);
        spanCount = 0;
    }
};

void ZRasterizerPrivate::addOutline(const ZO_FT_Outline *outline)
{
    int first = 0;
    for (int c = 0; c < outline->n_contours; ++c) {
        const int last = outline->contours[c];
        if (last < first || last >= outline->n_points)
            return; // malformed: nothing sensible follows
        auto pt = [&](int i, double &x, double &y) {
            x = outline->points[i].x / 64.0;
            y = outline->points[i].y / 64.0;
        };
        auto tag = [&](int i) { return outline->tags[i] & 3; };

        // Start on an on-curve point: the first, else the last, else the midpoint of both.
        double sx, sy;
        int i = first;
        int end = last;
        if (tag(first) == ZO_FT_CURVE_TAG_CUBIC) {
            first = last + 1;
            continue;
        }
        if (tag(first) == ZO_FT_CURVE_TAG_ON) {
            pt(first, sx, sy);
            i = first + 1;
        } else if (tag(last) == ZO_FT_CURVE_TAG_ON) {
            pt(last, sx, sy);
            i = first;
            end = last - 1;
        } else {
            double ax, ay, bx, by;
            pt(first, ax, ay);
            pt(last, bx, by);
            sx = (ax + bx) / 2;
            sy = (ay + by) / 2;
            i = first;
        }
        double cx = sx, cy = sy;
        bool ok = true;
        while (i <= end && ok) {
            double x, y;
            pt(i, x, y);
            const int t = tag(i);
            if (t == ZO_FT_CURVE_TAG_ON) {
                addLine(cx, cy, x, y);
                cx = x;
                cy = y;
                ++i;
            } else if (t == ZO_FT_CURVE_TAG_CONIC) {
                double nx = sx, ny = sy;
                if (i + 1 <= end) {
                    pt(i + 1, nx, ny);
                    if (tag(i + 1) == ZO_FT_CURVE_TAG_CONIC) {
                        nx = (x + nx) / 2;
                        ny = (y + ny) / 2;
                    } else if (tag(i + 1) != ZO_FT_CURVE_TAG_ON) {
                        ok = false;
                        break;
                    } else {
                        ++i; // the on-curve point ends this arc
                    }
                }
                addQuad(cx, cy, x, y, nx, ny);
                cx = nx;
                cy = ny;
                ++i;
            } else {
                if (i + 1 > end || tag(i + 1) != ZO_FT_CURVE_TAG_CUBIC) {
                    ok = false;
                    break;
                }
                double bx, by, nx = sx, ny = sy;
                pt(i + 1, bx, by);
                if (i + 2 <= end) {
                    if (tag(i + 2) != ZO_FT_CURVE_TAG_ON) {
                        ok = false;
                        break;
                    }
                    pt(i + 2, nx, ny);
                }
                addCubic(cx, cy, x, y, bx, by, nx, ny);
                cx = nx;
                cy = ny;
                i += 3;
            }
        }
        addLine(cx, cy, sx, sy); // every contour is closed
        first = last + 1;
    }
}

void ZRasterizerPrivate::fill(bool winding)
{
    if (edges.empty() || clip.isEmpty())
        return;
    int top = edges.front().firstRow, bottom = edges.front().lastRow;
    for (const Edge &e : edges) {
        top = std::min(top, e.firstRow);
        bottom = std::max(bottom, e.lastRow);
    }
    top = std::max(top, clip.top());
    bottom = std::min(bottom, clip.bottom());
    if (top > bottom)
        return;
    std::sort(edges.begin(), edges.end(),
              [](const Edge &a, const Edge &b) { return a.firstRow < b.firstRow; });

    const int left = clip.left();
    const int right = clip.right() + 1; // exclusive
    std::vector<const Edge *> active;
    size_t next = 0;
    for (int y = top; y <= bottom; ++y) {
        while (next < edges.size() && edges[next].firstRow <= y) {
            if (edges[next].lastRow >= y)
                active.push_back(&edges[next]);
            ++next;
        }
        if (active.empty() && next == edges.size())
            break;
        const double yc = y + 0.5;
        crossings.clear();
        size_t keep = 0;
        for (const Edge *e : active) {
            if (e->lastRow < y)
                continue;
            active[keep++] = e;
            const double x = e->x0 + (yc - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0);
            crossings.emplace_back(x, e->dir);
        }
        active.resize(keep);
        std::sort(crossings.begin(), crossings.end(),
                  [](const std::pair<double, int> &a, const std::pair<double, int> &b) {
                      return a.first < b.first;
                  });
        int w = 0;
        double start = 0;
        for (const auto &c : crossings) {
            const bool wasInside = winding ? w != 0 : (w & 1) != 0;
            w += c.second;
            const bool inside = winding ? w != 0 : (w & 1) != 0;
            if (!wasInside && inside) {
                start = c.first;
            } else if (wasInside && !inside) {
                const int x0 = std::max(firstSampleAtOrAfter(start), left);
                const int x1 = std::min(firstSampleAtOrAfter(c.first), right);
                for (int x = x0; x < x1; x += 65535)
                    emit(x, std::min(65535, x1 - x), y);
            }
        }
    }
    flush();
}

ZRasterizer::ZRasterizer() : d(new ZRasterizerPrivate) {}

ZRasterizer::~ZRasterizer()
{
    delete d;
}

void ZRasterizer::setClipRect(const ZRect &clip)
{
    // Spans carry 16-bit positions.
    d->clip = clip.intersected(ZRect(-32768, -32768, 65536, 65536));
}

void ZRasterizer::initialize(ZSpanFunc func, void *data)
{
    d->func = func;
    d->data = data;
}

void ZRasterizer::rasterize(const ZO_FT_Outline *outline)
{
    if (!outline)
        return;
    d->edges.clear();
    d->addOutline(outline);
    d->fill(!(outline->flags & ZO_FT_OUTLINE_EVEN_ODD_FILL));
}

void ZRasterizer::rasterize(const ZPointF *points, int count, Zo::FillRule fillRule)
{
    d->edges.clear();
    for (int i = 0; i < count; ++i) {
        const ZPointF &a = points[i];
        const ZPointF &b = points[(i + 1) % count];
        d->addLine(a.x(), a.y(), b.x(), b.y());
    }
    d->fill(fillRule == Zo::WindingFill);
}
