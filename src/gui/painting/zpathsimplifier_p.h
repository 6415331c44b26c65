#ifndef ZPATHSIMPLIFIER_P_H
#define ZPATHSIMPLIFIER_P_H

// Turns a path into simple polygons: the outline of what it covers under the non-zero rule,
// with no two edges crossing. Coordinates become 24.8 fixed point after the transform and all
// later geometry is exact integer arithmetic; products are 64-bit (128-bit where a product
// of products is divided), so outlines up to 2^30 fixed-point units do not wrap.
//
// Output: the vertex buffer gets every point made on the way (some unreferenced); the index
// buffer gets, per polygon, the indices of its vertices followed by 0xFFFFFFFF.

#include "corelib/tools/zpoint.h"
#include "gui/painting/zdatabuffer_p.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/zrbtree_p.h"
#include "gui/painting/ztransform.h"

#include <utility>

class ZVectorPath;

// A path as plain arrays; without types the points are one closed polygon.
struct ZSGPathInput
{
    const ZPointF *points = nullptr;
    const ZPainterPath::ElementType *types = nullptr;
    int count = 0;
};

Z_GUI_EXPORT void zSimplifyPathOutline(const ZSGPathInput &path, ZDataBuffer<ZPoint> &vertices,
                                       ZDataBuffer<zuint32> &indices,
                                       const ZTransform &matrix = ZTransform());
Z_GUI_EXPORT void zSimplifyPathOutline(const ZVectorPath &path, ZDataBuffer<ZPoint> &vertices,
                                       ZDataBuffer<zuint32> &indices,
                                       const ZTransform &matrix = ZTransform());
Z_GUI_EXPORT void zSimplifyPathOutline(const ZPainterPath &path, ZDataBuffer<ZPoint> &vertices,
                                       ZDataBuffer<zuint32> &indices,
                                       const ZTransform &matrix = ZTransform());

class ZSGPathSimplifier
{
public:
    ZSGPathSimplifier(const ZSGPathInput &path, ZDataBuffer<ZPoint> &vertices,
                      ZDataBuffer<zuint32> &indices, const ZTransform &matrix);
    ~ZSGPathSimplifier();
    ZSGPathSimplifier(const ZSGPathSimplifier &) = delete;
    ZSGPathSimplifier &operator=(const ZSGPathSimplifier &) = delete;

    struct BVHNode;
    struct Element;
    typedef ZRBTree<Element *>::Node RBNode;

    struct Element
    {
        enum Degree { Line = 1, Quadratic = 2, Cubic = 3 };

        zuint32 &upperIndex() { return pointingUp ? pointIndices[degree] : pointIndices[0]; }
        zuint32 &lowerIndex() { return pointingUp ? pointIndices[0] : pointIndices[degree]; }
        void flip();

        ZPoint centre;
        zuint32 pointIndices[4];
        Element *next;
        Element *previous;
        int windingAfter;
        union {
            BVHNode *treeNode;
            RBNode *edgeNode;
        };
        zuint8 degree;
        bool processed : 1;
        bool pointingUp : 1;
        bool originallyPointingUp : 1;
    };

    struct ElementPool
    {
        struct Block
        {
            Block *next;
            int capacity;
            int used;
            Element *slots;
        };
        ElementPool() = default;
        ElementPool(const ElementPool &) = delete;
        ElementPool &operator=(const ElementPool &) = delete;
        ~ElementPool();
        void allocate(int count);
        Element *newElement();
        Block *blocks = nullptr;
    };

    struct BVHNode
    {
        enum Type { Leaf = 0, Split = 1 };
        Type type;
        ZPoint minimum;
        ZPoint maximum;
        union {
            Element *element;
            BVHNode *left;
        };
        BVHNode *right;
    };

    struct BVH
    {
        BVH() = default;
        BVH(const BVH &) = delete;
        BVH &operator=(const BVH &) = delete;
        ~BVH() { free(); }
        void allocate(int count);
        BVHNode *newNode();
        void free();
        BVHNode *root = nullptr;
        BVHNode *nodeBlock = nullptr;
        int blockSize = 0;
        int firstFree = 0;
    };

    struct Event
    {
        enum Type { Upper = 0, Lower = 1 };
        bool operator<(const Event &o) const;
        ZPoint point;
        Type type;
        Element *element;
    };

private:
    typedef ZDataBuffer<Element *> Stack;
    typedef std::pair<RBNode *, RBNode *> Bounds;

