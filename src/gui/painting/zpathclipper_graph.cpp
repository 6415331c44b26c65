#include "gui/painting/zpathclipper_p.h"

#include "corelib/global/znumeric.h"

#include <algorithm>
#include <cmath>

ZWingedEdge::ZWingedEdge() : edges(0), vertices(0), segments(0) {}

ZWingedEdge::ZWingedEdge(const ZPainterPath &subject, const ZPainterPath &clip)
    : edges(subject.elementCount()), vertices(subject.elementCount()), segments(subject.elementCount())
{
    segments.reset(subject);
    segments.appendPath(clip);
    buildFromSegments();
}

void ZWingedEdge::buildFromSegments()
{
    ZCrossingFinder::collectCrossings(segments);
    segments.mergeNearPoints();

    for (int i = 0; i < segments.pointTotal(); ++i)
        appendVertex(segments.point(i));

    ZDataBuffer<ZSegmentList::Split> scratch(segments.pieceTotal());
    for (int i = 0; i < segments.pieceTotal(); ++i) {
        scratch.reset();
        const ZSegmentList::Split *s = segments.firstSplitOf(i);
        while (s) {
            scratch.add(*s);
            s = s->nextOffset ? s + s->nextOffset : nullptr;
        }
        std::sort(scratch.data(), scratch.data() + scratch.size());

        const ZSegmentList::Piece &piece = segments.pieceAt(i);
        const int pathNo = piece.path;
        int a = piece.from;
        auto addStretch = [&](int b) {
            const int e = insertEdge(a, b);
            if (e >= 0) {
                const int dir = segments.point(b).y() > segments.point(a).y() ? 1 : -1;
                if (pathNo == 0)
                    edges.at(e).subjectWinding += dir;
                else
                    edges.at(e).clipWinding += dir;
            }
            a = b;
        };
        for (int k = 0; k < scratch.size(); ++k)
            addStretch(scratch.at(k).point);
        addStretch(piece.to);
    }
}

double ZWingedEdge::pseudoAngle(const ZPointF &v)
{
    if (v.x() == 0)
        return v.y() > 0 ? 64 : 0;
    if (v.y() == 0)
        return v.x() > 0 ? 96 : 32;
    const double inv = 1 / std::sqrt(v.x() * v.x() + v.y() * v.y());
    const double x = v.x() * inv, y = v.y() * inv;
    if (y >= 0)
        return 64 + 32 * x;
    if (x >= 0)
        return 128 - 32 * x;
    return -32 * x;
}

double ZWingedEdge::angleDelta(int v, int a, int b) const
{
    const ZPathEdge *ea = edge(a);
    const ZPathEdge *eb = edge(b);
    const double alpha = v == ea->to ? ea->reverseAngle : ea->angle;
    const double beta = v == eb->to ? eb->reverseAngle : eb->angle;
    double d = beta - alpha;
    if (d >= 128)
        d -= 128;
    else if (d < 0)
        d += 128;
    return d;
}

ZEdgeWalk ZWingedEdge::advance(const ZEdgeWalk &walk) const
{
    const ZPathEdge *sp = edge(walk.edge);
    Z_ASSERT_X(sp, "ZWingedEdge::advance", "sp");
    ZEdgeWalk r = {sp->next(walk.side, walk.direction), walk.side, walk.direction};
    const ZPathEdge *rp = edge(r.edge);
    Z_ASSERT_X(rp, "ZWingedEdge::advance", "rp");
    if (sp->vertex(walk.direction) == rp->vertex(walk.direction))
        r.reverseAll();
    return r;
}

int ZWingedEdge::appendVertex(const ZPointF &p)
{
    vertices.add({-1, p.x(), p.y()});
    return vertices.size() - 1;
}

int ZWingedEdge::findSharedEdge(int a, int b) const
{
    const ZGraphVertex *ap = vertex(a);
    const ZGraphVertex *bp = vertex(b);
    Z_ASSERT_X(ap, "ZWingedEdge::findSharedEdge", "ap");
    Z_ASSERT_X(bp, "ZWingedEdge::findSharedEdge", "bp");
    if (ap->edge < 0 || bp->edge < 0)
        return -1;
    ZEdgeWalk walk = {ap->edge, ZPathEdge::RightTraversal, edge(ap->edge)->directionTowards(a)};
    do {
        const ZPathEdge *e = edge(walk.edge);
        if ((e->from == a && e->to == b) || (e->from == b && e->to == a))
            return walk.edge;
        walk = advance(walk);
        walk.reverseAll();
    } while (walk.edge != ap->edge);
    return -1;
}

