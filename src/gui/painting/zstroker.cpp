#include "gui/painting/zstroker_p.h"

#include "corelib/global/zlogging.h"
#include "gui/painting/zarc_p.h"
#include "gui/painting/zbezier_p.h"
#include "gui/painting/ztransform.h"

#include <cmath>

namespace {

// Reads the buffered subpath as it stands.
class ZSubpathForwardIterator
{
public:
    explicit ZSubpathForwardIterator(const ZDataBuffer<ZStrokerOps::Element> *path)
        : m_path(path), m_pos(0) { }

    bool hasNext() const { return m_pos < m_path->size(); }

    ZStrokerOps::Element next()
    {
        Z_ASSERT(hasNext());
        return m_path->at(m_pos++);
    }

private:
    const ZDataBuffer<ZStrokerOps::Element> *m_path;
    int m_pos;
};

// Reads the buffered subpath from its end, retyped so that it reads as the
// reversed subpath: move D, curve C2 C1 B, line A for move A, line B, curve C1 C2 D.
class ZSubpathBackwardIterator
{
public:
    explicit ZSubpathBackwardIterator(const ZDataBuffer<ZStrokerOps::Element> *path)
        : m_path(path), m_pos(path->size() - 1) { }

    bool hasNext() const { return m_pos >= 0; }

