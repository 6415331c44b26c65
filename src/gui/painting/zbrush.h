#ifndef ZBRUSH_H
#define ZBRUSH_H

#include "corelib/thread/zatomic.h"
#include "corelib/tools/zpoint.h"
#include "corelib/tools/zvector.h"
#include "gui/painting/zcolor.h"
#include "gui/painting/ztransform.h"

#include <memory>
#include <utility>

class ZDataStream;
class ZDebug;
class ZImage;
class ZPixmap;
class ZVariant;

namespace Zo {
// How a shape is filled. 18..23 are unused; values outside the list only come from streams.
enum BrushStyle {
    NoBrush = 0,
    SolidPattern = 1,
    Dense1Pattern = 2,
    Dense2Pattern = 3,
    Dense3Pattern = 4,
    Dense4Pattern = 5,
    Dense5Pattern = 6,
    Dense6Pattern = 7,
    Dense7Pattern = 8,
    HorPattern = 9,
    VerPattern = 10,
    CrossPattern = 11,
    BDiagPattern = 12,
    FDiagPattern = 13,
    DiagCrossPattern = 14,
    LinearGradientPattern = 15,
    RadialGradientPattern = 16,
    ConicalGradientPattern = 17,
    TexturePattern = 24
};
}

typedef std::pair<double, ZColor> ZGradientStop;
typedef ZVector<ZGradientStop> ZGradientStops;

// Gradient geometry and colour stops. A plain value: the three kinds add no fields.
class Z_GUI_EXPORT ZGradient
{
public:
    enum Type { LinearGradient = 0, RadialGradient = 1, ConicalGradient = 2, NoGradient = 3 };
    // Int-based: a stream may carry any value, and it is written back as read.
    enum Spread : int { PadSpread = 0, ReflectSpread = 1, RepeatSpread = 2 };
    enum CoordinateMode { LogicalMode = 0, StretchToDeviceMode = 1, ObjectBoundingMode = 2 };
    enum InterpolationMode { ColorInterpolation = 0, ComponentInterpolation = 1 };

    ZGradient();

    Type type() const { return m_type; }

    void setSpread(Spread spread) { m_spread = spread; }
    Spread spread() const { return m_spread; }

    // Positions outside 0..1 are refused with a warning; an equal position replaces.
    void setColorAt(double pos, const ZColor &color);
    void setStops(const ZGradientStops &stops);
    // The stored stops, or black at 0 and white at 1 when there are none.
    ZGradientStops stops() const;

    CoordinateMode coordinateMode() const;
    void setCoordinateMode(CoordinateMode mode);
    InterpolationMode interpolationMode() const;
    void setInterpolationMode(InterpolationMode mode);

    bool operator==(const ZGradient &gradient) const;
    bool operator!=(const ZGradient &other) const { return !operator==(other); }

protected:
    // Geometry of the kinds: linear x1 y1 x2 y2, radial cx cy fx fy radius, conical cx cy angle.
    struct LinearData { double x1, y1, x2, y2; };
    struct RadialData { double cx, cy, fx, fy, cradius; };
    struct ConicalData { double cx, cy, angle; };

    Type m_type;
    Spread m_spread;
    ZGradientStops m_stops;
    union {
        LinearData linear;
        RadialData radial;
        ConicalData conical;
        double values[5];
    } m_data;
    // Bits 0..1 coordinate mode, bit 2 interpolation mode, bits 3..31 the focal radius as
    // the upper bits of a single-precision float.
    unsigned int m_modes;

    friend class ZLinearGradient;
    friend class ZRadialGradient;
    friend class ZConicalGradient;
    friend class ZBrush;
};

class Z_GUI_EXPORT ZLinearGradient : public ZGradient
{
public:
    ZLinearGradient();
    ZLinearGradient(const ZPointF &start, const ZPointF &finalStop);
    ZLinearGradient(double xStart, double yStart, double xFinalStop, double yFinalStop);

    ZPointF start() const;
    void setStart(const ZPointF &start);
    void setStart(double x, double y) { setStart(ZPointF(x, y)); }
    ZPointF finalStop() const;
    void setFinalStop(const ZPointF &stop);
    void setFinalStop(double x, double y) { setFinalStop(ZPointF(x, y)); }
};

class Z_GUI_EXPORT ZRadialGradient : public ZGradient
{
public:
    ZRadialGradient();
    // The focal point is pulled just inside the circle when it lies outside.
    ZRadialGradient(const ZPointF &center, double radius, const ZPointF &focalPoint);
    ZRadialGradient(double cx, double cy, double radius, double fx, double fy);
    ZRadialGradient(const ZPointF &center, double radius);
    ZRadialGradient(double cx, double cy, double radius);
    // Taken as given: an extended gradient between two circles.
    ZRadialGradient(const ZPointF &center, double centerRadius, const ZPointF &focalPoint,
                    double focalRadius);
    ZRadialGradient(double cx, double cy, double centerRadius, double fx, double fy,
                    double focalRadius);

