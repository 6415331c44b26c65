// Debug text of the core value types. Each value is written as one item: spacing goes
// off while it is written and back on afterwards.

#include "corelib/io/zdebug.h"
#include "corelib/tools/zbitarray.h"
#include "corelib/tools/zline.h"
#include "corelib/tools/zmargins.h"
#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "corelib/tools/zsize.h"

ZDebug operator<<(ZDebug dbg, const ZBitArray &array)
{
    dbg.nospace() << "ZBitArray(";
    for (int i = 0; i < array.size();) {
        if (array.testBit(i))
            dbg << '1';
        else
            dbg << '0';
        i += 1;
        if (!(i % 4) && (i < array.size()))
            dbg << ' ';
    }
    dbg << ')';
    return dbg.space();
}

ZDebug operator<<(ZDebug dbg, const ZPoint &p)
{
    dbg.nospace() << "ZPoint(" << p.x() << ',' << p.y() << ')';
    return dbg.space();
}

ZDebug operator<<(ZDebug dbg, const ZPointF &p)
{
    dbg.nospace() << "ZPointF(" << p.x() << ", " << p.y() << ')';
    return dbg.space();
}

ZDebug operator<<(ZDebug dbg, const ZSize &s)
{
    dbg.nospace() << "ZSize(" << s.width() << ", " << s.height() << ')';
    return dbg.space();
}

ZDebug operator<<(ZDebug dbg, const ZSizeF &s)
{
    dbg.nospace() << "ZSizeF(" << s.width() << ", " << s.height() << ')';
    return dbg.space();
}

ZDebug operator<<(ZDebug dbg, const ZRect &r)
{
    dbg.nospace() << "ZRect(" << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height() << ')';
    return dbg.space();
}

ZDebug operator<<(ZDebug dbg, const ZRectF &r)
{
    dbg.nospace() << "ZRectF(" << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height() << ')';
    return dbg.space();
}

ZDebug operator<<(ZDebug dbg, const ZMargins &m)
{
    dbg.nospace() << "ZMargins(" << m.left() << ", " << m.top() << ", " << m.right() << ", " << m.bottom() << ')';
    return dbg.space();
}

ZDebug operator<<(ZDebug dbg, const ZMarginsF &m)
{
    dbg.nospace() << "ZMarginsF(" << m.left() << ", " << m.top() << ", " << m.right() << ", " << m.bottom() << ')';
    return dbg.space();
}

// Lines keep the stream's spacing: their points are items of their own.
ZDebug operator<<(ZDebug dbg, const ZLine &l)
{
    dbg << "ZLine(" << l.p1() << ',' << l.p2() << ')';
    return dbg;
}

ZDebug operator<<(ZDebug dbg, const ZLineF &l)
{
    dbg << "ZLineF(" << l.p1() << ',' << l.p2() << ')';
    return dbg;
}
