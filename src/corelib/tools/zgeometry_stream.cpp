#include "corelib/io/zdatastream.h"
#include "corelib/tools/zline.h"
#include "corelib/tools/zmargins.h"
#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "corelib/tools/zsize.h"

// Version 1 streams carry integer geometry as 16-bit values (truncated on writing,
// sign-extended on reading); every later version uses 32 bits. Margins have no old form.

namespace {

void writeInts(ZDataStream &s, std::initializer_list<int> values)
{
    for (int v : values) {
        if (s.version() == 1)
            s << zint16(v);
        else
            s << zint32(v);
    }
}

int readInt(ZDataStream &s)
{
    if (s.version() == 1) {
        zint16 v;
        s >> v;
        return v;
    }
    zint32 v;
    s >> v;
    return v;
}

double readDouble(ZDataStream &s)
{
    double v;
    s >> v;
    return v;
}

} // namespace

ZDataStream &operator<<(ZDataStream &s, const ZPoint &p)
{
    writeInts(s, {p.x(), p.y()});
    return s;
}

ZDataStream &operator>>(ZDataStream &s, ZPoint &p)
{
    const int x = readInt(s);
    const int y = readInt(s);
    p = ZPoint(x, y);
    return s;
}

ZDataStream &operator<<(ZDataStream &s, const ZPointF &p)
{
    return s << double(p.x()) << double(p.y());
}

ZDataStream &operator>>(ZDataStream &s, ZPointF &p)
{
    const double x = readDouble(s);
    const double y = readDouble(s);
    p = ZPointF(x, y);
    return s;
}

ZDataStream &operator<<(ZDataStream &s, const ZSize &sz)
{
    writeInts(s, {sz.width(), sz.height()});
    return s;
}

ZDataStream &operator>>(ZDataStream &s, ZSize &sz)
{
    const int w = readInt(s);
    const int h = readInt(s);
    sz = ZSize(w, h);
    return s;
}

ZDataStream &operator<<(ZDataStream &s, const ZSizeF &sz)
{
    return s << double(sz.width()) << double(sz.height());
}

ZDataStream &operator>>(ZDataStream &s, ZSizeF &sz)
{
    const double w = readDouble(s);
    const double h = readDouble(s);
    sz = ZSizeF(w, h);
    return s;
}

ZDataStream &operator<<(ZDataStream &s, const ZRect &r)
{
    int x1, y1, x2, y2;
    r.getCoords(&x1, &y1, &x2, &y2);
    writeInts(s, {x1, y1, x2, y2});
    return s;
}

ZDataStream &operator>>(ZDataStream &s, ZRect &r)
{
    const int x1 = readInt(s);
    const int y1 = readInt(s);
    const int x2 = readInt(s);
    const int y2 = readInt(s);
    r.setCoords(x1, y1, x2, y2);
    return s;
}

ZDataStream &operator<<(ZDataStream &s, const ZRectF &r)
{
    return s << double(r.x()) << double(r.y()) << double(r.width()) << double(r.height());
}

ZDataStream &operator>>(ZDataStream &s, ZRectF &r)
{
    const double x = readDouble(s);
    const double y = readDouble(s);
    const double w = readDouble(s);
    const double h = readDouble(s);
    r = ZRectF(x, y, w, h);
    return s;
}

ZDataStream &operator<<(ZDataStream &s, const ZLine &l)
{
    return s << l.p1() << l.p2();
}

ZDataStream &operator>>(ZDataStream &s, ZLine &l)
{
    ZPoint p1, p2;
    s >> p1 >> p2;
    l = ZLine(p1, p2);
    return s;
}

ZDataStream &operator<<(ZDataStream &s, const ZLineF &l)
{
    return s << l.p1() << l.p2();
}

ZDataStream &operator>>(ZDataStream &s, ZLineF &l)
{
    ZPointF p1, p2;
    s >> p1 >> p2;
    l = ZLineF(p1, p2);
    return s;
}

ZDataStream &operator<<(ZDataStream &s, const ZMargins &m)
{
    return s << zint32(m.left()) << zint32(m.top()) << zint32(m.right()) << zint32(m.bottom());
}

ZDataStream &operator>>(ZDataStream &s, ZMargins &m)
{
    zint32 l, t, r, b;
    s >> l >> t >> r >> b;
    m = ZMargins(l, t, r, b);
    return s;
}

ZDataStream &operator<<(ZDataStream &s, const ZMarginsF &m)
{
    return s << double(m.left()) << double(m.top()) << double(m.right()) << double(m.bottom());
}

ZDataStream &operator>>(ZDataStream &s, ZMarginsF &m)
{
    const double l = readDouble(s);
    const double t = readDouble(s);
    const double r = readDouble(s);
    const double b = readDouble(s);
    m = ZMarginsF(l, t, r, b);
    return s;
}