    ZStrokerOps::Element next()
    {
        Z_ASSERT(hasNext());
        ZStrokerOps::Element ce = m_path->at(m_pos);
        if (m_pos == m_path->size() - 1) {
            ce.type = ZPainterPath::MoveToElement;
        } else {
            const ZStrokerOps::Element &pe = m_path->at(m_pos + 1);
            switch (pe.type) {
            case ZPainterPath::LineToElement:
                ce.type = ZPainterPath::LineToElement;
                break;
            case ZPainterPath::CurveToDataElement:
                ce.type = ce.type == ZPainterPath::CurveToElement
                        ? ZPainterPath::CurveToDataElement : ZPainterPath::CurveToElement;
                break;
            case ZPainterPath::CurveToElement:
                ce.type = ZPainterPath::CurveToDataElement;
                break;
            default:
                zWarning("ZSubpathReverseIterator::next: Case %d unhandled", int(ce.type));
                break;
            }
        }
        --m_pos;
        return ce;
    }

private:
    const ZDataBuffer<ZStrokerOps::Element> *m_path;
    int m_pos;
};

// ZLineF::setLength without the unit-length self-check, which costs as much as the
// stroking around it; a null line stays as it is.
inline void zo_set_length(ZLineF *line, double len)
{
    if (line->isNull())
        return;
    const double x = line->dx();
    const double y = line->dy();
    const double f = len / std::sqrt(x * x + y * y);
    line->setP2(ZPointF(line->x1() + x * f, line->y1() + y * f));
}

// Whether the counter-clockwise turn from shortCut to prevLine exceeds 90 degrees (and is
// not fuzzily 90). Clear cases are settled by the signs of the dot and cross products; near
// the axes the angles themselves decide, so the boundary stays exactly that of the angles.
bool zo_turn_over_90(const ZLineF &shortCut, const ZLineF &prevLine)
{
    const double sx = shortCut.dx();
    const double sy = shortCut.dy();
    const double px = prevLine.dx();
    const double py = prevLine.dy();
    const double dot = sx * px + sy * py;
    const double cross = sy * px - sx * py;
    const double scale = std::sqrt((sx * sx + sy * sy) * (px * px + py * py));
    if (std::fabs(dot) > 1e-9 * scale && std::fabs(cross) > 1e-9 * scale)
        return !(dot > 0 && cross > 0);
    const double angle = shortCut.angleTo(prevLine);
    return angle > 90 && !zFuzzyCompare(angle, 90);
}

// Emits one side of the subpath's outline, half a width off the centre line.
// Returns whether the side ends where it started (a closed subpath).
template <class Iterator>
bool zo_stroke_side(Iterator *it, ZStroker *stroker, bool capFirst, ZLineF *startTangent)
{
    Z_ASSERT(it->hasNext());
    const ZStrokerOps::Element first_element = it->next();
    Z_ASSERT(first_element.isMoveTo());
    Z_UNUSED(first_element);

    const double offset = stroker->strokeWidth() / 2;
    const double startX = first_element.x;
    const double startY = first_element.y;
    double prevX = startX;
    double prevY = startY;
    bool first = true;

    while (it->hasNext()) {
        const ZStrokerOps::Element e = it->next();
        if (e.isLineTo()) {
            ZLineF line(prevX, prevY, e.x, e.y);
            if (zFuzzyIsNull(line.dx()) && zFuzzyIsNull(line.dy()))
                continue; // nothing to offset; the previous point stays
            ZLineF normal = line.normalVector();
            zo_set_length(&normal, offset);
            line.translate(normal.dx(), normal.dy());
            if (first) {
                if (capFirst)
                    stroker->joinPoints(prevX, prevY, line, stroker->capStyleMode());
                else
                    stroker->emitMoveTo(line.x1(), line.y1());
                *startTangent = line;
                first = false;
            } else {
                stroker->joinPoints(prevX, prevY, line, stroker->joinStyleMode());
            }
            stroker->emitLineTo(line.x2(), line.y2());
            prevX = e.x;
            prevY = e.y;
        } else if (e.isCurveTo()) {
            Z_ASSERT(it->hasNext());
            const ZStrokerOps::Element cp2 = it->next();
            Z_ASSERT(it->hasNext());
            const ZStrokerOps::Element ep = it->next();

            const ZBezier bezier = ZBezier::fromPoints(ZPointF(prevX, prevY), ZPointF(e.x, e.y),
                                                       ZPointF(cp2.x, cp2.y), ZPointF(ep.x, ep.y));
            ZBezier offsetCurves[16];
            const int count = bezier.shifted(offsetCurves, 16, offset,
                                             float(stroker->curveThreshold()));
            if (count) {
                ZLineF tangent = bezier.startTangent();
                tangent.translate(offsetCurves[0].pt1() - bezier.pt1());
                if (first) {
                    if (capFirst)
                        stroker->joinPoints(prevX, prevY, tangent, stroker->capStyleMode());
                    else
                        stroker->emitMoveTo(offsetCurves[0].x1, offsetCurves[0].y1);
                    *startTangent = tangent;
                    first = false;
                } else {
                    stroker->joinPoints(prevX, prevY, tangent, stroker->joinStyleMode());
                }
                for (int i = 0; i < count; ++i) {
                    const ZBezier &b = offsetCurves[i];
                    stroker->emitCubicTo(b.x2, b.y2, b.x3, b.y3, b.x4, b.y4);
                }
            }
            prevX = ep.x;
            prevY = ep.y;
        }
    }

    if (zFuzzyCompare(startX, prevX) && zFuzzyCompare(startY, prevY)) {
        if (!first)
            stroker->joinPoints(prevX, prevY, *startTangent, stroker->joinStyleMode());
        return true;
    }
    return false;
}

// The angle of a line against the x axis, counter-clockwise on a y-down screen.
double zo_line_x_axis_angle(const ZLineF &line)
{
    const double angle = line.angle(ZLineF(0, 0, 1, 0));
    return line.dy() > 0 ? 360 - angle : angle;
}

} // namespace

ZStrokerOps::ZStrokerOps()
    : m_elements(0),
      m_curveThreshold(0.25),
      m_dashThreshold(0.25),
      m_customData(nullptr),
      m_moveTo(nullptr),
      m_lineTo(nullptr),
      m_cubicTo(nullptr)
{
}

ZStrokerOps::ZStrokerOps(const ZStrokerOps &other)
    : m_elements(0),
      m_clip_rect(other.m_clip_rect),
      m_curveThreshold(other.m_curveThreshold),
      m_dashThreshold(other.m_dashThreshold),
      m_customData(other.m_customData),
      m_moveTo(other.m_moveTo),
      m_lineTo(other.m_lineTo),
      m_cubicTo(other.m_cubicTo)
{
}

