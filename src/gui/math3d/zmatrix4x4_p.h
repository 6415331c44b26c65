#ifndef ZMATRIX4X4_P_H
#define ZMATRIX4X4_P_H

// What other parts of the framework (graphics items, the maps and tests) need of the
// matrix beyond its public face.

#include "gui/math3d/zmatrix4x4.h"

struct Z_GUI_EXPORT ZMatrix4x4Ops
{
    enum Flag {
        Identity = 0x00,
        Translation = 0x01,
        Scale = 0x02,
        Rotation2D = 0x04,
        Rotation = 0x08,
        Perspective = 0x10,
        General = 0x1f
    };

    static int flags(const ZMatrix4x4 &matrix) { return matrix.flagBits; }
    // A rotation followed by a projection back onto the plane z = 0 at distance 1024.
    static void projectedRotate(ZMatrix4x4 &matrix, float angle, float x, float y, float z)
    {
        matrix.projectedRotate(angle, x, y, z);
    }
    static ZMatrix4x4 orthonormalInverse(const ZMatrix4x4 &matrix)
    {
        return matrix.orthonormalInverse();
    }
};

#endif // ZMATRIX4X4_P_H
