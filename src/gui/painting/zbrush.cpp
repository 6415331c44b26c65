// Brushes, gradients and the pattern bitmaps.

#include "gui/painting/zbrush.h"
#include "gui/painting/zbrush_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/thread/zmutex.h"
#include "gui/image/zbitmap.h"
#include "gui/image/zpixmapcache.h"

#include <cmath>
#include <cstring>

namespace {

// Normal bytes then inverted bytes for Dense1Pattern..DiagCrossPattern.
const uchar patternTable[13][2][8] = {
    {{0x00, 0x44, 0x00, 0x00, 0x00, 0x44, 0x00, 0x00}, {0xff, 0xbb, 0xff, 0xff, 0xff, 0xbb, 0xff, 0xff}},
    {{0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00}, {0x77, 0xff, 0xdd, 0xff, 0x77, 0xff, 0xdd, 0xff}},
    {{0xaa, 0x44, 0xaa, 0x11, 0xaa, 0x44, 0xaa, 0x11}, {0x55, 0xbb, 0x55, 0xee, 0x55, 0xbb, 0x55, 0xee}},
    {{0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa}, {0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55}},
    {{0x55, 0xbb, 0x55, 0xee, 0x55, 0xbb, 0x55, 0xee}, {0xaa, 0x44, 0xaa, 0x11, 0xaa, 0x44, 0xaa, 0x11}},
    {{0x77, 0xff, 0xdd, 0xff, 0x77, 0xff, 0xdd, 0xff}, {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00}},
    {{0xff, 0xbb, 0xff, 0xff, 0xff, 0xbb, 0xff, 0xff}, {0x00, 0x44, 0x00, 0x00, 0x00, 0x44, 0x00, 0x00}},
    {{0xff, 0xff, 0xff, 0x00, 0xff, 0xff, 0xff, 0xff}, {0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00}},
    {{0xef, 0xef, 0xef, 0xef, 0xef, 0xef, 0xef, 0xef}, {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10}},
    {{0xef, 0xef, 0xef, 0x00, 0xef, 0xef, 0xef, 0xef}, {0x10, 0x10, 0x10, 0xff, 0x10, 0x10, 0x10, 0x10}},
    {{0x7f, 0xbf, 0xdf, 0xef, 0xf7, 0xfb, 0xfd, 0xfe}, {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}},
    {{0xfe, 0xfd, 0xfb, 0xf7, 0xef, 0xdf, 0xbf, 0x7f}, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}},
    {{0x7e, 0xbd, 0xdb, 0xe7, 0xe7, 0xdb, 0xbd, 0x7e}, {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}},
};

// Images over the static pattern bytes; rebuilt on use after the exit clean-up.
struct PatternImageCache
{
    ZBasicMutex mutex;
    ZImage images[13][2];
    bool initialized = false;
    bool cleanupRegistered = false;
};

PatternImageCache &patternImageCache()
{
    static PatternImageCache cache;
    return cache;
}

void cleanupPatternImages()
{
    PatternImageCache &cache = patternImageCache();
    ZMutexLocker lock(&cache.mutex);
    for (auto &pair : cache.images) {
        pair[0] = ZImage();
        pair[1] = ZImage();
    }
    cache.initialized = false;
}

bool isGradientStyle(int style)
{
    return style >= Zo::LinearGradientPattern && style <= Zo::ConicalGradientPattern;
}

bool styleAccepted(Zo::BrushStyle style)
{
    if (style == Zo::TexturePattern) {
        zWarning("ZBrush: Incorrect use of TexturePattern");
        return false;
    }
    if (isGradientStyle(style)) {
        zWarning("ZBrush: Wrong use of a gradient pattern");
        return false;
    }
    return true;
}

// The null brush's record; the holder's own reference keeps it until exit.
struct NullBrushHolder
{
    ZBrushData *record;
    NullBrushHolder() : record(new ZBrushData)
    {
        record->ref.store(1);
        record->style = Zo::NoBrush;
        record->color = ZColor(Zo::black);
    }
    ~NullBrushHolder()
    {
        if (!record->ref.deref())
            delete record;
    }
};

ZBrushData *allocateFor(int style)
{
    if (style == Zo::TexturePattern)
        return new ZTextureBrushData;
    if (isGradientStyle(style))
        return new ZGradientBrushData;
    return new ZBrushData;
}

} // namespace