    void initialize(const ZSGPathInput &path, const ZTransform &matrix);
    void addLine(zuint32 from, zuint32 to);
    bool makeQuadraticElement(Element *e, zuint32 a, const ZPoint &ctrl, zuint32 b);
    bool makeCubicElement(Element *e, zuint32 a, const ZPoint &c1, const ZPoint &c2, zuint32 b);
    void makeCubicElementSplittingLoops(Element *e, zuint32 a, const ZPoint &c1,
                                        const ZPoint &c2, zuint32 b);
    void setLine(Element *e, zuint32 a, zuint32 b);
    void updateCentre(Element *e);

    void splitAtIntersections();
    BVHNode *buildBoundingTree(Element **elements, int count);
    bool intersectWithTree(Stack &stack, BVHNode *elementNode, BVHNode *treeNode);
    bool splitLineAtPoint(Stack &stack, BVHNode *leaf, zuint32 pointIndex, bool processAgain);
    void halveCurve(Stack &stack, BVHNode *leaf);
    void setLeafBox(BVHNode *leaf);
    bool sameElement(Element *a, Element *b) const;

    void traceOutline();
    void sortSweepEvents(Event *events, int count);
    Bounds sweepBounds(const ZPoint &point);
    RBNode *sweepNodeLeftOf(Element *element, const Bounds &bounds);
    bool elementIsLeftOf(Element *a, Element *b);

    void emitPolygons();
    void emitQuadraticPoints(ZPoint u, ZPoint v, ZPoint w);
    void emitCubicPoints(ZPoint u, ZPoint v, ZPoint w, ZPoint q);

    ZPoint point(zuint32 i) const { return m_points->at(int(i)); }
    Element *newElement();

    ElementPool m_elementPool;
    ZDataBuffer<Element *> m_elements;
    ZDataBuffer<ZPoint> *m_points;
    BVH m_boundingTree;
    ZDataBuffer<zuint32> *m_outputIndices;
    ZRBTree<Element *> m_sweepLine;
};

// Exact integer geometry shared by both halves of the simplifier.
namespace ZSGSimplifierMath {

inline bool pointLess(const ZPoint &p, const ZPoint &q)
{
    return p.y() < q.y() || (p.y() == q.y() && p.x() < q.x());
}

inline zint64 cross(zint64 ax, zint64 ay, zint64 bx, zint64 by)
{
    return ax * by - ay * bx;
}

// Negative when p lies left of the line from v1 to v2 (y grows downwards).
inline zint64 sideOfLine(const ZPoint &p, const ZPoint &v1, const ZPoint &v2)
{
    return cross(zint64(v2.x()) - v1.x(), zint64(v2.y()) - v1.y(), zint64(p.x()) - v1.x(),
                 zint64(p.y()) - v1.y());
}

bool quadraticIsFlat(const ZPoint &u, const ZPoint &v, const ZPoint &w);
bool cubicIsFlat(const ZPoint &u, const ZPoint &v, const ZPoint &w, const ZPoint &q);
bool halveQuadratic(const ZPoint &u, const ZPoint &v, const ZPoint &w, ZPoint *r);
bool halveCubic(const ZPoint &u, const ZPoint &v, const ZPoint &w, const ZPoint &q, ZPoint *r);

struct ExactFraction
{
    zuint64 numerator;
    zuint64 denominator;
};

struct ExactCoordinate
{
    zint64 integer;
    ExactFraction fraction;
};

struct ExactIntersection
{
    ExactCoordinate x;
    ExactCoordinate y;
    bool isValid() const { return x.fraction.denominator != 0 && y.fraction.denominator != 0; }
    bool isAccurate() const { return x.fraction.numerator == 0 && y.fraction.numerator == 0; }
    ZPoint rounded() const;
};

ExactFraction reducedFraction(zuint64 n, zuint64 d);
// Where u1-u2 and v1-v2 cross strictly inside both; invalid when parallel or not crossing.
ExactIntersection exactIntersection(const ZPoint &u1, const ZPoint &u2, const ZPoint &v1,
                                    const ZPoint &v2);

} // namespace ZSGSimplifierMath

#endif // ZPATHSIMPLIFIER_P_H
