#include "corelib/io/zdatastream.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zchar.h"
#include "corelib/text/zstring.h"
#include "corelib/tools/zvarlengtharray.h"

// Byte arrays and strings carry a 32-bit length; 0xFFFFFFFF marks a null value. Their
// readers grow the value one block at a time as data arrive, never by the declared length.

namespace {

const zuint32 NullMarker = 0xFFFFFFFFu;
const uint MaxBlockBytes = 1024 * 1024;
const uint MaxBlockUnits = 1024 * 1024;

} // namespace

ZDataStream &operator<<(ZDataStream &out, const ZByteArray &ba)
{
    if (ba.isNull() && out.version() > 5)
        return out << NullMarker;
    return out.writeBytes(ba.constData(), uint(ba.size()));
}

ZDataStream &operator>>(ZDataStream &in, ZByteArray &ba)
{
    ba.clear();
    zuint32 len;
    in >> len;
    if (len == NullMarker)
        return in;
    ba.resize(0); // a length of 0 gives an empty, not a null, array
    uint got = 0;
    while (got < len) {
        const uint step = zMin(len - got, MaxBlockBytes);
        ba.resize(int(got + step));
        if (in.readRawData(ba.data() + got, int(step)) != int(step)) {
            ba.clear();
            in.setStatus(ZDataStream::ReadPastEnd);
            return in;
        }
        got += step;
    }
    return in;
}

ZDataStream &operator<<(ZDataStream &out, const ZString &str)
{
    if (out.version() == 1)
        return out << str.toLatin1();
    if (str.isNull() && out.version() >= 3)
        return out << NullMarker;
    const uint bytes = uint(str.size()) * 2;
    if (out.byteOrder() == ZDataStream::LittleEndian) // the host's order
        return out.writeBytes(reinterpret_cast<const char *>(str.unicode()), bytes);
    ZVarLengthArray<ushort, 256> swapped(str.size());
    const ZChar *units = str.unicode();
    for (int i = 0; i < str.size(); ++i)
        swapped[i] = ushort((units[i].unicode() << 8) | (units[i].unicode() >> 8));
    return out.writeBytes(reinterpret_cast<const char *>(swapped.data()), bytes);
}

ZDataStream &operator>>(ZDataStream &in, ZString &str)
{
    if (in.version() == 1) {
        ZByteArray latin1;
        in >> latin1;
        str = ZString::fromLatin1(latin1);
        return in;
    }
    zuint32 bytes = 0;
    in >> bytes;
    if (bytes == NullMarker) {
        str = ZString();
        return in;
    }
    if (bytes == 0) {
        str = ZString(0, Zo::Uninitialized);
        return in;
    }
    if (bytes & 1) {
        str = ZString();
        in.setStatus(ZDataStream::ReadCorruptData);
        return in;
    }
    const uint units = bytes / 2;
    str.clear();
    uint got = 0;
    while (got < units) {
        const uint step = zMin(units - got, MaxBlockUnits);
        str.resize(int(got + step));
        const int want = int(step * 2);
        if (in.readRawData(reinterpret_cast<char *>(str.data() + got), want) != want) {
            str = ZString();
            in.setStatus(ZDataStream::ReadPastEnd);
            return in;
        }
        got += step;
    }
    if (in.byteOrder() == ZDataStream::BigEndian) {
        ushort *u = reinterpret_cast<ushort *>(str.data());
        for (uint i = 0; i < units; ++i)
            u[i] = ushort((u[i] << 8) | (u[i] >> 8));
    }
    return in;
}

ZDataStream &operator<<(ZDataStream &out, ZChar chr)
{
    return out << zuint16(chr.unicode());
}

ZDataStream &operator>>(ZDataStream &in, ZChar &chr)
{
    zuint16 u;
    in >> u;
    chr.unicode() = u;
    return in;
}
