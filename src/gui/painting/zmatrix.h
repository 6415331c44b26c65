#ifndef ZMATRIX_H
#define ZMATRIX_H

#include "corelib/global/zonamespace.h"
#include "corelib/kernel/zmetatype.h"
#include "gui/kernel/zguiglobal.h"

class ZDataStream;
class ZDebug;
class ZLine;
class ZLineF;
class ZPainterPath;
class ZPoint;
class ZPointF;
class ZPolygon;
class ZPolygonF;
class ZRect;
class ZRectF;
class ZRegion;
class ZTransform;

// Affine 2x3 matrix: (x, y) maps to (m11 x + m21 y + dx, m12 x + m22 y + dy). Elementary
// operations go before the existing matrix; A * B applies A first.
class Z_GUI_EXPORT ZMatrix
{
public:
    ZMatrix() : _m11(1), _m12(0), _m21(0), _m22(1), _dx(0), _dy(0) {}
    explicit ZMatrix(Zo::Initialization) {}
    ZMatrix(double m11, double m12, double m21, double m22, double dx, double dy)
        : _m11(m11), _m12(m12), _m21(m21), _m22(m22), _dx(dx), _dy(dy) {}

    void setMatrix(double m11, double m12, double m21, double m22, double dx, double dy);
    void reset() { *this = ZMatrix(); }

    double m11() const { return _m11; }
    double m12() const { return _m12; }
    double m21() const { return _m21; }
    double m22() const { return _m22; }
    double dx() const { return _dx; }
    double dy() const { return _dy; }

    double determinant() const { return _m11 * _m22 - _m12 * _m21; }
    bool isInvertible() const;
    bool isIdentity() const;

    ZMatrix &translate(double tx, double ty);
    ZMatrix &scale(double sx, double sy);
    ZMatrix &shear(double sh, double sv);
    ZMatrix &rotate(double degrees);
    // The identity, with *invertible false, when the determinant is exactly 0.
    ZMatrix inverted(bool *invertible = nullptr) const;

    ZMatrix &operator*=(const ZMatrix &o);
    ZMatrix operator*(const ZMatrix &o) const;
    bool operator==(const ZMatrix &o) const;
    bool operator!=(const ZMatrix &o) const { return !(*this == o); }

    void map(double x, double y, double *tx, double *ty) const;
    void map(int x, int y, int *tx, int *ty) const;
    ZPoint map(const ZPoint &p) const;
    ZPointF map(const ZPointF &p) const;
    ZLine map(const ZLine &l) const;
    ZLineF map(const ZLineF &l) const;
    ZPolygon map(const ZPolygon &a) const;
    ZPolygonF map(const ZPolygonF &a) const;
    ZRegion map(const ZRegion &r) const;
    ZPainterPath map(const ZPainterPath &p) const;
    ZRect mapRect(const ZRect &r) const;
    ZRectF mapRect(const ZRectF &r) const;
    ZPolygon mapToPolygon(const ZRect &r) const;

private:
    friend class ZTransform;
    explicit ZMatrix(bool) : ZMatrix() {}
    ZMatrix(double m11, double m12, double m21, double m22, double dx, double dy, bool)
        : ZMatrix(m11, m12, m21, m22, dx, dy) {}

    double _m11, _m12, _m21, _m22, _dx, _dy;
};

Z_GUI_DECLARE_BUILTIN_METATYPE(ZMatrix, 79)

Z_GUI_EXPORT ZPainterPath operator*(const ZPainterPath &p, const ZMatrix &m);

Z_GUI_EXPORT ZDataStream &operator<<(ZDataStream &s, const ZMatrix &m);
Z_GUI_EXPORT ZDataStream &operator>>(ZDataStream &s, ZMatrix &m);
Z_GUI_EXPORT ZDebug operator<<(ZDebug dbg, const ZMatrix &m);

#endif // ZMATRIX_H
