#ifndef ZPAINTERPATHSTROKER_H
#define ZPAINTERPATHSTROKER_H

#include "gui/painting/zpen.h"

class ZPainterPath;
class ZPainterPathStrokerPrivate;
template <typename T> class ZVector;

// Turns a path into the outline its stroke covers, as a path to be filled with
// the winding rule: hit tests, outlines, clip shapes.
class Z_GUI_EXPORT ZPainterPathStroker
{
    Z_DECLARE_PRIVATE(ZPainterPathStroker)
public:
    ZPainterPathStroker();
    // Takes the pen's width, cap, join, miter limit, dash offset and pattern; not
    // whether it is cosmetic.
    explicit ZPainterPathStroker(const ZPen &pen);
    ~ZPainterPathStroker();

    // A width of 0 or less strokes as width 1.
    void setWidth(double width);
    double width() const;

    void setCapStyle(Zo::PenCapStyle style);
    Zo::PenCapStyle capStyle() const;

    void setJoinStyle(Zo::PenJoinStyle style);
    Zo::PenJoinStyle joinStyle() const;

    void setMiterLimit(double length);
    double miterLimit() const;

    void setCurveThreshold(double threshold);
    double curveThreshold() const;

    void setDashPattern(Zo::PenStyle style);
    void setDashPattern(const ZVector<double> &dashPattern);
    ZVector<double> dashPattern() const;

    void setDashOffset(double offset);
    double dashOffset() const;

    // An empty path comes back as it is, not as an outline.
    ZPainterPath createStroke(const ZPainterPath &path) const;

private:
    Z_DISABLE_COPY(ZPainterPathStroker)

    ZPainterPathStrokerPrivate *d_ptr;
};

#endif // ZPAINTERPATHSTROKER_H