ZStrokerOps &ZStrokerOps::operator=(const ZStrokerOps &other)
{
    if (this != &other) {
        m_elements.reset();
        m_clip_rect = other.m_clip_rect;
        m_curveThreshold = other.m_curveThreshold;
        m_dashThreshold = other.m_dashThreshold;
        m_customData = other.m_customData;
        m_moveTo = other.m_moveTo;
        m_lineTo = other.m_lineTo;
        m_cubicTo = other.m_cubicTo;
    }
    return *this;
}

ZStrokerOps::~ZStrokerOps() = default;

void ZStrokerOps::begin(void *customData)
{
    m_customData = customData;
    m_elements.reset();
}

void ZStrokerOps::end()
{
    if (m_elements.size() > 1)
        processCurrentSubpath();
    m_customData = nullptr;
}

void ZStrokerOps::strokePath(const ZPainterPath &path, void *customData, const ZTransform &matrix)
{
    if (path.isEmpty())
        return;

    setCurveThresholdFromTransform(ZTransform());
    begin(customData);
    const int count = path.elementCount();
    const bool identity = matrix.isIdentity();
    auto at = [&](int i) {
        const ZPainterPath::Element e = path.elementAt(i);
        const ZPointF p(e.x, e.y);
        return identity ? p : matrix.map(p);
    };
    for (int i = 0; i < count; ++i) {
        const ZPainterPath::ElementType type = path.elementAt(i).type;
        if (type == ZPainterPath::MoveToElement) {
            const ZPointF p = at(i);
            moveTo(p.x(), p.y());
        } else if (type == ZPainterPath::LineToElement) {
            const ZPointF p = at(i);
            lineTo(p.x(), p.y());
        } else if (type == ZPainterPath::CurveToElement && i + 2 < count) {
            const ZPointF c1 = at(i);
            const ZPointF c2 = at(i + 1);
            const ZPointF e = at(i + 2);
            cubicTo(c1.x(), c1.y(), c2.x(), c2.y(), e.x(), e.y());
            i += 2;
        }
    }
    end();
}

void ZStrokerOps::strokePolygon(const ZPointF *points, int pointCount, bool implicit_close,
                                void *data, const ZTransform &matrix)
{
    if (!pointCount)
        return;

    setCurveThresholdFromTransform(ZTransform());
    begin(data);
    const bool identity = matrix.isIdentity();
    auto at = [&](int i) { return identity ? points[i] : matrix.map(points[i]); };
    const ZPointF start = at(0);
    moveTo(start.x(), start.y());
    for (int i = 1; i < pointCount; ++i) {
        const ZPointF p = at(i);
        lineTo(p.x(), p.y());
    }
    if (implicit_close)
        lineTo(start.x(), start.y());
    end();
}

void ZStrokerOps::strokeEllipse(const ZRectF &rect, void *data, const ZTransform &matrix)
{
    ZPointF pts[12];
    int count = 0;
    ZPointF start = zo_curves_for_arc(rect, 0, -360, pts, &count);
    Z_ASSERT(count == 12);
    // A non-finite rectangle gives no curves; stroking garbage would be worse than nothing.
    if (count != 12)
        return;

    if (!matrix.isIdentity()) {
        start = matrix.map(start);
        for (ZPointF &p : pts)
            p = matrix.map(p);
    }

    setCurveThresholdFromTransform(ZTransform());
    begin(data);
    moveTo(start.x(), start.y());
    for (int i = 0; i < 12; i += 3)
        cubicTo(pts[i].x(), pts[i].y(), pts[i + 1].x(), pts[i + 1].y(), pts[i + 2].x(), pts[i + 2].y());
    end();
}

void ZStrokerOps::setCurveThresholdFromTransform(const ZTransform &transform)
{
    double scale = 0;
    zo_scaleForTransform(transform, &scale);
    m_dashThreshold = scale == 0 ? 0.5 : 0.5 / scale;
}

