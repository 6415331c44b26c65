#include "gui/painting/zpathclipper_p.h"

#include "gui/painting/zbezier_p.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

inline bool nearZero(double d) { return std::fabs(d) <= 1e-12; }

inline bool samePoint(const ZPointF &a, const ZPointF &b)
{
    return nearZero(a.x() - b.x()) && nearZero(a.y() - b.y());
}

inline double dotProduct(const ZPointF &a, const ZPointF &b) { return a.x() * b.x() + a.y() * b.y(); }

inline double axisValue(const ZPointF &p, int axis)
{
    Z_ASSERT(axis < 2);
    return axis == 0 ? p.x() : p.y();
}

bool curveIsStraight(const ZBezier &bezier)
{
    const bool e12 = samePoint(bezier.pt1(), bezier.pt2());
    const bool e23 = samePoint(bezier.pt2(), bezier.pt3());
    const bool e34 = samePoint(bezier.pt3(), bezier.pt4());
    if (e12 && e23 && e34)
        return true;
    if (samePoint(bezier.pt1(), bezier.pt4()))
        return e12 || e34;
    return (e12 && e34) || (e12 && e23) || (e23 && e34);
}

// kd-tree over the pieces' boxes; splits each piece against the lower-numbered ones only,
// so every pair is tested once.
class ZBoxTree
{
public:
    struct Box
    {
        double x1, y1, x2, y2;
        double low(int axis) const { return axis == 0 ? x1 : y1; }
        double high(int axis) const { return axis == 0 ? x2 : y2; }
        void setLow(int axis, double v) { (axis == 0 ? x1 : y1) = v; }
        void setHigh(int axis, double v) { (axis == 0 ? x2 : y2) = v; }
    };
    struct BoxNode
    {
        double lowerReach = 0;
        double upperReach = 0;
        bool leaf = false;
        int minLowerIndex = std::numeric_limits<int>::max();
        int minUpperIndex = std::numeric_limits<int>::max();
        int lowerChild = 0; // leaf: first slot
        int upperChild = 0; // leaf: end slot
    };

    explicit ZBoxTree(ZSegmentList &l) : list(l), found(0)
    {
        const int n = list.pieceTotal();
        order.resize(n);
        for (int i = 0; i < n; ++i)
            order[i] = i;
        const double inf = std::numeric_limits<double>::infinity();
        treeBounds = {inf, inf, -inf, -inf};
        for (int i = 0; i < n; ++i) {
            const ZRectF &b = list.pieceBounds(i);
            treeBounds.x1 = std::min(treeBounds.x1, b.left());
            treeBounds.y1 = std::min(treeBounds.y1, b.top());
            treeBounds.x2 = std::max(treeBounds.x2, b.right());
            treeBounds.y2 = std::max(treeBounds.y2, b.bottom());
        }
        nodes.resize(1);
        const BoxNode root = buildNode(0, n, 0, treeBounds);
        nodes[0] = root;
    }

    ZRectF boundingRect() const
    {
        return ZRectF(ZPointF(treeBounds.x1, treeBounds.y1), ZPointF(treeBounds.x2, treeBounds.y2));
    }

