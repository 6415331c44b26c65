// The affine matrix: plain formulas, no type cache, no NaN screening.

#include "gui/painting/zmatrix.h"

#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/tools/zline.h"
#include "corelib/tools/zrect.h"
#include "gui/kernel/zguivariant_p.h"
#include "gui/painting/zgeometryhelpers_p.h"
#include "gui/painting/zpolygon.h"

#include <cmath>

namespace {

const ZGuiVariant::Registrar<ZMatrix> matrixRow;

constexpr double deg2rad = 0.017453292519943295;

} // namespace

void ZMatrix::setMatrix(double m11, double m12, double m21, double m22, double dx, double dy)
{
    _m11 = m11;
    _m12 = m12;
    _m21 = m21;
    _m22 = m22;
    _dx = dx;
    _dy = dy;
}

bool ZMatrix::isInvertible() const
{
    return !zFuzzyIsNull(determinant());
}

bool ZMatrix::isIdentity() const
{
    return zFuzzyIsNull(_m11 - 1) && zFuzzyIsNull(_m22 - 1) && zFuzzyIsNull(_m12)
            && zFuzzyIsNull(_m21) && zFuzzyIsNull(_dx) && zFuzzyIsNull(_dy);
}

ZMatrix &ZMatrix::translate(double tx, double ty)
{
    _dx += tx * _m11 + ty * _m21;
    _dy += ty * _m22 + tx * _m12;
    return *this;
}

ZMatrix &ZMatrix::scale(double sx, double sy)
{
    _m11 *= sx;
    _m12 *= sx;
    _m21 *= sy;
    _m22 *= sy;
    return *this;
}

ZMatrix &ZMatrix::shear(double sh, double sv)
{
    const double m11 = _m11, m12 = _m12;
    _m11 += sv * _m21;
    _m12 += sv * _m22;
    _m21 += sh * m11;
    _m22 += sh * m12;
    return *this;
}

ZMatrix &ZMatrix::rotate(double a)
{
    double sina, cosa;
    // Quarter turns exactly, so that rotated grids stay on integers.
    if (a == 90. || a == -270.) {
        sina = 1;
        cosa = 0;
    } else if (a == 270. || a == -90.) {
        sina = -1;
        cosa = 0;
    } else if (a == 180.) {
        sina = 0;
        cosa = -1;
    } else {
        const double b = deg2rad * a;
        sina = std::sin(b);
        cosa = std::cos(b);
    }
    const double m11 = cosa * _m11 + sina * _m21;
    const double m12 = cosa * _m12 + sina * _m22;
    const double m21 = -sina * _m11 + cosa * _m21;
    const double m22 = -sina * _m12 + cosa * _m22;
    _m11 = m11;
    _m12 = m12;
    _m21 = m21;
    _m22 = m22;
    return *this;
}

ZMatrix ZMatrix::inverted(bool *invertible) const
{
    const double det = determinant();
    if (det == 0.0) {
        if (invertible)
            *invertible = false;
        return ZMatrix(true);
    }
    if (invertible)
        *invertible = true;
    const double q = 1.0 / det;
    return ZMatrix(_m22 * q, -_m12 * q, -_m21 * q, _m11 * q, (_m21 * _dy - _m22 * _dx) * q,
                   (_m12 * _dx - _m11 * _dy) * q, true);
}

ZMatrix &ZMatrix::operator*=(const ZMatrix &o)
{
    const double m11 = _m11 * o._m11 + _m12 * o._m21;
    const double m12 = _m11 * o._m12 + _m12 * o._m22;
    const double m21 = _m21 * o._m11 + _m22 * o._m21;
    const double m22 = _m21 * o._m12 + _m22 * o._m22;
    const double dx = _dx * o._m11 + _dy * o._m21 + o._dx;
    const double dy = _dx * o._m12 + _dy * o._m22 + o._dy;
    setMatrix(m11, m12, m21, m22, dx, dy);
    return *this;
}

ZMatrix ZMatrix::operator*(const ZMatrix &o) const
{
    ZMatrix result(*this);
    result *= o;
    return result;
}

bool ZMatrix::operator==(const ZMatrix &o) const
{
    return _m11 == o._m11 && _m12 == o._m12 && _m21 == o._m21 && _m22 == o._m22
            && _dx == o._dx && _dy == o._dy;
}

void ZMatrix::map(double x, double y, double *tx, double *ty) const
{
    *tx = _m11 * x + _m21 * y + _dx;
    *ty = _m12 * x + _m22 * y + _dy;
}

void ZMatrix::map(int x, int y, int *tx, int *ty) const
{
    double fx, fy;
    map(double(x), double(y), &fx, &fy);
    *tx = zo_roundClamped(fx);
    *ty = zo_roundClamped(fy);
}

ZPoint ZMatrix::map(const ZPoint &p) const
{
    int x, y;
    map(p.x(), p.y(), &x, &y);
    return ZPoint(x, y);
}

ZPointF ZMatrix::map(const ZPointF &p) const
{
    double x, y;
    map(p.x(), p.y(), &x, &y);
    return ZPointF(x, y);
}

ZLine ZMatrix::map(const ZLine &l) const
{
    return ZLine(map(l.p1()), map(l.p2()));
}

ZLineF ZMatrix::map(const ZLineF &l) const
{
    return ZLineF(map(l.p1()), map(l.p2()));
}

