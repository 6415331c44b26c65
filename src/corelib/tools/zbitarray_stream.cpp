#include "corelib/io/zdatastream.h"
#include "corelib/tools/zbitarray.h"

#include <cstring>

// The size as 32 bits, then the data bytes (bit i in byte i / 8, least significant bit
// first). Byte 0 of the storage is derived and never travels.

ZDataStream &operator<<(ZDataStream &out, const ZBitArray &ba)
{
    const zuint32 len = zuint32(ba.size());
    out << len;
    if (len > 0) {
        const ZBitArray::DataPtr &dp = const_cast<ZBitArray &>(ba).data_ptr();
        out.writeRawData(reinterpret_cast<const char *>(dp->data()) + 1, int((len + 7) / 8));
    }
    return out;
}

ZDataStream &operator>>(ZDataStream &in, ZBitArray &ba)
{
    ba.clear();
    zuint32 len;
    in >> len;
    if (len == 0)
        return in;

    if (len > zuint32(INT_MAX)) {
        // A bit array counts its bits in an int.
        in.setStatus(ZDataStream::ReadCorruptData);
        return in;
    }

    // Collected block by block first, so that a huge declared size allocates only as far
    // as the data go.
    const zuint32 maxBlock = 8 * 1024 * 1024;
    const zuint32 total = zuint32((zuint64(len) + 7) / 8);
    ZByteArray bytes;
    zuint32 got = 0;
    while (got < total) {
        const zuint32 step = zMin(total - got, maxBlock);
        bytes.resize(int(got + step));
        if (in.readRawData(bytes.data() + got, int(step)) != int(step)) {
            in.setStatus(ZDataStream::ReadPastEnd);
            return in;
        }
        got += step;
    }
    const int padding = int(len & 7);
    if (padding && (uchar(bytes.at(int(total) - 1)) & ~((1u << padding) - 1))) {
        in.setStatus(ZDataStream::ReadCorruptData);
        return in;
    }
    ZBitArray result(static_cast<int>(len));
    std::memcpy(reinterpret_cast<char *>(result.data_ptr()->data()) + 1, bytes.constData(), total);
    ba = result;
    return in;
}
