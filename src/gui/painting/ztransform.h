#ifndef ZTRANSFORM_H
#define ZTRANSFORM_H

#include "gui/painting/zmatrix.h"

// 3x3 transform of row vectors (x, y, 1): affine or projective. The type is classified
// lazily from the highest level that changes since the last classification can reach;
// queries through const access write that cache, so one object is not read from two
// threads at once.
class Z_GUI_EXPORT ZTransform
{
public:
    enum TransformationType {
        TxNone = 0x00,
        TxTranslate = 0x01,
        TxScale = 0x02,
        TxRotate = 0x04,
        TxShear = 0x08,
        TxProject = 0x10
    };

    ZTransform() : affine(true), m_13(0), m_23(0), m_33(1), m_type(TxNone), m_dirty(TxNone) {}
    explicit ZTransform(Zo::Initialization) : affine(Zo::Uninitialized) {}
    ZTransform(double h11, double h12, double h13, double h21, double h22, double h23,
               double h31, double h32, double h33);
    ZTransform(double h11, double h12, double h21, double h22, double dx, double dy);
    explicit ZTransform(const ZMatrix &mtx);

    void setMatrix(double m11, double m12, double m13, double m21, double m22, double m23,
                   double m31, double m32, double m33);
    void reset() { *this = ZTransform(); }

    double m11() const { return affine._m11; }
    double m12() const { return affine._m12; }
    double m13() const { return m_13; }
    double m21() const { return affine._m21; }
    double m22() const { return affine._m22; }
    double m23() const { return m_23; }
    double m31() const { return affine._dx; }
    double m32() const { return affine._dy; }
    double m33() const { return m_33; }
    double dx() const { return affine._dx; }
    double dy() const { return affine._dy; }
    const ZMatrix &toAffine() const { return affine; }

    TransformationType type() const;
    bool isIdentity() const { return inline_type() == TxNone; }
    bool isAffine() const { return inline_type() < TxProject; }
    bool isTranslating() const { return inline_type() > TxNone; }
    bool isScaling() const { return type() > TxTranslate; }
    bool isRotating() const { return inline_type() > TxScale; }
    bool isInvertible() const;
    double determinant() const;
    double det() const { return determinant(); }

    ZTransform &translate(double dx, double dy);
    ZTransform &scale(double sx, double sy);
    ZTransform &shear(double sh, double sv);
    ZTransform &rotate(double a, Zo::Axis axis = Zo::ZAxis);
    ZTransform &rotateRadians(double a, Zo::Axis axis = Zo::ZAxis);

    static ZTransform fromTranslate(double dx, double dy);
    static ZTransform fromScale(double sx, double sy);

    ZTransform adjoint() const;
    ZTransform transposed() const;
    ZTransform inverted(bool *invertible = nullptr) const;

    ZTransform &operator*=(const ZTransform &o);
    ZTransform operator*(const ZTransform &o) const;
    ZTransform &operator*=(double s);
    ZTransform &operator/=(double s);
    ZTransform &operator+=(double s);
    ZTransform &operator-=(double s);

    bool operator==(const ZTransform &o) const;
    bool operator!=(const ZTransform &o) const { return !(*this == o); }

    void map(double x, double y, double *tx, double *ty) const;
    void map(int x, int y, int *tx, int *ty) const;
    ZPointF map(const ZPointF &p) const;
    ZPoint map(const ZPoint &p) const;
    ZLineF map(const ZLineF &l) const;
    ZLine map(const ZLine &l) const;
    ZPolygonF map(const ZPolygonF &a) const;
    ZPolygon map(const ZPolygon &a) const;
    ZRegion map(const ZRegion &r) const;
    // Projective maps clip the path where w meets the near plane; curves come out flattened.
    ZPainterPath map(const ZPainterPath &p) const;
    ZRect mapRect(const ZRect &r) const;
    ZRectF mapRect(const ZRectF &r) const;
    ZPolygon mapToPolygon(const ZRect &r) const;

    // Projective maps of the unit square or a quad onto the other; false (trans untouched)
    // for a quad of other than four points or a degenerate one.
    static bool squareToQuad(const ZPolygonF &quad, ZTransform &trans);
    static bool quadToSquare(const ZPolygonF &quad, ZTransform &trans);
    static bool quadToQuad(const ZPolygonF &one, const ZPolygonF &two, ZTransform &trans);

private:
    ZTransform(bool) : ZTransform() {}
    ZTransform(double h11, double h12, double h13, double h21, double h22, double h23,
               double h31, double h32, double h33, bool);
    TransformationType inline_type() const
    {
        return m_dirty == TxNone ? TransformationType(m_type) : type();
    }
    void raiseDirty(TransformationType t)
    {
        if (m_dirty < unsigned(t))
            m_dirty = t;
    }

    ZMatrix affine;
    double m_13;
    double m_23;
    double m_33;
    mutable unsigned m_type : 5;
    mutable unsigned m_dirty : 5;
};

Z_GUI_DECLARE_BUILTIN_METATYPE(ZTransform, 80)

inline ZTransform operator/(const ZTransform &t, double s)
{
    ZTransform r(t);
    r /= s;
    return r;
}

// True when t scales both axes alike; *scale receives the larger scale factor.
Z_GUI_EXPORT bool zo_scaleForTransform(const ZTransform &t, double *scale);

Z_GUI_EXPORT ZDataStream &operator<<(ZDataStream &s, const ZTransform &t);
Z_GUI_EXPORT ZDataStream &operator>>(ZDataStream &s, ZTransform &t);
Z_GUI_EXPORT ZDebug operator<<(ZDebug dbg, const ZTransform &t);

#endif // ZTRANSFORM_H