ZEdgeWalk ZWingedEdge::findInsertPosition(int vi, int ei) const
{
    const ZGraphVertex *vp = vertex(vi);
    Z_ASSERT_X(vp, "ZWingedEdge::findInsertPosition", "vp");
    Z_ASSERT_X(ei >= 0, "ZWingedEdge::findInsertPosition", "ei >= 0");
    Z_ASSERT_X(vp->edge >= 0, "ZWingedEdge::findInsertPosition", "vp->edge >= 0");

    int best = vp->edge;
    double d = 128;
    ZEdgeWalk walk = {vp->edge, ZPathEdge::RightTraversal, edge(vp->edge)->directionTowards(vi)};
    do {
        walk = advance(walk);
        walk.reverseAll();
        const double d2 = angleDelta(vi, ei, walk.edge);
        if (d2 < d) {
            best = walk.edge;
            d = d2;
        }
    } while (walk.edge != vp->edge);

    walk = {best, ZPathEdge::LeftTraversal, ZPathEdge::Forward};
    if (edge(best)->vertex(ZPathEdge::Forward) != vi)
        walk.reverseAll();
    Z_ASSERT_X(edge(walk.edge)->vertex(walk.direction) == vi, "ZWingedEdge::findInsertPosition",
               "edge(status.edge)->vertex(status.direction) == vi");
    return walk;
}

int ZWingedEdge::insertEdge(int fi, int si)
{
    if (fi == si)
        return -1;
    const int shared = findSharedEdge(fi, si);
    if (shared >= 0)
        return shared;

    edges.add(ZPathEdge(fi, si));
    const int ei = edges.size() - 1;
    ZPathEdge *ep = edge(ei);
    ep->angle = pseudoAngle(ZPointF(*vertex(si)) - ZPointF(*vertex(fi)));
    ep->reverseAngle = ep->angle + 64;
    if (ep->reverseAngle >= 128)
        ep->reverseAngle -= 128;

    const int ends[2] = {fi, si};
    const ZPathEdge::Orientation orientations[2] = {ZPathEdge::Backward, ZPathEdge::Forward};
    for (int i = 0; i < 2; ++i) {
        const ZPathEdge::Orientation o = orientations[i];
        ZGraphVertex *vp = vertex(ends[i]);
        if (vp->edge < 0) {
            vp->edge = ei;
            edge(ei)->setLinks(o, ei);
            continue;
        }
        const int vi = edge(ei)->vertex(o);
        Z_ASSERT_X(vi == ends[i], "ZWingedEdge::insertEdge", "vertex(vi) == vertices[i]");
        ZEdgeWalk os = findInsertPosition(vi, ei);
        ZEdgeWalk ns = advance(os);
        ns.reverseDirection();
        edge(os.edge)->setLink(os.side, os.direction, ei);
        edge(ns.edge)->setLink(ns.side, ns.direction, ei);
        const int oe = os.edge;
        const int ne = ns.edge;
        os = advance(os);
        ns = advance(ns);
        os.reverseDirection();
        ns.reverseDirection();
        Z_ASSERT_X(os.edge == ei, "ZWingedEdge::insertEdge", "os.edge == ei");
        Z_ASSERT_X(ns.edge == ei, "ZWingedEdge::insertEdge", "ns.edge == ei");
        edge(ei)->setLink(os.side, os.direction, oe);
        edge(ei)->setLink(ns.side, ns.direction, ne);
    }
    Z_ASSERT(edge(ei)->next(ZPathEdge::RightTraversal, ZPathEdge::Forward) >= 0);
    Z_ASSERT(edge(ei)->next(ZPathEdge::RightTraversal, ZPathEdge::Backward) >= 0);
    Z_ASSERT(edge(ei)->next(ZPathEdge::LeftTraversal, ZPathEdge::Forward) >= 0);
    Z_ASSERT(edge(ei)->next(ZPathEdge::LeftTraversal, ZPathEdge::Backward) >= 0);
    return ei;
}

