// Pens: the shared record, dash patterns, and the data-stream and debug forms.

#include "gui/painting/zpen.h"
#include "gui/painting/zpen_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/kernel/zvariant.h"
#include "gui/kernel/zguivariant_p.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

const ZGuiVariant::Registrar<ZPen> penRow;

// The process-wide default and null pens; the holder's own reference keeps each until exit.
struct PenHolder
{
    ZPenPrivate *record;
    explicit PenHolder(Zo::PenStyle style)
        : record(new ZPenPrivate(ZBrush(Zo::black, Zo::SolidPattern), 1, style, Zo::SquareCap,
                                 Zo::BevelJoin))
    {
    }
    ~PenHolder()
    {
        if (!record->ref.deref())
            delete record;
    }
};

ZPenPrivate *sharedRef(ZPenPrivate *record)
{
    record->ref.ref();
    return record;
}

ZPenPrivate *defaultPen()
{
    static PenHolder holder(Zo::SolidLine);
    return sharedRef(holder.record);
}

ZPenPrivate *nullPen()
{
    static PenHolder holder(Zo::NoPen);
    return sharedRef(holder.record);
}

bool fuzzyEqual(double a, double b)
{
    return std::fabs(a - b) * 1000000000000. <= std::min(std::fabs(a), std::fabs(b));
}

} // namespace

ZPenPrivate::ZPenPrivate(const ZBrush &b, double w, Zo::PenStyle penStyle, Zo::PenCapStyle cap,
                         Zo::PenJoinStyle join, bool defaultW)
    : ref(1), width(w), brush(b), style(penStyle), capStyle(cap), joinStyle(join),
      dashOffset(0), miterLimit(2.0), cosmetic(false), defaultWidth(defaultW)
{
}

ZPen::ZPen() : d(defaultPen()) {}

ZPen::ZPen(Zo::PenStyle style)
{
    if (style == Zo::NoPen)
        d = nullPen();
    else
        d = new ZPenPrivate(ZBrush(Zo::black, Zo::SolidPattern), 1, style, Zo::SquareCap,
                            Zo::BevelJoin);
}

ZPen::ZPen(const ZColor &color)
    : d(new ZPenPrivate(ZBrush(color, Zo::SolidPattern), 1, Zo::SolidLine, Zo::SquareCap,
                        Zo::BevelJoin))
{
}

ZPen::ZPen(const ZBrush &brush, double width, Zo::PenStyle s, Zo::PenCapStyle c,
           Zo::PenJoinStyle j)
    : d(new ZPenPrivate(brush, width, s, c, j, false))
{
}

ZPen::ZPen(const ZPen &p) noexcept : d(p.d)
{
    d->ref.ref();
}

ZPen::~ZPen()
{
    if (d && !d->ref.deref())
        delete d;
}

ZPen &ZPen::operator=(const ZPen &p) noexcept
{
    ZPen(p).swap(*this);
    return *this;
}

void ZPen::detach()
{
    if (d->ref.load() == 1)
        return;
    ZPenPrivate *x = new ZPenPrivate(*d);
    x->ref.store(1);
    if (!d->ref.deref())
        delete d;
    d = x;
}

bool ZPen::isDetached()
{
    return d->ref.load() == 1;
}

ZPen::operator ZVariant() const
{
    return ZVariant::fromValue(*this);
}

Zo::PenStyle ZPen::style() const
{
    return d->style;
}

void ZPen::setStyle(Zo::PenStyle s)
{
    if (d->style == s)
        return;
    detach();
    d->style = s;
    d->dashPattern.clear();
    d->dashOffset = 0;
}

ZVector<double> ZPen::dashPattern() const
{
    if (d->style == Zo::SolidLine || d->style == Zo::NoPen)
        return ZVector<double>();
    if (!d->dashPattern.isEmpty())
        return d->dashPattern;
    const double space = 2;
    const double dot = 1;
    const double dash = 4;
    ZVector<double> pattern;
    switch (d->style) {
    case Zo::DashLine:
        pattern << dash << space;
        break;
    case Zo::DotLine:
        pattern << dot << space;
        break;
    case Zo::DashDotLine:
        pattern << dash << space << dot << space;
        break;
    case Zo::DashDotDotLine:
        pattern << dash << space << dot << space << dot << space;
        break;
    default:
        break;
    }
    return pattern;
}

