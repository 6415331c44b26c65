#include "gui/painting/zpainterpathstroker.h"

#include "corelib/tools/zvector.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/zpen.h"
#include "gui/painting/zstroker_p.h"
#include "gui/painting/ztransform.h"

namespace {

void zo_appendMoveTo(double x, double y, void *data)
{
    static_cast<ZPainterPath *>(data)->moveTo(x, y);
}

void zo_appendLineTo(double x, double y, void *data)
{
    static_cast<ZPainterPath *>(data)->lineTo(x, y);
}

void zo_appendCubicTo(double c1x, double c1y, double c2x, double c2y, double ex, double ey, void *data)
{
    static_cast<ZPainterPath *>(data)->cubicTo(c1x, c1y, c2x, c2y, ex, ey);
}

} // namespace

class ZPainterPathStrokerPrivate
{
public:
    ZPainterPathStrokerPrivate()
        : dashOffset(0)
    {
        solidStroker.setMoveToHook(zo_appendMoveTo);
        solidStroker.setLineToHook(zo_appendLineTo);
        solidStroker.setCubicToHook(zo_appendCubicTo);
    }

    // Stroking writes the run's buffer, also from the const createStroke.
    mutable ZStroker solidStroker;
    ZVector<double> dashPattern;
    double dashOffset;
};

ZPainterPathStroker::ZPainterPathStroker()
    : d_ptr(new ZPainterPathStrokerPrivate)
{
}

ZPainterPathStroker::ZPainterPathStroker(const ZPen &pen)
    : d_ptr(new ZPainterPathStrokerPrivate)
{
    setWidth(pen.widthF());
    setCapStyle(pen.capStyle());
    setJoinStyle(pen.joinStyle());
    setMiterLimit(pen.miterLimit());
    setDashOffset(pen.dashOffset());
    if (pen.style() == Zo::CustomDashLine)
        setDashPattern(pen.dashPattern());
    else
        setDashPattern(pen.style());
}

ZPainterPathStroker::~ZPainterPathStroker()
{
    delete d_ptr;
}

void ZPainterPathStroker::setWidth(double width)
{
    Z_D(ZPainterPathStroker);
    if (width <= 0)
        width = 1;
    d->solidStroker.setStrokeWidth(width);
}

double ZPainterPathStroker::width() const
{
    return d_func()->solidStroker.strokeWidth();
}

void ZPainterPathStroker::setCapStyle(Zo::PenCapStyle style)
{
    d_func()->solidStroker.setCapStyle(style);
}

Zo::PenCapStyle ZPainterPathStroker::capStyle() const
{
    return d_func()->solidStroker.capStyle();
}

void ZPainterPathStroker::setJoinStyle(Zo::PenJoinStyle style)
{
    d_func()->solidStroker.setJoinStyle(style);
}

Zo::PenJoinStyle ZPainterPathStroker::joinStyle() const
{
    return d_func()->solidStroker.joinStyle();
}

void ZPainterPathStroker::setMiterLimit(double length)
{
    d_func()->solidStroker.setMiterLimit(length);
}

double ZPainterPathStroker::miterLimit() const
{
    return d_func()->solidStroker.miterLimit();
}

void ZPainterPathStroker::setCurveThreshold(double threshold)
{
    d_func()->solidStroker.setCurveThreshold(threshold);
}

double ZPainterPathStroker::curveThreshold() const
{
    return d_func()->solidStroker.curveThreshold();
}

void ZPainterPathStroker::setDashPattern(Zo::PenStyle style)
{
    d_func()->dashPattern = ZDashStroker::patternForStyle(style);
}

void ZPainterPathStroker::setDashPattern(const ZVector<double> &dashPattern)
{
    Z_D(ZPainterPathStroker);
    d->dashPattern.clear();
    for (int i = 0; i < dashPattern.size(); ++i)
        d->dashPattern << dashPattern.at(i);
}

ZVector<double> ZPainterPathStroker::dashPattern() const
{
    return d_func()->dashPattern;
}

void ZPainterPathStroker::setDashOffset(double offset)
{
    d_func()->dashOffset = offset;
}

double ZPainterPathStroker::dashOffset() const
{
    return d_func()->dashOffset;
}

ZPainterPath ZPainterPathStroker::createStroke(const ZPainterPath &path) const
{
    Z_D(const ZPainterPathStroker);
    if (path.isEmpty())
        return path;

    ZPainterPath stroke;
    if (d->dashPattern.isEmpty()) {
        d->solidStroker.strokePath(path, &stroke, ZTransform());
    } else {
        ZDashStroker dashStroker(&d->solidStroker);
        dashStroker.setDashPattern(d->dashPattern);
        dashStroker.setDashOffset(d->dashOffset);
        dashStroker.setClipRect(d->solidStroker.clipRect());
        dashStroker.strokePath(path, &stroke, ZTransform());
    }
    stroke.setFillRule(Zo::WindingFill);
    return stroke;
}
