#include "gui/painting/zpainter.h"

#include "corelib/global/zlogging.h"
#include "gui/painting/zpaintengineex_p.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/zpainterprivate_p.h"
#include "gui/painting/zpolygon.h"
#include "gui/painting/zregion.h"
#include "gui/painting/ztransform.h"
#include "gui/painting/zvectorpath_p.h"

#include <cmath>

namespace {
bool isWhole(double v)
{
    return v == std::floor(v);
}

// Legacy engines: an intersect while nothing clips would meet the whole device, so it replaces.
Zo::ClipOperation legacyOperation(const ZPainterState *s, Zo::ClipOperation op)
{
    if (s->clipOperation == Zo::NoClip && op == Zo::IntersectClip)
        return Zo::ReplaceClip;
    return op;
}

void appendEntry(ZPainterState *s, ZPainterClipEntry entry, Zo::ClipOperation op)
{
    if (op == Zo::ReplaceClip || op == Zo::NoClip)
        s->clipEntries.clear();
    entry.transform = s->deviceTransform;
    s->clipEntries.append(entry);
}
} // namespace

void ZPainter::setClipRect(const ZRectF &rect, Zo::ClipOperation op)
{
    ZPainterPrivate *d = d_ptr;
    if (d->extended) {
        if (!d->state->clipEnabled && op != Zo::NoClip)
            op = Zo::ReplaceClip;
        d->state->clipEnabled = true;
        const double right = rect.x() + rect.width();
        const double bottom = rect.y() + rect.height();
        const double pts[] = {rect.x(), rect.y(), right, rect.y(), right, bottom, rect.x(), bottom};
        ZVectorPath vp(pts, 4, nullptr, ZVectorPath::ShapeRectangle);
        d->extended->clip(vp, op);
        appendEntry(d->state, ZPainterClipEntry(rect, op), op);
        d->state->clipOperation = op;
        return;
    }
    if (isWhole(rect.top()) && isWhole(rect.bottom()) && isWhole(rect.left()) && isWhole(rect.right())) {
        setClipRect(rect.toRect(), op);
    } else if (rect.isEmpty()) {
        setClipRegion(ZRegion(), op);
    } else {
        ZPainterPath path;
        path.addRect(rect);
        setClipPath(path, op);
    }
}

void ZPainter::setClipRect(const ZRect &rect, Zo::ClipOperation op)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::setClipRect: Painter not active");
        return;
    }
    if (!d->state->clipEnabled && op != Zo::NoClip)
        op = Zo::ReplaceClip;
    if (d->extended) {
        d->state->clipEnabled = true;
        d->extended->clip(rect, op);
        appendEntry(d->state, ZPainterClipEntry(rect, op), op);
        d->state->clipOperation = op;
        return;
    }
    op = legacyOperation(d->state, op);
    d->state->clipRegion = ZRegion(rect);
    d->state->clipOperation = op;
    appendEntry(d->state, ZPainterClipEntry(rect, op), op);
    d->state->clipEnabled = true;
    d->dirty(ZPaintEngine::DirtyClipRegion | ZPaintEngine::DirtyClipEnabled);
    d->syncEngineState(d->state);
}

void ZPainter::setClipRect(int x, int y, int w, int h, Zo::ClipOperation op)
{
    setClipRect(ZRect(x, y, w, h), op);
}

void ZPainter::setClipRegion(const ZRegion &r, Zo::ClipOperation op)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::setClipRegion: Painter not active");
        return;
    }
    if (!d->state->clipEnabled && op != Zo::NoClip)
        op = Zo::ReplaceClip;
    if (d->extended) {
        d->state->clipEnabled = true;
        d->extended->clip(r, op);
        appendEntry(d->state, ZPainterClipEntry(r, op), op);
        d->state->clipOperation = op;
        return;
    }
    op = legacyOperation(d->state, op);
    d->state->clipRegion = r;
    d->state->clipOperation = op;
    appendEntry(d->state, ZPainterClipEntry(r, op), op);
    d->state->clipEnabled = true;
    d->dirty(ZPaintEngine::DirtyClipRegion | ZPaintEngine::DirtyClipEnabled);
    d->syncEngineState(d->state);
}

void ZPainter::setClipPath(const ZPainterPath &path, Zo::ClipOperation op)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::setClipPath: Painter not active");
        return;
    }
    if (!d->state->clipEnabled && op != Zo::NoClip)
        op = Zo::ReplaceClip;
    if (d->extended) {
        d->state->clipEnabled = true;
        d->extended->clip(path, op);
        appendEntry(d->state, ZPainterClipEntry(path, op), op);
        d->state->clipOperation = op;
        return;
    }
    op = legacyOperation(d->state, op);
    d->state->clipPath = path;
    d->state->clipOperation = op;
    appendEntry(d->state, ZPainterClipEntry(path, op), op);
    d->state->clipEnabled = true;
    d->dirty(ZPaintEngine::DirtyClipPath | ZPaintEngine::DirtyClipEnabled);
    d->syncEngineState(d->state);
}