    void collectFor(int piece)
    {
        const ZRectF &b = list.pieceBounds(piece);
        const Box box = {b.left(), b.top(), b.right(), b.bottom()};
        descend(0, piece, box, 0);
    }

private:
    BoxNode buildNode(int first, int last, int depth, const Box &box)
    {
        BoxNode node;
        if (depth >= 24 || last - first <= 10) {
            node.leaf = true;
            node.lowerChild = first;
            node.upperChild = last;
            return node;
        }
        const int axis = depth & 1;
        const double mid = (box.low(axis) + box.high(axis)) * 0.5;
        node.lowerReach = box.low(axis);
        node.upperReach = box.high(axis);
        node.lowerChild = int(nodes.size());
        node.upperChild = node.lowerChild + 1;
        nodes.resize(nodes.size() + 2);

        int l = first;
        int r = last - 1;
        while (l <= r) {
            const int index = order[l];
            const ZRectF &b = list.pieceBounds(index);
            const double lo = axis == 0 ? b.left() : b.top();
            const double hi = axis == 0 ? b.right() : b.bottom();
            if ((lo + hi) * 0.5 >= mid) {
                node.upperReach = std::min(node.upperReach, lo);
                node.minUpperIndex = std::min(node.minUpperIndex, index);
                std::swap(order[l], order[r]);
                --r;
            } else {
                node.lowerReach = std::max(node.lowerReach, hi);
                node.minLowerIndex = std::min(node.minLowerIndex, index);
                ++l;
            }
        }
        Box lowerBox = box;
        lowerBox.setHigh(axis, node.lowerReach);
        Box upperBox = box;
        upperBox.setLow(axis, node.upperReach);
        // By index: building the children grows the node array.
        const int lc = node.lowerChild;
        const int uc = node.upperChild;
        const BoxNode lower = buildNode(first, l, depth + 1, lowerBox);
        nodes[size_t(lc)] = lower;
        const BoxNode upper = buildNode(l, last, depth + 1, upperBox);
        nodes[size_t(uc)] = upper;
        return node;
    }

    void descend(int nodeIndex, int piece, const Box &pieceBox, int axis)
    {
        const BoxNode node = nodes[size_t(nodeIndex)];
        if (node.leaf) {
            testLeaf(node, piece);
            return;
        }
        if (node.minLowerIndex < piece && pieceBox.low(axis) <= node.lowerReach)
            descend(node.lowerChild, piece, pieceBox, 1 - axis);
        if (node.minUpperIndex < piece && node.upperReach <= pieceBox.high(axis))
            descend(node.upperChild, piece, pieceBox, 1 - axis);
    }

    void testLeaf(const BoxNode &node, int piece)
    {
        const ZRectF a = list.pieceBounds(piece);
        const ZLineF lineA = list.lineAt(piece);
        for (int slot = node.lowerChild; slot < node.upperChild; ++slot) {
            const int other = order.at(slot);
            if (other >= piece)
                continue;
            const ZRectF &b = list.pieceBounds(other);
            if (a.left() > b.right() || b.left() > a.right() || a.top() > b.bottom() || b.top() > a.bottom())
                continue;
            found.reset();
            ZCrossingFinder::findLineCrossings(lineA, list.lineAt(other), found);
            for (int i = 0; i < found.size(); ++i) {
                const ZLineCrossing c = found.at(i);
                const int p = list.appendPoint(c.point);
                list.addSplit(piece, {p, c.tA, 0});
                list.addSplit(other, {p, c.tB, 0});
            }
        }
    }

    ZSegmentList &list;
    ZVector<int> order;
    Box treeBounds;
    std::vector<BoxNode> nodes;
    ZDataBuffer<ZLineCrossing> found;
};

// kd-tree over the points for merging those that coincide.
class ZPointKdTree
{
public:
    enum Descent { DescendBoth = 0, DescendLower = 1, DescendUpper = 2, DescendNone = 3 };
    struct KdNode
    {
        int point;
        int id;
        KdNode *lower;
        KdNode *upper;
    };

    explicit ZPointKdTree(const ZSegmentList &l) : list(l), nodes(l.pointTotal())
    {
        nodes.resize(list.pointTotal());
        for (int i = 0; i < list.pointTotal(); ++i)
            nodes.at(i) = {i, -1, nullptr, nullptr};
        root = build(0, list.pointTotal(), 0);
    }

    KdNode &rootEntry() { return nodes.at(root); }
    int allocateId() { return nextFreeId++; }

