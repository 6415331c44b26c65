// The transform: type cache, composition, inversion, and the point rule.
//
// 1. cachedType holds the last classification; dirtyType the highest type the changes since
//    then can have introduced. type() tests from dirtyType downwards only, and a pending
//    level below cachedType leaves cachedType in force.
// 2. Products keep the larger operand type pending rather than reclassifying.

#include "gui/painting/ztransform.h"

#include "corelib/global/znumeric.h"
#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/tools/zpoint.h"
#include "gui/kernel/zguivariant_p.h"

#include <climits>
#include <cmath>

namespace {

const ZGuiVariant::Registrar<ZTransform> transformRow;

constexpr double deg2rad = 0.017453292519943295;
constexpr double inv_dist_to_plane = 1. / 1024.;
constexpr double nearClipW = 0.000001;

// The integer forms of a projective map may meet the horizon: a value past int's range
// is clamped and NaN gives 0, never an undefined conversion.
int roundClamped(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    return zRound(v);
}

} // namespace

ZTransform::ZTransform(double h11, double h12, double h13, double h21, double h22, double h23,
                       double h31, double h32, double h33)
    : affine(h11, h12, h21, h22, h31, h32, true), m_13(h13), m_23(h23), m_33(h33),
      m_type(TxNone), m_dirty(TxProject)
{
}

ZTransform::ZTransform(double h11, double h12, double h13, double h21, double h22, double h23,
                       double h31, double h32, double h33, bool)
    : ZTransform(h11, h12, h13, h21, h22, h23, h31, h32, h33)
{
}

ZTransform::ZTransform(double h11, double h12, double h21, double h22, double dx, double dy)
    : affine(h11, h12, h21, h22, dx, dy, true), m_13(0), m_23(0), m_33(1), m_type(TxNone),
      m_dirty(TxShear)
{
}

ZTransform::ZTransform(const ZMatrix &mtx)
    : affine(mtx), m_13(0), m_23(0), m_33(1), m_type(TxNone), m_dirty(TxShear)
{
}

void ZTransform::setMatrix(double m11, double m12, double m13, double m21, double m22,
                           double m23, double m31, double m32, double m33)
{
    affine.setMatrix(m11, m12, m21, m22, m31, m32);
    m_13 = m13;
    m_23 = m23;
    m_33 = m33;
    m_type = TxNone;
    m_dirty = TxProject;
}

ZTransform::TransformationType ZTransform::type() const
{
    if (m_dirty == TxNone || m_dirty < m_type)
        return TransformationType(m_type);
    TransformationType t = TxNone;
    switch (TransformationType(m_dirty)) {
    case TxProject:
        if (!zFuzzyIsNull(m_13) || !zFuzzyIsNull(m_23) || !zFuzzyIsNull(m_33 - 1)) {
            t = TxProject;
            break;
        }
        [[fallthrough]];
    case TxShear:
    case TxRotate:
        if (!zFuzzyIsNull(affine._m12) || !zFuzzyIsNull(affine._m21)) {
            const double dot = affine._m11 * affine._m12 + affine._m21 * affine._m22;
            t = zFuzzyIsNull(dot) ? TxRotate : TxShear;
            break;
        }
        [[fallthrough]];
    case TxScale:
        if (!zFuzzyIsNull(affine._m11 - 1) || !zFuzzyIsNull(affine._m22 - 1)) {
            t = TxScale;
            break;
        }
        [[fallthrough]];
    case TxTranslate:
        if (!zFuzzyIsNull(affine._dx) || !zFuzzyIsNull(affine._dy)) {
            t = TxTranslate;
            break;
        }
        [[fallthrough]];
    case TxNone:
        t = TxNone;
        break;
    }
    m_type = t;
    m_dirty = TxNone;
    return t;
}

bool ZTransform::isInvertible() const
{
    return !zFuzzyIsNull(determinant());
}

