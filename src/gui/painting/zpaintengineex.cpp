#include "gui/painting/zpaintengineex_p.h"

#include "corelib/tools/zline.h"
#include "gui/image/zimage.h"
#include "gui/painting/zarc_p.h"
#include "gui/painting/zpen_p.h"

#include <cmath>
#include <vector>

// Shared element-type runs, so that batches need no type arrays of their own.
static const ZPainterPath::ElementType zt_lineTypes[32] = {
#define ZT_ML ZPainterPath::MoveToElement, ZPainterPath::LineToElement
    ZT_ML, ZT_ML, ZT_ML, ZT_ML, ZT_ML, ZT_ML, ZT_ML, ZT_ML,
    ZT_ML, ZT_ML, ZT_ML, ZT_ML, ZT_ML, ZT_ML, ZT_ML, ZT_ML
#undef ZT_ML
};

static const ZPainterPath::ElementType zt_rectTypes[128] = {
#define ZT_R ZPainterPath::MoveToElement, ZPainterPath::LineToElement, ZPainterPath::LineToElement, ZPainterPath::LineToElement
#define ZT_R8 ZT_R, ZT_R, ZT_R, ZT_R, ZT_R, ZT_R, ZT_R, ZT_R
    ZT_R8, ZT_R8, ZT_R8, ZT_R8
#undef ZT_R8
#undef ZT_R
};

#define ZT_C ZPainterPath::CurveToElement, ZPainterPath::CurveToDataElement, ZPainterPath::CurveToDataElement
static const ZPainterPath::ElementType zt_roundedRectTypes[17] = {
    ZPainterPath::MoveToElement,
    ZPainterPath::LineToElement, ZT_C,
    ZPainterPath::LineToElement, ZT_C,
    ZPainterPath::LineToElement, ZT_C,
    ZPainterPath::LineToElement, ZT_C
};

static const ZPainterPath::ElementType zt_ellipseTypes[13] = {
    ZPainterPath::MoveToElement, ZT_C, ZT_C, ZT_C, ZT_C
};
#undef ZT_C

// ---- private data

ZPaintEngineExPrivate::ZPaintEngineExPrivate()
    : dasher(&stroker), strokerPen(Zo::NoPen)
{
}

ZPaintEngineExPrivate::~ZPaintEngineExPrivate()
{
    delete strokeHandler;
}

// Extended engines always draw with the painter's current state, so its recorded clips are
// the ones of the state the engine holds.
bool ZPaintEngineExPrivate::hasClipOperations() const
{
    const ZPaintEngineEx *z = z_func();
    return z->painter() && !z->state()->clipEntries.isEmpty();
}

void ZPaintEngineExPrivate::replayClipOperations()
{
    Z_Z(ZPaintEngineEx);
    if (!z->painter())
        return;
    ZPainterState *s = z->state();
    const ZVector<ZPainterClipEntry> entries = s->clipEntries;
    const ZTransform original = s->deviceTransform;

    for (const ZPainterClipEntry &e : entries) {
        if (e.transform != s->deviceTransform) {
            s->deviceTransform = e.transform;
            z->transformChanged();
        }
        switch (e.kind) {
        case ZPainterClipEntry::RegionClip:
            z->clip(e.region, e.operation);
            break;
        case ZPainterClipEntry::PathClip:
            z->clip(e.path, e.operation);
            break;
        case ZPainterClipEntry::RectClip:
            z->clip(e.rect, e.operation);
            break;
        case ZPainterClipEntry::RectFClip: {
            const ZRectF &r = e.rectf;
            const double pts[8] = {r.x(), r.y(), r.x() + r.width(), r.y(),
                                   r.x() + r.width(), r.y() + r.height(), r.x(), r.y() + r.height()};
            ZVectorPath vp(pts, 4, nullptr, ZVectorPath::ShapeRectangle);
            z->clip(vp, e.operation);
            break;
        }
        }
    }

    if (s->deviceTransform != original) {
        s->deviceTransform = original;
        z->transformChanged();
    }
}