void ZPen::setDashPattern(const ZVector<double> &pattern)
{
    if (pattern.isEmpty())
        return;
    detach();
    d->dashPattern = pattern;
    d->style = Zo::CustomDashLine;
    if ((d->dashPattern.size() % 2) == 1) {
        zWarning("ZPen::setDashPattern: Pattern not of even length");
        d->dashPattern << 1.0;
    }
}

double ZPen::dashOffset() const
{
    return d->dashOffset;
}

void ZPen::setDashOffset(double offset)
{
    if (fuzzyEqual(offset, d->dashOffset))
        return;
    detach();
    d->dashOffset = offset;
    // An offset only means something against a stored pattern.
    if (d->style != Zo::CustomDashLine) {
        d->dashPattern = dashPattern();
        d->style = Zo::CustomDashLine;
    }
}

double ZPen::miterLimit() const
{
    return d->miterLimit;
}

void ZPen::setMiterLimit(double limit)
{
    detach();
    d->miterLimit = limit;
}

int ZPen::width() const
{
    // Widths read from a stream may be anything; rounding them must stay defined.
    const double w = d->width;
    if (std::isnan(w))
        return 0;
    if (w >= double(INT_MAX) - 1)
        return INT_MAX;
    if (w <= double(INT_MIN) + 2)
        return INT_MIN;
    return zRound(w);
}

double ZPen::widthF() const
{
    return d->width;
}

void ZPen::setWidth(int width)
{
    if (width < 0)
        zWarning("ZPen::setWidth: Setting a pen width with a negative value is not defined");
    if (double(width) == d->width)
        return;
    detach();
    d->width = width;
}

void ZPen::setWidthF(double width)
{
    if (width < 0.f) {
        zWarning("ZPen::setWidthF: Setting a pen width with a negative value is not defined");
        return;
    }
    if (std::fabs(d->width - width) < double(1e-8f))
        return;
    detach();
    d->width = width;
    d->defaultWidth = false;
}

Zo::PenCapStyle ZPen::capStyle() const
{
    return d->capStyle;
}

void ZPen::setCapStyle(Zo::PenCapStyle c)
{
    if (d->capStyle == c)
        return;
    detach();
    d->capStyle = c;
}

Zo::PenJoinStyle ZPen::joinStyle() const
{
    return d->joinStyle;
}

void ZPen::setJoinStyle(Zo::PenJoinStyle j)
{
    if (d->joinStyle == j)
        return;
    detach();
    d->joinStyle = j;
}

ZColor ZPen::color() const
{
    return d->brush.color();
}

void ZPen::setColor(const ZColor &c)
{
    detach();
    d->brush = ZBrush(c, Zo::SolidPattern);
}

ZBrush ZPen::brush() const
{
    return d->brush;
}

void ZPen::setBrush(const ZBrush &brush)
{
    detach();
    d->brush = brush;
}

bool ZPen::isSolid() const
{
    return d->brush.style() == Zo::SolidPattern;
}

bool ZPen::isCosmetic() const
{
    return d->cosmetic || d->width == 0;
}

void ZPen::setCosmetic(bool cosmetic)
{
    detach();
    d->cosmetic = cosmetic;
}

bool ZPen::operator==(const ZPen &p) const
{
    if (p.d == d)
        return true;
    if (p.d->style != d->style || p.d->capStyle != d->capStyle
        || p.d->joinStyle != d->joinStyle || p.d->width != d->width
        || p.d->miterLimit != d->miterLimit)
        return false;
    if (d->style == Zo::CustomDashLine) {
        if (!fuzzyEqual(p.d->dashOffset, d->dashOffset) || p.d->dashPattern != d->dashPattern)
            return false;
    }
    return p.d->brush == d->brush && p.d->cosmetic == d->cosmetic
           && p.d->defaultWidth == d->defaultWidth;
}