double ZTransform::determinant() const
{
    return affine._m11 * (m_33 * affine._m22 - affine._dy * m_23)
            - affine._m21 * (m_33 * affine._m12 - affine._dy * m_13)
            + affine._dx * (m_23 * affine._m12 - affine._m22 * m_13);
}

ZTransform &ZTransform::translate(double dx, double dy)
{
    if (dx == 0 && dy == 0)
        return *this;
    if (zIsNaN(dx) || zIsNaN(dy)) {
        zWarning("ZTransform::translate with NaN called");
        return *this;
    }
    switch (inline_type()) {
    case TxNone:
        affine._dx = dx;
        affine._dy = dy;
        break;
    case TxTranslate:
        affine._dx += dx;
        affine._dy += dy;
        break;
    case TxScale:
        affine._dx += dx * affine._m11;
        affine._dy += dy * affine._m22;
        break;
    case TxProject:
        m_33 += dx * m_13 + dy * m_23;
        [[fallthrough]];
    case TxShear:
    case TxRotate:
        affine._dx += dx * affine._m11 + dy * affine._m21;
        affine._dy += dy * affine._m22 + dx * affine._m12;
        break;
    }
    raiseDirty(TxTranslate);
    return *this;
}

ZTransform ZTransform::fromTranslate(double dx, double dy)
{
    if (zIsNaN(dx) || zIsNaN(dy)) {
        zWarning("ZTransform::fromTranslate with NaN called");
        return ZTransform();
    }
    ZTransform t(1, 0, 0, 0, 1, 0, dx, dy, 1, true);
    t.m_type = (dx == 0. && dy == 0.) ? TxNone : TxTranslate;
    t.m_dirty = TxNone;
    return t;
}

ZTransform &ZTransform::scale(double sx, double sy)
{
    if (sx == 1 && sy == 1)
        return *this;
    if (zIsNaN(sx) || zIsNaN(sy)) {
        zWarning("ZTransform::scale with NaN called");
        return *this;
    }
    switch (inline_type()) {
    case TxNone:
    case TxTranslate:
        affine._m11 = sx;
        affine._m22 = sy;
        break;
    case TxProject:
        m_13 *= sx;
        m_23 *= sy;
        [[fallthrough]];
    case TxRotate:
    case TxShear:
        affine._m12 *= sx;
        affine._m21 *= sy;
        [[fallthrough]];
    case TxScale:
        affine._m11 *= sx;
        affine._m22 *= sy;
        break;
    }
    raiseDirty(TxScale);
    return *this;
}

ZTransform ZTransform::fromScale(double sx, double sy)
{
    if (zIsNaN(sx) || zIsNaN(sy)) {
        zWarning("ZTransform::fromScale with NaN called");
        return ZTransform();
    }
    ZTransform t(sx, 0, 0, 0, sy, 0, 0, 0, 1, true);
    t.m_type = (sx == 1. && sy == 1.) ? TxNone : TxScale;
    t.m_dirty = TxNone;
    return t;
}

ZTransform &ZTransform::shear(double sh, double sv)
{
    if (sh == 0 && sv == 0)
        return *this;
    if (zIsNaN(sh) || zIsNaN(sv)) {
        zWarning("ZTransform::shear with NaN called");
        return *this;
    }
    switch (inline_type()) {
    case TxNone:
    case TxTranslate:
        affine._m12 = sv;
        affine._m21 = sh;
        break;
    case TxScale:
        affine._m12 = sv * affine._m22;
        affine._m21 = sh * affine._m11;
        break;
    case TxProject: {
        const double m13 = sv * m_23;
        const double m23 = sh * m_13;
        m_13 += m13;
        m_23 += m23;
    }
        [[fallthrough]];
    case TxRotate:
    case TxShear: {
        const double m11 = sv * affine._m21;
        const double m22 = sh * affine._m12;
        const double m12 = sv * affine._m22;
        const double m21 = sh * affine._m11;
        affine._m11 += m11;
        affine._m12 += m12;
        affine._m21 += m21;
        affine._m22 += m22;
        break;
    }
    }
    raiseDirty(TxShear);
    return *this;
}