// ---- the engine

ZPaintEngineEx::ZPaintEngineEx()
    : ZPaintEngine(*new ZPaintEngineExPrivate, AllFeatures)
{
    extended = true;
}

ZPaintEngineEx::ZPaintEngineEx(ZPaintEngineExPrivate &data)
    : ZPaintEngine(data, AllFeatures)
{
    extended = true;
}

ZPainterState *ZPaintEngineEx::createState(ZPainterState *orig) const
{
    return orig ? new ZPainterState(orig) : new ZPainterState;
}

void ZPaintEngineEx::setState(ZPainterState *s)
{
    ZPaintEngine::state = s;
}

bool ZPaintEngineEx::requiresPretransformedGlyphPositions(ZFontEngine *, const ZTransform &m) const
{
    return m.type() >= ZTransform::TxProject;
}

void ZPaintEngineEx::draw(const ZVectorPath &path)
{
    const ZBrush &brush = state()->brush;
    if (brush.style() != Zo::NoBrush)
        fill(path, brush);

    const ZPen &pen = state()->pen;
    if (pen.style() != Zo::NoPen && pen.brush().style() != Zo::NoBrush)
        stroke(path, pen);
}

// ---- stroking

static void zt_stroke_moveTo(double x, double y, void *data)
{
    ZStrokeHandler *h = static_cast<ZStrokeHandler *>(data);
    h->pts.add(x);
    h->pts.add(y);
    h->types.add(ZPainterPath::MoveToElement);
}

static void zt_stroke_lineTo(double x, double y, void *data)
{
    ZStrokeHandler *h = static_cast<ZStrokeHandler *>(data);
    h->pts.add(x);
    h->pts.add(y);
    h->types.add(ZPainterPath::LineToElement);
}

static void zt_stroke_cubicTo(double c1x, double c1y, double c2x, double c2y, double ex, double ey,
                              void *data)
{
    ZStrokeHandler *h = static_cast<ZStrokeHandler *>(data);
    h->pts.add(c1x);
    h->pts.add(c1y);
    h->types.add(ZPainterPath::CurveToElement);
    h->pts.add(c2x);
    h->pts.add(c2y);
    h->types.add(ZPainterPath::CurveToDataElement);
    h->pts.add(ex);
    h->pts.add(ey);
    h->types.add(ZPainterPath::CurveToDataElement);
}

// Feeds a vector path to a stroker, each point through map; returns whether it held curves.
template <typename Map>
static bool zt_feed_stroker(ZStrokerOps *stroker, const ZVectorPath &path, Map map)
{
    bool curved = false;
    if (path.elementCount() <= 0) // points may be set with nothing behind them
        return false;
    const double *points = path.points();
    const double *last = points + 2 * path.elementCount();
    const ZPainterPath::ElementType *types = path.elements();
    ZPointF first;
    if (types) {
        while (points < last) {
            switch (*types) {
            case ZPainterPath::MoveToElement: {
                const ZPointF p = map(points[0], points[1]);
                stroker->moveTo(p.x(), p.y());
                if (points == path.points())
                    first = p;
                points += 2;
                ++types;
                break;
            }
            case ZPainterPath::LineToElement: {
                const ZPointF p = map(points[0], points[1]);
                stroker->lineTo(p.x(), p.y());
                points += 2;
                ++types;
                break;
            }
            case ZPainterPath::CurveToElement: {
                const ZPointF c1 = map(points[0], points[1]);
                const ZPointF c2 = map(points[2], points[3]);
                const ZPointF e = map(points[4], points[5]);
                stroker->cubicTo(c1.x(), c1.y(), c2.x(), c2.y(), e.x(), e.y());
                points += 6;
                types += 3;
                curved = true;
                break;
            }
            default: // a stray curve data element: skip it rather than loop forever
                points += 2;
                ++types;
                break;
            }
        }
        if (path.hasImplicitClose())
            stroker->lineTo(first.x(), first.y());
    } else {
        first = map(points[0], points[1]);
        stroker->moveTo(first.x(), first.y());
        for (points += 2; points < last; points += 2) {
            const ZPointF p = map(points[0], points[1]);
            stroker->lineTo(p.x(), p.y());
        }
        if (path.hasImplicitClose())
            stroker->lineTo(first.x(), first.y());
    }
    return curved;
}

