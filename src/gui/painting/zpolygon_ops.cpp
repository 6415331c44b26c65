// Set operations of polygons: each side becomes a painter path, the path clipper combines them,
// and the result is the fill polygon of the combined path.

#include "gui/painting/zmatrix.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/zpolygon.h"

namespace {

enum class PolygonOp { Unite, Intersect, Subtract };

ZPolygonF combine(const ZPolygonF &a, const ZPolygonF &b, PolygonOp op)
{
    ZPainterPath subject;
    subject.addPolygon(a);
    ZPainterPath clip;
    clip.addPolygon(b);
    ZPainterPath result;
    switch (op) {
    case PolygonOp::Unite:
        result = subject.united(clip);
        break;
    case PolygonOp::Intersect:
        result = subject.intersected(clip);
        break;
    case PolygonOp::Subtract:
        result = subject.subtracted(clip);
        break;
    }
    return result.toFillPolygon(ZMatrix());
}

} // namespace

ZPolygonF ZPolygonF::united(const ZPolygonF &r) const
{
    return combine(*this, r, PolygonOp::Unite);
}

ZPolygonF ZPolygonF::intersected(const ZPolygonF &r) const
{
    return combine(*this, r, PolygonOp::Intersect);
}

ZPolygonF ZPolygonF::subtracted(const ZPolygonF &r) const
{
    return combine(*this, r, PolygonOp::Subtract);
}

ZPolygon ZPolygon::united(const ZPolygon &r) const
{
    return combine(ZPolygonF(*this), ZPolygonF(r), PolygonOp::Unite).toPolygon();
}

ZPolygon ZPolygon::intersected(const ZPolygon &r) const
{
    return combine(ZPolygonF(*this), ZPolygonF(r), PolygonOp::Intersect).toPolygon();
}

ZPolygon ZPolygon::subtracted(const ZPolygon &r) const
{
    return combine(ZPolygonF(*this), ZPolygonF(r), PolygonOp::Subtract).toPolygon();
}