namespace {

void rotateCoefficients(double sina, double cosa, ZTransform::TransformationType type,
                        double *m11, double *m12, double *m21, double *m22, double *m13,
                        double *m23)
{
    switch (type) {
    case ZTransform::TxNone:
    case ZTransform::TxTranslate:
        *m11 = cosa;
        *m12 = sina;
        *m21 = -sina;
        *m22 = cosa;
        break;
    case ZTransform::TxScale: {
        const double tm11 = cosa * *m11, tm12 = sina * *m22;
        const double tm21 = -sina * *m11, tm22 = cosa * *m22;
        *m11 = tm11;
        *m12 = tm12;
        *m21 = tm21;
        *m22 = tm22;
        break;
    }
    case ZTransform::TxProject: {
        const double tm13 = cosa * *m13 + sina * *m23;
        const double tm23 = -sina * *m13 + cosa * *m23;
        *m13 = tm13;
        *m23 = tm23;
    }
        [[fallthrough]];
    case ZTransform::TxRotate:
    case ZTransform::TxShear: {
        const double tm11 = cosa * *m11 + sina * *m21;
        const double tm12 = cosa * *m12 + sina * *m22;
        const double tm21 = -sina * *m11 + cosa * *m21;
        const double tm22 = -sina * *m12 + cosa * *m22;
        *m11 = tm11;
        *m12 = tm12;
        *m21 = tm21;
        *m22 = tm22;
        break;
    }
    }
}

} // namespace

ZTransform &ZTransform::rotate(double a, Zo::Axis axis)
{
    if (a == 0)
        return *this;
    if (zIsNaN(a)) {
        zWarning("ZTransform::rotate with NaN called");
        return *this;
    }
    double sina, cosa;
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
    if (axis == Zo::ZAxis) {
        rotateCoefficients(sina, cosa, inline_type(), &affine._m11, &affine._m12, &affine._m21,
                           &affine._m22, &m_13, &m_23);
        raiseDirty(TxRotate);
        return *this;
    }
    ZTransform result;
    if (axis == Zo::YAxis) {
        result.affine._m11 = cosa;
        result.m_13 = -sina * inv_dist_to_plane;
    } else {
        result.affine._m22 = cosa;
        result.m_23 = -sina * inv_dist_to_plane;
    }
    result.m_type = TxProject;
    *this = result * *this;
    return *this;
}

ZTransform &ZTransform::rotateRadians(double a, Zo::Axis axis)
{
    if (zIsNaN(a)) {
        zWarning("ZTransform::rotateRadians with NaN called");
        return *this;
    }
    const double sina = std::sin(a);
    const double cosa = std::cos(a);
    if (axis == Zo::ZAxis) {
        rotateCoefficients(sina, cosa, inline_type(), &affine._m11, &affine._m12, &affine._m21,
                           &affine._m22, &m_13, &m_23);
        raiseDirty(TxRotate);
        return *this;
    }
    ZTransform result;
    if (axis == Zo::YAxis) {
        result.affine._m11 = cosa;
        result.m_13 = -sina * inv_dist_to_plane;
    } else {
        result.affine._m22 = cosa;
        result.m_23 = -sina * inv_dist_to_plane;
    }
    result.m_type = TxProject;
    *this = result * *this;
    return *this;
}

ZTransform ZTransform::adjoint() const
{
    const double h11 = affine._m22 * m_33 - m_23 * affine._dy;
    const double h21 = m_23 * affine._dx - affine._m21 * m_33;
    const double h31 = affine._m21 * affine._dy - affine._m22 * affine._dx;
    const double h12 = m_13 * affine._dy - affine._m12 * m_33;
    const double h22 = affine._m11 * m_33 - m_13 * affine._dx;
    const double h32 = affine._m12 * affine._dx - affine._m11 * affine._dy;
    const double h13 = affine._m12 * m_23 - m_13 * affine._m22;
    const double h23 = m_13 * affine._m21 - affine._m11 * m_23;
    const double h33 = affine._m11 * affine._m22 - affine._m12 * affine._m21;
    return ZTransform(h11, h12, h13, h21, h22, h23, h31, h32, h33, true);
}