const uchar *zo_patternForBrush(int brushStyle, bool invert)
{
    Z_ASSERT(brushStyle > Zo::SolidPattern && brushStyle < Zo::LinearGradientPattern);
    return patternTable[brushStyle - Zo::Dense1Pattern][invert ? 1 : 0];
}

ZImage zo_imageForBrush(int brushStyle, bool invert)
{
    Z_ASSERT(brushStyle >= Zo::Dense1Pattern && brushStyle <= Zo::DiagCrossPattern);
    PatternImageCache &cache = patternImageCache();
    ZMutexLocker lock(&cache.mutex);
    if (!cache.initialized) {
        for (int style = Zo::Dense1Pattern; style <= Zo::DiagCrossPattern; ++style) {
            for (int inv = 0; inv < 2; ++inv) {
                cache.images[style - Zo::Dense1Pattern][inv] =
                    ZImage(zo_patternForBrush(style, inv != 0), 8, 8, 1, ZImage::Format_MonoLSB);
            }
        }
        cache.initialized = true;
        if (!cache.cleanupRegistered) {
            cache.cleanupRegistered = true;
            zAddPostRoutine(cleanupPatternImages);
        }
    }
    return cache.images[brushStyle - Zo::Dense1Pattern][invert ? 1 : 0];
}

ZPixmap zo_patternPixmapForBrush(int brushStyle, bool invert)
{
    Z_ASSERT(brushStyle >= Zo::Dense1Pattern && brushStyle <= Zo::DiagCrossPattern);
    const ZString key = ZLatin1String("$zo-brush$") + ZString::number(brushStyle)
            + ZLatin1Char(invert ? '1' : '0');
    ZPixmap pm;
    if (!ZPixmapCache::find(key, &pm)) {
        pm = ZBitmap::fromData(ZSize(8, 8), zo_patternForBrush(brushStyle, invert),
                               ZImage::Format_MonoLSB);
        ZPixmapCache::insert(key, pm);
    }
    return pm;
}

// --- ZBrush ----------------------------------------------------------------------------

void ZBrushDataPointerDeleter::operator()(ZBrushData *d) const noexcept
{
    if (d && !d->ref.deref())
        ZBrush::cleanUp(d);
}

void ZBrush::cleanUp(ZBrushData *x)
{
    if (x->style == Zo::TexturePattern)
        delete static_cast<ZTextureBrushData *>(x);
    else if (isGradientStyle(x->style))
        delete static_cast<ZGradientBrushData *>(x);
    else
        delete x;
}

ZBrushData *ZBrush::nullDataRef()
{
    static NullBrushHolder holder;
    holder.record->ref.ref();
    return holder.record;
}

void ZBrush::init(const ZColor &color, Zo::BrushStyle style)
{
    if (style == Zo::NoBrush) {
        d.reset(nullDataRef());
        if (d->color != color)
            setColor(color);
        return;
    }
    ZBrushData *x = allocateFor(style);
    x->ref.store(1);
    x->style = style;
    x->color = color;
    d.reset(x);
}

ZBrush::ZBrush() : d(nullDataRef()) {}

ZBrush::ZBrush(Zo::BrushStyle style)
{
    if (styleAccepted(style))
        init(ZColor(Zo::black), style);
    else
        d.reset(nullDataRef());
}

ZBrush::ZBrush(const ZColor &color, Zo::BrushStyle style)
{
    if (styleAccepted(style))
        init(color, style);
    else
        d.reset(nullDataRef());
}

ZBrush::ZBrush(Zo::GlobalColor color, Zo::BrushStyle style)
{
    if (styleAccepted(style))
        init(ZColor(color), style);
    else
        d.reset(nullDataRef());
}

ZBrush::ZBrush(const ZPixmap &pixmap)
{
    init(ZColor(Zo::black), Zo::TexturePattern);
    setTexture(pixmap);
}

ZBrush::ZBrush(const ZColor &color, const ZPixmap &pixmap)
{
    init(color, Zo::TexturePattern);
    setTexture(pixmap);
}