ZStroker::ZStroker()
    : m_strokeWidth(1),
      m_miterLimit(2),
      m_capStyle(SquareJoin),
      m_joinStyle(FlatJoin),
      m_back1X(0),
      m_back1Y(0),
      m_back2X(0),
      m_back2Y(0)
{
}

ZStroker::~ZStroker() = default;

ZStroker::LineJoinMode ZStroker::joinModeForCap(Zo::PenCapStyle style)
{
    if (style == Zo::FlatCap)
        return FlatJoin;
    if (style == Zo::SquareCap)
        return SquareJoin;
    return RoundCap;
}

Zo::PenCapStyle ZStroker::capForJoinMode(LineJoinMode mode)
{
    if (mode == FlatJoin)
        return Zo::FlatCap;
    if (mode == SquareJoin)
        return Zo::SquareCap;
    return Zo::RoundCap;
}

ZStroker::LineJoinMode ZStroker::joinModeForJoin(Zo::PenJoinStyle joinStyle)
{
    if (joinStyle == Zo::MiterJoin)
        return MiterJoin;
    if (joinStyle == Zo::BevelJoin)
        return FlatJoin;
    if (joinStyle == Zo::SvgMiterJoin)
        return SvgMiterJoin;
    return RoundJoin;
}

Zo::PenJoinStyle ZStroker::joinForJoinMode(LineJoinMode mode)
{
    if (mode == FlatJoin)
        return Zo::BevelJoin;
    if (mode == MiterJoin)
        return Zo::MiterJoin;
    if (mode == SvgMiterJoin)
        return Zo::SvgMiterJoin;
    return Zo::RoundJoin;
}

void ZStroker::processCurrentSubpath()
{
    Z_ASSERT(!m_elements.isEmpty());
    Z_ASSERT(m_elements.first().type == ZPainterPath::MoveToElement);
    Z_ASSERT(m_elements.size() > 1);

    ZSubpathForwardIterator fwit(&m_elements);
    ZSubpathBackwardIterator bwit(&m_elements);

    ZLineF fwStartTangent;
    ZLineF bwStartTangent;
    const bool fwclosed = zo_stroke_side(&fwit, this, false, &fwStartTangent);
    const bool bwclosed = zo_stroke_side(&bwit, this, !fwclosed, &bwStartTangent);

    // The start cap closes the one contour of an open subpath.
    if (!bwclosed)
        joinPoints(m_elements.at(0).x, m_elements.at(0).y, fwStartTangent, m_capStyle);
}