ZTransform ZTransform::transposed() const
{
    ZTransform t(affine._m11, affine._m21, affine._dx, affine._m12, affine._m22, affine._dy,
                 m_13, m_23, m_33, true);
    t.m_type = m_type;
    t.m_dirty = m_dirty;
    return t;
}

ZTransform ZTransform::inverted(bool *invertible) const
{
    ZTransform invert(true);
    bool inv = true;
    switch (inline_type()) {
    case TxNone:
        break;
    case TxTranslate:
        invert.affine._dx = -affine._dx;
        invert.affine._dy = -affine._dy;
        break;
    case TxScale:
        inv = !zFuzzyIsNull(affine._m11) && !zFuzzyIsNull(affine._m22);
        if (inv) {
            invert.affine._m11 = 1. / affine._m11;
            invert.affine._m22 = 1. / affine._m22;
            invert.affine._dx = -affine._dx * invert.affine._m11;
            invert.affine._dy = -affine._dy * invert.affine._m22;
        }
        break;
    case TxRotate:
    case TxShear:
        invert.affine = affine.inverted(&inv);
        break;
    case TxProject: {
        const double d = determinant();
        inv = !zFuzzyIsNull(d);
        if (inv)
            invert = adjoint() / d;
        break;
    }
    }
    if (invertible)
        *invertible = inv;
    if (inv) {
        invert.m_type = m_type;
        invert.m_dirty = m_dirty;
    } else {
        invert = ZTransform();
    }
    return invert;
}

ZTransform &ZTransform::operator*=(const ZTransform &o)
{
    const TransformationType otherType = o.inline_type();
    if (otherType == TxNone)
        return *this;
    const TransformationType thisType = inline_type();
    if (thisType == TxNone)
        return operator=(o);
    const TransformationType t = zMax(thisType, otherType);
    switch (t) {
    case TxNone:
        break;
    case TxTranslate:
        affine._dx += o.affine._dx;
        affine._dy += o.affine._dy;
        break;
    case TxScale: {
        const double m11 = affine._m11 * o.affine._m11;
        const double m22 = affine._m22 * o.affine._m22;
        const double m31 = affine._dx * o.affine._m11 + o.affine._dx;
        const double m32 = affine._dy * o.affine._m22 + o.affine._dy;
        affine._m11 = m11;
        affine._m22 = m22;
        affine._dx = m31;
        affine._dy = m32;
        break;
    }
    case TxRotate:
    case TxShear: {
        const double m11 = affine._m11 * o.affine._m11 + affine._m12 * o.affine._m21;
        const double m12 = affine._m11 * o.affine._m12 + affine._m12 * o.affine._m22;
        const double m21 = affine._m21 * o.affine._m11 + affine._m22 * o.affine._m21;
        const double m22 = affine._m21 * o.affine._m12 + affine._m22 * o.affine._m22;
        const double m31 = affine._dx * o.affine._m11 + affine._dy * o.affine._m21 + o.affine._dx;
        const double m32 = affine._dx * o.affine._m12 + affine._dy * o.affine._m22 + o.affine._dy;
        affine._m11 = m11;
        affine._m12 = m12;
        affine._m21 = m21;
        affine._m22 = m22;
        affine._dx = m31;
        affine._dy = m32;
        break;
    }
    case TxProject: {
        const double m11 = affine._m11 * o.affine._m11 + affine._m12 * o.affine._m21 + m_13 * o.affine._dx;
        const double m12 = affine._m11 * o.affine._m12 + affine._m12 * o.affine._m22 + m_13 * o.affine._dy;
        const double m13 = affine._m11 * o.m_13 + affine._m12 * o.m_23 + m_13 * o.m_33;
        const double m21 = affine._m21 * o.affine._m11 + affine._m22 * o.affine._m21 + m_23 * o.affine._dx;
        const double m22 = affine._m21 * o.affine._m12 + affine._m22 * o.affine._m22 + m_23 * o.affine._dy;
        const double m23 = affine._m21 * o.m_13 + affine._m22 * o.m_23 + m_23 * o.m_33;
        const double m31 = affine._dx * o.affine._m11 + affine._dy * o.affine._m21 + m_33 * o.affine._dx;
        const double m32 = affine._dx * o.affine._m12 + affine._dy * o.affine._m22 + m_33 * o.affine._dy;
        const double m33 = affine._dx * o.m_13 + affine._dy * o.m_23 + m_33 * o.m_33;
        affine.setMatrix(m11, m12, m21, m22, m31, m32);
        m_13 = m13;
        m_23 = m23;
        m_33 = m33;
        break;
    }
    }
    m_dirty = t;
    m_type = t;
    return *this;
}

