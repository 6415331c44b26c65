#ifndef MATH3DTESTUTIL_H
#define MATH3DTESTUTIL_H

// Shared by the 3D maths tests: stream and debug capture, and a long-double reference
// 4x4 matrix written independently of the code under test.

#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"

#include <cmath>
#include <random>
#include <string>

namespace math3dtest {

typedef long double LD;
constexpr LD Pi = 3.141592653589793238462643383279502884L;

template <typename T>
std::string streamHex(const T &value, ZDataStream::FloatingPointPrecision precision)
{
    ZByteArray bytes;
    {
        ZDataStream out(&bytes, ZIODevice::WriteOnly);
        out.setFloatingPointPrecision(precision);
        out << value;
    }
    return std::string(bytes.toHex().constData());
}

template <typename T>
T streamBack(const T &value, ZDataStream::FloatingPointPrecision precision)
{
    ZByteArray bytes;
    {
        ZDataStream out(&bytes, ZIODevice::WriteOnly);
        out.setFloatingPointPrecision(precision);
        out << value;
    }
    ZDataStream in(bytes);
    in.setFloatingPointPrecision(precision);
    T back;
    in >> back;
    return back;
}

template <typename T>
std::string debugText(const T &value)
{
    ZString text;
    {
        ZDebug dbg(&text);
        dbg << value;
    }
    return text.toStdString();
}

// Row-major, rows first: a[r][c].
struct RefMatrix
{
    LD a[4][4];

    static RefMatrix identity()
    {
        RefMatrix m;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                m.a[r][c] = r == c ? 1.0L : 0.0L;
        return m;
    }
    RefMatrix operator*(const RefMatrix &o) const
    {
        RefMatrix p;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                LD sum = 0;
                for (int k = 0; k < 4; ++k)
                    sum += a[r][k] * o.a[k][c];
                p.a[r][c] = sum;
            }
        return p;
    }
    // Gauss-Jordan with partial pivoting; false when singular.
    bool inverse(RefMatrix *out) const
    {
        LD w[4][8];
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 8; ++c)
                w[r][c] = c < 4 ? a[r][c] : (c - 4 == r ? 1.0L : 0.0L);
        for (int col = 0; col < 4; ++col) {
            int pivot = col;
            for (int r = col + 1; r < 4; ++r)
                if (std::fabs(w[r][col]) > std::fabs(w[pivot][col]))
                    pivot = r;
            if (w[pivot][col] == 0)
                return false;
            for (int c = 0; c < 8; ++c)
                std::swap(w[col][c], w[pivot][c]);
            const LD d = w[col][col];
            for (int c = 0; c < 8; ++c)
                w[col][c] /= d;
            for (int r = 0; r < 4; ++r) {
                if (r == col)
                    continue;
                const LD f = w[r][col];
                for (int c = 0; c < 8; ++c)
                    w[r][c] -= f * w[col][c];
            }
        }
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                out->a[r][c] = w[r][c + 4];
        return true;
    }
};

// Rotation by `degrees` about the unit axis (x, y, z), Rodrigues' formula.
inline RefMatrix refRotation(LD degrees, LD x, LD y, LD z)
{
    const LD len = std::sqrt(x * x + y * y + z * z);
    x /= len;
    y /= len;
    z /= len;
    const LD t = degrees * Pi / 180.0L;
    const LD c = std::cos(t), s = std::sin(t), ic = 1 - c;
    RefMatrix m = RefMatrix::identity();
    m.a[0][0] = c + x * x * ic;
    m.a[0][1] = x * y * ic - z * s;
    m.a[0][2] = x * z * ic + y * s;
    m.a[1][0] = y * x * ic + z * s;
    m.a[1][1] = c + y * y * ic;
    m.a[1][2] = y * z * ic - x * s;
    m.a[2][0] = z * x * ic - y * s;
    m.a[2][1] = z * y * ic + x * s;
    m.a[2][2] = c + z * z * ic;
    return m;
}

} // namespace math3dtest

#endif // MATH3DTESTUTIL_H
