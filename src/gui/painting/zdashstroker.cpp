#include "gui/painting/zstroker_p.h"

#include "gui/painting/zbezier_p.h"
#include "gui/painting/zpolygon.h"

#include <algorithm>
#include <cmath>

namespace {

// Walks a buffered subpath as move-to and line-to elements only: curves come
// out as the points of their flattened polygon.
class ZSubpathFlatIterator
{
public:
    ZSubpathFlatIterator(const ZDataBuffer<ZStrokerOps::Element> *path, double threshold)
        : m_path(path), m_pos(0), m_curve_index(-1), m_curve_threshold(threshold)
    {
    }

    bool hasNext() const { return m_curve_index >= 0 || m_pos < m_path->size(); }

    ZStrokerOps::Element next()
    {
        Z_ASSERT(hasNext());

        if (m_curve_index >= 0) {
            const ZPointF p = m_curve.at(m_curve_index);
            ZStrokerOps::Element e = { ZPainterPath::LineToElement, p.x(), p.y() };
            ++m_curve_index;
            if (m_curve_index >= m_curve.size())
                m_curve_index = -1;
            return e;
        }

        ZStrokerOps::Element e = m_path->at(m_pos);
        if (e.isCurveTo()) {
            Z_ASSERT(m_pos > 0);
            Z_ASSERT(m_pos < m_path->size());

            const ZBezier bezier = ZBezier::fromPoints(m_path->at(m_pos - 1), e, m_path->at(m_pos + 1),
                                                       m_path->at(m_pos + 2));
            m_curve = bezier.toPolygon(m_curve_threshold);
            m_curve_index = m_curve.size() > 1 ? 1 : -1;
            m_pos += 2;
            // The curve's start: a zero-length first line keeps the walk uniform.
            e.type = ZPainterPath::LineToElement;
            e.x = m_curve.at(0).x();
            e.y = m_curve.at(0).y();
        }

        Z_ASSERT(e.isLineTo() || e.isMoveTo());
        ++m_pos;
        return e;
    }

private:
    const ZDataBuffer<ZStrokerOps::Element> *m_path;
    int m_pos;
    ZPolygonF m_curve;
    int m_curve_index;
    double m_curve_threshold;
};

void zo_dashForwardMoveTo(double x, double y, void *data)
{
    static_cast<ZStroker *>(data)->moveTo(x, y);
}

void zo_dashForwardLineTo(double x, double y, void *data)
{
    static_cast<ZStroker *>(data)->lineTo(x, y);
}

void zo_dashForwardCubicTo(double, double, double, double, double, double, void *)
{
    // Dashes are made of line segments only.
    Z_ASSERT(0);
}

// Whether the segment's bounding box overlaps the open rectangle tl-br.
inline bool zo_segmentBoxOverlaps(const ZPointF &p1, const ZPointF &p2, const ZPointF &tl, const ZPointF &br)
{
    return (p1.x() > tl.x() || p2.x() > tl.x()) && (p1.x() < br.x() || p2.x() < br.x())
        && (p1.y() > tl.y() || p2.y() > tl.y()) && (p1.y() < br.y() || p2.y() < br.y());
}

inline double zo_cross(const ZPointF &u, const ZPointF &v)
{
    return u.x() * v.y() - u.y() * v.x();
}

// Whether the segment crosses the rectangle: the box test, then the two corners
// across the segment's direction must lie on strictly opposite sides of it.
bool zo_segmentCrossesRect(ZPointF p1, ZPointF p2, const ZPointF &tl, const ZPointF &br)
{
    if (!zo_segmentBoxOverlaps(p1, p2, tl, br))
        return false;
    if (p1.x() == p2.x() || p1.y() == p2.y())
        return true;

    if (p1.y() > p2.y())
        std::swap(p1, p2);

    ZPointF c1, c2;
    if (p2.x() > p1.x()) {
        c1 = ZPointF(tl.x(), br.y());
        c2 = ZPointF(br.x(), tl.y());
    } else {
        c1 = tl;
        c2 = br;
    }
    const ZPointF dir = p2 - p1;
    const double s1 = zo_cross(c1 - p1, dir);
    const double s2 = zo_cross(c2 - p1, dir);
    return (s1 < 0 && s2 > 0) || (s1 > 0 && s2 < 0);
}

} // namespace

ZDashStroker::ZDashStroker(ZStroker *stroker)
    : m_stroker(stroker), m_dashOffset(0), m_stroke_width(1), m_miter_limit(1)
{
    if (m_stroker) {
        setMoveToHook(zo_dashForwardMoveTo);
        setLineToHook(zo_dashForwardLineTo);
        setCubicToHook(zo_dashForwardCubicTo);
    }
}

ZDashStroker::~ZDashStroker() = default;

ZVector<double> ZDashStroker::patternForStyle(Zo::PenStyle style)
{
    const double space = 2;
    const double dot = 1;
    const double dash = 4;

    ZVector<double> pattern;
    switch (style) {
    case Zo::DashLine:
        pattern << dash << space;
        break;
    case Zo::DotLine:
        pattern << dot << space;
        break;
    case Zo::DashDotLine:
        pattern << dash << space << dot << space;
        break;
    case Zo::DashDotDotLine:
        pattern << dash << space << dot << space << dot << space;
        break;
    default:
        break;
    }
    return pattern;
}

