// The transform's and the affine matrix's stream forms from untrusted bytes, and mapping
// through whatever they read. The first byte picks the precision, byte order and version.
// A value read back writes the same numbers again; every mapping, including the integer
// forms of points beyond the horizon or built from NaN, stays defined behaviour.

#include "fuzz_common.h"

#include "corelib/io/zdatastream.h"
#include "gui/painting/zmatrix.h"
#include "gui/painting/zpolygon.h"
#include "gui/painting/ztransform.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

void configure(ZDataStream &s, uint8_t mode)
{
    s.setFloatingPointPrecision((mode & 1) ? ZDataStream::DoublePrecision
                                           : ZDataStream::SinglePrecision);
    if (mode & 2)
        s.setByteOrder(ZDataStream::LittleEndian);
    s.setVersion((mode & 4) ? 1 : 15);
}

// NaN payloads may change through single precision; any NaN equals any NaN here.
bool same(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

void exercise(const ZTransform &t)
{
    (void)t.type();
    (void)t.isInvertible();
    bool invertible = false;
    (void)t.inverted(&invertible);
    (void)t.map(ZPointF(3.5, -2.25));
    (void)t.map(ZPoint(7, -9));
    (void)t.map(ZPoint(2147483647, -2147483647));
    (void)t.mapRect(ZRect(-5, 4, 30, 20));
    (void)t.mapRect(ZRectF(0.5, 0.5, 1e9, 1e-9));
    (void)t.mapToPolygon(ZRect(1, 2, 3, 4));
    ZPolygon polygon;
    polygon << ZPoint(0, 0) << ZPoint(100, 0) << ZPoint(50, 80);
    (void)t.map(polygon);
    int x = 0, y = 0;
    t.map(1000000, -1000000, &x, &y);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput input(data, size);
    const uint8_t mode = input.byte();
    const ZByteArray bytes = input.rest();

    {
        ZDataStream in(bytes);
        configure(in, mode);
        ZTransform t;
        in >> t;
        exercise(t);
        if (in.status() == ZDataStream::Ok) {
            ZByteArray again;
            ZDataStream out(&again, ZIODevice::WriteOnly);
            configure(out, mode);
            out << t;
            ZDataStream back(again);
            configure(back, mode);
            ZTransform u;
            back >> u;
            FUZZ_CHECK(back.status() == ZDataStream::Ok);
            const double a[9] = {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()};
            const double b[9] = {u.m11(), u.m12(), u.m13(), u.m21(), u.m22(), u.m23(), u.m31(), u.m32(), u.m33()};
            for (int i = 0; i < 9; ++i)
                FUZZ_CHECK(same(a[i], b[i]));
        }
    }
    {
        ZDataStream in(bytes);
        configure(in, mode);
        ZMatrix m;
        in >> m;
        exercise(ZTransform(m));
        (void)m.map(ZPoint(-3, 11));
        (void)m.mapRect(ZRect(0, 0, 10, 10));
        bool invertible = false;
        (void)m.inverted(&invertible);
    }
    return 0;
}