void ZStroker::joinPoints(double focal_x, double focal_y, const ZLineF &nextLine, LineJoinMode join)
{
    // The outline already stands where the next side starts.
    if (zFuzzyCompare(m_back1X, nextLine.x1()) && zFuzzyCompare(m_back1Y, nextLine.y1()))
        return;

    const ZLineF prevLine(m_back2X, m_back2Y, m_back1X, m_back1Y);
    ZPointF isect;
    const ZLineF::IntersectType type = prevLine.intersect(nextLine, &isect);

    // An inner corner is routed through the centre-line vertex: the outline crosses
    // itself there and the winding fill still covers the stroke.
    auto innerCorner = [&]() {
        if (type == ZLineF::SegmentsCross)
            return true;
        return zo_turn_over_90(ZLineF(prevLine.p2(), nextLine.p1()), prevLine);
    };
    auto emitInnerCorner = [&]() {
        emitLineTo(focal_x, focal_y);
        emitLineTo(nextLine.x1(), nextLine.y1());
    };

    switch (join) {
    case FlatJoin:
        if (innerCorner()) {
            emitInnerCorner();
            break;
        }
        emitLineTo(nextLine.x1(), nextLine.y1());
        break;

    case MiterJoin: {
        if (innerCorner()) {
            emitInnerCorner();
            break;
        }
        const double limit = m_strokeWidth * m_miterLimit;
        const ZLineF miterLine(prevLine.p2(), isect);
        if (type != ZLineF::NoCrossing && miterLine.length() <= limit) {
            emitLineTo(isect.x(), isect.y());
            emitLineTo(nextLine.x1(), nextLine.y1());
        } else {
            // Cut the miter where it reaches the limit along both edges.
            ZLineF l1(prevLine);
            zo_set_length(&l1, limit);
            l1.translate(prevLine.dx(), prevLine.dy());

            ZLineF l2(nextLine);
            zo_set_length(&l2, limit);
            l2.translate(-l2.dx(), -l2.dy());

            emitLineTo(l1.x2(), l1.y2());
            emitLineTo(l2.x1(), l2.y1());
            emitLineTo(nextLine.x1(), nextLine.y1());
        }
        break;
    }

    case SvgMiterJoin: {
        if (innerCorner()) {
            emitInnerCorner();
            break;
        }
        const ZLineF miterLine(ZPointF(focal_x, focal_y), isect);
        if (type != ZLineF::NoCrossing && miterLine.length() <= m_strokeWidth * m_miterLimit / 2)
            emitLineTo(isect.x(), isect.y());
        emitLineTo(nextLine.x1(), nextLine.y1());
        break;
    }

    case SquareJoin: {
        const double offset = m_strokeWidth / 2;
        ZLineF l1(prevLine);
        l1.translate(l1.dx(), l1.dy());
        zo_set_length(&l1, offset);
        ZLineF l2(nextLine.p2(), nextLine.p1());
        l2.translate(l2.dx(), l2.dy());
        zo_set_length(&l2, offset);
        emitLineTo(l1.x2(), l1.y2());
        emitLineTo(l2.x2(), l2.y2());
        emitLineTo(l2.x1(), l2.y1());
        break;
    }

    case RoundJoin: {
        if (innerCorner()) {
            emitInnerCorner();
            break;
        }
        const double offset = m_strokeWidth / 2;
        const double a1 = zo_line_x_axis_angle(prevLine);
        const double a2 = zo_line_x_axis_angle(nextLine);
        // An outer corner turns clockwise; measuring that turn in [0, 360) keeps the
        // arc short where the two headings straddle the x axis (|a2 - a1| would go
        // nearly all the way round and end away from the next side).
        double sweepLength = a1 - a2;
        if (sweepLength < 0)
            sweepLength += 360;

        ZPointF tmp[15];
        int pointCount = 0;
        zo_curves_for_arc(ZRectF(focal_x - offset, focal_y - offset, offset * 2, offset * 2),
                          a1 + 90, -sweepLength, tmp, &pointCount);
        for (int i = 0; i + 2 < pointCount; i += 3)
            emitCubicTo(tmp[i].x(), tmp[i].y(), tmp[i + 1].x(), tmp[i + 1].y(),
                        tmp[i + 2].x(), tmp[i + 2].y());
        emitLineTo(nextLine.x1(), nextLine.y1());
        break;
    }

    case RoundCap: {
        // Two quarter circles through the apex half a width beyond the end.
        const double offset = m_strokeWidth / 2;
        const double kappa = 0.5522847498;
        ZLineF l1(prevLine);
        l1.translate(l1.dx(), l1.dy());
        zo_set_length(&l1, offset * kappa);
        ZLineF l2(focal_x, focal_y, prevLine.x2(), prevLine.y2());
        l2.translate(-l2.dy(), l2.dx());
        zo_set_length(&l2, offset * kappa);
        emitCubicTo(l1.x2(), l1.y2(), l2.x2(), l2.y2(), l2.x1(), l2.y1());

        l2 = ZLineF(l2.p1(), ZPointF(l2.x1() - l2.dx(), l2.y1() - l2.dy()));
        l1.translate(nextLine.x1() - l1.x1(), nextLine.y1() - l1.y1());
        emitCubicTo(l2.x2(), l2.y2(), l1.x2(), l1.y2(), l1.x1(), l1.y1());
        break;
    }

    default:
        Z_ASSERT(!"ZStroker::joinPoints(), bad join style...");
        break;
    }
}