    ZPointF center() const;
    void setCenter(const ZPointF &center);
    void setCenter(double x, double y) { setCenter(ZPointF(x, y)); }
    ZPointF focalPoint() const;
    void setFocalPoint(const ZPointF &focalPoint);
    void setFocalPoint(double x, double y) { setFocalPoint(ZPointF(x, y)); }
    double radius() const;
    void setRadius(double radius);
    double centerRadius() const;
    void setCenterRadius(double radius);
    // Kept in single precision with the three lowest fraction bits dropped.
    double focalRadius() const;
    void setFocalRadius(double radius);
};

class Z_GUI_EXPORT ZConicalGradient : public ZGradient
{
public:
    ZConicalGradient();
    ZConicalGradient(const ZPointF &center, double startAngle);
    ZConicalGradient(double cx, double cy, double startAngle);

    ZPointF center() const;
    void setCenter(const ZPointF &center);
    void setCenter(double x, double y) { setCenter(ZPointF(x, y)); }
    double angle() const;
    void setAngle(double angle);
};

// The shared record of a brush. Texture and gradient brushes allocate a larger kind,
// chosen by the style and freed as that kind.
struct ZBrushData
{
    ZAtomicInt ref;
    Zo::BrushStyle style;
    ZColor color;
    ZTransform transform;
};

struct ZBrushDataPointerDeleter
{
    Z_GUI_EXPORT void operator()(ZBrushData *d) const noexcept;
};

// How shapes are filled: implicitly shared, a write detaches.
class Z_GUI_EXPORT ZBrush
{
public:
    ZBrush();
    ZBrush(Zo::BrushStyle bs);
    ZBrush(const ZColor &color, Zo::BrushStyle bs = Zo::SolidPattern);
    ZBrush(Zo::GlobalColor color, Zo::BrushStyle bs = Zo::SolidPattern);
    ZBrush(const ZPixmap &pixmap);
    ZBrush(const ZColor &color, const ZPixmap &pixmap);
    ZBrush(Zo::GlobalColor color, const ZPixmap &pixmap);
    ZBrush(const ZImage &image);
    ZBrush(const ZGradient &gradient);
    ZBrush(const ZBrush &brush);
    ZBrush(ZBrush &&other) noexcept : d(std::move(other.d)) { other.d.reset(nullDataRef()); }
    ~ZBrush();

    ZBrush &operator=(const ZBrush &brush);
    ZBrush &operator=(ZBrush &&other) noexcept
    {
        swap(other);
        return *this;
    }
    void swap(ZBrush &other) noexcept { d.swap(other.d); }

    operator ZVariant() const;

    Zo::BrushStyle style() const { return d->style; }
    void setStyle(Zo::BrushStyle style);

    const ZMatrix &matrix() const { return d->transform.toAffine(); }
    void setMatrix(const ZMatrix &mat);
    ZTransform transform() const { return d->transform; }
    void setTransform(const ZTransform &transform);

    // Null unless the style is TexturePattern; a texture set in the other form is converted
    // once and kept.
    ZPixmap texture() const;
    void setTexture(const ZPixmap &pixmap);
    ZImage textureImage() const;
    void setTextureImage(const ZImage &image);

    const ZColor &color() const { return d->color; }
    void setColor(const ZColor &color);
    void setColor(Zo::GlobalColor color) { setColor(ZColor(color)); }

    // The held gradient, null for other styles.
    const ZGradient *gradient() const;

    bool isOpaque() const;

    bool operator==(const ZBrush &b) const;
    bool operator!=(const ZBrush &b) const { return !(operator==(b)); }

    bool isDetached() const { return d->ref.load() == 1; }

    typedef std::unique_ptr<ZBrushData, ZBrushDataPointerDeleter> DataPtr;
    DataPtr &data_ptr() { return d; }

    // Frees a record as the kind its style names.
    static void cleanUp(ZBrushData *x);

private:
    friend class ZPainter;
    friend Z_GUI_EXPORT bool zHasPixmapTexture(const ZBrush &brush);

    static ZBrushData *nullDataRef();
    void init(const ZColor &color, Zo::BrushStyle bs);
    void detach(Zo::BrushStyle newStyle);

    DataPtr d;
};

inline void swap(ZBrush &a, ZBrush &b) noexcept
{
    a.swap(b);
}

Z_GUI_DECLARE_BUILTIN_METATYPE(ZBrush, 66)

// True for texture brushes whose texture was set as a pixmap.
Z_GUI_EXPORT bool zHasPixmapTexture(const ZBrush &brush);
// A radial gradient with a focal circle, or a focal point outside the centre circle.
Z_GUI_EXPORT bool zo_isExtendedRadialGradient(const ZBrush &brush);
// The cached 8x8 one-bit image of a pattern style in Dense1Pattern..DiagCrossPattern.
Z_GUI_EXPORT ZImage zo_imageForBrush(int brushStyle, bool invert);

Z_GUI_EXPORT ZDataStream &operator<<(ZDataStream &s, const ZBrush &b);
Z_GUI_EXPORT ZDataStream &operator>>(ZDataStream &s, ZBrush &b);
Z_GUI_EXPORT ZDebug operator<<(ZDebug dbg, const ZBrush &b);

#endif // ZBRUSH_H