void ZPainter::setClipping(bool enable)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::setClipping: Painter not active, state will be reset by begin");
        return;
    }
    if (hasClipping() == enable)
        return;
    // Nothing to switch back on after a no-clip call or before any clip.
    if (enable && (d->state->clipEntries.isEmpty() || d->state->clipEntries.last().operation == Zo::NoClip))
        return;
    d->state->clipEnabled = enable;
    if (d->extended) {
        d->extended->clipEnabledChanged();
        return;
    }
    d->dirty(ZPaintEngine::DirtyClipEnabled);
    d->syncEngineState(d->state);
}

bool ZPainter::hasClipping() const
{
    if (!d_ptr->engine) {
        zWarning("ZPainter::hasClipping: Painter not active");
        return false;
    }
    return d_ptr->state->clipEnabled && d_ptr->state->clipOperation != Zo::NoClip;
}

ZRegion ZPainter::clipRegion() const
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::clipRegion: Painter not active");
        return ZRegion();
    }
    if (!d->txinv)
        d->computeInverseTransform();

    ZRegion region;
    bool afterNothing = true;
    for (const ZPainterClipEntry &info : d->state->clipEntries) {
        const ZTransform matrix = info.transform * d->inverseTransform;
        ZRegion shape;
        bool rectKind = false;
        ZRect rect;
        switch (info.kind) {
        case ZPainterClipEntry::RegionClip:
            shape = matrix.map(info.region);
            break;
        case ZPainterClipEntry::PathClip:
            shape = ZRegion(matrix.map(info.path).toFillPolygon().toPolygon(), info.path.fillRule());
            break;
        case ZPainterClipEntry::RectClip:
            rectKind = true;
            rect = info.rect;
            shape = matrix.map(ZRegion(rect));
            break;
        case ZPainterClipEntry::RectFClip:
            rectKind = true;
            rect = info.rectf.toRect();
            shape = matrix.map(ZRegion(rect));
            break;
        }
        if (afterNothing) {
            region = shape;
            afterNothing = false;
            continue;
        }
        switch (info.operation) {
        case Zo::IntersectClip:
            if (rectKind && matrix.type() <= ZTransform::TxScale)
                region &= ZRegion(matrix.mapRect(rect));
            else
                region &= shape;
            break;
        case Zo::NoClip:
            region = ZRegion();
            afterNothing = true;
            break;
        case Zo::ReplaceClip:
            region = shape;
            break;
        }
    }
    return region;
}

ZPainterPath ZPainter::clipPath() const
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::clipPath: Painter not active");
        return ZPainterPath();
    }
    const ZVector<ZPainterClipEntry> &entries = d->state->clipEntries;
    if (entries.isEmpty())
        return ZPainterPath();
    if (!d->txinv)
        d->computeInverseTransform();
    if (entries.size() == 1) {
        const ZPainterClipEntry &info = entries.first();
        const ZTransform matrix = info.transform * d->inverseTransform;
        if (info.kind == ZPainterClipEntry::PathClip)
            return matrix.map(info.path);
        if (info.kind == ZPainterClipEntry::RectClip) {
            ZPainterPath path;
            path.addRect(ZRectF(info.rect));
            return matrix.map(path);
        }
    }
    // Several shapes: combined through the region, so the result is pixel-aligned.
    return zo_regionToPath(clipRegion());
}

ZRectF ZPainter::clipBoundingRect() const
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::clipBoundingRect: Painter not active");
        return ZRectF();
    }
    ZRectF bounds;
    bool first = true;
    for (const ZPainterClipEntry &info : d->state->clipEntries) {
        ZRectF r;
        switch (info.kind) {
        case ZPainterClipEntry::RectClip:
            r = ZRectF(info.rect);
            break;
        case ZPainterClipEntry::RectFClip:
            r = info.rectf;
            break;
        case ZPainterClipEntry::RegionClip:
            r = ZRectF(info.region.boundingRect());
            break;
        case ZPainterClipEntry::PathClip:
            r = info.path.boundingRect();
            break;
        }
        r = info.transform.mapRect(r);
        if (first) {
            bounds = r;
            first = false;
        } else if (info.operation == Zo::IntersectClip) {
            bounds &= r;
        }
    }
    if (!d->txinv)
        d->computeInverseTransform();
    return d->inverseTransform.mapRect(bounds);
}