void ZPaintEngineEx::stroke(const ZVectorPath &path, const ZPen &inPen)
{
    Z_D(ZPaintEngineEx);
    if (path.isEmpty())
        return;

    if (!d->strokeHandler) {
        d->strokeHandler = new ZStrokeHandler(path.elementCount() + 4);
        d->stroker.setMoveToHook(zt_stroke_moveTo);
        d->stroker.setLineToHook(zt_stroke_lineTo);
        d->stroker.setCubicToHook(zt_stroke_cubicTo);
    }

    // Copies of one pen share their data, so the stroker keeps its setup across them.
    ZPen &pen = const_cast<ZPen &>(inPen);
    if (d->strokerPen.data_ptr() != pen.data_ptr()) {
        d->strokerPen = pen;
        d->stroker.setJoinStyle(pen.joinStyle());
        d->stroker.setCapStyle(pen.capStyle());
        d->stroker.setMiterLimit(pen.miterLimit());
        const double w = pen.widthF();
        d->stroker.setStrokeWidth(w == 0 ? 1 : w);

        const Zo::PenStyle style = pen.style();
        if (style == Zo::SolidLine) {
            d->activeStroker = &d->stroker;
        } else if (style == Zo::NoPen) {
            d->activeStroker = nullptr;
        } else {
            d->dasher.setDashPattern(pen.dashPattern());
            d->dasher.setDashOffset(pen.dashOffset());
            d->activeStroker = &d->dasher;
        }
    }

    if (!d->activeStroker)
        return;

    ZPainterState *s = state();
    const bool cosmetic = zo_pen_is_cosmetic(pen, s->renderHints);
    if (pen.style() > Zo::SolidLine) {
        if (cosmetic)
            d->activeStroker->setClipRect(ZRectF(d->exDeviceRect));
        else
            d->activeStroker->setClipRect(s->deviceTransform.inverted().mapRect(ZRectF(d->exDeviceRect)));
    }

    ZStrokeHandler *h = d->strokeHandler;
    h->pts.reset();
    h->types.reset();

    uint flags = ZVectorPath::HintWindingFill;
    if (path.elementCount() > 2)
        flags |= ZVectorPath::HintNonConvex;
    if (d->stroker.capStyle() == Zo::RoundCap || d->stroker.joinStyle() == Zo::RoundJoin)
        flags |= ZVectorPath::HintCurved;

    if (cosmetic) {
        // Drawn one device pixel wide whatever the transform: stroke in device space.
        const ZTransform xf = s->deviceTransform;
        if (xf.type() < ZTransform::TxProject) {
            d->activeStroker->setCurveThresholdFromTransform(ZTransform());
            d->activeStroker->begin(h);
            if (zt_feed_stroker(d->activeStroker, path, [&xf](double x, double y) {
                    return xf.map(ZPointF(x, y));
                }))
                flags |= ZVectorPath::HintCurved;
            d->activeStroker->end();
        } else {
            const ZPainterPath devicePath = xf.map(path.convertToPainterPath());
            d->activeStroker->strokePath(devicePath, h, ZTransform());
        }

        ZVectorPath strokePath(h->pts.data(), h->types.size(), h->types.data(), flags);
        s->deviceTransform = ZTransform();
        transformChanged();
        ZBrush brush = pen.brush();
        if (brush.style() != Zo::SolidPattern)
            brush.setTransform(brush.transform() * xf);
        fill(strokePath, brush);
        s->deviceTransform = xf;
        transformChanged();
    } else {
        d->activeStroker->setCurveThresholdFromTransform(s->deviceTransform);
        d->activeStroker->begin(h);
        if (zt_feed_stroker(d->activeStroker, path, [](double x, double y) { return ZPointF(x, y); }))
            flags |= ZVectorPath::HintCurved;
        d->activeStroker->end();
        if (h->types.isEmpty())
            return;
        ZVectorPath strokePath(h->pts.data(), h->types.size(), h->types.data(), flags);
        fill(strokePath, pen.brush());
    }
}

