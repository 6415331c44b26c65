#ifndef ZPEN_H
#define ZPEN_H

#include "gui/painting/zbrush.h"

class ZDataStream;
class ZDebug;
class ZVariant;
class ZPenPrivate;

namespace Zo {
// Line style; packed with the cap and join styles in the low four bits.
enum PenStyle {
    NoPen = 0,
    SolidLine = 1,
    DashLine = 2,
    DotLine = 3,
    DashDotLine = 4,
    DashDotDotLine = 5,
    CustomDashLine = 6,
    MPenStyle = 0x0f
};
}

// How lines and outlines are drawn: implicitly shared, a changing setter detaches.
class Z_GUI_EXPORT ZPen
{
public:
    ZPen();
    ZPen(Zo::PenStyle style);
    ZPen(const ZColor &color);
    ZPen(const ZBrush &brush, double width, Zo::PenStyle s = Zo::SolidLine,
         Zo::PenCapStyle c = Zo::SquareCap, Zo::PenJoinStyle j = Zo::BevelJoin);
    ZPen(const ZPen &pen) noexcept;
    ZPen(ZPen &&other) noexcept : d(other.d) { other.d = nullptr; }
    ~ZPen();

    ZPen &operator=(const ZPen &pen) noexcept;
    ZPen &operator=(ZPen &&other) noexcept
    {
        swap(other);
        return *this;
    }
    void swap(ZPen &other) noexcept
    {
        ZPenPrivate *t = d;
        d = other.d;
        other.d = t;
    }

    Zo::PenStyle style() const;
    void setStyle(Zo::PenStyle style);

    // The stored pattern, or the style's built-in one when none is stored.
    ZVector<double> dashPattern() const;
    void setDashPattern(const ZVector<double> &pattern);

    double dashOffset() const;
    void setDashOffset(double doffset);

    double miterLimit() const;
    void setMiterLimit(double limit);

    double widthF() const;
    void setWidthF(double width);
    int width() const;
    void setWidth(int width);

    ZColor color() const;
    void setColor(const ZColor &color);

    ZBrush brush() const;
    void setBrush(const ZBrush &brush);

    bool isSolid() const;

    Zo::PenCapStyle capStyle() const;
    void setCapStyle(Zo::PenCapStyle pcs);

    Zo::PenJoinStyle joinStyle() const;
    void setJoinStyle(Zo::PenJoinStyle pcs);

    // Set by the cosmetic bit or by a width of exactly 0.
    bool isCosmetic() const;
    void setCosmetic(bool cosmetic);

    bool operator==(const ZPen &p) const;
    bool operator!=(const ZPen &p) const { return !(operator==(p)); }

    operator ZVariant() const;

    bool isDetached();

    typedef ZPenPrivate *DataPtr;
    DataPtr &data_ptr() { return d; }

private:
    friend Z_GUI_EXPORT ZDataStream &operator<<(ZDataStream &, const ZPen &);
    friend Z_GUI_EXPORT ZDataStream &operator>>(ZDataStream &, ZPen &);

    void detach();

    ZPenPrivate *d;
};

inline void swap(ZPen &a, ZPen &b) noexcept
{
    a.swap(b);
}

Z_GUI_DECLARE_BUILTIN_METATYPE(ZPen, 76)

Z_GUI_EXPORT ZDataStream &operator<<(ZDataStream &s, const ZPen &p);
Z_GUI_EXPORT ZDataStream &operator>>(ZDataStream &s, ZPen &p);
Z_GUI_EXPORT ZDebug operator<<(ZDebug dbg, const ZPen &p);

#endif // ZPEN_H
