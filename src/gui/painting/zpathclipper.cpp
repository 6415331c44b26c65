#include "gui/painting/zpathclipper_p.h"

#include "corelib/global/znumeric.h"

#include <algorithm>
#include <cmath>

namespace {

struct ZScanCrossing
{
    int edge;
    double x;
    bool operator<(const ZScanCrossing &o) const { return x < o.x; }
};

inline bool nearlyEqual(double a, double b) { return zFuzzyCompare(a, b); }

ZVector<ZScanCrossing> scanCrossings(const ZWingedEdge &graph, double y)
{
    ZVector<ZScanCrossing> crossings;
    for (int i = 0; i < graph.edgeTotal(); ++i) {
        const ZPathEdge *e = graph.edge(i);
        const ZGraphVertex *a = graph.vertex(e->from);
        const ZGraphVertex *b = graph.vertex(e->to);
        if ((a->y < y && b->y > y) || (a->y > y && b->y < y))
            crossings.append({i, a->x + (b->x - a->x) * (y - a->y) / (b->y - a->y)});
    }
    return crossings;
}

bool applyOperation(bool inS, bool inC, ZPathClipper::Operation op)
{
    switch (op) {
    case ZPathClipper::IntersectOp:
        return inS && inC;
    case ZPathClipper::UniteOp:
    case ZPathClipper::SimplifyOp:
        return inS || inC;
    case ZPathClipper::SubtractOp:
        return inS && !inC;
    }
    Z_ASSERT_X(false, "applyOperation", "false");
    return false;
}

void markFace(ZWingedEdge &graph, int e, ZPathEdge::Side side, bool keep)
{
    ZEdgeWalk walk = {e, side, ZPathEdge::Forward};
    do {
        const int f = walk.side == ZPathEdge::LeftTraversal ? 1 : 2;
        graph.edge(walk.edge)->marks |= keep ? (f | (f * 16)) : f;
        walk = graph.advance(walk);
    } while (walk.edge != e);
}

inline void keepFace(ZWingedEdge &graph, int e, ZPathEdge::Side side) { markFace(graph, e, side, true); }
inline void settleFace(ZWingedEdge &graph, int e, ZPathEdge::Side side) { markFace(graph, e, side, false); }

} // namespace

ZPathClipper::ZPathClipper(const ZPainterPath &subject, const ZPainterPath &clip)
    : subjectShape(subject), clipShape(clip)
{
    subjectMask = subject.fillRule() == Zo::WindingFill ? -1 : 1;
    clipMask = clip.fillRule() == Zo::WindingFill ? -1 : 1;
}

ZPathClipper::~ZPathClipper() = default;

bool ZPathClipper::pathToRect(const ZPainterPath &path, ZRectF *rect)
{
    if (path.elementCount() != 5)
        return false;
    if (path.elementAt(0).type != ZPainterPath::MoveToElement)
        return false;
    for (int i = 1; i < 5; ++i) {
        if (path.elementAt(i).type != ZPainterPath::LineToElement)
            return false;
    }
    const double x1 = path.elementAt(0).x, y1 = path.elementAt(0).y;
    const double x2 = path.elementAt(1).x, y2 = path.elementAt(2).y;
    if (path.elementAt(1).y != y1 || path.elementAt(2).x != x2)
        return false;
    if (path.elementAt(3).x != x1 || path.elementAt(3).y != y2)
        return false;
    if (path.elementAt(4).x != x1 || path.elementAt(4).y != y1)
        return false;
    if (rect)
        rect->setCoords(x1, y1, x2, y2);
    return true;
}

