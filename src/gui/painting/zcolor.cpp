// Colours: channel storage, setters with their range checks, and the model conversions.
//
// 1. Channels other than hue run 0..65535; an 8-bit v is stored as v * 257 and read back as
//    stored >> 8, a fraction f as zRound(f * 65535).
// 2. Hue is in hundredths of a degree; 36000 can be stored by the float setters and means 0,
//    65535 means undefined (grey).
// 3. Conversions between two models other than RGB pass through RGB.

#include "gui/painting/zcolor.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zvariant.h"

#include <cmath>

namespace {

const ZRgb globalColors[] = {
    0xffffffff, 0xff000000, 0xff000000, 0xffffffff, 0xff808080, 0xffa0a0a4, 0xffc0c0c0,
    0xffff0000, 0xff00ff00, 0xff0000ff, 0xff00ffff, 0xffff00ff, 0xffffff00, 0xff800000,
    0xff008000, 0xff000080, 0xff008080, 0xff800080, 0xff808000, 0x00000000,
};

constexpr unsigned short undefinedHue = 65535;

bool in8(int v)
{
    return v >= 0 && v <= 255;
}

bool inUnit(double v)
{
    return v >= 0.0 && v <= 1.0;
}

unsigned short from8(int v)
{
    return (unsigned short)(v * 0x101);
}

unsigned short fromUnit(double v)
{
    return (unsigned short)zRound(v * 65535);
}

int hueDegrees(unsigned short h)
{
    return h == undefinedHue ? -1 : h / 100;
}

double hueFraction(unsigned short h)
{
    return h == undefinedHue ? -1.0 : h / 36000.0;
}

} // namespace

const unsigned int zo_inv_premul_factor[256] = {
#define ZO_INV(a) ((a) == 0 ? 0u : 0x00ff00ffu / ((a) == 0 ? 1u : unsigned(a)))
#define ZO_INV8(b) ZO_INV(b), ZO_INV(b + 1), ZO_INV(b + 2), ZO_INV(b + 3), ZO_INV(b + 4), \
    ZO_INV(b + 5), ZO_INV(b + 6), ZO_INV(b + 7)
#define ZO_INV64(b) ZO_INV8(b), ZO_INV8(b + 8), ZO_INV8(b + 16), ZO_INV8(b + 24), \
    ZO_INV8(b + 32), ZO_INV8(b + 40), ZO_INV8(b + 48), ZO_INV8(b + 56)
    ZO_INV64(0), ZO_INV64(64), ZO_INV64(128), ZO_INV64(192)
#undef ZO_INV64
#undef ZO_INV8
#undef ZO_INV
};

ZColor::ZColor(Zo::GlobalColor color) noexcept
{
    *this = color;
}

ZColor::ZColor(int r, int g, int b, int a)
{
    setRgb(r, g, b, a);
}

ZColor::ZColor(ZRgb rgb) noexcept
{
    setRgb(rgb);
}

ZColor::ZColor(const ZString &name)
{
    setNamedColor(name);
}

ZColor::ZColor(const char *aname)
{
    setNamedColor(ZString::fromLatin1(aname));
}

ZColor::ZColor(Spec spec) noexcept
{
    switch (spec) {
    case Invalid:
        invalidate();
        break;
    case Rgb:
        setRgb(0, 0, 0, 255);
        break;
    case Hsv:
        setHsv(0, 0, 0, 255);
        break;
    case Cmyk:
        setCmyk(0, 0, 0, 0, 255);
        break;
    case Hsl:
        setHsl(0, 0, 0, 255);
        break;
    }
}

ZColor &ZColor::operator=(Zo::GlobalColor color) noexcept
{
    const ZRgb p = unsigned(color) < 20 ? globalColors[color] : 0;
    setRgb(zRed(p), zGreen(p), zBlue(p), zAlpha(p));
    return *this;
}

void ZColor::invalidate() noexcept
{
    cspec = Invalid;
    ct.argb.alpha = 0xffff;
    ct.argb.red = 0;
    ct.argb.green = 0;
    ct.argb.blue = 0;
    ct.argb.pad = 0;
}

ZColor::operator ZVariant() const
{
    return ZVariant::fromValue(*this);
}

