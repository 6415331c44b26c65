#ifndef ZPAINTERPATH_H
#define ZPAINTERPATH_H

#include "corelib/kernel/zmetatype.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "gui/kernel/zguiglobal.h"
#include "gui/painting/zpolygon.h"

class ZDataStream;
class ZDebug;
class ZFont;
class ZMatrix;
class ZPainterPathData;
class ZRegion;
class ZString;
class ZTransform;

// A vector outline: moves, lines and cubic curves forming subpaths, with a fill rule.
// Implicitly shared; a default-constructed path has no payload and behaves as empty.
class Z_GUI_EXPORT ZPainterPath
{
public:
    enum ElementType : int {
        MoveToElement = 0,
        LineToElement = 1,
        CurveToElement = 2,
        CurveToDataElement = 3
    };

    class Element
    {
    public:
        double x;
        double y;
        ElementType type;

        bool isMoveTo() const { return type == MoveToElement; }
        bool isLineTo() const { return type == LineToElement; }
        bool isCurveTo() const { return type == CurveToElement; }
        operator ZPointF() const { return ZPointF(x, y); }
        bool operator==(const Element &e) const
        {
            return zFuzzyCompare(x, e.x) && zFuzzyCompare(y, e.y) && type == e.type;
        }
        bool operator!=(const Element &e) const { return !operator==(e); }
    };

    ZPainterPath() noexcept;
    explicit ZPainterPath(const ZPointF &startPoint);
    ZPainterPath(const ZPainterPath &other);
    ZPainterPath &operator=(const ZPainterPath &other);
    ZPainterPath &operator=(ZPainterPath &&other) noexcept
    {
        swap(other);
        return *this;
    }
    ~ZPainterPath();
    void swap(ZPainterPath &other) noexcept
    {
        ZPainterPathData *t = d_ptr;
        d_ptr = other.d_ptr;
        other.d_ptr = t;
    }

    void closeSubpath();

    void moveTo(const ZPointF &p);
    void moveTo(double x, double y) { moveTo(ZPointF(x, y)); }
    void lineTo(const ZPointF &p);
    void lineTo(double x, double y) { lineTo(ZPointF(x, y)); }
    void arcMoveTo(const ZRectF &rect, double angle);
    void arcMoveTo(double x, double y, double w, double h, double angle)
    {
        arcMoveTo(ZRectF(x, y, w, h), angle);
    }
    void arcTo(const ZRectF &rect, double startAngle, double arcLength);
    void arcTo(double x, double y, double w, double h, double startAngle, double arcLength)
    {
        arcTo(ZRectF(x, y, w, h), startAngle, arcLength);
    }
    void cubicTo(const ZPointF &ctrlPt1, const ZPointF &ctrlPt2, const ZPointF &endPt);
    void cubicTo(double ctrlPt1x, double ctrlPt1y, double ctrlPt2x, double ctrlPt2y,
                 double endPtx, double endPty)
    {
        cubicTo(ZPointF(ctrlPt1x, ctrlPt1y), ZPointF(ctrlPt2x, ctrlPt2y), ZPointF(endPtx, endPty));
    }
    void quadTo(const ZPointF &ctrlPt, const ZPointF &endPt);
    void quadTo(double ctrlPtx, double ctrlPty, double endPtx, double endPty)
    {
        quadTo(ZPointF(ctrlPtx, ctrlPty), ZPointF(endPtx, endPty));
    }

    ZPointF currentPosition() const;

    void addRect(const ZRectF &rect);
    void addRect(double x, double y, double w, double h) { addRect(ZRectF(x, y, w, h)); }
    void addEllipse(const ZRectF &rect);
    void addEllipse(double x, double y, double w, double h) { addEllipse(ZRectF(x, y, w, h)); }
    void addEllipse(const ZPointF &center, double rx, double ry)
    {
        addEllipse(ZRectF(center.x() - rx, center.y() - ry, 2 * rx, 2 * ry));
    }
    void addPolygon(const ZPolygonF &polygon);
    void addText(const ZPointF &point, const ZFont &f, const ZString &text);
    void addText(double x, double y, const ZFont &f, const ZString &text)
    {
        addText(ZPointF(x, y), f, text);
    }
    void addPath(const ZPainterPath &path);
    void addRegion(const ZRegion &region);

