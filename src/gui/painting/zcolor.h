#ifndef ZCOLOR_H
#define ZCOLOR_H

#include "corelib/kernel/zmetatype.h"
#include "corelib/text/zstring.h"
#include "gui/kernel/zguiglobal.h"

class ZDataStream;
class ZDebug;
class ZStringList;
class ZVariant;

namespace Zo {
enum GlobalColor {
    color0, color1, black, white, darkGray, gray, lightGray, red, green, blue, cyan, magenta,
    yellow, darkRed, darkGreen, darkBlue, darkCyan, darkMagenta, darkYellow, transparent
};
}

// Packed 0xAARRGGBB pixel.
typedef unsigned int ZRgb;

inline constexpr int zRed(ZRgb p) { return int((p >> 16) & 0xff); }
inline constexpr int zGreen(ZRgb p) { return int((p >> 8) & 0xff); }
inline constexpr int zBlue(ZRgb p) { return int(p & 0xff); }
inline constexpr int zAlpha(ZRgb p) { return int(p >> 24); }
inline constexpr ZRgb zRgb(int r, int g, int b)
{
    return 0xff000000u | ((unsigned(r) & 0xff) << 16) | ((unsigned(g) & 0xff) << 8)
           | (unsigned(b) & 0xff);
}
inline constexpr ZRgb zRgba(int r, int g, int b, int a)
{
    return ((unsigned(a) & 0xff) << 24) | ((unsigned(r) & 0xff) << 16)
           | ((unsigned(g) & 0xff) << 8) | (unsigned(b) & 0xff);
}
inline constexpr int zGray(int r, int g, int b) { return (r * 11 + g * 16 + b * 5) / 32; }
inline constexpr int zGray(ZRgb p) { return zGray(zRed(p), zGreen(p), zBlue(p)); }
inline constexpr bool zIsGray(ZRgb p) { return zRed(p) == zGreen(p) && zRed(p) == zBlue(p); }

// Entry a is 0x00ff00ff / a (entry 0 is 0): the reciprocals unpremultiplying divides by.
extern Z_GUI_EXPORT const unsigned int zo_inv_premul_factor[256];

inline ZRgb zPremultiply(ZRgb p)
{
    const unsigned a = p >> 24;
    unsigned t = (p & 0x00ff00ffu) * a;
    t = (t + ((t >> 8) & 0x00ff00ffu) + 0x00800080u) >> 8;
    t &= 0x00ff00ffu;
    unsigned x = ((p >> 8) & 0xffu) * a;
    x = x + ((x >> 8) & 0xffu) + 0x80u;
    x &= 0xff00u;
    return x | t | (a << 24);
}

inline ZRgb zUnpremultiply(ZRgb p)
{
    const unsigned a = p >> 24;
    if (a == 255)
        return p;
    if (a == 0)
        return 0;
    const unsigned f = zo_inv_premul_factor[a];
    return zRgba(int((unsigned(zRed(p)) * f + 0x8000) >> 16),
                 int((unsigned(zGreen(p)) * f + 0x8000) >> 16),
                 int((unsigned(zBlue(p)) * f + 0x8000) >> 16), int(a));
}

inline constexpr unsigned short rgb32ToRgb565(ZRgb p)
{
    return (unsigned short)(((p >> 3) & 0x001f) | ((p >> 5) & 0x07e0) | ((p >> 8) & 0xf800));
}

inline constexpr ZRgb rgb565ToRgb32(unsigned short v)
{
    return 0xff000000u | ((((v >> 8) & 0xf8) | ((v >> 13) & 0x7)) << 16)
           | ((((v >> 3) & 0xfc) | ((v >> 9) & 0x3)) << 8) | (((v << 3) & 0xf8) | ((v >> 2) & 0x7));
}

// A colour in one of four models with 16-bit channels; reading another model converts on
// demand. Hue is in hundredths of a degree, 65535 when undefined.
class Z_GUI_EXPORT ZColor
{
public:
    enum Spec : int { Invalid, Rgb, Hsv, Cmyk, Hsl };
    enum NameFormat { HexRgb, HexArgb };

    ZColor() noexcept { invalidate(); }
    ZColor(Zo::GlobalColor color) noexcept;
    ZColor(int r, int g, int b, int a = 255);
    ZColor(ZRgb rgb) noexcept;
    ZColor(const ZString &name);
    ZColor(const char *aname);
    ZColor(Spec spec) noexcept;

    bool isValid() const noexcept { return cspec != Invalid; }

    ZString name() const { return name(HexRgb); }
    ZString name(NameFormat format) const;
    void setNamedColor(const ZString &name);
    static ZStringList colorNames();

    Spec spec() const noexcept { return cspec; }

    int alpha() const noexcept { return ct.argb.alpha >> 8; }
    void setAlpha(int alpha);
    double alphaF() const noexcept { return ct.argb.alpha / 65535.0; }
    void setAlphaF(double alpha);

    int red() const noexcept;
    int green() const noexcept;
    int blue() const noexcept;
    void setRed(int red);
    void setGreen(int green);
    void setBlue(int blue);
    double redF() const noexcept;
    double greenF() const noexcept;
    double blueF() const noexcept;
    void setRedF(double red);
    void setGreenF(double green);
    void setBlueF(double blue);

    void getRgb(int *r, int *g, int *b, int *a = nullptr) const;
    void setRgb(int r, int g, int b, int a = 255);
    void getRgbF(double *r, double *g, double *b, double *a = nullptr) const;
    void setRgbF(double r, double g, double b, double a = 1.0);