ZTransform ZTransform::operator*(const ZTransform &o) const
{
    const TransformationType otherType = o.inline_type();
    if (otherType == TxNone)
        return *this;
    const TransformationType thisType = inline_type();
    if (thisType == TxNone)
        return o;
    ZTransform t(true);
    const TransformationType type = zMax(thisType, otherType);
    switch (type) {
    case TxNone:
        break;
    case TxTranslate:
        t.affine._dx = affine._dx + o.affine._dx;
        t.affine._dy = affine._dy + o.affine._dy;
        break;
    case TxScale:
        t.affine._m11 = affine._m11 * o.affine._m11;
        t.affine._m22 = affine._m22 * o.affine._m22;
        t.affine._dx = affine._dx * o.affine._m11 + o.affine._dx;
        t.affine._dy = affine._dy * o.affine._m22 + o.affine._dy;
        break;
    case TxRotate:
    case TxShear:
        t.affine = affine * o.affine;
        break;
    case TxProject:
        t = *this;
        t *= o;
        break;
    }
    t.m_dirty = type;
    t.m_type = type;
    return t;
}

ZTransform &ZTransform::operator*=(double s)
{
    if (s == 1.)
        return *this;
    affine._m11 *= s;
    affine._m12 *= s;
    m_13 *= s;
    affine._m21 *= s;
    affine._m22 *= s;
    m_23 *= s;
    affine._dx *= s;
    affine._dy *= s;
    m_33 *= s;
    raiseDirty(TxScale);
    return *this;
}

ZTransform &ZTransform::operator/=(double s)
{
    if (s == 0.)
        return *this;
    return operator*=(1. / s);
}

ZTransform &ZTransform::operator+=(double s)
{
    if (s == 0.)
        return *this;
    affine._m11 += s;
    affine._m12 += s;
    m_13 += s;
    affine._m21 += s;
    affine._m22 += s;
    m_23 += s;
    affine._dx += s;
    affine._dy += s;
    m_33 += s;
    m_dirty = TxProject;
    return *this;
}

ZTransform &ZTransform::operator-=(double s)
{
    if (s == 0.)
        return *this;
    return operator+=(-s);
}

bool ZTransform::operator==(const ZTransform &o) const
{
    return affine._m11 == o.affine._m11 && affine._m12 == o.affine._m12
            && affine._m21 == o.affine._m21 && affine._m22 == o.affine._m22
            && affine._dx == o.affine._dx && affine._dy == o.affine._dy && m_13 == o.m_13
            && m_23 == o.m_23 && m_33 == o.m_33;
}

namespace {

// The point rule; clamp picks the near-plane variant for a projective map.
inline void mapPoint(const ZTransform &t, ZTransform::TransformationType type, double x,
                     double y, bool clamp, double *nx, double *ny)
{
    switch (type) {
    case ZTransform::TxNone:
        *nx = x;
        *ny = y;
        break;
    case ZTransform::TxTranslate:
        *nx = x + t.dx();
        *ny = y + t.dy();
        break;
    case ZTransform::TxScale:
        *nx = t.m11() * x + t.dx();
        *ny = t.m22() * y + t.dy();
        break;
    case ZTransform::TxRotate:
    case ZTransform::TxShear:
    case ZTransform::TxProject:
        *nx = t.m11() * x + t.m21() * y + t.dx();
        *ny = t.m12() * x + t.m22() * y + t.dy();
        if (type == ZTransform::TxProject) {
            double w = t.m13() * x + t.m23() * y + t.m33();
            if (clamp && w < nearClipW)
                w = nearClipW;
            w = 1. / w;
            *nx *= w;
            *ny *= w;
        }
        break;
    }
}

} // namespace