ZBrush::ZBrush(Zo::GlobalColor color, const ZPixmap &pixmap)
{
    init(ZColor(color), Zo::TexturePattern);
    setTexture(pixmap);
}

ZBrush::ZBrush(const ZImage &image)
{
    init(ZColor(Zo::black), Zo::TexturePattern);
    setTextureImage(image);
}

ZBrush::ZBrush(const ZGradient &gradient)
{
    // A gradient of no kind has nothing to fill with: such a brush fills nothing.
    if (gradient.type() == ZGradient::NoGradient) {
        d.reset(nullDataRef());
        return;
    }
    init(ZColor(), Zo::BrushStyle(Zo::LinearGradientPattern + int(gradient.type())));
    static_cast<ZGradientBrushData *>(d.get())->gradient = gradient;
}

ZBrush::ZBrush(const ZBrush &other) : d(other.d.get())
{
    d->ref.ref();
}

ZBrush::~ZBrush() = default;

ZBrush &ZBrush::operator=(const ZBrush &b)
{
    if (d == b.d)
        return *this;
    b.d->ref.ref();
    d.reset(b.d.get());
    return *this;
}

ZBrush::operator ZVariant() const
{
    return ZVariant::fromValue(*this);
}

void ZBrush::detach(Zo::BrushStyle newStyle)
{
    if (newStyle == d->style && d->ref.load() == 1)
        return;
    DataPtr x(allocateFor(newStyle));
    if (newStyle == Zo::TexturePattern && d->style == Zo::TexturePattern) {
        auto *old = static_cast<ZTextureBrushData *>(d.get());
        auto *tx = static_cast<ZTextureBrushData *>(x.get());
        if (old->pixmapTexture)
            tx->pixmap = new ZPixmap(old->texturePixmap());
        else
            tx->image = old->textureImage();
        tx->pixmapTexture = old->pixmapTexture;
    } else if (isGradientStyle(newStyle) && isGradientStyle(d->style)) {
        static_cast<ZGradientBrushData *>(x.get())->gradient =
            static_cast<const ZGradientBrushData *>(d.get())->gradient;
    }
    x->ref.store(1);
    x->style = newStyle;
    x->color = d->color;
    x->transform = d->transform;
    d.swap(x);
}

void ZBrush::setStyle(Zo::BrushStyle style)
{
    if (d->style == style)
        return;
    if (!styleAccepted(style))
        return;
    detach(style);
    d->style = style;
}

void ZBrush::setColor(const ZColor &c)
{
    detach(d->style);
    d->color = c;
}

void ZBrush::setMatrix(const ZMatrix &matrix)
{
    setTransform(ZTransform(matrix));
}

void ZBrush::setTransform(const ZTransform &matrix)
{
    detach(d->style);
    d->transform = matrix;
}

ZPixmap ZTextureBrushData::texturePixmap()
{
    ZMutexLocker locker(&formLock);
    if (!pixmap && !pixmapTexture && !image.isNull())
        pixmap = new ZPixmap(ZPixmap::fromImage(image));
    return pixmap ? *pixmap : ZPixmap();
}

ZImage ZTextureBrushData::textureImage()
{
    ZMutexLocker locker(&formLock);
    if (image.isNull() && pixmap)
        image = pixmap->toImage();
    return image;
}

ZPixmap ZBrush::texture() const
{
    if (d->style != Zo::TexturePattern)
        return ZPixmap();
    return static_cast<ZTextureBrushData *>(d.get())->texturePixmap();
}

void ZBrush::setTexture(const ZPixmap &pixmap)
{
    if (pixmap.isNull()) {
        detach(Zo::NoBrush);
        return;
    }
    detach(Zo::TexturePattern);
    auto *data = static_cast<ZTextureBrushData *>(d.get());
    delete data->pixmap;
    data->pixmap = new ZPixmap(pixmap);
    data->pixmapTexture = true;
    data->image = ZImage();
}

ZImage ZBrush::textureImage() const
{
    if (d->style != Zo::TexturePattern)
        return ZImage();
    return static_cast<ZTextureBrushData *>(d.get())->textureImage();
}

void ZBrush::setTextureImage(const ZImage &image)
{
    if (image.isNull()) {
        detach(Zo::NoBrush);
        return;
    }
    detach(Zo::TexturePattern);
    auto *data = static_cast<ZTextureBrushData *>(d.get());
    data->image = image;
    delete data->pixmap;
    data->pixmap = nullptr;
    data->pixmapTexture = false;
}