// ---- clipping

static inline void zt_closed_rect(double *pts, double x, double y, double w, double h)
{
    pts[0] = x;     pts[1] = y;
    pts[2] = x + w; pts[3] = y;
    pts[4] = x + w; pts[5] = y + h;
    pts[6] = x;     pts[7] = y + h;
    pts[8] = x;     pts[9] = y;
}

void ZPaintEngineEx::clip(const ZRect &r, Zo::ClipOperation op)
{
    double pts[10];
    zt_closed_rect(pts, r.x(), r.y(), r.width(), r.height());
    ZVectorPath vp(pts, 5, nullptr, ZVectorPath::ShapeRectangle);
    clip(vp, op);
}

static inline void zt_region_corners(double *pts, const ZRect &r)
{
    const double x1 = r.x(), y1 = r.y();
    const double x2 = r.x() + r.width(), y2 = r.y() + r.height();
    pts[0] = x1; pts[1] = y1;
    pts[2] = x2; pts[3] = y1;
    pts[4] = x2; pts[5] = y2;
    pts[6] = x1; pts[7] = y2;
}

void ZPaintEngineEx::clip(const ZRegion &region, Zo::ClipOperation op)
{
    if (region.rectCount() == 1) {
        clip(region.boundingRect(), op);
        return;
    }

    const ZVector<ZRect> rects = region.rects();
    const int count = int(rects.size());
    if (count <= 32) {
        double pts[2 * 32 * 4];
        for (int i = 0; i < count; ++i)
            zt_region_corners(pts + 8 * i, rects[i]);
        ZVectorPath vp(pts, 4 * count, zt_rectTypes);
        clip(vp, op);
    } else {
        std::vector<double> pts(size_t(8 * count));
        std::vector<ZPainterPath::ElementType> types(size_t(4 * count));
        for (int i = 0; i < count; ++i) {
            zt_region_corners(pts.data() + 8 * i, rects[i]);
            types[size_t(4 * i)] = ZPainterPath::MoveToElement;
            types[size_t(4 * i + 1)] = ZPainterPath::LineToElement;
            types[size_t(4 * i + 2)] = ZPainterPath::LineToElement;
            types[size_t(4 * i + 3)] = ZPainterPath::LineToElement;
        }
        ZVectorPath vp(pts.data(), 4 * count, types.data());
        clip(vp, op);
    }
}

void ZPaintEngineEx::clip(const ZPainterPath &path, Zo::ClipOperation op)
{
    if (path.isEmpty()) {
        ZVectorPath vp(nullptr, 0, nullptr, ZVectorPath::ShapeArbitrary);
        clip(vp, op);
    } else {
        clip(zoVectorPathForPath(path), op);
    }
}

// ---- primitives

void ZPaintEngineEx::fillRect(const ZRectF &r, const ZBrush &brush)
{
    const double pts[8] = {r.x(), r.y(), r.x() + r.width(), r.y(),
                           r.x() + r.width(), r.y() + r.height(), r.x(), r.y() + r.height()};
    ZVectorPath vp(pts, 4, nullptr, ZVectorPath::ShapeRectangle);
    fill(vp, brush);
}

void ZPaintEngineEx::fillRect(const ZRectF &r, const ZColor &color)
{
    fillRect(r, ZBrush(color));
}

