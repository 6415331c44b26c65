// Mapping points, vectors and rectangles through ZMatrix4x4, with short cuts by its flags.

#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "gui/math3d/zmath3d_p.h"
#include "gui/math3d/zmatrix4x4.h"
#include "gui/math3d/zmatrix4x4_p.h"
#include "gui/math3d/zvector3d.h"
#include "gui/math3d/zvector4d.h"

using ZMath3D::roundClamped;

namespace {

enum : int {
    Identity = ZMatrix4x4Ops::Identity,
    Scale = ZMatrix4x4Ops::Scale,
    Rotation2D = ZMatrix4x4Ops::Rotation2D,
    Rotation = ZMatrix4x4Ops::Rotation,
    Perspective = ZMatrix4x4Ops::Perspective
};

// Element of row r and column c.
inline float at(const float *m, int r, int c) { return m[4 * c + r]; }

void mapXY(const ZMatrix4x4 &matrix, float x, float y, float *ox, float *oy)
{
    const int flags = ZMatrix4x4Ops::flags(matrix);
    const float *m = matrix.constData();
    if (flags == Identity) {
        *ox = x;
        *oy = y;
    } else if (flags < Rotation2D) {
        *ox = x * at(m, 0, 0) + at(m, 0, 3);
        *oy = y * at(m, 1, 1) + at(m, 1, 3);
    } else if (flags < Perspective) {
        *ox = x * at(m, 0, 0) + y * at(m, 0, 1) + at(m, 0, 3);
        *oy = x * at(m, 1, 0) + y * at(m, 1, 1) + at(m, 1, 3);
    } else {
        const float xx = x * at(m, 0, 0) + y * at(m, 0, 1) + at(m, 0, 3);
        const float yy = x * at(m, 1, 0) + y * at(m, 1, 1) + at(m, 1, 3);
        const float w = x * at(m, 3, 0) + y * at(m, 3, 1) + at(m, 3, 3);
        if (w == 1.0f) {
            *ox = xx;
            *oy = yy;
        } else {
            *ox = xx / w;
            *oy = yy / w;
        }
    }
}

// A rectangle under translation and scale only; a negative extent turns into a positive
// one from the other edge.
void scaleRect(const float (&m)[4][4], float x0, float y0, float w0, float h0, float *x, float *y,
               float *w, float *h)
{
    *x = x0 * m[0][0] + m[3][0];
    *y = y0 * m[1][1] + m[3][1];
    *w = w0 * m[0][0];
    *h = h0 * m[1][1];
    if (*w < 0.0f) {
        *w = -*w;
        *x -= *w;
    }
    if (*h < 0.0f) {
        *h = -*h;
        *y -= *h;
    }
}

} // namespace

ZPoint ZMatrix4x4::map(const ZPoint &point) const noexcept
{
    float x, y;
    mapXY(*this, float(point.x()), float(point.y()), &x, &y);
    return ZPoint(roundClamped(x), roundClamped(y));
}

ZPointF ZMatrix4x4::map(const ZPointF &point) const noexcept
{
    float x, y;
    mapXY(*this, float(point.x()), float(point.y()), &x, &y);
    return ZPointF(x, y);
}

ZVector3D ZMatrix4x4::mapVector(const ZVector3D &vector) const noexcept
{
    const float x = vector.x(), y = vector.y(), z = vector.z();
    if (flagBits < Scale)
        return vector;
    if (flagBits < Rotation2D)
        return ZVector3D(x * m[0][0], y * m[1][1], z * m[2][2]);
    return ZVector3D(x * m[0][0] + y * m[1][0] + z * m[2][0],
                     x * m[0][1] + y * m[1][1] + z * m[2][1],
                     x * m[0][2] + y * m[1][2] + z * m[2][2]);
}

ZVector4D ZMatrix4x4::map(const ZVector4D &point) const noexcept
{
    const float x = point.x(), y = point.y(), z = point.z(), w = point.w();
    float out[4];
    for (int r = 0; r < 4; ++r)
        out[r] = x * m[0][r] + y * m[1][r] + z * m[2][r] + w * m[3][r];
    return ZVector4D(out[0], out[1], out[2], out[3]);
}

ZRect ZMatrix4x4::mapRect(const ZRect &rect) const noexcept
{
    if (flagBits < Scale) {
        return ZRect(roundClamped(float(rect.x()) + m[3][0]),
                     roundClamped(float(rect.y()) + m[3][1]), rect.width(), rect.height());
    }
    if (flagBits < Rotation2D) {
        float x, y, w, h;
        scaleRect(m, float(rect.x()), float(rect.y()), float(rect.width()), float(rect.height()),
                  &x, &y, &w, &h);
        return ZRect(roundClamped(x), roundClamped(y), roundClamped(w), roundClamped(h));
    }
    const int x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    const ZPoint tl = map(ZPoint(x, y));
    const ZPoint tr = map(ZPoint(x + w, y));
    const ZPoint bl = map(ZPoint(x, y + h));
    const ZPoint br = map(ZPoint(x + w, y + h));
    const int xmin = zMin(zMin(tl.x(), tr.x()), zMin(bl.x(), br.x()));
    const int xmax = zMax(zMax(tl.x(), tr.x()), zMax(bl.x(), br.x()));
    const int ymin = zMin(zMin(tl.y(), tr.y()), zMin(bl.y(), br.y()));
    const int ymax = zMax(zMax(tl.y(), tr.y()), zMax(bl.y(), br.y()));
    // Clamped corners may lie further apart than int counts.
    return ZRect(xmin, ymin, ZoPrivate::wrappingSub(xmax, xmin),
                 ZoPrivate::wrappingSub(ymax, ymin));
}

ZRectF ZMatrix4x4::mapRect(const ZRectF &rect) const noexcept
{
    if (flagBits < Scale)
        return rect.translated(m[3][0], m[3][1]);
    if (flagBits < Rotation2D) {
        float x, y, w, h;
        scaleRect(m, float(rect.x()), float(rect.y()), float(rect.width()), float(rect.height()),
                  &x, &y, &w, &h);
        return ZRectF(x, y, w, h);
    }
    const ZPointF tl = map(rect.topLeft());
    const ZPointF tr = map(rect.topRight());
    const ZPointF bl = map(rect.bottomLeft());
    const ZPointF br = map(rect.bottomRight());
    const double xmin = zMin(zMin(tl.x(), tr.x()), zMin(bl.x(), br.x()));
    const double xmax = zMax(zMax(tl.x(), tr.x()), zMax(bl.x(), br.x()));
    const double ymin = zMin(zMin(tl.y(), tr.y()), zMin(bl.y(), br.y()));
    const double ymax = zMax(zMax(tl.y(), tr.y()), zMax(bl.y(), br.y()));
    return ZRectF(ZPointF(xmin, ymin), ZPointF(xmax, ymax));
}

ZPoint operator*(const ZMatrix4x4 &matrix, const ZPoint &point) noexcept
{
    return matrix.map(point);
}

ZPointF operator*(const ZMatrix4x4 &matrix, const ZPointF &point) noexcept
{
    return matrix.map(point);
}

ZVector3D operator*(const ZMatrix4x4 &matrix, const ZVector3D &vector) noexcept
{
    return matrix.map(vector);
}

ZVector4D operator*(const ZMatrix4x4 &matrix, const ZVector4D &vector) noexcept
{
    return matrix.map(vector);
}