    template <typename Visitor>
    void walk(KdNode &node, Visitor &visitor, int depth)
    {
        const Descent d = visitor.visit(node, depth);
        if ((d == DescendBoth || d == DescendLower) && node.lower)
            walk(*node.lower, visitor, depth + 1);
        if ((d == DescendBoth || d == DescendUpper) && node.upper)
            walk(*node.upper, visitor, depth + 1);
    }

private:
    int build(int begin, int end, int depth)
    {
        Z_ASSERT_X(end > begin, "ZPointKdTree::build", "end > begin");
        const int axis = depth & 1;
        const double pivot = axisValue(list.point(nodes.at(begin).point), axis);
        int first = begin + 1;
        int last = end - 1;
        while (first <= last) {
            const double v = axisValue(list.point(nodes.at(first).point), axis);
            if (v >= pivot) {
                std::swap(nodes.at(first), nodes.at(last));
                --last;
            } else {
                ++first;
            }
        }
        std::swap(nodes.at(last), nodes.at(begin));
        nodes.at(last).lower = last > begin ? &nodes.at(build(begin, last, depth + 1)) : nullptr;
        nodes.at(last).upper = last + 1 < end ? &nodes.at(build(last + 1, end, depth + 1)) : nullptr;
        return last;
    }

    const ZSegmentList &list;
    ZDataBuffer<KdNode> nodes;
    int root = 0;
    int nextFreeId = 0;
};

class ZNearPointSearch
{
public:
    ZNearPointSearch(int index, const ZSegmentList &l, ZPointKdTree &t) : target(l.point(index)), list(l), tree(t) {}

    ZPointKdTree::Descent visit(ZPointKdTree::KdNode &node, int depth)
    {
        if (res != -1)
            return ZPointKdTree::DescendNone;
        const ZPointF &p = list.point(node.point);
        const int axis = depth & 1;
        const double pv = axisValue(p, axis);
        const double tv = axisValue(target, axis);
        if (!nearZero(pv - tv))
            return pv > tv ? ZPointKdTree::DescendLower : ZPointKdTree::DescendUpper;
        if (!nearZero(axisValue(p, 1 - axis) - axisValue(target, 1 - axis)))
            return ZPointKdTree::DescendBoth;
        if (node.id < 0)
            node.id = tree.allocateId();
        res = node.id;
        return ZPointKdTree::DescendNone;
    }

    int result() const { return res; }

private:
    ZPointF target;
    int res = -1;
    const ZSegmentList &list;
    ZPointKdTree &tree;
};

} // namespace

ZSegmentList::ZSegmentList(int reserve) : points(reserve), pieces(reserve), splits(reserve) {}

void ZSegmentList::reset(const ZPainterPath &path)
{
    points.reset();
    pieces.reset();
    splits.reset();
    nextPathIndex = 0;
    appendPath(path);
}

void ZSegmentList::appendPiece(int from, int to)
{
    pieces.add({nextPathIndex, from, to, -1, ZRectF()});
}

void ZSegmentList::appendPath(const ZPainterPath &path)
{
    const int firstPiece = pieceTotal();
    bool hasMove = false;
    int lastMove = 0;
    int last = 0;
    auto closeSubpath = [&] {
        if (hasMove && last != lastMove && !samePoint(point(last), point(lastMove)))
            appendPiece(last, lastMove);
    };

    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const ZPainterPath::Element e = path.elementAt(i);
        int current = pointTotal();
        ZPointF p(e.x, e.y);
        if (e.type == ZPainterPath::CurveToElement && i + 2 < count)
            p = path.elementAt(i + 2);
        if (i > 0 && samePoint(point(lastMove), p))
            current = lastMove;
        else
            points.add(p);

        switch (e.type) {
        case ZPainterPath::MoveToElement:
            closeSubpath();
            hasMove = true;
            last = lastMove = current;
            break;
        case ZPainterPath::LineToElement:
            appendPiece(last, current);
            last = current;
            break;
        case ZPainterPath::CurveToElement: {
            const ZBezier bezier = ZBezier::fromPoints(point(last), path.elementAt(i), path.elementAt(i + 1),
                                                       path.elementAt(i + 2));
            if (curveIsStraight(bezier)) {
                appendPiece(last, current);
            } else {
                const ZRectF box = bezier.bounds();
                const float size = float(std::max(box.width(), box.height()) * 1.0466666666666666);
                int n = int(std::min(64.0f, size));
                if (n < 3)
                    n = 3;
                const double step = 1.0 / (n - 1);
                for (int k = 1; k <= n - 2; ++k) {
                    const ZPointF q = bezier.pointAt(k * step);
                    const int idx = pointTotal();
                    appendPiece(last, idx);
                    last = idx;
                    points.add(q);
                }
                appendPiece(last, current);
            }
            last = current;
            i += 2;
            break;
        }
        default:
            Z_ASSERT_X(false, "ZSegmentList::appendPath", "false");
            break;
        }
    }
    closeSubpath();

    for (int i = firstPiece; i < pieceTotal(); ++i) {
        Piece &piece = pieces.at(i);
        const ZPointF &p1 = points.at(piece.from);
        const ZPointF &p2 = points.at(piece.to);
        const double x1 = std::min(p1.x(), p2.x()), x2 = std::max(p1.x(), p2.x());
        const double y1 = std::min(p1.y(), p2.y()), y2 = std::max(p1.y(), p2.y());
        piece.bounds = ZRectF(x1, y1, x2 - x1, y2 - y1);
    }
    ++nextPathIndex;
}

