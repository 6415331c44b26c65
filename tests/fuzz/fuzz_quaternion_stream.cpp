// The quaternion's stream form from untrusted bytes. The first byte picks the precision,
// byte order and version. A quaternion read back keeps its components bit for bit, and
// the operations on whatever was read stay defined.

#include "fuzz_common.h"

#include "corelib/io/zdatastream.h"
#include "gui/math3d/zmatrix4x4.h"
#include "gui/math3d/zquaternion.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const ZByteArray input(reinterpret_cast<const char *>(data) + 1, int(size - 1));
    ZQuaternion q;
    ZQuaternion second;
    {
        ZDataStream in(input);
        configure(in, data[0]);
        in >> q;
        if (in.status() != ZDataStream::Ok)
            return 0;
        in >> second;
        if (in.status() != ZDataStream::Ok)
            second = ZQuaternion();
    }
    ZByteArray bytes;
    {
        ZDataStream out(&bytes, ZIODevice::WriteOnly);
        configure(out, data[0]);
        out << q;
    }
    FUZZ_CHECK(bytes.size() == ((data[0] & 1) && !(data[0] & 4) ? 32 : 16));
    ZQuaternion again;
    ZDataStream in2(bytes);
    configure(in2, data[0]);
    in2 >> again;
    FUZZ_CHECK(in2.status() == ZDataStream::Ok);
    FUZZ_CHECK(std::memcmp(&q, &again, sizeof q) == 0);

    (void)q.normalized();
    (void)ZQuaternion::slerp(q, second, 0.5f);
    (void)ZQuaternion::nlerp(q, second, 0.25f);
    (void)(q * second).rotatedVector(ZVector3D(1, 2, 3));
    ZMatrix4x4 m;
    m.rotate(q);
    return 0;
}
