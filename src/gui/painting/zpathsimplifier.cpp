// Reading a path into fixed-point elements and splitting them wherever two cross.

#include "gui/painting/zpathsimplifier_p.h"
#include "gui/painting/zvectorpath_p.h"

#include "corelib/global/znumeric.h"

#include <cstdlib>
#include <limits>

using namespace ZSGSimplifierMath;

namespace {

__extension__ typedef __int128 zint128;

constexpr int fixedOne = 256;

ZPoint toFixed(const ZTransform &matrix, const ZPointF &p)
{
    const ZPointF m = matrix.map(p);
    return ZPoint(zRound(m.x() * fixedOne), zRound(m.y() * fixedOne));
}

zint64 l1(const ZPoint &a, const ZPoint &b)
{
    return std::llabs(zint64(b.x()) - a.x()) + std::llabs(zint64(b.y()) - a.y());
}

zint64 crossOfEdges(const ZPoint &a0, const ZPoint &a1, const ZPoint &b0, const ZPoint &b1)
{
    return cross(zint64(a1.x()) - a0.x(), zint64(a1.y()) - a0.y(), zint64(b1.x()) - b0.x(),
                 zint64(b1.y()) - b0.y());
}

zuint64 gcd(zuint64 a, zuint64 b)
{
    while (b) {
        const zuint64 t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// The coordinate from + (-dir * d) / det with its non-negative remainder.
ExactCoordinate exactCoordinate(int from, zint64 dir, zint64 d, zint64 det)
{
    const zint128 num = -zint128(dir) * d;
    ExactCoordinate c;
    c.integer = from + zint64(num / det);
    const zint64 rem = zint64(num % det);
    c.fraction = reducedFraction(zuint64(rem), zuint64(det));
    return c;
}

} // namespace

namespace ZSGSimplifierMath {

bool quadraticIsFlat(const ZPoint &u, const ZPoint &v, const ZPoint &w)
{
    if (std::llabs(crossOfEdges(u, v, v, w)) < 98304)
        return true;
    return l1(u, v) + l1(v, w) <= 512;
}

bool cubicIsFlat(const ZPoint &u, const ZPoint &v, const ZPoint &w, const ZPoint &q)
{
    const zint64 bend = std::llabs(crossOfEdges(u, v, v, w)) + std::llabs(crossOfEdges(v, w, w, q))
        + std::llabs(crossOfEdges(u, v, u, q)) + std::llabs(crossOfEdges(u, q, w, q));
    if (bend < 196608)
        return true;
    return l1(u, v) + l1(v, w) + l1(w, q) <= 512;
}

bool halveQuadratic(const ZPoint &u, const ZPoint &v, const ZPoint &w, ZPoint *r)
{
    const zint64 r0x = zint64(u.x()) + v.x(), r0y = zint64(u.y()) + v.y();
    const zint64 r2x = zint64(v.x()) + w.x(), r2y = zint64(v.y()) + w.y();
    const zint64 r1x = r0x + r2x, r1y = r0y + r2y;
    const bool exact = ((r0x | r0y | r2x | r2y) & 1) == 0 && ((r1x | r1y) & 3) == 0;
    r[0] = ZPoint(int(r0x >> 1), int(r0y >> 1));
    r[1] = ZPoint(int(r1x >> 2), int(r1y >> 2));
    r[2] = ZPoint(int(r2x >> 1), int(r2y >> 1));
    return exact;
}

bool halveCubic(const ZPoint &u, const ZPoint &v, const ZPoint &w, const ZPoint &q, ZPoint *r)
{
    zint64 x[5], y[5];
    x[0] = zint64(u.x()) + v.x();
    y[0] = zint64(u.y()) + v.y();
    x[2] = zint64(v.x()) + w.x();
    y[2] = zint64(v.y()) + w.y();
    x[4] = zint64(w.x()) + q.x();
    y[4] = zint64(w.y()) + q.y();
    x[1] = x[0] + x[2];
    y[1] = y[0] + y[2];
    x[3] = x[2] + x[4];
    y[3] = y[2] + y[4];
    x[2] = x[1] + x[3];
    y[2] = y[1] + y[3];
    const bool exact = ((x[0] | y[0] | x[4] | y[4]) & 1) == 0
        && ((x[1] | y[1] | x[3] | y[3]) & 3) == 0 && ((x[2] | y[2]) & 7) == 0;
    const int shifts[5] = {1, 2, 3, 2, 1};
    for (int i = 0; i < 5; ++i)
        r[i] = ZPoint(int(x[i] >> shifts[i]), int(y[i] >> shifts[i]));
    return exact;
}

ZPoint ExactIntersection::rounded() const
{
    const zint64 rx = x.integer + (2 * x.fraction.numerator >= x.fraction.denominator ? 1 : 0);
    const zint64 ry = y.integer + (2 * y.fraction.numerator >= y.fraction.denominator ? 1 : 0);
    return ZPoint(int(rx), int(ry));
}

ExactFraction reducedFraction(zuint64 n, zuint64 d)
{
    if (n == 0)
        return {0, 1};
    const zuint64 g = gcd(n, d);
    return {n / g, d / g};
}

ExactIntersection exactIntersection(const ZPoint &u1, const ZPoint &u2, const ZPoint &v1,
                                    const ZPoint &v2)
{
    ExactIntersection result = {{0, {0, 0}}, {0, {0, 0}}};
    const zint64 ux = zint64(u2.x()) - u1.x(), uy = zint64(u2.y()) - u1.y();
    const zint64 vx = zint64(v2.x()) - v1.x(), vy = zint64(v2.y()) - v1.y();
    zint64 d1 = cross(ux, uy, zint64(v1.x()) - u1.x(), zint64(v1.y()) - u1.y());
    zint64 d2 = cross(ux, uy, zint64(v2.x()) - u1.x(), zint64(v2.y()) - u1.y());
    zint64 det = d2 - d1;
    zint64 d3 = cross(vx, vy, zint64(u1.x()) - v1.x(), zint64(u1.y()) - v1.y());
    zint64 d4 = d3 - det;
    Z_ASSERT(d4 == cross(vx, vy, zint64(u2.x()) - v1.x(), zint64(u2.y()) - v1.y()));
    if (det == 0)
        return result;
    if (det < 0) {
        det = -det;
        d1 = -d1;
        d2 = -d2;
        d3 = -d3;
        d4 = -d4;
    }
    if (!(d1 < 0 && d2 > 0 && d3 > 0 && d4 < 0))
        return result;
    result.x = vx < 0 ? exactCoordinate(v2.x(), vx, d2, det) : exactCoordinate(v1.x(), vx, d1, det);
    result.y = vy < 0 ? exactCoordinate(v2.y(), vy, d2, det) : exactCoordinate(v1.y(), vy, d1, det);
    return result;
}

} // namespace ZSGSimplifierMath

void ZSGPathSimplifier::Element::flip()
{
    Z_ASSERT(next == 0 && previous == 0);
    for (int i = 0; i < (degree + 1) / 2; ++i)
        std::swap(pointIndices[i], pointIndices[degree - i]);
    pointingUp = !pointingUp;
}

ZSGPathSimplifier::ElementPool::~ElementPool()
{
    while (blocks) {
        Block *next = blocks->next;
        delete[] blocks->slots;
        delete blocks;
        blocks = next;
    }
}

void ZSGPathSimplifier::ElementPool::allocate(int count)
{
    Z_ASSERT(blocks == 0);
    Z_ASSERT(count > 0);
    blocks = new Block{nullptr, count, 0, new Element[count]};
}

ZSGPathSimplifier::Element *ZSGPathSimplifier::ElementPool::newElement()
{
    Z_ASSERT(blocks);
    if (blocks->used == blocks->capacity)
        blocks = new Block{blocks, blocks->capacity, 0, new Element[blocks->capacity]};
    return &blocks->slots[blocks->used++];
}

void ZSGPathSimplifier::BVH::allocate(int count)
{
    Z_ASSERT(nodeBlock == 0);
    Z_ASSERT(firstFree == 0);
    nodeBlock = new BVHNode[count];
    blockSize = count;
}

ZSGPathSimplifier::BVHNode *ZSGPathSimplifier::BVH::newNode()
{
    if (firstFree < blockSize)
        return &nodeBlock[firstFree++];
    return new BVHNode;
}

void ZSGPathSimplifier::BVH::free()
{
    if (root) {
        // Nodes outside the block were allocated one by one.
        ZDataBuffer<BVHNode *> work(64);
        work.add(root);
        while (!work.isEmpty()) {
            BVHNode *n = work.last();
            work.pop_back();
            Z_ASSERT(n->type == BVHNode::Split || n->type == BVHNode::Leaf);
            if (n->type == BVHNode::Split) {
                work.add(n->left);
                work.add(n->right);
            }
            if (n < nodeBlock || n >= nodeBlock + blockSize)
                delete n;
        }
    }
    delete[] nodeBlock;
    root = nullptr;
    nodeBlock = nullptr;
    blockSize = 0;
    firstFree = 0;
}

ZSGPathSimplifier::ZSGPathSimplifier(const ZSGPathInput &path, ZDataBuffer<ZPoint> &vertices,
                                     ZDataBuffer<zuint32> &indices, const ZTransform &matrix)
    : m_points(&vertices), m_outputIndices(&indices)
{
    vertices.reset();
    indices.reset();
    initialize(path, matrix);
    if (!m_elements.isEmpty()) {
        splitAtIntersections();
        traceOutline();
        emitPolygons();
    }
}

// Elements live in the pool; only the sweep nodes and the tree need explicit release,
// and their owners do that.
ZSGPathSimplifier::~ZSGPathSimplifier() = default;

ZSGPathSimplifier::Element *ZSGPathSimplifier::newElement()
{
    Element *e = m_elementPool.newElement();
    *e = Element();
    return e;
}

void ZSGPathSimplifier::updateCentre(Element *e)
{
    const ZPoint a = point(e->pointIndices[0]);
    switch (e->degree) {
    case Element::Line: {
        const ZPoint b = point(e->pointIndices[1]);
        e->centre = ZPoint(int((zint64(a.x()) + b.x()) >> 1), int((zint64(a.y()) + b.y()) >> 1));
        break;
    }
    case Element::Quadratic: {
        const ZPoint b = point(e->pointIndices[1]), c = point(e->pointIndices[2]);
        e->centre = ZPoint(int((zint64(a.x()) + b.x() + c.x()) / 3),
                           int((zint64(a.y()) + b.y() + c.y()) / 3));
        break;
    }
    default: {
        const ZPoint b = point(e->pointIndices[1]), c = point(e->pointIndices[2]),
                     d = point(e->pointIndices[3]);
        e->centre = ZPoint(int((zint64(a.x()) + b.x() + c.x() + d.x()) >> 2),
                           int((zint64(a.y()) + b.y() + c.y() + d.y()) >> 2));
        break;
    }
    }
}

void ZSGPathSimplifier::setLine(Element *e, zuint32 a, zuint32 b)
{
    e->degree = Element::Line;
    e->pointIndices[0] = a;
    e->pointIndices[1] = b;
    updateCentre(e);
}

void ZSGPathSimplifier::addLine(zuint32 from, zuint32 to)
{
    Element *e = newElement();
    setLine(e, from, to);
    m_elements.add(e);
}

bool ZSGPathSimplifier::makeQuadraticElement(Element *e, zuint32 a, const ZPoint &ctrl, zuint32 b)
{
    if (quadraticIsFlat(point(a), ctrl, point(b))) {
        setLine(e, a, b);
        return false;
    }
    e->degree = Element::Quadratic;
    e->pointIndices[0] = a;
    e->pointIndices[1] = zuint32(m_points->size());
    m_points->add(ctrl);
    e->pointIndices[2] = b;
    updateCentre(e);
    return true;
}

bool ZSGPathSimplifier::makeCubicElement(Element *e, zuint32 a, const ZPoint &c1,
                                         const ZPoint &c2, zuint32 b)
{
    if (cubicIsFlat(point(a), c1, c2, point(b))) {
        setLine(e, a, b);
        return false;
    }
    e->degree = Element::Cubic;
    e->pointIndices[0] = a;
    e->pointIndices[1] = zuint32(m_points->size());
    m_points->add(c1);
    e->pointIndices[2] = zuint32(m_points->size());
    m_points->add(c2);
    e->pointIndices[3] = b;
    updateCentre(e);
    return true;
}

void ZSGPathSimplifier::makeCubicElementSplittingLoops(Element *e, zuint32 a, const ZPoint &c1,
                                                       const ZPoint &c2, zuint32 b)
{
    const ZPoint pa = point(a), pb = point(b);
    if (cubicIsFlat(pa, c1, c2, pb)) {
        setLine(e, a, b);
        return;
    }
    // A loop's control polygon crosses itself; its halves can be traced as plain curves.
    if (pa == pb || exactIntersection(pa, c1, c2, pb).isValid()) {
        ZPoint r[5];
        halveCubic(pa, c1, c2, pb, r);
        const zuint32 m = zuint32(m_points->size());
        m_points->add(r[2]);
        Element *second = newElement();
        m_elements.add(second);
        makeCubicElementSplittingLoops(e, a, r[0], r[1], m);
        makeCubicElementSplittingLoops(second, m, r[3], r[4], b);
        return;
    }
    makeCubicElement(e, a, c1, c2, b);
}

void ZSGPathSimplifier::initialize(const ZSGPathInput &path, const ZTransform &matrix)
{
    const int n = path.count;
    if (n <= 0)
        return;
    m_elements.reserve(2 * n);
    m_points->reserve(2 * n);
    m_elementPool.allocate(2 * n);

    if (!path.types) {
        for (int i = 0; i < n; ++i) {
            const ZPoint p = toFixed(matrix, path.points[i]);
            if (m_points->isEmpty() || m_points->last() != p)
                m_points->add(p);
        }
        while (!m_points->isEmpty() && m_points->last() == m_points->first())
            m_points->pop_back();
        if (m_points->isEmpty())
            return;
        const int count = m_points->size();
        for (int i = 0; i < count; ++i)
            addLine(zuint32(i == 0 ? count - 1 : i - 1), zuint32(i));
    } else {
        zuint32 moveToIndex = 0;
        zuint32 previousIndex = 0;
        for (int i = 0; i < n; ++i) {
            switch (path.types[i]) {
            case ZPainterPath::MoveToElement:
                if (!m_points->isEmpty() && point(previousIndex) != point(moveToIndex))
                    addLine(previousIndex, moveToIndex);
                previousIndex = moveToIndex = zuint32(m_points->size());
                m_points->add(toFixed(matrix, path.points[i]));
                break;
            case ZPainterPath::LineToElement: {
                Z_ASSERT(!m_points->isEmpty());
                const ZPoint p = toFixed(matrix, path.points[i]);
                if (m_points->isEmpty() || p == point(previousIndex))
                    break;
                m_points->add(p);
                addLine(previousIndex, zuint32(m_points->size() - 1));
                previousIndex = zuint32(m_points->size() - 1);
                break;
            }
            case ZPainterPath::CurveToElement: {
                Z_ASSERT(i + 2 < n);
                Z_ASSERT(path.types[i + 1] == ZPainterPath::CurveToDataElement);
                Z_ASSERT(path.types[i + 2] == ZPainterPath::CurveToDataElement);
                Z_ASSERT(!m_points->isEmpty());
                if (i + 2 >= n || m_points->isEmpty()) {
                    i = n;
                    break;
                }
                const zuint32 startIndex = previousIndex;
                const ZPointF s = path.points[i - 1 >= 0 ? i - 1 : 0];
                const ZPointF c1 = path.points[i], c2 = path.points[i + 1], e = path.points[i + 2];
                previousIndex = zuint32(m_points->size());
                m_points->add(toFixed(matrix, e));
                // Degree-elevated quadratics imply the same control point from both ends.
                const ZPointF q1 = s + 1.5 * (c1 - s);
                const ZPointF q2 = e + 1.5 * (c2 - e);
                Element *element = newElement();
                if (std::abs(q1.x() - q2.x()) < 0.001 && std::abs(q1.y() - q2.y()) < 0.001)
                    makeQuadraticElement(element, startIndex, toFixed(matrix, q1), previousIndex);
                else
                    makeCubicElementSplittingLoops(element, startIndex, toFixed(matrix, c1),
                                                   toFixed(matrix, c2), previousIndex);
                m_elements.add(element);
                i += 2;
                break;
            }
            default:
                Z_ASSERT_X(false, "ZSGPathSimplifier::initialize", "Unexpected element type.");
                break;
            }
        }
        if (!m_points->isEmpty() && point(previousIndex) != point(moveToIndex))
            addLine(previousIndex, moveToIndex);
    }
    for (int i = 0; i < m_elements.size(); ++i)
        m_elements.at(i)->processed = false;
}

bool ZSGPathSimplifier::sameElement(Element *a, Element *b) const
{
    if (a->degree != b->degree)
        return false;
    const int d = a->degree;
    bool same = true;
    bool reversed = true;
    for (int i = 0; i <= d; ++i) {
        same = same && point(a->pointIndices[i]) == point(b->pointIndices[i]);
        reversed = reversed && point(a->pointIndices[i]) == point(b->pointIndices[d - i]);
    }
    return same || reversed;
}

void ZSGPathSimplifier::splitAtIntersections()
{
    Z_ASSERT(!m_elements.isEmpty());
    const int count = m_elements.size();
    m_boundingTree.allocate(2 * count);
    {
        ZDataBuffer<Element *> copy(count);
        for (int i = 0; i < count; ++i)
            copy.add(m_elements.at(i));
        m_boundingTree.root = buildBoundingTree(copy.data(), count);
    }

    Stack stack(count);
    for (int i = 0; i < count; ++i)
        stack.add(m_elements.at(i));
    while (!stack.isEmpty()) {
        Element *element = stack.last();
        stack.pop_back();
        BVHNode *node = element->treeNode;
        Z_ASSERT(node->type == BVHNode::Leaf);
        Z_ASSERT(node->element == element);
        if (!element->processed && !intersectWithTree(stack, node, m_boundingTree.root))
            element->processed = true;
    }
    m_boundingTree.free();
}

void ZSGPathSimplifier::setLeafBox(BVHNode *leaf)
{
    Element *e = leaf->element;
    int minX = 2147483647, minY = 2147483647, maxX = -2147483647 - 1, maxY = -2147483647 - 1;
    for (int i = 0; i <= e->degree; ++i) {
        const ZPoint p = point(e->pointIndices[i]);
        minX = zMin(minX, p.x());
        minY = zMin(minY, p.y());
        maxX = zMax(maxX, p.x());
        maxY = zMax(maxY, p.y());
    }
    leaf->minimum = ZPoint(minX, minY);
    leaf->maximum = ZPoint(maxX, maxY);
}

ZSGPathSimplifier::BVHNode *ZSGPathSimplifier::buildBoundingTree(Element **elements, int count)
{
    Z_ASSERT(count > 0);
    BVHNode *node = m_boundingTree.newNode();
    if (count == 1) {
        node->type = BVHNode::Leaf;
        node->element = elements[0];
        node->right = nullptr;
        elements[0]->treeNode = node;
        setLeafBox(node);
        return node;
    }
    node->type = BVHNode::Split;
    int minX = elements[0]->centre.x(), maxX = minX;
    int minY = elements[0]->centre.y(), maxY = minY;
    for (int i = 1; i < count; ++i) {
        minX = zMin(minX, elements[i]->centre.x());
        maxX = zMax(maxX, elements[i]->centre.x());
        minY = zMin(minY, elements[i]->centre.y());
        maxY = zMax(maxY, elements[i]->centre.y());
    }
    const bool onX = zint64(maxX) - minX > zint64(maxY) - minY;
    const zint64 pivot = onX ? (zint64(maxX) + minX) >> 1 : (zint64(maxY) + minY) >> 1;
    auto key = [onX](const Element *e) { return onX ? e->centre.x() : e->centre.y(); };
    int lo = 0;
    int hi = count - 1;
    while (lo <= hi) {
        if (key(elements[lo]) <= pivot) {
            ++lo;
        } else if (key(elements[hi]) > pivot) {
            --hi;
        } else {
            std::swap(elements[lo], elements[hi]);
            ++lo;
            --hi;
        }
    }
    // Only a range of one shared centre puts everything on the left; halve it instead.
    const int split = lo == count ? count / 2 : lo;
    node->left = buildBoundingTree(elements, split);
    node->right = buildBoundingTree(elements + split, count - split);
    node->minimum = ZPoint(zMin(node->left->minimum.x(), node->right->minimum.x()),
                           zMin(node->left->minimum.y(), node->right->minimum.y()));
    node->maximum = ZPoint(zMax(node->left->maximum.x(), node->right->maximum.x()),
                           zMax(node->left->maximum.y(), node->right->maximum.y()));
    return node;
}

namespace {

struct Axis
{
    zint64 first;
    zint64 second;
};

void appendSeparatingAxes(ZDataBuffer<Axis> &axes, const ZPoint *p, int degree)
{
    static const int lineEdges[] = {0, 1};
    static const int quadEdges[] = {0, 1, 1, 2, 2, 0};
    static const int cubicEdges[] = {0, 1, 1, 2, 2, 3, 3, 0, 0, 2, 1, 3};
    const int *edges = nullptr;
    int edgeCount = 0;
    switch (degree) {
    case ZSGPathSimplifier::Element::Line:
        edges = lineEdges;
        edgeCount = 1;
        break;
    case ZSGPathSimplifier::Element::Quadratic:
        edges = quadEdges;
        edgeCount = 3;
        break;
    case ZSGPathSimplifier::Element::Cubic:
        edges = cubicEdges;
        edgeCount = 6;
        break;
    default:
        Z_ASSERT_X(false, "ZSGPathSimplifier::appendSeparatingAxes", "Unexpected element type.");
        return;
    }
    for (int i = 0; i < edgeCount; ++i) {
        const ZPoint a = p[edges[2 * i]], b = p[edges[2 * i + 1]];
        const Axis axis = {zint64(a.y()) - b.y(), zint64(b.x()) - a.x()};
        if (axis.first != 0 || axis.second != 0)
            axes.add(axis);
    }
}

std::pair<zint64, zint64> projectionRange(const Axis &axis, const ZPoint *p, int degree)
{
    std::pair<zint64, zint64> range(std::numeric_limits<zint64>::max(),
                                    std::numeric_limits<zint64>::min());
    for (int i = 0; i <= degree; ++i) {
        const zint64 d = axis.first * p[i].x() + axis.second * p[i].y();
        range.first = zMin(range.first, d);
        range.second = zMax(range.second, d);
    }
    return range;
}

} // namespace

bool ZSGPathSimplifier::intersectWithTree(Stack &stack, BVHNode *elementNode, BVHNode *treeNode)
{
    if (elementNode->minimum.x() >= treeNode->maximum.x()
        || elementNode->minimum.y() >= treeNode->maximum.y()
        || elementNode->maximum.x() <= treeNode->minimum.x()
        || elementNode->maximum.y() <= treeNode->minimum.y())
        return false;

    Z_ASSERT(elementNode->type == BVHNode::Leaf);
    Element *element = elementNode->element;
    Z_ASSERT(!element->processed);

    if (treeNode->type == BVHNode::Split) {
        if (intersectWithTree(stack, elementNode, treeNode->left))
            return true;
        return intersectWithTree(stack, elementNode, treeNode->right);
    }

    Element *other = treeNode->element;
    if (!other->processed || other == element || sameElement(element, other))
        return false;

    if (element->degree == Element::Line && other->degree == Element::Line) {
        const ZPoint u1 = point(element->pointIndices[0]), u2 = point(element->pointIndices[1]);
        const ZPoint v1 = point(other->pointIndices[0]), v2 = point(other->pointIndices[1]);
        const ExactIntersection ix = exactIntersection(u1, u2, v1, v2);
        if (!ix.isValid())
            return false;
        Z_ASSERT(ix.x.integer >= zMin(u1.x(), u2.x()));
        Z_ASSERT(ix.y.integer >= zMin(u1.y(), u2.y()));
        Z_ASSERT(ix.x.integer >= zMin(v1.x(), v2.x()));
        Z_ASSERT(ix.y.integer >= zMin(v1.y(), v2.y()));
        Z_ASSERT(ix.x.integer <= zMax(u1.x(), u2.x()));
        Z_ASSERT(ix.y.integer <= zMax(u1.y(), u2.y()));
        Z_ASSERT(ix.x.integer <= zMax(v1.x(), v2.x()));
        Z_ASSERT(ix.y.integer <= zMax(v1.y(), v2.y()));
        const zuint32 index = zuint32(m_points->size());
        m_points->add(ix.rounded());
        splitLineAtPoint(stack, treeNode, index, !ix.isAccurate());
        return splitLineAtPoint(stack, elementNode, index, false);
    }

    ZPoint pe[4], po[4];
    for (int i = 0; i <= element->degree; ++i)
        pe[i] = point(element->pointIndices[i]);
    for (int i = 0; i <= other->degree; ++i)
        po[i] = point(other->pointIndices[i]);
    ZDataBuffer<Axis> axes(12);
    appendSeparatingAxes(axes, pe, element->degree);
    appendSeparatingAxes(axes, po, other->degree);
    for (int i = 0; i < axes.size(); ++i) {
        const auto r1 = projectionRange(axes.at(i), pe, element->degree);
        const auto r2 = projectionRange(axes.at(i), po, other->degree);
        if (r1.second <= r2.first || r2.second <= r1.first)
            return false;
    }
    if (other->degree > Element::Line)
        halveCurve(stack, treeNode);
    if (element->degree > Element::Line) {
        halveCurve(stack, elementNode);
        return true;
    }
    if (intersectWithTree(stack, elementNode, treeNode->left))
        return true;
    return intersectWithTree(stack, elementNode, treeNode->right);
}

bool ZSGPathSimplifier::splitLineAtPoint(Stack &stack, BVHNode *leaf, zuint32 pointIndex,
                                         bool processAgain)
{
    Element *element = leaf->element;
    Z_ASSERT(element->degree == Element::Line);
    const ZPoint u = point(element->pointIndices[0]);
    const ZPoint v = point(element->pointIndices[1]);
    const ZPoint p = point(pointIndex);
    if (p == u || p == v)
        return false;
    if (processAgain)
        element->processed = false;

    Element *copy = newElement();
    *copy = *element;
    m_elements.add(copy);
    element->pointIndices[1] = pointIndex;
    copy->pointIndices[0] = pointIndex;
    updateCentre(element);
    updateCentre(copy);

    BVHNode *first = m_boundingTree.newNode();
    BVHNode *second = m_boundingTree.newNode();
    first->type = second->type = BVHNode::Leaf;
    first->right = second->right = nullptr;
    first->minimum = second->minimum = leaf->minimum;
    first->maximum = second->maximum = leaf->maximum;
    if (u.x() < v.x()) {
        first->maximum.setX(p.x());
        second->minimum.setX(p.x());
    } else {
        first->minimum.setX(p.x());
        second->maximum.setX(p.x());
    }
    if (u.y() < v.y()) {
        first->maximum.setY(p.y());
        second->minimum.setY(p.y());
    } else {
        first->minimum.setY(p.y());
        second->maximum.setY(p.y());
    }
    first->element = element;
    second->element = copy;
    element->treeNode = first;
    copy->treeNode = second;
    leaf->type = BVHNode::Split;
    leaf->left = first;
    leaf->right = second;
    if (!element->processed) {
        stack.add(element);
        stack.add(copy);
    }
    return true;
}

void ZSGPathSimplifier::halveCurve(Stack &stack, BVHNode *leaf)
{
    Element *first = leaf->element;
    Z_ASSERT(first->degree > Element::Line);
    Element *second = newElement();
    *second = *first;
    m_elements.add(second);

    bool exact;
    bool keptFirst;
    bool keptSecond;
    const zuint32 start = first->pointIndices[0];
    const zuint32 end = first->pointIndices[first->degree];
    if (first->degree == Element::Quadratic) {
        ZPoint r[3];
        exact = halveQuadratic(point(start), point(first->pointIndices[1]), point(end), r);
        const zuint32 middle = zuint32(m_points->size());
        m_points->add(r[1]);
        keptFirst = makeQuadraticElement(first, start, r[0], middle);
        keptSecond = makeQuadraticElement(second, middle, r[2], end);
    } else {
        Z_ASSERT(first->degree == Element::Cubic);
        ZPoint r[5];
        exact = halveCubic(point(start), point(first->pointIndices[1]),
                           point(first->pointIndices[2]), point(end), r);
        const zuint32 middle = zuint32(m_points->size());
        m_points->add(r[2]);
        keptFirst = makeCubicElement(first, start, r[0], r[1], middle);
        keptSecond = makeCubicElement(second, middle, r[3], r[4], end);
    }
    if (!exact || !keptFirst || !keptSecond)
        first->processed = second->processed = false;

    BVHNode *left = m_boundingTree.newNode();
    BVHNode *right = m_boundingTree.newNode();
    left->type = right->type = BVHNode::Leaf;
    left->right = right->right = nullptr;
    left->element = first;
    right->element = second;
    setLeafBox(left);
    setLeafBox(right);
    first->treeNode = left;
    second->treeNode = right;
    leaf->type = BVHNode::Split;
    leaf->left = left;
    leaf->right = right;
    if (!first->processed) {
        stack.add(first);
        stack.add(second);
    }
}

void zSimplifyPathOutline(const ZSGPathInput &path, ZDataBuffer<ZPoint> &vertices,
                          ZDataBuffer<zuint32> &indices, const ZTransform &matrix)
{
    ZSGPathSimplifier simplifier(path, vertices, indices, matrix);
}

void zSimplifyPathOutline(const ZVectorPath &path, ZDataBuffer<ZPoint> &vertices,
                          ZDataBuffer<zuint32> &indices, const ZTransform &matrix)
{
    ZSGPathInput input;
    input.points = reinterpret_cast<const ZPointF *>(path.points());
    input.types = path.elements();
    input.count = path.points() ? path.elementCount() : 0;
    zSimplifyPathOutline(input, vertices, indices, matrix);
}

void zSimplifyPathOutline(const ZPainterPath &path, ZDataBuffer<ZPoint> &vertices,
                          ZDataBuffer<zuint32> &indices, const ZTransform &matrix)
{
    const int n = path.elementCount();
    ZDataBuffer<ZPointF> points(n);
    ZDataBuffer<ZPainterPath::ElementType> types(n);
    for (int i = 0; i < n; ++i) {
        const ZPainterPath::Element e = path.elementAt(i);
        points.add(ZPointF(e.x, e.y));
        types.add(e.type);
    }
    ZSGPathInput input;
    input.points = points.data();
    input.types = types.data();
    input.count = n;
    zSimplifyPathOutline(input, vertices, indices, matrix);
}
