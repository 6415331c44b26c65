// The data-stream and debug forms of brushes, and the brush's variant row.

#include "gui/painting/zbrush.h"
#include "gui/painting/zbrush_p.h"

#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "gui/kernel/zguiapplication_p.h"
#include "gui/kernel/zguivariant_p.h"

namespace {

const ZGuiVariant::Registrar<ZBrush> brushRow;

bool isGradientStyle(int style)
{
    return style >= Zo::LinearGradientPattern && style <= Zo::ConicalGradientPattern;
}

bool isKnownStyle(int style)
{
    return style <= Zo::ConicalGradientPattern || style == Zo::TexturePattern;
}

void writePoint(ZDataStream &s, double x, double y)
{
    s << x << y;
}

ZPointF readPoint(ZDataStream &s)
{
    double x = 0, y = 0;
    s >> x >> y;
    return ZPointF(x, y);
}

// Whether n stops can still be in the stream; unknown on sequential devices, whose reads
// simply fail at the end.
bool stopsFit(ZDataStream &s, zuint32 n)
{
    ZIODevice *dev = s.device();
    if (!dev || dev->isSequential())
        return true;
    const zint64 remaining = dev->size() - dev->pos();
    const zint64 doubleSize = s.floatingPointPrecision() == ZDataStream::SinglePrecision ? 4 : 8;
    const zint64 colorSize = s.version() < 7 ? 4 : 11;
    return zint64(n) * (doubleSize + colorSize) <= remaining;
}

} // namespace

ZDataStream &operator<<(ZDataStream &s, const ZBrush &b)
{
    const int style = b.style();
    const bool gradientStyle = isGradientStyle(style);
    // Gradients came after version 6: older readers get no fill.
    s << zuint8(gradientStyle && s.version() < 7 ? int(Zo::NoBrush) : style) << b.color();
    if (style == Zo::TexturePattern) {
        // A texture travels as a pixmap; without an application no pixmap can be made, and
        // the image goes as it is.
        if (ZGuiApplicationPrivate::platformIntegration())
            s << b.texture();
        else
            s << b.textureImage();
    } else if (gradientStyle && s.version() >= 7) {
        const ZGradient *g = b.gradient();
        s << zint32(g->type());
        if (s.version() >= 9)
            s << zint32(g->spread()) << zint32(g->coordinateMode());
        if (s.version() >= 11)
            s << zint32(g->interpolationMode());
        const ZGradientStops stops = g->stops();
        s << zuint32(stops.size());
        for (const ZGradientStop &stop : stops)
            s << stop.first << stop.second;
        if (g->type() == ZGradient::LinearGradient) {
            const auto *lg = static_cast<const ZLinearGradient *>(g);
            writePoint(s, lg->start().x(), lg->start().y());
            writePoint(s, lg->finalStop().x(), lg->finalStop().y());
        } else if (g->type() == ZGradient::RadialGradient) {
            const auto *rg = static_cast<const ZRadialGradient *>(g);
            writePoint(s, rg->center().x(), rg->center().y());
            writePoint(s, rg->focalPoint().x(), rg->focalPoint().y());
            s << rg->radius();
        } else {
            const auto *cg = static_cast<const ZConicalGradient *>(g);
            writePoint(s, cg->center().x(), cg->center().y());
            s << cg->angle();
        }
    }
    if (s.version() >= 9)
        s << b.transform();
    return s;
}

ZDataStream &operator>>(ZDataStream &s, ZBrush &b)
{
    zuint8 style = 0;
    ZColor color;
    s >> style >> color;
    if (!isKnownStyle(style)) {
        s.setStatus(ZDataStream::ReadCorruptData);
        b = ZBrush();
        return s;
    }
    if (style == Zo::TexturePattern) {
        if (ZGuiApplicationPrivate::platformIntegration()) {
            ZPixmap pixmap;
            s >> pixmap;
            b = ZBrush(color, pixmap);
        } else {
            ZImage image;
            s >> image;
            b = ZBrush(image);
            b.setColor(color);
        }
    } else if (isGradientStyle(style)) {
        // The mode word has two bits for the coordinate mode and one for interpolation: keep
        // what it can hold.
        zint32 type = 0, spread = 0, coordinateMode = 0, interpolationMode = 0;
        s >> type;
        if (s.version() >= 9)
            s >> spread >> coordinateMode;
        if (s.version() >= 11)
            s >> interpolationMode;
        zuint32 count = 0;
        s >> count;
        if (!stopsFit(s, count)) {
            s.setStatus(ZDataStream::ReadCorruptData);
            b = ZBrush();
            return s;
        }
        ZGradientStops stops;
        for (zuint32 i = 0; i < count && s.status() == ZDataStream::Ok; ++i) {
            double pos = 0;
            ZColor c;
            s >> pos >> c;
            stops << ZGradientStop(pos, c);
        }
        if (type == ZGradient::LinearGradient) {
            const ZPointF p1 = readPoint(s);
            const ZPointF p2 = readPoint(s);
            ZLinearGradient lg(p1, p2);
            lg.setStops(stops);
            lg.setSpread(ZGradient::Spread(spread));
            lg.setCoordinateMode(ZGradient::CoordinateMode(coordinateMode & 0x03));
            lg.setInterpolationMode(ZGradient::InterpolationMode(interpolationMode & 1));
            b = ZBrush(lg);
        } else if (type == ZGradient::RadialGradient) {
            const ZPointF center = readPoint(s);
            const ZPointF focal = readPoint(s);
            double radius = 0;
            s >> radius;
            ZRadialGradient rg(center, radius, focal);
            rg.setStops(stops);
            rg.setSpread(ZGradient::Spread(spread));
            rg.setCoordinateMode(ZGradient::CoordinateMode(coordinateMode & 0x03));
            rg.setInterpolationMode(ZGradient::InterpolationMode(interpolationMode & 1));
            b = ZBrush(rg);
        } else {
            const ZPointF center = readPoint(s);
            double angle = 0;
            s >> angle;
            ZConicalGradient cg(center, angle);
            cg.setStops(stops);
            cg.setSpread(ZGradient::Spread(spread));
            cg.setCoordinateMode(ZGradient::CoordinateMode(coordinateMode & 0x03));
            cg.setInterpolationMode(ZGradient::InterpolationMode(interpolationMode & 1));
            b = ZBrush(cg);
        }
    } else {
        b = ZBrush(color, Zo::BrushStyle(style));
    }
    if (s.version() >= 9) {
        ZTransform transform;
        s >> transform;
        b.setTransform(transform);
    }
    return s;
}

ZDebug operator<<(ZDebug dbg, const ZBrush &b)
{
    static const char *const names[] = {
        "NoBrush", "SolidPattern", "Dense1Pattern", "Dense2Pattern", "Dense3Pattern",
        "Dense4Pattern", "Dense5Pattern", "Dense6Pattern", "Dense7Pattern", "HorPattern",
        "VerPattern", "CrossPattern", "BDiagPattern", "FDiagPattern", "DiagCrossPattern",
        "LinearGradientPattern", "RadialGradientPattern", "ConicalGradientPattern",
        "", "", "", "", "", "", "TexturePattern"};
    const unsigned style = unsigned(b.style());
    dbg.nospace() << "ZBrush(" << b.color() << ',' << (style < 25 ? names[style] : "") << ')';
    return dbg.space();
}