void ZWingedEdge::unlinkEdge(int ei)
{
    auto neighbour = [&](ZPathEdge::Side side, ZPathEdge::Orientation o) {
        ZEdgeWalk w = advance({ei, side, o});
        w.reverseDirection();
        return w;
    };
    const ZEdgeWalk fR = neighbour(ZPathEdge::RightTraversal, ZPathEdge::Forward);
    const ZEdgeWalk fL = neighbour(ZPathEdge::LeftTraversal, ZPathEdge::Forward);
    const ZEdgeWalk bL = neighbour(ZPathEdge::LeftTraversal, ZPathEdge::Backward);
    const ZEdgeWalk bR = neighbour(ZPathEdge::RightTraversal, ZPathEdge::Backward);

    edge(fR.edge)->setLink(fR.side, fR.direction, fL.edge);
    edge(fL.edge)->setLink(fL.side, fL.direction, fR.edge);
    edge(bR.edge)->setLink(bR.side, bR.direction, bL.edge);
    edge(bL.edge)->setLink(bL.side, bL.direction, bR.edge);

    ZPathEdge *e = edge(ei);
    e->setLinks(ZPathEdge::Forward, ei);
    e->setLinks(ZPathEdge::Backward, ei);
    vertex(e->from)->edge = bR.edge;
    vertex(e->to)->edge = fR.edge;
}

int ZWingedEdge::insertVertex(const ZPointF &p)
{
    if (!vertices.isEmpty() && vertices.last().x == p.x() && vertices.last().y == p.y())
        return vertices.size() - 1;
    for (int i = 0; i < vertices.size(); ++i) {
        if (zFuzzyCompare(vertices.at(i).x, p.x()) && zFuzzyCompare(vertices.at(i).y, p.y()))
            return i;
    }
    return appendVertex(p);
}

int ZWingedEdge::insertEdgeByPoints(const ZPointF &a, const ZPointF &b)
{
    return insertEdge(insertVertex(a), insertVertex(b));
}

void ZWingedEdge::dropInteriorEdges()
{
    const int both = ZPathEdge::LeftKept | ZPathEdge::RightKept;
    for (int i = 0; i < edges.size(); ++i) {
        if ((edges.at(i).marks & both) == both) {
            unlinkEdge(i);
            edges.at(i).marks &= ~both;
        }
    }
}

namespace {

void appendLineMerging(ZPainterPath &path, const ZPointF &p)
{
    const int n = path.elementCount();
    if (n >= 2 && path.elementAt(n - 1).type == ZPainterPath::LineToElement) {
        const ZPointF prev = path.elementAt(n - 2);
        const ZPointF last = path.elementAt(n - 1);
        const ZPointF d1 = p - prev;
        const ZPointF d2 = last - prev;
        if (std::fabs(-d1.y() * d2.x() + d1.x() * d2.y()) <= 1e-12) {
            path.setElementPositionAt(n - 1, p.x(), p.y());
            return;
        }
    }
    path.lineTo(p);
}

} // namespace

void ZWingedEdge::emitFace(ZPainterPath &path, int e, ZPathEdge::Side side)
{
    ZEdgeWalk walk = {e, side, ZPathEdge::Forward};
    path.moveTo(ZPointF(*vertex(edge(e)->from)));
    do {
        ZPathEdge *ep = edge(walk.edge);
        appendLineMerging(path, ZPointF(*vertex(ep->vertex(walk.direction))));
        ep->marks &= ~(walk.side == ZPathEdge::LeftTraversal ? ZPathEdge::LeftKept : ZPathEdge::RightKept);
        walk = advance(walk);
    } while (walk.edge != e);
}

ZPainterPath ZWingedEdge::emitPath()
{
    ZPainterPath result;
    for (int i = 0; i < edges.size(); ++i) {
        if (edges.at(i).marks & ZPathEdge::LeftKept)
            emitFace(result, i, ZPathEdge::LeftTraversal);
        if (edges.at(i).marks & ZPathEdge::RightKept)
            emitFace(result, i, ZPathEdge::RightTraversal);
    }
    return result;
}

bool ZWingedEdge::isInside(double x, double y) const
{
    int count = 0;
    for (int i = 0; i < edges.size(); ++i) {
        const ZPathEdge &e = edges.at(i);
        const bool left = e.marks & ZPathEdge::LeftKept;
        const bool right = e.marks & ZPathEdge::RightKept;
        if (left == right)
            continue;
        const ZGraphVertex &a = vertices.at(e.from);
        const ZGraphVertex &b = vertices.at(e.to);
        if ((a.y < y && b.y > y) || (a.y > y && b.y < y)) {
            const double cx = a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
            if (x < cx)
                ++count;
        }
    }
    return count & 1;
}