ZPolygon ZMatrix::map(const ZPolygon &a) const
{
    ZPolygon p(a.size());
    ZPoint *out = p.data();
    for (int i = 0; i < a.size(); ++i)
        out[i] = map(a.at(i));
    return p;
}

ZPolygonF ZMatrix::map(const ZPolygonF &a) const
{
    ZPolygonF p(a.size());
    ZPointF *out = p.data();
    for (int i = 0; i < a.size(); ++i)
        out[i] = map(a.at(i));
    return p;
}

ZRectF ZMatrix::mapRect(const ZRectF &r) const
{
    if (_m12 == 0.0 && _m21 == 0.0) {
        return zo_rectFromCornerAndExtents<ZRectF>(_m11 * r.x() + _dx, _m22 * r.y() + _dy, _m11 * r.width(),
                                                   _m22 * r.height());
    }
    double x[4], y[4];
    map(r.x(), r.y(), &x[0], &y[0]);
    map(r.x() + r.width(), r.y(), &x[1], &y[1]);
    map(r.x() + r.width(), r.y() + r.height(), &x[2], &y[2]);
    map(r.x(), r.y() + r.height(), &x[3], &y[3]);
    double xmin = x[0], xmax = x[0], ymin = y[0], ymax = y[0];
    for (int i = 1; i < 4; ++i) {
        xmin = std::min(xmin, x[i]);
        xmax = std::max(xmax, x[i]);
        ymin = std::min(ymin, y[i]);
        ymax = std::max(ymax, y[i]);
    }
    return ZRectF(xmin, ymin, xmax - xmin, ymax - ymin);
}

ZRect ZMatrix::mapRect(const ZRect &r) const
{
    if (_m12 == 0.0 && _m21 == 0.0) {
        return zo_rectFromClampedCornerAndExtents(zo_roundClamped(_m11 * r.x() + _dx), zo_roundClamped(_m22 * r.y() + _dy),
                                                  zo_roundClamped(_m11 * r.width()), zo_roundClamped(_m22 * r.height()));
    }
    double x[4], y[4];
    map(double(r.left()), double(r.top()), &x[0], &y[0]);
    map(double(r.right() + 1), double(r.top()), &x[1], &y[1]);
    map(double(r.right() + 1), double(r.bottom() + 1), &x[2], &y[2]);
    map(double(r.left()), double(r.bottom() + 1), &x[3], &y[3]);
    double xmin = x[0], xmax = x[0], ymin = y[0], ymax = y[0];
    for (int i = 1; i < 4; ++i) {
        xmin = std::min(xmin, x[i]);
        xmax = std::max(xmax, x[i]);
        ymin = std::min(ymin, y[i]);
        ymax = std::max(ymax, y[i]);
    }
    return zo_rectFromBoundsRoundClamped(xmin, ymin, xmax, ymax);
}

ZPolygon ZMatrix::mapToPolygon(const ZRect &r) const
{
    double px[4], py[4];
    if (_m12 == 0.0 && _m21 == 0.0) {
        double x = r.x() * _m11 + _dx;
        double y = r.y() * _m22 + _dy;
        double w = r.width() * _m11;
        double h = r.height() * _m22;
        if (w < 0) {
            x += w;
            w = -w;
        }
        if (h < 0) {
            y += h;
            h = -h;
        }
        px[0] = x;
        py[0] = y;
        px[1] = x + w;
        py[1] = y;
        px[2] = x + w;
        py[2] = y + h;
        px[3] = x;
        py[3] = y + h;
    } else {
        const double right = double(r.x()) + r.width(), bottom = double(r.y()) + r.height();
        map(double(r.x()), double(r.y()), &px[0], &py[0]);
        map(right, double(r.y()), &px[1], &py[1]);
        map(right, bottom, &px[2], &py[2]);
        map(double(r.x()), bottom, &px[3], &py[3]);
    }
    ZPolygon a(4);
    ZPoint *out = a.data();
    for (int i = 0; i < 4; ++i)
        out[i] = zo_pointRoundClamped(px[i], py[i]);
    return a;
}

ZDataStream &operator<<(ZDataStream &s, const ZMatrix &m)
{
    if (s.version() == 1) {
        s << float(m.m11()) << float(m.m12()) << float(m.m21()) << float(m.m22())
          << float(m.dx()) << float(m.dy());
    } else {
        s << m.m11() << m.m12() << m.m21() << m.m22() << m.dx() << m.dy();
    }
    return s;
}

ZDataStream &operator>>(ZDataStream &s, ZMatrix &m)
{
    if (s.version() == 1) {
        float v[6] = {};
        for (float &f : v)
            s >> f;
        m.setMatrix(v[0], v[1], v[2], v[3], v[4], v[5]);
    } else {
        double v[6] = {};
        for (double &d : v)
            s >> d;
        m.setMatrix(v[0], v[1], v[2], v[3], v[4], v[5]);
    }
    return s;
}

ZDebug operator<<(ZDebug dbg, const ZMatrix &m)
{
    const bool spaces = dbg.autoInsertSpaces();
    dbg.nospace() << "ZMatrix(" << "11=" << m.m11() << " 12=" << m.m12() << " 21=" << m.m21()
                  << " 22=" << m.m22() << " dx=" << m.dx() << " dy=" << m.dy() << ')';
    dbg.setAutoInsertSpaces(spaces);
    return dbg.maybeSpace();
}