// --- setters ---------------------------------------------------------------------------

void ZColor::setAlpha(int alpha)
{
    if (!in8(alpha)) {
        zWarning("\"ZColor::setAlpha\": invalid value %d", alpha);
        alpha = zBound(0, alpha, 255);
    }
    ct.argb.alpha = from8(alpha);
}

void ZColor::setAlphaF(double alpha)
{
    if (!inUnit(alpha)) {
        zWarning("\"ZColor::setAlphaF\": invalid value %g", alpha);
        alpha = zMax(0.0, zMin(alpha, 1.0));
    }
    ct.argb.alpha = fromUnit(alpha);
}

#define ZO_COLOR_CHANNEL_SETTERS(Name, Member)                                               \
    void ZColor::set##Name(int v)                                                             \
    {                                                                                         \
        if (!in8(v)) {                                                                        \
            zWarning("\"ZColor::set" #Name "\": invalid value %d", v);                        \
            v = zBound(0, v, 255);                                                            \
        }                                                                                     \
        if (cspec == Rgb) {                                                                   \
            ct.argb.Member = from8(v);                                                        \
        } else {                                                                              \
            int c[3] = {red(), green(), blue()};                                              \
            c[&ct.argb.Member - &ct.argb.red] = v;                                            \
            setRgb(c[0], c[1], c[2], alpha());                                                \
        }                                                                                     \
    }                                                                                         \
    void ZColor::set##Name##F(double v)                                                       \
    {                                                                                         \
        if (!inUnit(v)) {                                                                     \
            zWarning("\"ZColor::set" #Name "F\": invalid value %g", v);                       \
            v = zMax(0.0, zMin(v, 1.0));                                                      \
        }                                                                                     \
        if (cspec == Rgb) {                                                                   \
            ct.argb.Member = fromUnit(v);                                                     \
        } else {                                                                              \
            double c[3] = {redF(), greenF(), blueF()};                                        \
            c[&ct.argb.Member - &ct.argb.red] = v;                                            \
            setRgbF(c[0], c[1], c[2], alphaF());                                              \
        }                                                                                     \
    }

ZO_COLOR_CHANNEL_SETTERS(Red, red)
ZO_COLOR_CHANNEL_SETTERS(Green, green)
ZO_COLOR_CHANNEL_SETTERS(Blue, blue)
#undef ZO_COLOR_CHANNEL_SETTERS

void ZColor::setRgb(int r, int g, int b, int a)
{
    if (!in8(r) || !in8(g) || !in8(b) || !in8(a)) {
        zWarning("ZColor::setRgb: RGB parameters out of range");
        invalidate();
        return;
    }
    cspec = Rgb;
    ct.argb.alpha = from8(a);
    ct.argb.red = from8(r);
    ct.argb.green = from8(g);
    ct.argb.blue = from8(b);
    ct.argb.pad = 0;
}

void ZColor::setRgbF(double r, double g, double b, double a)
{
    if (!inUnit(r) || !inUnit(g) || !inUnit(b) || !inUnit(a)) {
        zWarning("ZColor::setRgbF: RGB parameters out of range");
        invalidate();
        return;
    }
    cspec = Rgb;
    ct.argb.alpha = fromUnit(a);
    ct.argb.red = fromUnit(r);
    ct.argb.green = fromUnit(g);
    ct.argb.blue = fromUnit(b);
    ct.argb.pad = 0;
}

void ZColor::setRgb(ZRgb rgb) noexcept
{
    cspec = Rgb;
    ct.argb.alpha = 0xffff;
    ct.argb.red = from8(zRed(rgb));
    ct.argb.green = from8(zGreen(rgb));
    ct.argb.blue = from8(zBlue(rgb));
    ct.argb.pad = 0;
}

void ZColor::setRgba(ZRgb rgba) noexcept
{
    cspec = Rgb;
    ct.argb.alpha = from8(zAlpha(rgba));
    ct.argb.red = from8(zRed(rgba));
    ct.argb.green = from8(zGreen(rgba));
    ct.argb.blue = from8(zBlue(rgba));
    ct.argb.pad = 0;
}

namespace {

bool validIntHsx(int h, int s, int x, int a)
{
    return h >= -1 && in8(s) && in8(x) && in8(a);
}

bool validFloatHsx(double h, double s, double x, double a)
{
    return (inUnit(h) || h == -1.0) && inUnit(s) && inUnit(x) && inUnit(a);
}

unsigned short storeIntHue(int h)
{
    return h == -1 ? undefinedHue : (unsigned short)((h % 360) * 100);
}

unsigned short storeFloatHue(double h)
{
    return h == -1.0 ? undefinedHue : (unsigned short)zRound(h * 36000);
}

} // namespace

void ZColor::setHsv(int h, int s, int v, int a)
{
    if (!validIntHsx(h, s, v, a)) {
        zWarning("ZColor::setHsv: HSV parameters out of range");
        invalidate();
        return;
    }
    cspec = Hsv;
    ct.ahsv.alpha = from8(a);
    ct.ahsv.hue = storeIntHue(h);
    ct.ahsv.saturation = from8(s);
    ct.ahsv.value = from8(v);
    ct.ahsv.pad = 0;
}

void ZColor::setHsvF(double h, double s, double v, double a)
{
    if (!validFloatHsx(h, s, v, a)) {
        zWarning("ZColor::setHsvF: HSV parameters out of range");
        return;
    }
    cspec = Hsv;
    ct.ahsv.alpha = fromUnit(a);
    ct.ahsv.hue = storeFloatHue(h);
    ct.ahsv.saturation = fromUnit(s);
    ct.ahsv.value = fromUnit(v);
    ct.ahsv.pad = 0;
}

void ZColor::setHsl(int h, int s, int l, int a)
{
    if (!validIntHsx(h, s, l, a)) {
        zWarning("ZColor::setHsl: HSL parameters out of range");
        invalidate();
        return;
    }
    cspec = Hsl;
    ct.ahsl.alpha = from8(a);
    ct.ahsl.hue = storeIntHue(h);
    ct.ahsl.saturation = from8(s);
    ct.ahsl.lightness = from8(l);
    ct.ahsl.pad = 0;
}

void ZColor::setHslF(double h, double s, double l, double a)
{
    if (!validFloatHsx(h, s, l, a)) {
        zWarning("ZColor::setHslF: HSL parameters out of range");
        return;
    }
    cspec = Hsl;
    ct.ahsl.alpha = fromUnit(a);
    ct.ahsl.hue = storeFloatHue(h);
    ct.ahsl.saturation = fromUnit(s);
    ct.ahsl.lightness = fromUnit(l);
    ct.ahsl.pad = 0;
}

void ZColor::setCmyk(int c, int m, int y, int k, int a)
{
    if (!in8(c) || !in8(m) || !in8(y) || !in8(k) || !in8(a)) {
        zWarning("ZColor::setCmyk: CMYK parameters out of range");
        return;
    }
    cspec = Cmyk;
    ct.acmyk.alpha = from8(a);
    ct.acmyk.cyan = from8(c);
    ct.acmyk.magenta = from8(m);
    ct.acmyk.yellow = from8(y);
    ct.acmyk.black = from8(k);
}

void ZColor::setCmykF(double c, double m, double y, double k, double a)
{
    if (!inUnit(c) || !inUnit(m) || !inUnit(y) || !inUnit(k) || !inUnit(a)) {
        zWarning("ZColor::setCmykF: CMYK parameters out of range");
        return;
    }
    cspec = Cmyk;
    ct.acmyk.alpha = fromUnit(a);
    ct.acmyk.cyan = fromUnit(c);
    ct.acmyk.magenta = fromUnit(m);
    ct.acmyk.yellow = fromUnit(y);
    ct.acmyk.black = fromUnit(k);
}

// --- factories -------------------------------------------------------------------------

ZColor ZColor::fromRgb(ZRgb rgb) noexcept
{
    return fromRgb(zRed(rgb), zGreen(rgb), zBlue(rgb), 255);
}

ZColor ZColor::fromRgba(ZRgb rgba) noexcept
{
    ZColor c;
    c.setRgba(rgba);
    return c;
}

ZColor ZColor::fromRgb(int r, int g, int b, int a)
{
    if (!in8(r) || !in8(g) || !in8(b) || !in8(a)) {
        zWarning("ZColor::fromRgb: RGB parameters out of range");
        return ZColor();
    }
    ZColor c;
    c.setRgb(r, g, b, a);
    return c;
}

ZColor ZColor::fromRgbF(double r, double g, double b, double a)
{
    if (!inUnit(r) || !inUnit(g) || !inUnit(b) || !inUnit(a)) {
        zWarning("ZColor::fromRgbF: RGB parameters out of range");
        return ZColor();
    }
    ZColor c;
    c.setRgbF(r, g, b, a);
    return c;
}

ZColor ZColor::fromHsv(int h, int s, int v, int a)
{
    if ((h < 0 || h >= 360) && h != -1) {
        zWarning("ZColor::fromHsv: HSV parameters out of range");
        return ZColor();
    }
    if (!validIntHsx(h, s, v, a)) {
        zWarning("ZColor::fromHsv: HSV parameters out of range");
        return ZColor();
    }
    ZColor c;
    c.setHsv(h, s, v, a);
    return c;
}

ZColor ZColor::fromHsvF(double h, double s, double v, double a)
{
    if (!validFloatHsx(h, s, v, a)) {
        zWarning("ZColor::fromHsvF: HSV parameters out of range");
        return ZColor();
    }
    ZColor c;
    c.setHsvF(h, s, v, a);
    return c;
}

ZColor ZColor::fromHsl(int h, int s, int l, int a)
{
    if (((h < 0 || h >= 360) && h != -1) || !validIntHsx(h, s, l, a)) {
        zWarning("ZColor::fromHsl: HSL parameters out of range");
        return ZColor();
    }
    ZColor c;
    c.setHsl(h, s, l, a);
    return c;
}

ZColor ZColor::fromHslF(double h, double s, double l, double a)
{
    if (!validFloatHsx(h, s, l, a)) {
        zWarning("ZColor::fromHslF: HSL parameters out of range");
        return ZColor();
    }
    ZColor c;
    c.setHslF(h, s, l, a);
    if (c.ct.ahsl.hue == 36000)
        c.ct.ahsl.hue = 0;
    return c;
}

ZColor ZColor::fromCmyk(int c, int m, int y, int k, int a)
{
    if (!in8(c) || !in8(m) || !in8(y) || !in8(k) || !in8(a)) {
        zWarning("ZColor::fromCmyk: CMYK parameters out of range");
        return ZColor();
    }
    ZColor color;
    color.setCmyk(c, m, y, k, a);
    return color;
}

ZColor ZColor::fromCmykF(double c, double m, double y, double k, double a)
{
    if (!inUnit(c) || !inUnit(m) || !inUnit(y) || !inUnit(k) || !inUnit(a)) {
        zWarning("ZColor::fromCmykF: CMYK parameters out of range");
        return ZColor();
    }
    ZColor color;
    color.setCmykF(c, m, y, k, a);
    return color;
}

// --- getters ---------------------------------------------------------------------------

#define ZO_COLOR_GETTERS(Spec, Conv, Group, Member, IntName, FloatName)                      \
    int ZColor::IntName() const noexcept                                                      \
    {                                                                                         \
        if (cspec != Invalid && cspec != Spec)                                                \
            return Conv().IntName();                                                          \
        return ct.Group.Member >> 8;                                                          \
    }                                                                                         \
    double ZColor::FloatName() const noexcept                                                 \
    {                                                                                         \
        if (cspec != Invalid && cspec != Spec)                                                \
            return Conv().FloatName();                                                        \
        return ct.Group.Member / 65535.0;                                                     \
    }

ZO_COLOR_GETTERS(Rgb, toRgb, argb, red, red, redF)
ZO_COLOR_GETTERS(Rgb, toRgb, argb, green, green, greenF)
ZO_COLOR_GETTERS(Rgb, toRgb, argb, blue, blue, blueF)
ZO_COLOR_GETTERS(Hsv, toHsv, ahsv, saturation, hsvSaturation, hsvSaturationF)
ZO_COLOR_GETTERS(Hsv, toHsv, ahsv, value, value, valueF)
ZO_COLOR_GETTERS(Hsl, toHsl, ahsl, saturation, hslSaturation, hslSaturationF)
ZO_COLOR_GETTERS(Hsl, toHsl, ahsl, lightness, lightness, lightnessF)
ZO_COLOR_GETTERS(Cmyk, toCmyk, acmyk, cyan, cyan, cyanF)
ZO_COLOR_GETTERS(Cmyk, toCmyk, acmyk, magenta, magenta, magentaF)
ZO_COLOR_GETTERS(Cmyk, toCmyk, acmyk, yellow, yellow, yellowF)
ZO_COLOR_GETTERS(Cmyk, toCmyk, acmyk, black, black, blackF)
#undef ZO_COLOR_GETTERS

int ZColor::hsvHue() const noexcept
{
    if (cspec != Invalid && cspec != Hsv)
        return toHsv().hsvHue();
    return hueDegrees(ct.ahsv.hue);
}

double ZColor::hsvHueF() const noexcept
{
    if (cspec != Invalid && cspec != Hsv)
        return toHsv().hsvHueF();
    return hueFraction(ct.ahsv.hue);
}

int ZColor::hslHue() const noexcept
{
    if (cspec != Invalid && cspec != Hsl)
        return toHsl().hslHue();
    return hueDegrees(ct.ahsl.hue);
}

double ZColor::hslHueF() const noexcept
{
    if (cspec != Invalid && cspec != Hsl)
        return toHsl().hslHueF();
    return hueFraction(ct.ahsl.hue);
}

ZRgb ZColor::rgb() const noexcept
{
    const ZColor c = cspec != Invalid && cspec != Rgb ? toRgb() : *this;
    return zRgb(c.ct.argb.red >> 8, c.ct.argb.green >> 8, c.ct.argb.blue >> 8);
}

ZRgb ZColor::rgba() const noexcept
{
    const ZColor c = cspec != Invalid && cspec != Rgb ? toRgb() : *this;
    return zRgba(c.ct.argb.red >> 8, c.ct.argb.green >> 8, c.ct.argb.blue >> 8,
                 c.ct.argb.alpha >> 8);
}

void ZColor::getRgb(int *r, int *g, int *b, int *a) const
{
    if (!r || !g || !b)
        return;
    const ZColor c = cspec != Invalid && cspec != Rgb ? toRgb() : *this;
    *r = c.ct.argb.red >> 8;
    *g = c.ct.argb.green >> 8;
    *b = c.ct.argb.blue >> 8;
    if (a)
        *a = c.ct.argb.alpha >> 8;
}

void ZColor::getRgbF(double *r, double *g, double *b, double *a) const
{
    if (!r || !g || !b)
        return;
    const ZColor c = cspec != Invalid && cspec != Rgb ? toRgb() : *this;
    *r = c.ct.argb.red / 65535.0;
    *g = c.ct.argb.green / 65535.0;
    *b = c.ct.argb.blue / 65535.0;
    if (a)
        *a = c.ct.argb.alpha / 65535.0;
}

void ZColor::getHsv(int *h, int *s, int *v, int *a) const
{
    if (!h || !s || !v)
        return;
    const ZColor c = cspec != Invalid && cspec != Hsv ? toHsv() : *this;
    *h = hueDegrees(c.ct.ahsv.hue);
    *s = c.ct.ahsv.saturation >> 8;
    *v = c.ct.ahsv.value >> 8;
    if (a)
        *a = c.ct.ahsv.alpha >> 8;
}

void ZColor::getHsvF(double *h, double *s, double *v, double *a) const
{
    if (!h || !s || !v)
        return;
    const ZColor c = cspec != Invalid && cspec != Hsv ? toHsv() : *this;
    *h = hueFraction(c.ct.ahsv.hue);
    *s = c.ct.ahsv.saturation / 65535.0;
    *v = c.ct.ahsv.value / 65535.0;
    if (a)
        *a = c.ct.ahsv.alpha / 65535.0;
}

void ZColor::getHsl(int *h, int *s, int *l, int *a) const
{
    if (!h || !s || !l)
        return;
    const ZColor c = cspec != Invalid && cspec != Hsl ? toHsl() : *this;
    *h = hueDegrees(c.ct.ahsl.hue);
    *s = c.ct.ahsl.saturation >> 8;
    *l = c.ct.ahsl.lightness >> 8;
    if (a)
        *a = c.ct.ahsl.alpha >> 8;
}

void ZColor::getHslF(double *h, double *s, double *l, double *a) const
{
    if (!h || !s || !l)
        return;
    const ZColor c = cspec != Invalid && cspec != Hsl ? toHsl() : *this;
    *h = hueFraction(c.ct.ahsl.hue);
    *s = c.ct.ahsl.saturation / 65535.0;
    *l = c.ct.ahsl.lightness / 65535.0;
    if (a)
        *a = c.ct.ahsl.alpha / 65535.0;
}

void ZColor::getCmyk(int *c, int *m, int *y, int *k, int *a) const
{
    if (!c || !m || !y || !k)
        return;
    const ZColor o = cspec != Invalid && cspec != Cmyk ? toCmyk() : *this;
    *c = o.ct.acmyk.cyan >> 8;
    *m = o.ct.acmyk.magenta >> 8;
    *y = o.ct.acmyk.yellow >> 8;
    *k = o.ct.acmyk.black >> 8;
    if (a)
        *a = o.ct.acmyk.alpha >> 8;
}

void ZColor::getCmykF(double *c, double *m, double *y, double *k, double *a) const
{
    if (!c || !m || !y || !k)
        return;
    const ZColor o = cspec != Invalid && cspec != Cmyk ? toCmyk() : *this;
    *c = o.ct.acmyk.cyan / 65535.0;
    *m = o.ct.acmyk.magenta / 65535.0;
    *y = o.ct.acmyk.yellow / 65535.0;
    *k = o.ct.acmyk.black / 65535.0;
    if (a)
        *a = o.ct.acmyk.alpha / 65535.0;
}

// --- conversions -----------------------------------------------------------------------

ZColor ZColor::toRgb() const noexcept
{
    if (cspec == Invalid || cspec == Rgb)
        return *this;
    ZColor c;
    c.cspec = Rgb;
    c.ct.argb.alpha = ct.argb.alpha;
    c.ct.argb.pad = 0;
    switch (cspec) {
    case Hsv: {
        if (ct.ahsv.saturation == 0 || ct.ahsv.hue == undefinedHue) {
            c.ct.argb.red = c.ct.argb.green = c.ct.argb.blue = ct.ahsv.value;
            break;
        }
        // A hue past a full turn (only a stream can hold one) wraps, so the sector stays 0..5.
        const double h = (ct.ahsv.hue % 36000) / 6000.;
        const double s = ct.ahsv.saturation / 65535.;
        const double v = ct.ahsv.value / 65535.;
        const int i = int(h);
        const double f = h - i;
        const double p = v * (1.0 - s);
        double rgb[3];
        if (i & 1) {
            const double q = v * (1.0 - (s * f));
            const double r[3][3] = {{q, v, p}, {p, q, v}, {v, p, q}};
            for (int n = 0; n < 3; ++n)
                rgb[n] = r[i / 2][n];
        } else {
            const double t = v * (1.0 - (s * (1.0 - f)));
            const double r[3][3] = {{v, t, p}, {p, v, t}, {t, p, v}};
            for (int n = 0; n < 3; ++n)
                rgb[n] = r[i / 2][n];
        }
        c.ct.argb.red = fromUnit(rgb[0]);
        c.ct.argb.green = fromUnit(rgb[1]);
        c.ct.argb.blue = fromUnit(rgb[2]);
        break;
    }
    case Hsl: {
        if (ct.ahsl.saturation == 0 || ct.ahsl.hue == undefinedHue) {
            c.ct.argb.red = c.ct.argb.green = c.ct.argb.blue = ct.ahsl.lightness;
            break;
        }
        if (ct.ahsl.lightness == 0) {
            c.ct.argb.red = c.ct.argb.green = c.ct.argb.blue = 0;
            break;
        }
        const double h = ct.ahsl.hue == 36000 ? 0 : ct.ahsl.hue / 36000.;
        const double s = ct.ahsl.saturation / 65535.;
        const double l = ct.ahsl.lightness / 65535.;
        const double temp2 = l < 0.5 ? l * (1.0 + s) : l + s - (l * s);
        const double temp1 = (2.0 * l) - temp2;
        const double temp3[3] = {h + (1.0 / 3.0), h, h - (1.0 / 3.0)};
        unsigned short *out[3] = {&c.ct.argb.red, &c.ct.argb.green, &c.ct.argb.blue};
        for (int i = 0; i < 3; ++i) {
            double t = temp3[i];
            if (t < 0.0)
                t += 1.0;
            else if (t > 1.0)
                t -= 1.0;
            double x;
            if (6.0 * t < 1.0)
                x = temp1 + (temp2 - temp1) * 6.0 * t;
            else if (2.0 * t < 1.0)
                x = temp2;
            else if (3.0 * t < 2.0)
                x = temp1 + (temp2 - temp1) * (2.0 / 3.0 - t) * 6.0;
            else
                x = temp1;
            *out[i] = fromUnit(x);
        }
        // A stored 1 is the rounding residue of a zero component.
        if (c.ct.argb.red == 1)
            c.ct.argb.red = 0;
        if (c.ct.argb.green == 1)
            c.ct.argb.green = 0;
        if (c.ct.argb.blue == 1)
            c.ct.argb.blue = 0;
        break;
    }
    case Cmyk: {
        const double cy = ct.acmyk.cyan / 65535.;
        const double m = ct.acmyk.magenta / 65535.;
        const double y = ct.acmyk.yellow / 65535.;
        const double k = ct.acmyk.black / 65535.;
        c.ct.argb.red = fromUnit(1.0 - (cy * (1.0 - k) + k));
        c.ct.argb.green = fromUnit(1.0 - (m * (1.0 - k) + k));
        c.ct.argb.blue = fromUnit(1.0 - (y * (1.0 - k) + k));
        break;
    }
    default:
        break;
    }
    return c;
}

namespace {

// Hue in hundredths of a degree from RGB fractions, the same for HSV and HSL.
unsigned short hueOf(double r, double g, double b, double max, double delta)
{
    double h = 0;
    if (zFuzzyCompare(r, max))
        h = (g - b) / delta;
    else if (zFuzzyCompare(g, max))
        h = 2.0 + (b - r) / delta;
    else if (zFuzzyCompare(b, max))
        h = 4.0 + (r - g) / delta;
    h *= 60.0;
    if (h < 0.0)
        h += 360.0;
    return (unsigned short)zRound(h * 100);
}

} // namespace

ZColor ZColor::toHsv() const noexcept
{
    if (cspec == Invalid || cspec == Hsv)
        return *this;
    if (cspec != Rgb)
        return toRgb().toHsv();
    ZColor c;
    c.cspec = Hsv;
    c.ct.ahsv.alpha = ct.argb.alpha;
    c.ct.ahsv.pad = 0;
    const double r = ct.argb.red / 65535.0;
    const double g = ct.argb.green / 65535.0;
    const double b = ct.argb.blue / 65535.0;
    const double max = zMax(r, zMax(g, b));
    const double min = zMin(r, zMin(g, b));
    const double delta = max - min;
    c.ct.ahsv.value = fromUnit(max);
    if (zFuzzyIsNull(delta)) {
        c.ct.ahsv.hue = undefinedHue;
        c.ct.ahsv.saturation = 0;
    } else {
        c.ct.ahsv.saturation = fromUnit(delta / max);
        c.ct.ahsv.hue = hueOf(r, g, b, max, delta);
    }
    return c;
}

ZColor ZColor::toHsl() const noexcept
{
    if (cspec == Invalid || cspec == Hsl)
        return *this;
    if (cspec != Rgb)
        return toRgb().toHsl();
    ZColor c;
    c.cspec = Hsl;
    c.ct.ahsl.alpha = ct.argb.alpha;
    c.ct.ahsl.pad = 0;
    const double r = ct.argb.red / 65535.0;
    const double g = ct.argb.green / 65535.0;
    const double b = ct.argb.blue / 65535.0;
    const double max = zMax(r, zMax(g, b));
    const double min = zMin(r, zMin(g, b));
    const double delta = max - min;
    const double sum = max + min;
    c.ct.ahsl.lightness = fromUnit(sum * 0.5);
    if (zFuzzyIsNull(delta)) {
        c.ct.ahsl.hue = undefinedHue;
        c.ct.ahsl.saturation = 0;
    } else {
        const double l = sum * 0.5;
        c.ct.ahsl.saturation = fromUnit(l < 0.5 ? delta / sum : delta / (2.0 - sum));
        c.ct.ahsl.hue = hueOf(r, g, b, max, delta);
    }
    return c;
}

ZColor ZColor::toCmyk() const noexcept
{
    if (cspec == Invalid || cspec == Cmyk)
        return *this;
    if (cspec != Rgb)
        return toRgb().toCmyk();
    ZColor color;
    color.cspec = Cmyk;
    color.ct.acmyk.alpha = ct.argb.alpha;
    double c = 1.0 - ct.argb.red / 65535.0;
    double m = 1.0 - ct.argb.green / 65535.0;
    double y = 1.0 - ct.argb.blue / 65535.0;
    const double k = zMin(c, zMin(m, y));
    if (!zFuzzyIsNull(k - 1)) {
        c = (c - k) / (1.0 - k);
        m = (m - k) / (1.0 - k);
        y = (y - k) / (1.0 - k);
    }
    color.ct.acmyk.cyan = fromUnit(c);
    color.ct.acmyk.magenta = fromUnit(m);
    color.ct.acmyk.yellow = fromUnit(y);
    color.ct.acmyk.black = fromUnit(k);
    return color;
}

ZColor ZColor::convertTo(Spec colorSpec) const noexcept
{
    if (colorSpec == cspec)
        return *this;
    switch (colorSpec) {
    case Rgb:
        return toRgb();
    case Hsv:
        return toHsv();
    case Cmyk:
        return toCmyk();
    case Hsl:
        return toHsl();
    case Invalid:
        break;
    }
    return ZColor();
}

ZColor ZColor::light(int factor) const noexcept
{
    if (factor <= 0)
        return *this;
    if (factor < 100)
        return dark(10000 / factor);
    ZColor hsv = toHsv();
    int s = hsv.ct.ahsv.saturation;
    unsigned v = unsigned(hsv.ct.ahsv.value);
    v = (unsigned(factor) * v) / 100;
    if (v > 65535) {
        s -= int(v - 65535);
        if (s < 0)
            s = 0;
        v = 65535;
    }
    hsv.ct.ahsv.saturation = (unsigned short)s;
    hsv.ct.ahsv.value = (unsigned short)v;
    return hsv.convertTo(cspec);
}

ZColor ZColor::dark(int factor) const noexcept
{
    if (factor <= 0)
        return *this;
    if (factor < 100)
        return light(10000 / factor);
    ZColor hsv = toHsv();
    hsv.ct.ahsv.value = (unsigned short)((unsigned(hsv.ct.ahsv.value) * 100) / unsigned(factor));
    return hsv.convertTo(cspec);
}

bool ZColor::operator==(const ZColor &c) const noexcept
{
    if (cspec == Hsl && cspec == c.cspec) {
        return ct.argb.alpha == c.ct.argb.alpha
               && (ct.ahsl.hue % 36000 == c.ct.ahsl.hue % 36000 || ct.ahsl.hue == c.ct.ahsl.hue)
               && (std::abs(int(ct.ahsl.saturation) - int(c.ct.ahsl.saturation)) < 50
                   || ct.ahsl.lightness == 0 || c.ct.ahsl.lightness == 0
                   || ct.ahsl.lightness == 65535 || c.ct.ahsl.lightness == 65535)
               && std::abs(int(ct.ahsl.lightness) - int(c.ct.ahsl.lightness)) < 50;
    }
    return cspec == c.cspec && ct.argb.alpha == c.ct.argb.alpha
           && (ct.argb.red == c.ct.argb.red
               || (cspec == Hsv && ct.ahsv.hue % 36000 == c.ct.ahsv.hue % 36000))
           && ct.argb.green == c.ct.argb.green && ct.argb.blue == c.ct.argb.blue
           && ct.argb.pad == c.ct.argb.pad;
}
