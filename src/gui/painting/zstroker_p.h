#ifndef ZSTROKER_P_H
#define ZSTROKER_P_H

#include "corelib/tools/zline.h"
#include "corelib/tools/zrect.h"
#include "corelib/tools/zvector.h"
#include "gui/kernel/zguiglobal.h"
#include "gui/painting/zdatabuffer_p.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/zpen.h"

class ZTransform;

typedef void (*zStrokerMoveToHook)(double x, double y, void *data);
typedef void (*zStrokerLineToHook)(double x, double y, void *data);
typedef void (*zStrokerCubicToHook)(double c1x, double c1y, double c2x, double c2y,
                                    double ex, double ey, void *data);

// Collects one subpath at a time and hands it to the subclass; the output goes
// to three borrowed callbacks that all receive the custom data pointer.
class Z_GUI_EXPORT ZStrokerOps
{
public:
    struct Element {
        ZPainterPath::ElementType type;
        double x;
        double y;

        bool isMoveTo() const { return type == ZPainterPath::MoveToElement; }
        bool isLineTo() const { return type == ZPainterPath::LineToElement; }
        bool isCurveTo() const { return type == ZPainterPath::CurveToElement; }

        operator ZPointF() const { return ZPointF(x, y); }
    };

    ZStrokerOps();
    // A copy gets its own, empty element buffer; the buffer matters only inside a run.
    ZStrokerOps(const ZStrokerOps &other);
    ZStrokerOps &operator=(const ZStrokerOps &other);
    virtual ~ZStrokerOps();

    void setMoveToHook(zStrokerMoveToHook moveToHook) { m_moveTo = moveToHook; }
    void setLineToHook(zStrokerLineToHook lineToHook) { m_lineTo = lineToHook; }
    void setCubicToHook(zStrokerCubicToHook cubicToHook) { m_cubicTo = cubicToHook; }

    virtual void begin(void *customData);
    virtual void end();

    inline void moveTo(double x, double y);
    inline void lineTo(double x, double y);
    inline void cubicTo(double x1, double y1, double x2, double y2, double ex, double ey);

    void strokePath(const ZPainterPath &path, void *data, const ZTransform &matrix);
    void strokePolygon(const ZPointF *points, int pointCount, bool implicit_close,
                       void *data, const ZTransform &matrix);
    void strokeEllipse(const ZRectF &rect, void *data, const ZTransform &matrix);

    ZRectF clipRect() const { return m_clip_rect; }
    void setClipRect(const ZRectF &clip) { m_clip_rect = clip; }

    void setCurveThresholdFromTransform(const ZTransform &transform);
    void setCurveThreshold(double threshold) { m_curveThreshold = threshold; }
    double curveThreshold() const { return m_curveThreshold; }

    // Flattening tolerance for dashing; only the dash stroker reads it.
    double dashThreshold() const { return m_dashThreshold; }

protected:
    inline void emitMoveTo(double x, double y);
    inline void emitLineTo(double x, double y);
    inline void emitCubicTo(double c1x, double c1y, double c2x, double c2y, double ex, double ey);

    virtual void processCurrentSubpath() = 0;

    ZDataBuffer<Element> m_elements;

    ZRectF m_clip_rect;
    double m_curveThreshold;
    double m_dashThreshold;

    void *m_customData;
    zStrokerMoveToHook m_moveTo;
    zStrokerLineToHook m_lineTo;
    zStrokerCubicToHook m_cubicTo;
};

// The solid stroker: emits, per subpath, the outline of the stroke, to be filled
// with the winding rule (inner corners pass through the centre-line vertex).
class Z_GUI_EXPORT ZStroker : public ZStrokerOps
{
public:
    // Serves joins and caps alike: a cap is the join around the end of the line.
    enum LineJoinMode {
        FlatJoin,
        SquareJoin,
        MiterJoin,
        RoundJoin,
        RoundCap,
        SvgMiterJoin
    };

    ZStroker();
    ~ZStroker() override;

    void setStrokeWidth(double width) { m_strokeWidth = width; }
    double strokeWidth() const { return m_strokeWidth; }

    void setCapStyle(Zo::PenCapStyle capStyle) { m_capStyle = joinModeForCap(capStyle); }
    Zo::PenCapStyle capStyle() const { return capForJoinMode(m_capStyle); }
    LineJoinMode capStyleMode() const { return m_capStyle; }

    void setJoinStyle(Zo::PenJoinStyle style) { m_joinStyle = joinModeForJoin(style); }
    Zo::PenJoinStyle joinStyle() const { return joinForJoinMode(m_joinStyle); }
    LineJoinMode joinStyleMode() const { return m_joinStyle; }

    void setMiterLimit(double length) { m_miterLimit = length; }
    double miterLimit() const { return m_miterLimit; }