    void addRoundedRect(const ZRectF &rect, double xRadius, double yRadius,
                        Zo::SizeMode mode = Zo::AbsoluteSize);
    void addRoundedRect(double x, double y, double w, double h, double xRadius, double yRadius,
                        Zo::SizeMode mode = Zo::AbsoluteSize)
    {
        addRoundedRect(ZRectF(x, y, w, h), xRadius, yRadius, mode);
    }
    void addRoundRect(const ZRectF &rect, int xRnd, int yRnd);
    void addRoundRect(double x, double y, double w, double h, int xRnd, int yRnd)
    {
        addRoundRect(ZRectF(x, y, w, h), xRnd, yRnd);
    }
    void addRoundRect(const ZRectF &rect, int roundness);
    void addRoundRect(double x, double y, double w, double h, int roundness)
    {
        addRoundRect(ZRectF(x, y, w, h), roundness);
    }

    void connectPath(const ZPainterPath &path);

    bool contains(const ZPointF &pt) const;
    bool contains(const ZRectF &rect) const;
    bool intersects(const ZRectF &rect) const;

    void translate(double dx, double dy);
    void translate(const ZPointF &offset) { translate(offset.x(), offset.y()); }
    ZPainterPath translated(double dx, double dy) const;
    ZPainterPath translated(const ZPointF &offset) const
    {
        return translated(offset.x(), offset.y());
    }

    ZRectF boundingRect() const;
    ZRectF controlPointRect() const;

    Zo::FillRule fillRule() const;
    void setFillRule(Zo::FillRule fillRule);

    bool isEmpty() const;

    ZPainterPath toReversed() const;
    ZList<ZPolygonF> toSubpathPolygons(const ZMatrix &matrix) const;
    ZList<ZPolygonF> toFillPolygons(const ZMatrix &matrix) const;
    ZPolygonF toFillPolygon(const ZMatrix &matrix) const;
    ZList<ZPolygonF> toSubpathPolygons(const ZTransform &matrix) const;
    ZList<ZPolygonF> toFillPolygons(const ZTransform &matrix) const;
    ZPolygonF toFillPolygon(const ZTransform &matrix) const;
    // Identity-transform forms.
    ZList<ZPolygonF> toSubpathPolygons() const;
    ZList<ZPolygonF> toFillPolygons() const;
    ZPolygonF toFillPolygon() const;

    int elementCount() const;
    ZPainterPath::Element elementAt(int i) const;
    void setElementPositionAt(int i, double x, double y);

    double length() const;
    double percentAtLength(double t) const;
    ZPointF pointAtPercent(double t) const;
    double angleAtPercent(double t) const;
    double slopeAtPercent(double t) const;

    bool intersects(const ZPainterPath &p) const;
    bool contains(const ZPainterPath &p) const;
    ZPainterPath united(const ZPainterPath &r) const;
    ZPainterPath intersected(const ZPainterPath &r) const;
    ZPainterPath subtracted(const ZPainterPath &r) const;
    ZPainterPath subtractedInverted(const ZPainterPath &r) const;
    ZPainterPath simplified() const;

    bool operator==(const ZPainterPath &other) const;
    bool operator!=(const ZPainterPath &other) const;

    ZPainterPath operator&(const ZPainterPath &other) const;
    ZPainterPath operator|(const ZPainterPath &other) const;
    ZPainterPath operator+(const ZPainterPath &other) const;
    ZPainterPath operator-(const ZPainterPath &other) const;
    ZPainterPath &operator&=(const ZPainterPath &other);
    ZPainterPath &operator|=(const ZPainterPath &other);
    ZPainterPath &operator+=(const ZPainterPath &other);
    ZPainterPath &operator-=(const ZPainterPath &other);

    ZPainterPathData *d_func() const { return d_ptr; }

private:
    void ensureData()
    {
        if (!d_ptr)
            ensureData_helper();
    }
    void ensureData_helper();
    void detach();
    void detach_helper();
    void setDirty(bool dirty);
    void computeBoundingRect() const;
    void computeControlPointRect() const;

    ZPainterPathData *d_ptr;

    friend class ZPainterPathData;
    friend class ZPainterPathStroker;
    friend class ZPainterPathStrokerPrivate;
    friend class ZMatrix;
    friend class ZTransform;
    friend Z_GUI_EXPORT ZDataStream &operator<<(ZDataStream &, const ZPainterPath &);
    friend Z_GUI_EXPORT ZDataStream &operator>>(ZDataStream &, ZPainterPath &);
};

Z_DECLARE_METATYPE(ZPainterPath)

Z_GUI_EXPORT ZDataStream &operator<<(ZDataStream &s, const ZPainterPath &p);
Z_GUI_EXPORT ZDataStream &operator>>(ZDataStream &s, ZPainterPath &p);
Z_GUI_EXPORT ZDebug operator<<(ZDebug dbg, const ZPainterPath &p);

#endif // ZPAINTERPATH_H