const ZGradient *ZBrush::gradient() const
{
    if (isGradientStyle(d->style))
        return &static_cast<const ZGradientBrushData *>(d.get())->gradient;
    return nullptr;
}

bool ZBrush::isOpaque() const
{
    if (d->style == Zo::SolidPattern)
        return d->color.alpha() == 255;
    if (zo_isExtendedRadialGradient(*this))
        return false;
    if (isGradientStyle(d->style)) {
        const ZGradientStops stops = gradient()->stops();
        for (const ZGradientStop &stop : stops) {
            if (stop.second.alpha() != 255)
                return false;
        }
        return true;
    }
    if (d->style == Zo::TexturePattern) {
        auto *data = static_cast<ZTextureBrushData *>(d.get());
        if (data->pixmapTexture)
            return !data->pixmap->hasAlphaChannel() && !data->pixmap->isZBitmap();
        return !data->image.hasAlphaChannel();
    }
    return false;
}

bool ZBrush::operator==(const ZBrush &b) const
{
    if (b.d == d)
        return true;
    if (b.d->style != d->style || b.d->color != d->color || b.d->transform != d->transform)
        return false;
    if (d->style == Zo::TexturePattern) {
        auto *mine = static_cast<ZTextureBrushData *>(d.get());
        auto *theirs = static_cast<ZTextureBrushData *>(b.d.get());
        // Two image textures compare as images: no pixmap (and no application) is needed.
        if (!mine->pixmapTexture && !theirs->pixmapTexture) {
            const ZImage &a = mine->image;
            const ZImage &c = theirs->image;
            return (a.isNull() && c.isNull()) || a.cacheKey() == c.cacheKey();
        }
        const ZPixmap a = mine->texturePixmap();
        const ZPixmap c = theirs->texturePixmap();
        return (a.isNull() && c.isNull()) || a.cacheKey() == c.cacheKey();
    }
    if (isGradientStyle(d->style))
        return *gradient() == *b.gradient();
    return true;
}

bool zHasPixmapTexture(const ZBrush &brush)
{
    if (brush.style() != Zo::TexturePattern)
        return false;
    return static_cast<const ZTextureBrushData *>(brush.d.get())->pixmapTexture;
}

bool zo_isExtendedRadialGradient(const ZBrush &brush)
{
    if (brush.style() != Zo::RadialGradientPattern)
        return false;
    const auto *g = static_cast<const ZRadialGradient *>(brush.gradient());
    if (!zFuzzyIsNull(g->focalRadius()))
        return true;
    const ZPointF c = g->center();
    const ZPointF f = g->focalPoint();
    const double dx = f.x() - c.x();
    const double dy = f.y() - c.y();
    const double r = g->centerRadius();
    return dx * dx + dy * dy > r * r;
}

// --- ZGradient -------------------------------------------------------------------------

ZGradient::ZGradient() : m_type(NoGradient), m_spread(PadSpread), m_modes(0)
{
    for (double &v : m_data.values)
        v = 0;
}

void ZGradient::setColorAt(double pos, const ZColor &color)
{
    if (pos > 1 || pos < 0) {
        zWarning("ZGradient::setColorAt: Color position must be specified in the range 0 to 1");
        return;
    }
    int index = 0;
    if (!std::isnan(pos)) {
        while (index < m_stops.size() && m_stops.at(index).first < pos)
            ++index;
    }
    if (index < m_stops.size() && m_stops.at(index).first == pos)
        m_stops[index].second = color;
    else
        m_stops.insert(index, ZGradientStop(pos, color));
}

void ZGradient::setStops(const ZGradientStops &stops)
{
    m_stops.clear();
    for (const ZGradientStop &stop : stops)
        setColorAt(stop.first, stop.second);
}

ZGradientStops ZGradient::stops() const
{
    if (m_stops.isEmpty()) {
        ZGradientStops tmp;
        tmp << ZGradientStop(0, ZColor(Zo::black)) << ZGradientStop(1, ZColor(Zo::white));
        return tmp;
    }
    return m_stops;
}

