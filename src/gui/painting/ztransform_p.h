#ifndef ZTRANSFORM_P_H
#define ZTRANSFORM_P_H

// Near-plane clipping shared by the projective maps of polygons, rectangles and paths: an edge
// is cut where w meets the plane before anything is divided by w.

#include "corelib/tools/zpoint.h"
#include "gui/painting/ztransform.h"

namespace ZTransformClip {

constexpr double nearClipW = 0.000001;

struct HomogeneousPoint
{
    double x, y, w;
    ZPointF toPoint() const
    {
        const double iw = 1. / w;
        return ZPointF(x * iw, y * iw);
    }
};

inline HomogeneousPoint toHomogeneousPoint(const ZTransform &t, const ZPointF &p)
{
    return {t.m11() * p.x() + t.m21() * p.y() + t.m31(),
            t.m12() * p.x() + t.m22() * p.y() + t.m32(),
            t.m13() * p.x() + t.m23() * p.y() + t.m33()};
}

// Appends to out (anything with moveTo and lineTo of a ZPointF) the part of a-b in front of
// the near plane; false when none of it is.
template <typename Outline>
bool appendClippedLine(Outline &out, const ZTransform &t, const ZPointF &a, const ZPointF &b,
                       bool needsMoveTo, bool needsLineTo)
{
    HomogeneousPoint ha = toHomogeneousPoint(t, a);
    HomogeneousPoint hb = toHomogeneousPoint(t, b);
    if (ha.w < nearClipW && hb.w < nearClipW)
        return false;
    if (hb.w < nearClipW) {
        const double s = (nearClipW - hb.w) / (ha.w - hb.w);
        hb.x += (ha.x - hb.x) * s;
        hb.y += (ha.y - hb.y) * s;
        hb.w = nearClipW;
    } else if (ha.w < nearClipW) {
        const double s = (nearClipW - ha.w) / (hb.w - ha.w);
        ha.x += (hb.x - ha.x) * s;
        ha.y += (hb.y - ha.y) * s;
        ha.w = nearClipW;
        if (needsMoveTo) {
            out.moveTo(ha.toPoint());
            needsMoveTo = false;
        } else {
            out.lineTo(ha.toPoint());
        }
    }
    if (needsMoveTo)
        out.moveTo(ha.toPoint());
    if (needsLineTo)
        out.lineTo(hb.toPoint());
    return true;
}

} // namespace ZTransformClip

#endif // ZTRANSFORM_P_H
