// Regions and painter paths through transforms and matrices. A projective map clips every
// edge where w meets the near plane before dividing, so shapes that reach behind the viewer
// keep only their visible part; curves are flattened first, since a clipped curve is no
// longer a cubic.

#include "gui/painting/ztransform.h"

#include "corelib/global/znumeric.h"
#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "gui/painting/zbezier_p.h"
#include "gui/painting/zmatrix.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/zpainterpath_p.h"
#include "gui/painting/zpolygon.h"
#include "gui/painting/zregion.h"
#include "gui/painting/ztransform_p.h"

namespace {

using namespace ZTransformClip;

bool appendClippedCurve(ZPainterPath &path, const ZTransform &t, const ZPointF &a,
                        const ZPointF &b, const ZPointF &c, const ZPointF &d, bool needsMoveTo)
{
    double scale;
    zo_scaleForTransform(t, &scale);
    const double threshold = scale == 0 ? 0.25 : 0.25 / scale;
    const ZPolygonF poly = ZBezier::fromPoints(a, b, c, d).toPolygon(threshold);
    for (int i = 0; i + 1 < poly.size(); ++i) {
        if (appendClippedLine(path, t, poly.at(i), poly.at(i + 1), needsMoveTo, true))
            needsMoveTo = false;
    }
    return !needsMoveTo;
}

ZPainterPath mapProjectivePath(const ZTransform &t, const ZPainterPath &path)
{
    ZPainterPath result;
    ZPointF last;
    ZPointF lastMoveTo;
    bool needsMoveTo = true;
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const ZPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case ZPainterPath::MoveToElement:
            if (i > 0 && lastMoveTo != last)
                appendClippedLine(result, t, last, lastMoveTo, needsMoveTo, true);
            lastMoveTo = last = ZPointF(e.x, e.y);
            needsMoveTo = true;
            break;
        case ZPainterPath::LineToElement:
            if (appendClippedLine(result, t, last, ZPointF(e.x, e.y), needsMoveTo, true))
                needsMoveTo = false;
            last = ZPointF(e.x, e.y);
            break;
        case ZPainterPath::CurveToElement: {
            Z_ASSERT(i + 2 < count);
            const ZPainterPath::Element c2 = path.elementAt(i + 1);
            const ZPainterPath::Element end = path.elementAt(i + 2);
            if (appendClippedCurve(result, t, last, ZPointF(e.x, e.y), ZPointF(c2.x, c2.y),
                                   ZPointF(end.x, end.y), needsMoveTo))
                needsMoveTo = false;
            last = ZPointF(end.x, end.y);
            i += 2;
            break;
        }
        default:
            Z_ASSERT(false);
            break;
        }
    }
    if (count > 0 && lastMoveTo != last)
        appendClippedLine(result, t, last, lastMoveTo, needsMoveTo, false);
    result.setFillRule(path.fillRule());
    return result;
}

bool isLinearIdentity(const ZMatrix &m)
{
    return m.m11() == 1 && m.m22() == 1 && m.m12() == 0 && m.m21() == 0;
}

} // namespace

ZRegion ZTransform::map(const ZRegion &r) const
{
    const TransformationType t = inline_type();
    if (t == TxNone)
        return r;
    if (t == TxTranslate) {
        ZRegion copy(r);
        copy.translate(zRound(dx()), zRound(dy()));
        return copy;
    }
    if (t == TxScale && r.rectCount() == 1)
        return ZRegion(mapRect(r.boundingRect()));
    const ZPainterPath mapped = map(zo_regionToPath(r));
    return ZRegion(mapped.toFillPolygon(ZTransform()).toPolygon(), Zo::OddEvenFill);
}

ZPainterPath ZTransform::map(const ZPainterPath &path) const
{
    const TransformationType t = inline_type();
    if (t == TxNone || path.elementCount() == 0)
        return path;
    if (t == TxTranslate)
        return path.translated(dx(), dy());
    if (t == TxProject)
        return mapProjectivePath(*this, path);

    ZPainterPath copy(path);
    copy.detach();
    ZPainterPath::Element *e = copy.d_ptr->elements.data();
    const int n = copy.d_ptr->elements.size();
    for (int i = 0; i < n; ++i) {
        const double x = e[i].x;
        const double y = e[i].y;
        if (t == TxScale) {
            e[i].x = m11() * x + dx();
            e[i].y = m22() * y + dy();
        } else {
            e[i].x = m11() * x + m21() * y + dx();
            e[i].y = m12() * x + m22() * y + dy();
        }
    }
    return copy;
}

ZRegion ZMatrix::map(const ZRegion &r) const
{
    if (isLinearIdentity(*this)) {
        if (_dx == 0 && _dy == 0)
            return r;
        ZRegion copy(r);
        copy.translate(zRound(_dx), zRound(_dy));
        return copy;
    }
    const ZPainterPath mapped = map(zo_regionToPath(r));
    return ZRegion(mapped.toFillPolygon(ZMatrix()).toPolygon(), Zo::OddEvenFill);
}

ZPainterPath ZMatrix::map(const ZPainterPath &path) const
{
    if (path.isEmpty())
        return ZPainterPath();
    ZPainterPath copy(path);
    if (!isLinearIdentity(*this)) {
        copy.detach();
        ZPainterPath::Element *e = copy.d_ptr->elements.data();
        const int n = copy.d_ptr->elements.size();
        for (int i = 0; i < n; ++i) {
            const double x = e[i].x;
            const double y = e[i].y;
            e[i].x = _m11 * x + _m21 * y + _dx;
            e[i].y = _m12 * x + _m22 * y + _dy;
        }
    } else if (_dx != 0 || _dy != 0) {
        copy.detach();
        ZPainterPath::Element *e = copy.d_ptr->elements.data();
        const int n = copy.d_ptr->elements.size();
        for (int i = 0; i < n; ++i) {
            e[i].x += _dx;
            e[i].y += _dy;
        }
    }
    return copy;
}

ZPainterPath operator*(const ZPainterPath &p, const ZMatrix &m)
{
    return m.map(p);
}