void ZPaintEngineEx::drawRects(const ZRect *rects, int rectCount)
{
    for (int i = 0; i < rectCount; ++i) {
        const ZRect &r = rects[i];
        double pts[10];
        zt_closed_rect(pts, r.x(), r.y(), r.width(), r.height());
        ZVectorPath vp(pts, 5, nullptr, ZVectorPath::ShapeRectangle);
        draw(vp);
    }
}

void ZPaintEngineEx::drawRects(const ZRectF *rects, int rectCount)
{
    for (int i = 0; i < rectCount; ++i) {
        const ZRectF &r = rects[i];
        double pts[10];
        zt_closed_rect(pts, r.x(), r.y(), r.width(), r.height());
        ZVectorPath vp(pts, 5, nullptr, ZVectorPath::ShapeRectangle);
        draw(vp);
    }
}

void ZPaintEngineEx::drawRoundedRect(const ZRectF &r, double xRadius, double yRadius,
                                     Zo::SizeMode mode)
{
    double x1 = r.left(), x2 = r.right(), y1 = r.top(), y2 = r.bottom();
    if (mode == Zo::RelativeSize) {
        xRadius = xRadius * r.width() / 200.;
        yRadius = yRadius * r.height() / 200.;
    }
    xRadius = zMin(xRadius, r.width() / 2);
    yRadius = zMin(yRadius, r.height() / 2);

    const double k = 1 - ZO_PATH_KAPPA; // how far the handles sit from the corner
    const double pts[] = {
        x1 + xRadius, y1,
        x2 - xRadius, y1,
        x2 - k * xRadius, y1, x2, y1 + k * yRadius, x2, y1 + yRadius,
        x2, y2 - yRadius,
        x2, y2 - k * yRadius, x2 - k * xRadius, y2, x2 - xRadius, y2,
        x1 + xRadius, y2,
        x1 + k * xRadius, y2, x1, y2 - k * yRadius, x1, y2 - yRadius,
        x1, y1 + yRadius,
        x1, y1 + k * yRadius, x1 + k * xRadius, y1, x1 + xRadius, y1
    };
    ZVectorPath vp(pts, 17, zt_roundedRectTypes, ZVectorPath::ShapeRoundedRect);
    draw(vp);
}

static_assert(sizeof(ZLineF) == 4 * sizeof(double), "lines are read as a flat point array");
static_assert(sizeof(ZPointF) == 2 * sizeof(double), "points are read as a flat array");

void ZPaintEngineEx::drawLines(const ZLineF *lines, int lineCount)
{
    int pointCount = lineCount * 2;
    const double *pts = reinterpret_cast<const double *>(lines);
    while (pointCount > 0) {
        const int n = zMin(pointCount, 32);
        ZVectorPath vp(pts, n, zt_lineTypes, ZVectorPath::ShapeLines);
        stroke(vp, state()->pen);
        pts += 2 * n;
        pointCount -= n;
    }
}

void ZPaintEngineEx::drawLines(const ZLine *lines, int lineCount)
{
    int pointCount = lineCount * 2;
    while (pointCount > 0) {
        const int n = zMin(pointCount, 32);
        double pts[64];
        for (int i = 0; i < n / 2; ++i) {
            pts[4 * i] = lines[i].x1();
            pts[4 * i + 1] = lines[i].y1();
            pts[4 * i + 2] = lines[i].x2();
            pts[4 * i + 3] = lines[i].y2();
        }
        ZVectorPath vp(pts, n, zt_lineTypes, ZVectorPath::ShapeLines);
        stroke(vp, state()->pen);
        lines += n / 2;
        pointCount -= n;
    }
}

void ZPaintEngineEx::drawEllipse(const ZRectF &r)
{
    ZPointF curves[15];
    int count = 0;
    const ZPointF start = zo_curves_for_arc(r, 0, -360, curves, &count);
    if (count == 0)
        return;
    double pts[2 * 13];
    pts[0] = start.x();
    pts[1] = start.y();
    for (int i = 0; i < count && i < 12; ++i) {
        pts[2 + 2 * i] = curves[i].x();
        pts[3 + 2 * i] = curves[i].y();
    }
    ZVectorPath vp(pts, zMin(count, 12) + 1, zt_ellipseTypes, ZVectorPath::ShapeEllipse);
    draw(vp);
}