    void joinPoints(double x, double y, const ZLineF &nextLine, LineJoinMode join);
    inline void emitMoveTo(double x, double y);
    inline void emitLineTo(double x, double y);
    inline void emitCubicTo(double c1x, double c1y, double c2x, double c2y, double ex, double ey);

    static LineJoinMode joinModeForCap(Zo::PenCapStyle);
    static Zo::PenCapStyle capForJoinMode(LineJoinMode mode);
    static LineJoinMode joinModeForJoin(Zo::PenJoinStyle joinStyle);
    static Zo::PenJoinStyle joinForJoinMode(LineJoinMode mode);

protected:
    void processCurrentSubpath() override;

private:
    double m_strokeWidth;
    double m_miterLimit;

    LineJoinMode m_capStyle;
    LineJoinMode m_joinStyle;

    double m_back1X;
    double m_back1Y;
    double m_back2X;
    double m_back2Y;
};

// Cuts each subpath's centre line into dashes (curves flattened first). The
// dashes go to a target stroker for outlining, or without one straight to the
// callbacks as raw centre-line pieces. Pattern and offset are in stroke widths.
class Z_GUI_EXPORT ZDashStroker : public ZStrokerOps
{
public:
    explicit ZDashStroker(ZStroker *stroker);
    ~ZDashStroker() override;

    ZStroker *stroker() const { return m_stroker; }

    static ZVector<double> patternForStyle(Zo::PenStyle style);

    void setDashPattern(const ZVector<double> &dashPattern) { m_dashPattern = dashPattern; }
    ZVector<double> dashPattern() const { return m_dashPattern; }

    void setDashOffset(double offset) { m_dashOffset = offset; }
    double dashOffset() const { return m_dashOffset; }

    // Only consulted without a target; with one, its own values are taken per subpath.
    void setStrokeWidth(double width) { m_stroke_width = width; }
    void setMiterLimit(double limit) { m_miter_limit = limit; }

    void begin(void *data) override;
    void end() override;

protected:
    void processCurrentSubpath() override;

    ZStroker *m_stroker;
    ZVector<double> m_dashPattern;
    double m_dashOffset;

    double m_stroke_width;
    double m_miter_limit;
};

inline void ZStrokerOps::emitMoveTo(double x, double y)
{
    Z_ASSERT(m_moveTo);
    m_moveTo(x, y, m_customData);
}

inline void ZStrokerOps::emitLineTo(double x, double y)
{
    Z_ASSERT(m_lineTo);
    m_lineTo(x, y, m_customData);
}

inline void ZStrokerOps::emitCubicTo(double c1x, double c1y, double c2x, double c2y, double ex, double ey)
{
    Z_ASSERT(m_cubicTo);
    m_cubicTo(c1x, c1y, c2x, c2y, ex, ey, m_customData);
}

inline void ZStrokerOps::moveTo(double x, double y)
{
    if (m_elements.size() > 1)
        processCurrentSubpath();
    m_elements.reset();
    Element e = { ZPainterPath::MoveToElement, x, y };
    m_elements.add(e);
}

inline void ZStrokerOps::lineTo(double x, double y)
{
    Element e = { ZPainterPath::LineToElement, x, y };
    m_elements.add(e);
}

inline void ZStrokerOps::cubicTo(double x1, double y1, double x2, double y2, double ex, double ey)
{
    Element c1 = { ZPainterPath::CurveToElement, x1, y1 };
    Element c2 = { ZPainterPath::CurveToDataElement, x2, y2 };
    Element e = { ZPainterPath::CurveToDataElement, ex, ey };
    m_elements.add(c1);
    m_elements.add(c2);
    m_elements.add(e);
}

// The direction point is the last point before the new one that differs from it,
// so that a join after this element knows where the outline came from.
inline void ZStroker::emitMoveTo(double x, double y)
{
    m_back2X = m_back1X;
    m_back2Y = m_back1Y;
    m_back1X = x;
    m_back1Y = y;
    ZStrokerOps::emitMoveTo(x, y);
}

inline void ZStroker::emitLineTo(double x, double y)
{
    m_back2X = m_back1X;
    m_back2Y = m_back1Y;
    m_back1X = x;
    m_back1Y = y;
    ZStrokerOps::emitLineTo(x, y);
}

inline void ZStroker::emitCubicTo(double c1x, double c1y, double c2x, double c2y, double ex, double ey)
{
    if (c2x != ex || c2y != ey) {
        m_back2X = c2x;
        m_back2Y = c2y;
    } else if (c1x != ex || c1y != ey) {
        m_back2X = c1x;
        m_back2Y = c1y;
    } else {
        m_back2X = m_back1X;
        m_back2Y = m_back1Y;
    }
    m_back1X = ex;
    m_back1Y = ey;
    ZStrokerOps::emitCubicTo(c1x, c1y, c2x, c2y, ex, ey);
}

#endif // ZSTROKER_P_H
