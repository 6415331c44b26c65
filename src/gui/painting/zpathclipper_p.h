#ifndef ZPATHCLIPPER_P_H
#define ZPATHCLIPPER_P_H
// Boolean operations on painter paths: the paths are flattened into straight pieces, split where
// they cross, merged where points coincide, and turned into a planar winged-edge graph whose
// faces are then decided along horizontal scan lines.

#include "corelib/tools/zline.h"
#include "corelib/tools/zrect.h"
#include "corelib/tools/zvector.h"
#include "gui/kernel/zguiglobal.h"
#include "gui/painting/zdatabuffer_p.h"
#include "gui/painting/zpainterpath.h"

class ZWingedEdge;

class Z_GUI_EXPORT ZSegmentList
{
public:
    struct Piece
    {
        int path;
        int from;
        int to;
        int firstSplit;
        ZRectF bounds;
    };
    struct Split
    {
        int point;
        double t;
        int nextOffset;
        bool operator<(const Split &o) const { return t < o.t; }
    };

    explicit ZSegmentList(int reserve);

    void reset(const ZPainterPath &path);
    void appendPath(const ZPainterPath &path);

    int pointTotal() const { return points.size(); }
    int pieceTotal() const { return pieces.size(); }
    const ZPointF &point(int i) const { return points.at(i); }
    const Piece &pieceAt(int i) const { return pieces.at(i); }
    ZLineF lineAt(int i) const
    {
        const Piece &p = pieces.at(i);
        return ZLineF(points.at(p.from), points.at(p.to));
    }
    const ZRectF &pieceBounds(int i) const { return pieces.at(i).bounds; }
    int pathOf(int i) const { return pieces.at(i).path; }
    const Split *firstSplitOf(int i) const
    {
        const int s = pieces.at(i).firstSplit;
        return s < 0 ? nullptr : &splits.at(s);
    }

    int appendPoint(const ZPointF &p)
    {
        points.add(p);
        return points.size() - 1;
    }
    void addSplit(int piece, const Split &split);
    void mergeNearPoints();

private:
    void appendPiece(int from, int to);

    ZDataBuffer<ZPointF> points;
    ZDataBuffer<Piece> pieces;
    ZDataBuffer<Split> splits;
    int nextPathIndex = 0;
};

struct ZLineCrossing
{
    double tA;
    double tB;
    ZPointF point;
};

class Z_GUI_EXPORT ZCrossingFinder
{
public:
    static void findLineCrossings(const ZLineF &a, const ZLineF &b, ZDataBuffer<ZLineCrossing> &out);
    static bool linesCross(const ZLineF &a, const ZLineF &b);
    static bool anyCrossing(const ZSegmentList &a, const ZSegmentList &b);
    static void collectCrossings(ZSegmentList &list);
};

class ZPathEdge
{
public:
    enum Traversal { RightTraversal = 0, LeftTraversal = 1 };
    typedef Traversal Side;
    enum Orientation { Forward = 0, Backward = 1 };
    enum Mark { LeftDone = 1, RightDone = 2, LeftKept = 16, RightKept = 32 };

    ZPathEdge(int a = -1, int b = -1) : from(a), to(b)
    {
        links[0][0] = links[0][1] = links[1][0] = links[1][1] = -1;
    }

    int next(Side side, Orientation o) const { return links[side][o]; }
    void setLink(Side side, Orientation o, int e) { links[side][o] = e; }
    void setLinks(Orientation o, int e) { links[RightTraversal][o] = links[LeftTraversal][o] = e; }
    int vertex(Orientation o) const { return o == Backward ? from : to; }
    Orientation directionTowards(int v) const { return v == from ? Backward : Forward; }
    static Orientation flipped(Orientation o) { return o == Forward ? Backward : Forward; }
    static Side flipped(Side s) { return s == RightTraversal ? LeftTraversal : RightTraversal; }

    int marks = 0;
    int subjectWinding = 0;
    int clipWinding = 0;
    int from;
    int to;
    double angle = 0;
    double reverseAngle = 0;
    int links[2][2];
};

struct ZEdgeWalk
{
    int edge;
    ZPathEdge::Side side;
    ZPathEdge::Orientation direction;
    void reverseDirection() { direction = ZPathEdge::flipped(direction); }
    void swapSide() { side = ZPathEdge::flipped(side); }
    void reverseAll()
    {
        reverseDirection();
        swapSide();
    }
};

struct ZGraphVertex
{
    int edge;
    double x;
    double y;
    operator ZPointF() const { return ZPointF(x, y); }
};

class Z_GUI_EXPORT ZWingedEdge
{
public:
    ZWingedEdge();
    ZWingedEdge(const ZPainterPath &subject, const ZPainterPath &clip);

    ZPathEdge *edge(int i) { return i < 0 ? nullptr : &edges.at(i); }
    const ZPathEdge *edge(int i) const { return i < 0 ? nullptr : &edges.at(i); }
    ZGraphVertex *vertex(int i) { return i < 0 ? nullptr : &vertices.at(i); }
    const ZGraphVertex *vertex(int i) const { return i < 0 ? nullptr : &vertices.at(i); }
    int edgeTotal() const { return edges.size(); }
    int vertexTotal() const { return vertices.size(); }

    ZEdgeWalk advance(const ZEdgeWalk &walk) const;
    int appendVertex(const ZPointF &p);
    int insertEdge(int fi, int si);
    int findSharedEdge(int a, int b) const;
    ZEdgeWalk findInsertPosition(int vi, int ei) const;
    double angleDelta(int vertex, int a, int b) const;
    void unlinkEdge(int ei);
    int insertVertex(const ZPointF &p);
    int insertEdgeByPoints(const ZPointF &a, const ZPointF &b);

    void dropInteriorEdges();
    ZPainterPath emitPath();
    bool isInside(double x, double y) const;

    static double pseudoAngle(const ZPointF &v);

private:
    void buildFromSegments();
    void emitFace(ZPainterPath &path, int e, ZPathEdge::Side side);

    ZDataBuffer<ZPathEdge> edges;
    ZDataBuffer<ZGraphVertex> vertices;
    ZSegmentList segments;
};

class Z_GUI_EXPORT ZPathClipper
{
public:
    enum Operation : int { IntersectOp = 0, UniteOp = 1, SubtractOp = 2, SimplifyOp = 3 };
    enum ClipperMode { ResultMode = 0, ProbeMode = 1 };
    enum RectEdge { LeftEdge = 0, TopEdge = 1, RightEdge = 2, BottomEdge = 3 };

    ZPathClipper(const ZPainterPath &subject, const ZPainterPath &clip);
    ~ZPathClipper();

    ZPainterPath clip(Operation op = UniteOp);
    bool intersect();
    bool contains();

    static bool pathToRect(const ZPainterPath &path, ZRectF *rect = nullptr);
    static ZPainterPath intersect(const ZPainterPath &path, const ZRectF &rect);

    // Face selection on a built graph; public so that the graph can be checked on its own.
    bool doClip(ZWingedEdge &graph, ClipperMode mode);

private:
    bool handleCrossingEdges(ZWingedEdge &graph, double y, ClipperMode mode);

    ZPainterPath subjectShape;
    ZPainterPath clipShape;
    Operation operation = UniteOp;
    int subjectMask;
    int clipMask;
};

#endif // ZPATHCLIPPER_P_H