void ZPaintEngineEx::drawEllipse(const ZRect &r)
{
    drawEllipse(ZRectF(r));
}

void ZPaintEngineEx::drawPath(const ZPainterPath &path)
{
    if (!path.isEmpty())
        draw(zoVectorPathForPath(path));
}

// A point is a tiny segment stroked with a square or round cap, so it covers the pen's width.
void ZPaintEngineEx::drawPoints(const ZPointF *points, int pointCount)
{
    ZPen pen = state()->pen;
    if (pen.capStyle() == Zo::FlatCap)
        pen.setCapStyle(Zo::SquareCap);

    if (pen.brush().isOpaque()) {
        while (pointCount > 0) {
            const int n = zMin(pointCount, 16);
            double pts[64];
            for (int i = 0; i < n; ++i) {
                pts[4 * i] = points[i].x();
                pts[4 * i + 1] = points[i].y();
                pts[4 * i + 2] = points[i].x() + 1 / 63.;
                pts[4 * i + 3] = points[i].y();
            }
            ZVectorPath vp(pts, 2 * n, zt_lineTypes, ZVectorPath::ShapeLines);
            stroke(vp, pen);
            points += n;
            pointCount -= n;
        }
    } else {
        // Translucent: one stroke per point, or overlapping caps would blend twice.
        for (int i = 0; i < pointCount; ++i) {
            const double pts[4] = {points[i].x(), points[i].y(), points[i].x() + 1 / 63., points[i].y()};
            ZVectorPath vp(pts, 2);
            stroke(vp, pen);
        }
    }
}

void ZPaintEngineEx::drawPoints(const ZPoint *points, int pointCount)
{
    ZPointF fp[16];
    while (pointCount > 0) {
        const int n = zMin(pointCount, 16);
        for (int i = 0; i < n; ++i)
            fp[i] = ZPointF(points[i]);
        // Chunks of 16 keep the opaque route's batching; the translucent route is per point anyway.
        ZPaintEngineEx::drawPoints(fp, n);
        points += n;
        pointCount -= n;
    }
}

void ZPaintEngineEx::drawPolygon(const ZPointF *points, int pointCount, PolygonDrawMode mode)
{
    ZVectorPath vp(reinterpret_cast<const double *>(points), pointCount, nullptr,
                   ZVectorPath::polygonFlags(mode));
    if (mode == PolylineMode)
        stroke(vp, state()->pen);
    else
        draw(vp);
}

void ZPaintEngineEx::drawPolygon(const ZPoint *points, int pointCount, PolygonDrawMode mode)
{
    double stackPts[256];
    std::vector<double> heapPts;
    double *pts = stackPts;
    if (2 * pointCount > 256) {
        heapPts.resize(size_t(2 * pointCount));
        pts = heapPts.data();
    }
    for (int i = 0; i < pointCount; ++i) {
        pts[2 * i] = points[i].x();
        pts[2 * i + 1] = points[i].y();
    }
    ZVectorPath vp(pts, pointCount, nullptr, ZVectorPath::polygonFlags(mode));
    if (mode == PolylineMode)
        stroke(vp, state()->pen);
    else
        draw(vp);
}

void ZPaintEngineEx::drawImage(const ZPointF &pos, const ZImage &image)
{
    const double dpr = image.devicePixelRatio();
    drawImage(ZRectF(pos.x(), pos.y(), std::round(image.width() / dpr), std::round(image.height() / dpr)),
              image, ZRectF(0, 0, image.width(), image.height()), Zo::AutoColor);
}

void ZPaintEngineEx::drawStaticTextItem(ZStaticTextItem *)
{
    // Static text needs a font engine for its glyph outlines; none exists yet.
}