void ZDashStroker::begin(void *data)
{
    if (m_stroker)
        m_stroker->begin(data);
    ZStrokerOps::begin(data);
}

void ZDashStroker::end()
{
    ZStrokerOps::end();
    if (m_stroker)
        m_stroker->end();
}

void ZDashStroker::processCurrentSubpath()
{
    enum { MaxDashes = 32 };
    int dashCount = std::min(int(m_dashPattern.size()), int(MaxDashes));
    double dashes[MaxDashes];

    if (m_stroker) {
        m_customData = m_stroker;
        m_stroke_width = m_stroker->strokeWidth();
        m_miter_limit = m_stroker->miterLimit();
    }

    double longestLength = 0;
    double sumLength = 0;
    for (int i = 0; i < dashCount; ++i) {
        dashes[i] = std::max(m_dashPattern.at(i), 0.0) * m_stroke_width;
        sumLength += dashes[i];
        if (dashes[i] > longestLength)
            longestLength = dashes[i];
    }

    // A non-finite length or offset would never let the stepping below finish.
    if (zFuzzyIsNull(sumLength) || !std::isfinite(sumLength) || !std::isfinite(m_dashOffset))
        return;

    const double invSumLength = 1 / sumLength;
    Z_ASSERT(dashCount > 0);
    // An odd last entry still counts in the period but never becomes a dash.
    dashCount &= ~1;

    // Stepping needs one positive length among the dashes in use, or it never moves on.
    bool progresses = false;
    for (int i = 0; i < dashCount; ++i)
        progresses = progresses || dashes[i] > 0;
    if (!progresses)
        return;

    double doffset = m_dashOffset * m_stroke_width;
    doffset -= std::floor(doffset * invSumLength) * sumLength;
    int idash = 0;
    while (doffset >= dashes[idash]) {
        doffset -= dashes[idash];
        if (++idash >= dashCount)
            idash = 0;
    }

    double pos = 0;     // where the current dash, or what is left of it, begins
    double estart = 0;  // where the current line begins

    ZSubpathFlatIterator it(&m_elements, m_dashThreshold);
    ZPointF prev = it.next();
    ZPointF moveToPos = prev;
    bool hasMoveTo = false;

    const bool clipping = !m_clip_rect.isEmpty();
    ZPointF tl;
    ZPointF br;
    if (clipping) {
        // Padded so that no part of a dash's outline inside the rectangle is lost.
        const double pad = std::max(m_stroke_width, m_miter_limit) * longestLength;
        tl = ZPointF(m_clip_rect.left() - pad, m_clip_rect.top() - pad);
        br = ZPointF(m_clip_rect.right() + pad, m_clip_rect.bottom() + pad);
    }

    while (it.hasNext()) {
        const ZStrokerOps::Element e = it.next();
        Z_ASSERT(e.isLineTo());

        const ZLineF cline(prev, e);
        double elen = cline.length();
        // A non-finite point leaves no length to lay the pattern on.
        if (!std::isfinite(elen))
            return;
        const double estop = estart + elen;
        bool done = pos >= estop;

        if (clipping && !zo_segmentCrossesRect(prev, e, tl, br)) {
            // Whole periods leave the phase unchanged: step over what remains.
            elen = std::max(0.0, elen - std::floor(elen * invSumLength) * sumLength);
            while (!done) {
                const double dpos = pos + dashes[idash] - doffset - estart;
                Z_ASSERT(dpos >= 0);
                if (dpos > elen) {
                    doffset = dashes[idash] - (dpos - elen);
                    pos = estop;
                    done = true;
                } else {
                    pos = dpos + estart;
                    done = pos >= estop;
                    if (++idash >= dashCount)
                        idash = 0;
                    doffset = 0;
                }
            }
            hasMoveTo = false;
            moveToPos = e;
        } else {
            while (!done) {
                ZPointF p2;
                const bool hasOffset = doffset > 0;
                const bool evenDash = (idash & 1) == 0;
                const double dpos = pos + dashes[idash] - doffset - estart;
                Z_ASSERT(dpos >= 0);

                if (dpos > elen) {
                    doffset = dashes[idash] - (dpos - elen);
                    pos = estop;
                    done = true;
                    p2 = e;
                } else {
                    p2 = cline.pointAt(dpos / elen);
                    pos = dpos + estart;
                    done = pos >= estop;
                    if (++idash >= dashCount)
                        idash = 0;
                    doffset = 0;
                }

                if (evenDash) {
                    if (!clipping || zo_segmentBoxOverlaps(moveToPos, p2, tl, br)) {
                        // A dash carried over a corner stays one piece, so a target joins it.
                        if (!hasOffset || !hasMoveTo) {
                            emitMoveTo(moveToPos.x(), moveToPos.y());
                            hasMoveTo = true;
                        }
                        emitLineTo(p2.x(), p2.y());
                    } else {
                        hasMoveTo = false;
                    }
                }
                moveToPos = p2;
            }
        }

        estart = estop;
        prev = e;
    }
}