ZGradient::CoordinateMode ZGradient::coordinateMode() const
{
    return CoordinateMode(m_modes & 0x03);
}

void ZGradient::setCoordinateMode(CoordinateMode mode)
{
    m_modes = (m_modes & ~0x03u) | (unsigned(mode) & 0x03u);
}

ZGradient::InterpolationMode ZGradient::interpolationMode() const
{
    return InterpolationMode((m_modes >> 2) & 1);
}

void ZGradient::setInterpolationMode(InterpolationMode mode)
{
    m_modes = (m_modes & ~0x04u) | ((unsigned(mode) & 1u) << 2);
}

bool ZGradient::operator==(const ZGradient &g) const
{
    if (g.m_type != m_type || g.m_spread != m_spread || g.m_modes != m_modes)
        return false;
    int count = 3;
    if (m_type == LinearGradient)
        count = 4;
    else if (m_type == RadialGradient)
        count = 5;
    for (int i = 0; i < count; ++i) {
        if (m_data.values[i] != g.m_data.values[i])
            return false;
    }
    return stops() == g.stops();
}

// --- ZLinearGradient -------------------------------------------------------------------

ZLinearGradient::ZLinearGradient() : ZLinearGradient(0, 0, 1, 1) {}

ZLinearGradient::ZLinearGradient(const ZPointF &start, const ZPointF &finalStop)
    : ZLinearGradient(start.x(), start.y(), finalStop.x(), finalStop.y())
{
}

ZLinearGradient::ZLinearGradient(double xStart, double yStart, double xFinalStop,
                                 double yFinalStop)
{
    m_type = LinearGradient;
    m_spread = PadSpread;
    m_data.linear.x1 = xStart;
    m_data.linear.y1 = yStart;
    m_data.linear.x2 = xFinalStop;
    m_data.linear.y2 = yFinalStop;
}

ZPointF ZLinearGradient::start() const
{
    Z_ASSERT(m_type == LinearGradient);
    return ZPointF(m_data.linear.x1, m_data.linear.y1);
}

void ZLinearGradient::setStart(const ZPointF &start)
{
    Z_ASSERT(m_type == LinearGradient);
    m_data.linear.x1 = start.x();
    m_data.linear.y1 = start.y();
}

ZPointF ZLinearGradient::finalStop() const
{
    Z_ASSERT(m_type == LinearGradient);
    return ZPointF(m_data.linear.x2, m_data.linear.y2);
}

void ZLinearGradient::setFinalStop(const ZPointF &stop)
{
    Z_ASSERT(m_type == LinearGradient);
    m_data.linear.x2 = stop.x();
    m_data.linear.y2 = stop.y();
}

// --- ZRadialGradient -------------------------------------------------------------------

namespace {

// A focal point on or outside the circle would make the cone degenerate: it is pulled to a
// thousandth of the radius inside.
ZPointF focalInsideCircle(const ZPointF &center, double radius, const ZPointF &focalPoint)
{
    const double inside = radius - radius * 0.001;
    const double dx = focalPoint.x() - center.x();
    const double dy = focalPoint.y() - center.y();
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length > inside && length > 0) {
        return ZPointF(center.x() + dx / length * inside, center.y() + dy / length * inside);
    }
    return focalPoint;
}

} // namespace

ZRadialGradient::ZRadialGradient() : ZRadialGradient(0, 0, 1) {}

ZRadialGradient::ZRadialGradient(const ZPointF &center, double radius, const ZPointF &focalPoint)
{
    m_type = RadialGradient;
    m_spread = PadSpread;
    m_data.radial.cx = center.x();
    m_data.radial.cy = center.y();
    m_data.radial.cradius = radius;
    const ZPointF f = focalInsideCircle(center, radius, focalPoint);
    m_data.radial.fx = f.x();
    m_data.radial.fy = f.y();
}

ZRadialGradient::ZRadialGradient(double cx, double cy, double radius, double fx, double fy)
    : ZRadialGradient(ZPointF(cx, cy), radius, ZPointF(fx, fy))
{
}

ZRadialGradient::ZRadialGradient(const ZPointF &center, double radius)
    : ZRadialGradient(center.x(), center.y(), radius)
{
}

