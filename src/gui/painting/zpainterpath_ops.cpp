#include "gui/painting/zpainterpath.h"

#include "gui/painting/zpathclipper_p.h"

ZPainterPath ZPainterPath::united(const ZPainterPath &p) const
{
    if (isEmpty() || p.isEmpty())
        return isEmpty() ? p : *this;
    ZPathClipper clipper(*this, p);
    return clipper.clip(ZPathClipper::UniteOp);
}

ZPainterPath ZPainterPath::intersected(const ZPainterPath &p) const
{
    if (isEmpty() || p.isEmpty())
        return ZPainterPath();
    ZPathClipper clipper(*this, p);
    return clipper.clip(ZPathClipper::IntersectOp);
}

ZPainterPath ZPainterPath::subtracted(const ZPainterPath &p) const
{
    if (isEmpty() || p.isEmpty())
        return *this;
    ZPathClipper clipper(*this, p);
    return clipper.clip(ZPathClipper::SubtractOp);
}

ZPainterPath ZPainterPath::subtractedInverted(const ZPainterPath &p) const
{
    return p.subtracted(*this);
}

ZPainterPath ZPainterPath::simplified() const
{
    if (isEmpty())
        return *this;
    ZPathClipper clipper(*this, ZPainterPath());
    return clipper.clip(ZPathClipper::SimplifyOp);
}

bool ZPainterPath::intersects(const ZPainterPath &p) const
{
    if (p.elementCount() == 1)
        return contains(ZPointF(p.elementAt(0)));
    if (isEmpty() || p.isEmpty())
        return false;
    ZPathClipper clipper(*this, p);
    return clipper.intersect();
}

bool ZPainterPath::contains(const ZPainterPath &p) const
{
    if (p.elementCount() == 1)
        return contains(ZPointF(p.elementAt(0)));
    if (isEmpty() || p.isEmpty())
        return false;
    ZPathClipper clipper(*this, p);
    return clipper.contains();
}

ZPainterPath ZPainterPath::operator&(const ZPainterPath &other) const { return intersected(other); }
ZPainterPath ZPainterPath::operator|(const ZPainterPath &other) const { return united(other); }
ZPainterPath ZPainterPath::operator+(const ZPainterPath &other) const { return united(other); }
ZPainterPath ZPainterPath::operator-(const ZPainterPath &other) const { return subtracted(other); }

ZPainterPath &ZPainterPath::operator&=(const ZPainterPath &other) { return *this = (*this & other); }
ZPainterPath &ZPainterPath::operator|=(const ZPainterPath &other) { return *this = (*this | other); }
ZPainterPath &ZPainterPath::operator+=(const ZPainterPath &other) { return *this = (*this + other); }
ZPainterPath &ZPainterPath::operator-=(const ZPainterPath &other) { return *this = (*this - other); }
