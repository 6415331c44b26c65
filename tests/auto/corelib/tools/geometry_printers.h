#ifndef GEOMETRY_PRINTERS_H
#define GEOMETRY_PRINTERS_H

// Readable failure messages for the geometry tests.

#include "corelib/tools/zline.h"
#include "corelib/tools/zmargins.h"
#include "corelib/tools/zrect.h"

#include <ostream>

inline void PrintTo(const ZPoint &p, std::ostream *os) { *os << "ZPoint(" << p.x() << ',' << p.y() << ')'; }
inline void PrintTo(const ZPointF &p, std::ostream *os) { *os << "ZPointF(" << p.x() << ", " << p.y() << ')'; }
inline void PrintTo(const ZSize &s, std::ostream *os) { *os << "ZSize(" << s.width() << ", " << s.height() << ')'; }
inline void PrintTo(const ZSizeF &s, std::ostream *os) { *os << "ZSizeF(" << s.width() << ", " << s.height() << ')'; }
inline void PrintTo(const ZRect &r, std::ostream *os)
{
    *os << "ZRect(left " << r.left() << ", top " << r.top() << ", right " << r.right()
        << ", bottom " << r.bottom() << ')';
}
inline void PrintTo(const ZRectF &r, std::ostream *os)
{
    *os << "ZRectF(" << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height() << ')';
}
inline void PrintTo(const ZLine &l, std::ostream *os)
{
    *os << "ZLine(" << l.x1() << ',' << l.y1() << " - " << l.x2() << ',' << l.y2() << ')';
}
inline void PrintTo(const ZLineF &l, std::ostream *os)
{
    *os << "ZLineF(" << l.x1() << ',' << l.y1() << " - " << l.x2() << ',' << l.y2() << ')';
}
inline void PrintTo(const ZMargins &m, std::ostream *os)
{
    *os << "ZMargins(" << m.left() << ", " << m.top() << ", " << m.right() << ", " << m.bottom() << ')';
}
inline void PrintTo(const ZMarginsF &m, std::ostream *os)
{
    *os << "ZMarginsF(" << m.left() << ", " << m.top() << ", " << m.right() << ", " << m.bottom() << ')';
}

#endif // GEOMETRY_PRINTERS_H