ZRadialGradient::ZRadialGradient(double cx, double cy, double radius)
{
    m_type = RadialGradient;
    m_spread = PadSpread;
    m_data.radial.cx = cx;
    m_data.radial.cy = cy;
    m_data.radial.cradius = radius;
    m_data.radial.fx = cx;
    m_data.radial.fy = cy;
}

ZRadialGradient::ZRadialGradient(const ZPointF &center, double centerRadius,
                                 const ZPointF &focalPoint, double focalRadius)
    : ZRadialGradient(center.x(), center.y(), centerRadius, focalPoint.x(), focalPoint.y(),
                      focalRadius)
{
}

ZRadialGradient::ZRadialGradient(double cx, double cy, double centerRadius, double fx, double fy,
                                 double focalRadius)
{
    m_type = RadialGradient;
    m_spread = PadSpread;
    m_data.radial.cx = cx;
    m_data.radial.cy = cy;
    m_data.radial.cradius = centerRadius;
    m_data.radial.fx = fx;
    m_data.radial.fy = fy;
    setFocalRadius(focalRadius);
}

ZPointF ZRadialGradient::center() const
{
    Z_ASSERT(m_type == RadialGradient);
    return ZPointF(m_data.radial.cx, m_data.radial.cy);
}

void ZRadialGradient::setCenter(const ZPointF &center)
{
    Z_ASSERT(m_type == RadialGradient);
    m_data.radial.cx = center.x();
    m_data.radial.cy = center.y();
}

ZPointF ZRadialGradient::focalPoint() const
{
    Z_ASSERT(m_type == RadialGradient);
    return ZPointF(m_data.radial.fx, m_data.radial.fy);
}

void ZRadialGradient::setFocalPoint(const ZPointF &focalPoint)
{
    Z_ASSERT(m_type == RadialGradient);
    m_data.radial.fx = focalPoint.x();
    m_data.radial.fy = focalPoint.y();
}

double ZRadialGradient::radius() const
{
    Z_ASSERT(m_type == RadialGradient);
    return m_data.radial.cradius;
}

void ZRadialGradient::setRadius(double radius)
{
    Z_ASSERT(m_type == RadialGradient);
    m_data.radial.cradius = radius;
}

double ZRadialGradient::centerRadius() const
{
    return radius();
}

void ZRadialGradient::setCenterRadius(double radius)
{
    setRadius(radius);
}

// The focal radius shares the mode word: the float's bits, rounded and with the three
// lowest cleared, sit above the three mode bits.
double ZRadialGradient::focalRadius() const
{
    Z_ASSERT(m_type == RadialGradient);
    const zuint32 bits = m_modes & ~0x07u;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

void ZRadialGradient::setFocalRadius(double radius)
{
    Z_ASSERT(m_type == RadialGradient);
    const float f = float(radius);
    zuint32 bits;
    std::memcpy(&bits, &f, sizeof bits);
    m_modes = (m_modes & 0x07u) | ((bits + 4u) & ~0x07u);
}

// --- ZConicalGradient ------------------------------------------------------------------

ZConicalGradient::ZConicalGradient() : ZConicalGradient(0, 0, 0) {}

ZConicalGradient::ZConicalGradient(const ZPointF &center, double startAngle)
    : ZConicalGradient(center.x(), center.y(), startAngle)
{
}

ZConicalGradient::ZConicalGradient(double cx, double cy, double startAngle)
{
    m_type = ConicalGradient;
    m_spread = PadSpread;
    m_data.conical.cx = cx;
    m_data.conical.cy = cy;
    m_data.conical.angle = startAngle;
}

ZPointF ZConicalGradient::center() const
{
    Z_ASSERT(m_type == ConicalGradient);
    return ZPointF(m_data.conical.cx, m_data.conical.cy);
}

void ZConicalGradient::setCenter(const ZPointF &center)
{
    Z_ASSERT(m_type == ConicalGradient);
    m_data.conical.cx = center.x();
    m_data.conical.cy = center.y();
}

double ZConicalGradient::angle() const
{
    Z_ASSERT(m_type == ConicalGradient);
    return m_data.conical.angle;
}

void ZConicalGradient::setAngle(double angle)
{
    Z_ASSERT(m_type == ConicalGradient);
    m_data.conical.angle = angle;
}