void ZSegmentList::addSplit(int piece, const Split &split)
{
    splits.add(split);
    const int s = splits.size() - 1;
    Piece &p = pieces.at(piece);
    if (p.firstSplit < 0) {
        p.firstSplit = s;
        return;
    }
    int c = p.firstSplit;
    while (splits.at(c).nextOffset != 0)
        c += splits.at(c).nextOffset;
    splits.at(c).nextOffset = s - c;
}

void ZSegmentList::mergeNearPoints()
{
    ZPointKdTree tree(*this);
    ZDataBuffer<ZPointF> merged(pointTotal());
    ZDataBuffer<int> indexOf(pointTotal());
    for (int i = 0; i < pointTotal(); ++i) {
        ZNearPointSearch search(i, *this, tree);
        tree.walk(tree.rootEntry(), search, 0);
        Z_ASSERT_X(search.result() != -1, "ZSegmentList::mergeNearPoints", "finder.result() != -1");
        if (search.result() >= merged.size())
            merged.add(points.at(i));
        indexOf.add(search.result());
    }
    for (int i = 0; i < pieces.size(); ++i) {
        pieces.at(i).from = indexOf.at(pieces.at(i).from);
        pieces.at(i).to = indexOf.at(pieces.at(i).to);
    }
    for (int i = 0; i < splits.size(); ++i)
        splits.at(i).point = indexOf.at(splits.at(i).point);
    points.swap(merged);
}

void ZCrossingFinder::findLineCrossings(const ZLineF &a, const ZLineF &b, ZDataBuffer<ZLineCrossing> &out)
{
    const ZPointF p1 = a.p1(), p2 = a.p2(), q1 = b.p1(), q2 = b.p2();
    if (samePoint(p1, p2) || samePoint(q1, q2))
        return;
    const bool e11 = samePoint(p1, q1), e22 = samePoint(p2, q2);
    if (e11 && e22)
        return;
    const bool e12 = samePoint(p1, q2), e21 = samePoint(p2, q1);
    if (e12 && e21)
        return;

    const ZPointF pd = p2 - p1, qd = q2 - q1;
    const double par = pd.x() * qd.y() - pd.y() * qd.x();
    if (nearZero(par)) {
        const ZPointF n(-pd.y(), pd.x());
        if (!nearZero(dotProduct(n, q1 - p1)))
            return;
        const double invP = 1 / dotProduct(pd, pd);
        const double s1 = dotProduct(pd, q1 - p1) * invP;
        const double s2 = dotProduct(pd, q2 - p1) * invP;
        if (s1 > 0 && s1 < 1)
            out.add({s1, 0, q1});
        if (s2 > 0 && s2 < 1)
            out.add({s2, 1, q2});
        const double invQ = 1 / dotProduct(qd, qd);
        const double s3 = dotProduct(qd, p1 - q1) * invQ;
        const double s4 = dotProduct(qd, p2 - q1) * invQ;
        if (s3 > 0 && s3 < 1)
            out.add({0, s3, p1});
        if (s4 > 0 && s4 < 1)
            out.add({1, s4, p2});
        return;
    }
    if (e11 || e12 || e21 || e22)
        return;

    const double tp = (qd.y() * (q1.x() - p1.x()) - qd.x() * (q1.y() - p1.y())) / par;
    const double tq = (pd.y() * (q1.x() - p1.x()) - pd.x() * (q1.y() - p1.y())) / par;
    if (tp < 0 || tp > 1 || tq < 0 || tq > 1)
        return;
    const bool pz = nearZero(tp), po = nearZero(tp - 1), qz = nearZero(tq), qo = nearZero(tq - 1);
    if ((qz || qo) && (pz || po))
        return;
    ZPointF point;
    if (pz)
        point = p1;
    else if (po)
        point = p2;
    else if (qz)
        point = q1;
    else if (qo)
        point = q2;
    else
        point = q1 + (q2 - q1) * tq;
    out.add({tp, tq, point});
}