    ZRgb rgba() const noexcept;
    void setRgba(ZRgb rgba) noexcept;
    ZRgb rgb() const noexcept;
    void setRgb(ZRgb rgb) noexcept;

    int hue() const noexcept { return hsvHue(); }
    int saturation() const noexcept { return hsvSaturation(); }
    int hsvHue() const noexcept;
    int hsvSaturation() const noexcept;
    int value() const noexcept;
    double hueF() const noexcept { return hsvHueF(); }
    double saturationF() const noexcept { return hsvSaturationF(); }
    double hsvHueF() const noexcept;
    double hsvSaturationF() const noexcept;
    double valueF() const noexcept;
    void getHsv(int *h, int *s, int *v, int *a = nullptr) const;
    void setHsv(int h, int s, int v, int a = 255);
    void getHsvF(double *h, double *s, double *v, double *a = nullptr) const;
    void setHsvF(double h, double s, double v, double a = 1.0);

    int cyan() const noexcept;
    int magenta() const noexcept;
    int yellow() const noexcept;
    int black() const noexcept;
    double cyanF() const noexcept;
    double magentaF() const noexcept;
    double yellowF() const noexcept;
    double blackF() const noexcept;
    void getCmyk(int *c, int *m, int *y, int *k, int *a = nullptr) const;
    void setCmyk(int c, int m, int y, int k, int a = 255);
    void getCmykF(double *c, double *m, double *y, double *k, double *a = nullptr) const;
    void setCmykF(double c, double m, double y, double k, double a = 1.0);

    int hslHue() const noexcept;
    int hslSaturation() const noexcept;
    int lightness() const noexcept;
    double hslHueF() const noexcept;
    double hslSaturationF() const noexcept;
    double lightnessF() const noexcept;
    void getHsl(int *h, int *s, int *l, int *a = nullptr) const;
    void setHsl(int h, int s, int l, int a = 255);
    void getHslF(double *h, double *s, double *l, double *a = nullptr) const;
    void setHslF(double h, double s, double l, double a = 1.0);

    ZColor toRgb() const noexcept;
    ZColor toHsv() const noexcept;
    ZColor toCmyk() const noexcept;
    ZColor toHsl() const noexcept;
    ZColor convertTo(Spec colorSpec) const noexcept;

    static ZColor fromRgb(ZRgb rgb) noexcept;
    static ZColor fromRgba(ZRgb rgba) noexcept;
    static ZColor fromRgb(int r, int g, int b, int a = 255);
    static ZColor fromRgbF(double r, double g, double b, double a = 1.0);
    static ZColor fromHsv(int h, int s, int v, int a = 255);
    static ZColor fromHsvF(double h, double s, double v, double a = 1.0);
    static ZColor fromCmyk(int c, int m, int y, int k, int a = 255);
    static ZColor fromCmykF(double c, double m, double y, double k, double a = 1.0);
    static ZColor fromHsl(int h, int s, int l, int a = 255);
    static ZColor fromHslF(double h, double s, double l, double a = 1.0);

    // Factors are percentages; below 100 each forwards to the other with 10000 / factor.
    ZColor light(int f = 150) const noexcept;
    ZColor lighter(int f = 150) const noexcept { return light(f); }
    ZColor dark(int f = 200) const noexcept;
    ZColor darker(int f = 200) const noexcept { return dark(f); }

    ZColor &operator=(Zo::GlobalColor color) noexcept;

    bool operator==(const ZColor &c) const noexcept;
    bool operator!=(const ZColor &c) const noexcept { return !(*this == c); }

    operator ZVariant() const;

    static bool isValidColor(const ZString &name);

private:
    void invalidate() noexcept;
    bool setColorFromString(const ZString &name);

    Spec cspec;
    union {
        struct { unsigned short alpha, red, green, blue, pad; } argb;
        struct { unsigned short alpha, hue, saturation, value, pad; } ahsv;
        struct { unsigned short alpha, cyan, magenta, yellow, black; } acmyk;
        struct { unsigned short alpha, hue, saturation, lightness, pad; } ahsl;
        unsigned short array[5];
    } ct;

    friend Z_GUI_EXPORT ZDataStream &operator<<(ZDataStream &, const ZColor &);
    friend Z_GUI_EXPORT ZDataStream &operator>>(ZDataStream &, ZColor &);
};

Z_GUI_DECLARE_BUILTIN_METATYPE(ZColor, 67)

Z_GUI_EXPORT ZDataStream &operator<<(ZDataStream &s, const ZColor &c);
Z_GUI_EXPORT ZDataStream &operator>>(ZDataStream &s, ZColor &c);
Z_GUI_EXPORT ZDebug operator<<(ZDebug dbg, const ZColor &c);

// The parsing steps of setNamedColor, for readers of other formats. Each writes *rgb and
// returns whether the text was understood.
Z_GUI_EXPORT bool zo_get_hex_rgb(const char *name, ZRgb *rgb);
Z_GUI_EXPORT bool zo_get_hex_rgb(const ZChar *str, int len, ZRgb *rgb);
Z_GUI_EXPORT bool zo_get_named_rgb(const ZChar *name, int len, ZRgb *rgb);
Z_GUI_EXPORT bool zo_get_named_rgb(const char *name, ZRgb *rgb);
// The table value of a known name, 0 otherwise.
Z_GUI_EXPORT ZRgb zo_get_named_rgb(const char *name);
Z_GUI_EXPORT ZStringList zo_get_colornames();

#endif // ZCOLOR_H