void ZTransform::map(double x, double y, double *tx, double *ty) const
{
    mapPoint(*this, inline_type(), x, y, true, tx, ty);
}

void ZTransform::map(int x, int y, int *tx, int *ty) const
{
    double fx, fy;
    mapPoint(*this, inline_type(), x, y, true, &fx, &fy);
    *tx = roundClamped(fx);
    *ty = roundClamped(fy);
}

ZPointF ZTransform::map(const ZPointF &p) const
{
    double x, y;
    mapPoint(*this, inline_type(), p.x(), p.y(), false, &x, &y);
    return ZPointF(x, y);
}

ZPoint ZTransform::map(const ZPoint &p) const
{
    double x, y;
    mapPoint(*this, inline_type(), p.x(), p.y(), false, &x, &y);
    return ZPoint(roundClamped(x), roundClamped(y));
}

bool zo_scaleForTransform(const ZTransform &transform, double *scale)
{
    const ZTransform::TransformationType type = transform.type();
    if (type <= ZTransform::TxTranslate) {
        if (scale)
            *scale = 1;
        return true;
    }
    if (type == ZTransform::TxScale) {
        const double xScale = std::fabs(transform.m11());
        const double yScale = std::fabs(transform.m22());
        if (scale)
            *scale = zMax(xScale, yScale);
        return zFuzzyCompare(xScale, yScale);
    }
    const double xScale = transform.m11() * transform.m11() + transform.m21() * transform.m21();
    const double yScale = transform.m12() * transform.m12() + transform.m22() * transform.m22();
    const double xScale2 = transform.m11() * transform.m11() + transform.m12() * transform.m12();
    const double yScale2 = transform.m21() * transform.m21() + transform.m22() * transform.m22();
    if (std::fabs(xScale - yScale) > std::fabs(xScale2 - yScale2)) {
        if (scale)
            *scale = std::sqrt(zMax(xScale, yScale));
        return type == ZTransform::TxRotate && zFuzzyCompare(xScale, yScale);
    }
    if (scale)
        *scale = std::sqrt(zMax(xScale2, yScale2));
    return type == ZTransform::TxRotate && zFuzzyCompare(xScale2, yScale2);
}

ZDataStream &operator<<(ZDataStream &s, const ZTransform &m)
{
    s << m.m11() << m.m12() << m.m13() << m.m21() << m.m22() << m.m23() << m.m31() << m.m32()
      << m.m33();
    return s;
}

ZDataStream &operator>>(ZDataStream &s, ZTransform &t)
{
    double v[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (double &d : v)
        s >> d;
    t.setMatrix(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
    return s;
}

ZDebug operator<<(ZDebug dbg, const ZTransform &m)
{
    static const char *const typeStr[] = {"TxNone", "TxTranslate", "TxScale", nullptr,
                                          "TxRotate", nullptr, nullptr, nullptr,
                                          "TxShear", nullptr, nullptr, nullptr,
                                          nullptr, nullptr, nullptr, nullptr, "TxProject"};
    const bool spaces = dbg.autoInsertSpaces();
    dbg.nospace() << "ZTransform(type=" << typeStr[m.type()] << ','
                  << " 11=" << m.m11() << " 12=" << m.m12() << " 13=" << m.m13()
                  << " 21=" << m.m21() << " 22=" << m.m22() << " 23=" << m.m23()
                  << " 31=" << m.m31() << " 32=" << m.m32() << " 33=" << m.m33() << ')';
    dbg.setAutoInsertSpaces(spaces);
    return dbg.maybeSpace();
}