bool ZCrossingFinder::linesCross(const ZLineF &a, const ZLineF &b)
{
    const ZPointF p1 = a.p1(), p2 = a.p2(), q1 = b.p1(), q2 = b.p2();
    if (samePoint(p1, p2) || samePoint(q1, q2))
        return false;
    if ((samePoint(p1, q1) && samePoint(p2, q2)) || (samePoint(p1, q2) && samePoint(p2, q1)))
        return true;
    const ZPointF pd = p2 - p1, qd = q2 - q1;
    const double par = pd.x() * qd.y() - pd.y() * qd.x();
    if (nearZero(par)) {
        const ZPointF n(-pd.y(), pd.x());
        if (!nearZero(dotProduct(n, q1 - p1)))
            return false;
        const double dp = dotProduct(pd, pd);
        const double u1 = dotProduct(pd, q1 - p1), u2 = dotProduct(pd, q2 - p1);
        if ((u1 > 0 && u1 < dp) || (u2 > 0 && u2 < dp))
            return true;
        const double dq = dotProduct(qd, qd);
        const double u3 = dotProduct(qd, p1 - q1), u4 = dotProduct(qd, p2 - q1);
        return (u3 > 0 && u3 < dq) || (u4 > 0 && u4 < dq);
    }
    const double inv = 1 / par;
    const double tp = (qd.y() * (q1.x() - p1.x()) - qd.x() * (q1.y() - p1.y())) * inv;
    if (tp < 0 || tp > 1)
        return false;
    const double tq = (pd.y() * (q1.x() - p1.x()) - pd.x() * (q1.y() - p1.y())) * inv;
    return tq >= 0 && tq <= 1;
}

bool ZCrossingFinder::anyCrossing(const ZSegmentList &a, const ZSegmentList &b)
{
    if (a.pieceTotal() == 0 || b.pieceTotal() == 0)
        return false;
    const ZRectF &b0 = b.pieceBounds(0);
    double left = b0.left(), top = b0.top(), right = b0.right(), bottom = b0.bottom();
    for (int j = 1; j < b.pieceTotal(); ++j) {
        const ZRectF &r = b.pieceBounds(j);
        left = std::min(left, r.left());
        top = std::min(top, r.top());
        right = std::max(right, r.right());
        bottom = std::max(bottom, r.bottom());
    }
    for (int i = 0; i < a.pieceTotal(); ++i) {
        const ZRectF &ra = a.pieceBounds(i);
        if (!(ra.left() <= right && left <= ra.right() && ra.top() <= bottom && top <= ra.bottom()))
            continue;
        for (int j = 0; j < b.pieceTotal(); ++j) {
            const ZRectF &rb = b.pieceBounds(j);
            if (!(ra.left() <= rb.right() && rb.left() <= ra.right() && ra.top() <= rb.bottom()
                  && rb.top() <= ra.bottom()))
                continue;
            if (linesCross(a.lineAt(i), b.lineAt(j)))
                return true;
        }
    }
    return false;
}

void ZCrossingFinder::collectCrossings(ZSegmentList &list)
{
    ZBoxTree tree(list);
    for (int i = 0; i < list.pieceTotal(); ++i)
        tree.collectFor(i);
}
