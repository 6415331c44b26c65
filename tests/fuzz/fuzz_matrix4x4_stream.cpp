// The 4x4 matrix's stream form from untrusted bytes. The first byte picks the precision,
// byte order and version. A matrix read back keeps its elements bit for bit, and the flags
// recomputed on reading never claim less than the elements hold: mapping through the
// short cuts agrees with the general path.

#include "fuzz_common.h"

#include "corelib/io/zdatastream.h"
#include "gui/math3d/zmatrix4x4.h"
#include "gui/math3d/zmatrix4x4_p.h"
#include "gui/math3d/zvector3d.h"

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
    s.setVersion((mode & 4) ? 11 : 15);
}

bool tame(const ZMatrix4x4 &m)
{
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(m.constData()[i]) < 1e6f))
            return false;
    return true;
}

bool close(float a, float b)
{
    return a == b || std::fabs(a - b) <= 1e-3f * std::max(1.0f, std::fabs(b));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const ZByteArray input(reinterpret_cast<const char *>(data) + 1, int(size - 1));
    ZMatrix4x4 m;
    {
        ZDataStream in(input);
        configure(in, data[0]);
        in >> m;
        if (in.status() != ZDataStream::Ok)
            return 0;
    }
    ZByteArray bytes;
    {
        ZDataStream out(&bytes, ZIODevice::WriteOnly);
        configure(out, data[0]);
        out << m;
    }
    ZMatrix4x4 again;
    ZDataStream in2(bytes);
    configure(in2, data[0]);
    in2 >> again;
    FUZZ_CHECK(in2.status() == ZDataStream::Ok);
    FUZZ_CHECK(std::memcmp(m.constData(), again.constData(), sizeof(float) * 16) == 0);
    FUZZ_CHECK(ZMatrix4x4Ops::flags(m) == ZMatrix4x4Ops::flags(again));

    ZMatrix4x4 general = m;
    general.data();
    bool ok = false;
    const ZMatrix4x4 inv = m.inverted(&ok);
    (void)m.normalMatrix();
    (void)m.determinant();
    if (tame(m)) {
        const ZVector3D p(1.5f, -2.0f, 0.5f);
        const ZVector3D a = m.map(p), b = general.map(p);
        const ZVector3D va = m.mapVector(p), vb = general.mapVector(p);
        for (int i = 0; i < 3; ++i) {
            FUZZ_CHECK(close(a[i], b[i]) || (std::isnan(a[i]) && std::isnan(b[i])));
            FUZZ_CHECK(close(va[i], vb[i]));
        }
        if (!ok)
            FUZZ_CHECK(inv.isIdentity());
    }
    return 0;
}