ZPainterPath ZPathClipper::clip(Operation op)
{
    operation = op;
    if (op != SimplifyOp) {
        if (subjectShape == clipShape)
            return op == SubtractOp ? ZPainterPath() : subjectShape;

        const bool subjectIsRect = pathToRect(subjectShape);
        const bool clipIsRect = pathToRect(clipShape);
        const ZRectF clipBounds = clipShape.boundingRect();
        const ZRectF subjectBounds = subjectShape.boundingRect();

        if (!clipBounds.intersects(subjectBounds)) {
            switch (op) {
            case IntersectOp:
                return ZPainterPath();
            case UniteOp: {
                ZPainterPath result = subjectShape;
                if (subjectShape.fillRule() == clipShape.fillRule()) {
                    result.addPath(clipShape);
                } else if (subjectShape.fillRule() == Zo::WindingFill) {
                    result = subjectShape.simplified();
                    result.addPath(clipShape);
                } else {
                    result.addPath(clipShape.simplified());
                }
                return result;
            }
            default:
                return subjectShape;
            }
        } else if (!clipBounds.contains(subjectBounds) && subjectBounds.contains(clipBounds) && subjectIsRect) {
            switch (op) {
            case IntersectOp:
                return clipShape;
            case UniteOp:
                return subjectShape;
            default: {
                // The clip shape inside its surrounding rectangle, read odd-even, is the difference.
                ZPainterPath result =
                    clipShape.fillRule() == Zo::OddEvenFill ? clipShape : clipShape.simplified();
                result.addRect(subjectBounds);
                return result;
            }
            }
        } else if (clipBounds.contains(subjectBounds) && clipIsRect) {
            switch (op) {
            case IntersectOp:
                return subjectShape;
            case UniteOp:
                return clipShape;
            default:
                return ZPainterPath();
            }
        }

        if (op == IntersectOp) {
            if (subjectIsRect)
                return intersect(clipShape, subjectBounds);
            if (clipIsRect)
                return intersect(subjectShape, clipBounds);
        }
    }

    ZWingedEdge graph(subjectShape, clipShape);
    doClip(graph, ResultMode);
    return graph.emitPath();
}

namespace {

// Touching boxes pass: only a gap on one axis separates them.
bool controlRectsApart(const ZRectF &r1, const ZRectF &r2)
{
    if (std::max(r1.x(), r2.x()) > std::min(r1.x() + r1.width(), r2.x() + r2.width()))
        return true;
    return std::max(r1.y(), r2.y()) > std::min(r1.y() + r1.height(), r2.y() + r2.height());
}

} // namespace

bool ZPathClipper::intersect()
{
    if (subjectShape == clipShape)
        return true;
    const ZRectF r1 = subjectShape.controlPointRect();
    const ZRectF r2 = clipShape.controlPointRect();
    if (controlRectsApart(r1, r2))
        return false;

    const bool subjectIsRect = pathToRect(subjectShape);
    const bool clipIsRect = pathToRect(clipShape);
    if (subjectIsRect && clipIsRect)
        return true;
    if (subjectIsRect)
        return clipShape.intersects(r1);
    if (clipIsRect)
        return subjectShape.intersects(r2);

    ZSegmentList subjectList(subjectShape.elementCount());
    subjectList.reset(subjectShape);
    ZSegmentList clipList(clipShape.elementCount());
    clipList.reset(clipShape);
    if (ZCrossingFinder::anyCrossing(subjectList, clipList))
        return true;

    for (int i = 0; i < clipShape.elementCount(); ++i) {
        const ZPainterPath::Element e = clipShape.elementAt(i);
        if (e.type == ZPainterPath::MoveToElement && r1.contains(ZPointF(e)) && subjectShape.contains(ZPointF(e)))
            return true;
    }
    for (int i = 0; i < subjectShape.elementCount(); ++i) {
        const ZPainterPath::Element e = subjectShape.elementAt(i);
        if (e.type == ZPainterPath::MoveToElement && r2.contains(ZPointF(e)) && clipShape.contains(ZPointF(e)))
            return true;
    }
    return false;
}

bool ZPathClipper::contains()
{
    if (subjectShape == clipShape)
        return false;
    const ZRectF r1 = subjectShape.controlPointRect();
    const ZRectF r2 = clipShape.controlPointRect();
    if (controlRectsApart(r1, r2))
        return false;
    if (pathToRect(clipShape))
        return subjectShape.contains(r2);

    ZSegmentList subjectList(subjectShape.elementCount());
    subjectList.reset(subjectShape);
    ZSegmentList clipList(clipShape.elementCount());
    clipList.reset(clipShape);
    if (ZCrossingFinder::anyCrossing(subjectList, clipList))
        return false;

    for (int i = 0; i < clipShape.elementCount(); ++i) {
        const ZPainterPath::Element e = clipShape.elementAt(i);
        if (e.type != ZPainterPath::MoveToElement)
            continue;
        if (!r1.contains(ZPointF(e)) || !subjectShape.contains(ZPointF(e)))
            return false;
    }
    return true;
}