ZDataStream &operator<<(ZDataStream &s, const ZPen &p)
{
    const unsigned packed = unsigned(p.style()) | unsigned(p.capStyle()) | unsigned(p.joinStyle());
    if (s.version() < 3) {
        s << zuint8(p.style());
    } else if (s.version() < 9) {
        // The byte has no room for SvgMiterJoin.
        s << zuint8(packed & 0xff);
    } else {
        s << zuint16(packed) << bool(p.d->cosmetic);
    }
    if (s.version() < 7) {
        s << zuint8(p.width()) << p.color();
    } else {
        s << p.widthF() << p.brush() << p.miterLimit();
        const ZVector<double> pattern = p.dashPattern();
        s << zuint32(pattern.size());
        for (double v : pattern)
            s << v;
        if (s.version() >= 9)
            s << p.dashOffset();
    }
    if (s.version() >= 13)
        s << bool(p.d->defaultWidth);
    return s;
}

ZDataStream &operator>>(ZDataStream &s, ZPen &p)
{
    zuint16 packed = 0;
    double width = 0;
    ZBrush brush;
    double miterLimit = 2.0;
    ZVector<double> dashPattern;
    double dashOffset = 0;
    bool cosmetic = false;
    bool defaultWidth = false;
    if (s.version() < 9) {
        zuint8 byte = 0;
        s >> byte;
        // Before version 3 the byte holds the style alone: bits above it are no cap or join,
        // which writing at that version could not give back.
        packed = s.version() < 3 ? (byte & Zo::MPenStyle) : byte;
    } else {
        s >> packed >> cosmetic;
    }
    if (s.version() < 7) {
        zuint8 width8 = 0;
        ZColor color;
        s >> width8 >> color;
        brush = ZBrush(color, Zo::SolidPattern);
        width = width8;
    } else {
        s >> width >> brush >> miterLimit;
        zuint32 count = 0;
        s >> count;
        // Read one at a time: a hostile count ends with the data instead of allocating.
        for (zuint32 i = 0; i < count && s.status() == ZDataStream::Ok; ++i) {
            double v = 0;
            s >> v;
            if (s.status() == ZDataStream::Ok)
                dashPattern << v;
        }
        if (s.version() >= 9)
            s >> dashOffset;
    }
    if (s.version() < 13)
        defaultWidth = zFuzzyIsNull(width);
    else
        s >> defaultWidth;

    p.detach();
    ZPenPrivate *d = p.d;
    d->width = width;
    d->brush = brush;
    d->style = Zo::PenStyle(packed & Zo::MPenStyle);
    d->capStyle = Zo::PenCapStyle(packed & Zo::MPenCapStyle);
    d->joinStyle = Zo::PenJoinStyle(packed & Zo::MPenJoinStyle);
    d->dashPattern = dashPattern;
    d->miterLimit = miterLimit;
    d->dashOffset = dashOffset;
    d->cosmetic = cosmetic;
    d->defaultWidth = defaultWidth;
    return s;
}

ZDebug operator<<(ZDebug dbg, const ZPen &p)
{
    static const char *const styleNames[] = {"NoPen", "SolidLine", "DashLine", "DotLine",
                                             "DashDotLine", "DashDotDotLine", "CustomDashLine"};
    const unsigned style = unsigned(p.style());
    dbg.nospace() << "ZPen(" << p.width() << ',' << p.brush() << ','
                  << (style < 7 ? styleNames[style] : "") << ',' << int(p.capStyle()) << ','
                  << int(p.joinStyle()) << ',';
    const ZVector<double> pattern = p.dashPattern();
    dbg.nospace() << "ZVector(";
    for (int i = 0; i < pattern.size(); ++i) {
        if (i)
            dbg << ", ";
        dbg << pattern.at(i);
    }
    dbg << ")," << p.dashOffset() << ',' << p.miterLimit() << ')';
    return dbg.space();
}