bool ZPathClipper::doClip(ZWingedEdge &graph, ClipperMode mode)
{
    ZVector<double> yCoords;
    yCoords.reserve(graph.vertexTotal());
    for (int i = 0; i < graph.vertexTotal(); ++i)
        yCoords.append(graph.vertex(i)->y);
    std::sort(yCoords.begin(), yCoords.end());
    int kept = 0;
    for (int i = 0; i < yCoords.size(); ++i) {
        if (kept == 0 || !nearlyEqual(yCoords.at(i), yCoords.at(kept - 1)))
            yCoords[kept++] = yCoords.at(i);
    }
    yCoords.resize(kept);

    for (;;) {
        bool found = false;
        int best = 0;
        double bestLength = 0;
        for (int j = 0; j < graph.edgeTotal(); ++j) {
            const ZPathEdge *e = graph.edge(j);
            if ((e->marks & ZPathEdge::LeftDone) && (e->marks & ZPathEdge::RightDone))
                continue;
            const double ay = graph.vertex(e->from)->y;
            const double by = graph.vertex(e->to)->y;
            if (nearlyEqual(ay, by))
                continue;
            found = true;
            const double length = std::fabs(ay - by);
            if (length > bestLength) {
                best = j;
                bestLength = length;
            }
        }
        if (!found)
            break;

        const ZPathEdge *e = graph.edge(best);
        const double ay = graph.vertex(e->from)->y;
        const double by = graph.vertex(e->to)->y;
        int first = 0;
        while (first < yCoords.size() && !nearlyEqual(yCoords.at(first), std::min(ay, by)))
            ++first;
        int last = first;
        while (last < yCoords.size() && !nearlyEqual(yCoords.at(last), std::max(ay, by)))
            ++last;
        Z_ASSERT_X(first < yCoords.size() - 1, "ZPathClipper::doClip", "first < y_coords.size() - 1");
        Z_ASSERT_X(last < yCoords.size(), "ZPathClipper::doClip", "last < y_coords.size()");

        double gap = yCoords.at(first + 1) - yCoords.at(first);
        double scanY = 0.5 * (yCoords.at(first) + yCoords.at(first + 1));
        for (int k = first + 1; k < last; ++k) {
            if (yCoords.at(k + 1) - yCoords.at(k) > gap) {
                scanY = 0.5 * (yCoords.at(k) + yCoords.at(k + 1));
                gap = yCoords.at(k + 1) - yCoords.at(k);
            }
        }

        if (handleCrossingEdges(graph, scanY, mode) && mode == ProbeMode)
            return true;
        graph.edge(best)->marks |= ZPathEdge::LeftDone | ZPathEdge::RightDone;
    }

    if (mode == ResultMode)
        graph.dropInteriorEdges();
    return false;
}

bool ZPathClipper::handleCrossingEdges(ZWingedEdge &graph, double y, ClipperMode mode)
{
    ZVector<ZScanCrossing> crossings = scanCrossings(graph, y);
    Z_ASSERT_X(!crossings.isEmpty(), "ZPathClipper::handleCrossingEdges", "!crossings.isEmpty()");
    std::sort(crossings.begin(), crossings.end());

    int sumS = 0, sumC = 0, sumD = 0;
    // Right of the last crossing everything is outside, so it is never looked at.
    for (int i = 0; i < crossings.size() - 1; ++i) {
        const int ei = crossings.at(i).edge;
        ZPathEdge *e = graph.edge(ei);
        sumS += e->subjectWinding;
        sumC += e->clipWinding;
        const bool leftKept = e->marks & ZPathEdge::LeftKept;
        const bool rightKept = e->marks & ZPathEdge::RightKept;
        sumD += leftKept != rightKept ? 1 : 0;

        const bool inS = (sumS & subjectMask) != 0;
        const bool inC = (sumC & clipMask) != 0;
        const bool inD = sumD & 1;
        const bool inside = applyOperation(inS, inC, operation);

        if (inside != inD) {
            if (mode == ProbeMode)
                return true;
            const double y0 = graph.vertex(e->from)->y;
            const double y1 = graph.vertex(e->to)->y;
            if (y1 > y0) {
                if (!(graph.edge(ei)->marks & ZPathEdge::LeftDone))
                    keepFace(graph, ei, ZPathEdge::LeftTraversal);
                if (!(graph.edge(ei)->marks & ZPathEdge::RightDone))
                    settleFace(graph, ei, ZPathEdge::RightTraversal);
            } else {
                if (!(graph.edge(ei)->marks & ZPathEdge::LeftDone))
                    settleFace(graph, ei, ZPathEdge::LeftTraversal);
                if (!(graph.edge(ei)->marks & ZPathEdge::RightDone))
                    keepFace(graph, ei, ZPathEdge::RightTraversal);
            }
            sumD += 1;
        } else {
            if (!(graph.edge(ei)->marks & ZPathEdge::LeftDone))
                settleFace(graph, ei, ZPathEdge::LeftTraversal);
            if (!(graph.edge(ei)->marks & ZPathEdge::RightDone))
                settleFace(graph, ei, ZPathEdge::RightTraversal);
        }
    }
    return false;
}
