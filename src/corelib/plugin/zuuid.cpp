#include "corelib/plugin/zuuid.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/tools/zcryptographichash.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const char hexDigits[] = "0123456789abcdef";

template <typename Char>
inline int hexValue(Char c)
{
    // Wide characters outside ASCII are never digits.
    const uint u = uint(c);
    if (u >= '0' && u <= '9')
        return int(u - '0');
    if (u >= 'a' && u <= 'f')
        return int(u - 'a' + 10);
    if (u >= 'A' && u <= 'F')
        return int(u - 'A' + 10);
    return -1;
}

// Reads `digits` hex digits from *p into *value; false at the first character that is not one.
template <typename Char, typename T>
bool readHex(const Char *&p, int digits, T *value)
{
    uint v = 0;
    for (int i = 0; i < digits; ++i) {
        const int d = hexValue(*p);
        if (d < 0)
            return false;
        v = v * 16 + uint(d);
        ++p;
    }
    *value = T(v);
    return true;
}

template <typename Char>
bool readDash(const Char *&p)
{
    if (uint(*p) != '-')
        return false;
    ++p;
    return true;
}

// Stops at the first character that does not fit, so it never reads past a terminating
// zero; nothing after the last digit is examined.
template <typename Char>
ZUuid parseText(const Char *p)
{
    ZUuid id;
    if (uint(*p) == '{')
        ++p;
    if (!readHex(p, 8, &id.data1) || !readDash(p) || !readHex(p, 4, &id.data2) || !readDash(p)
            || !readHex(p, 4, &id.data3) || !readDash(p) || !readHex(p, 2, &id.data4[0])
            || !readHex(p, 2, &id.data4[1]) || !readDash(p))
        return ZUuid();
    for (int i = 2; i < 8; ++i) {
        if (!readHex(p, 2, &id.data4[i]))
            return ZUuid();
    }
    return id;
}

template <typename Char>
ZUuid parseWithLength(const Char *p, int length)
{
    if (length < 36 || (uint(p[0]) == '{' && length < 37))
        return ZUuid();
    return parseText(p);
}

template <typename Char>
void writeHex(Char *&out, uint value, int digits)
{
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        *out++ = Char(hexDigits[(value >> shift) & 0xf]);
}

template <typename Char>
void writeText(const ZUuid &id, Char *out)
{
    *out++ = Char('{');
    writeHex(out, id.data1, 8);
    *out++ = Char('-');
    writeHex(out, id.data2, 4);
    *out++ = Char('-');
    writeHex(out, id.data3, 4);
    *out++ = Char('-');
    writeHex(out, id.data4[0], 2);
    writeHex(out, id.data4[1], 2);
    *out++ = Char('-');
    for (int i = 2; i < 8; ++i)
        writeHex(out, id.data4[i], 2);
    *out = Char('}');
}

void putBig(uchar *out, uint value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i) {
        out[i] = uchar(value);
        value >>= 8;
    }
}

void putLittle(uchar *out, uint value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out[i] = uchar(value);
        value >>= 8;
    }
}

uint getBig(const uchar *in, int bytes)
{
    uint v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | in[i];
    return v;
}

uint getLittle(const uchar *in, int bytes)
{
    uint v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | in[i];
    return v;
}

void toBytes(const ZUuid &id, uchar *out, bool bigEndian)
{
    void (*put)(uchar *, uint, int) = bigEndian ? putBig : putLittle;
    put(out, id.data1, 4);
    put(out + 4, id.data2, 2);
    put(out + 6, id.data3, 2);
    std::memcpy(out + 8, id.data4, 8);
}

ZUuid fromBytes(const uchar *in, bool bigEndian)
{
    uint (*get)(const uchar *, int) = bigEndian ? getBig : getLittle;
    ZUuid id;
    id.data1 = get(in, 4);
    id.data2 = ushort(get(in + 4, 2));
    id.data3 = ushort(get(in + 6, 2));
    std::memcpy(id.data4, in + 8, 8);
    return id;
}

void setVersionAndVariant(ZUuid *id, int version)
{
    id->data4[0] = uchar((id->data4[0] & 0x3F) | 0x80);
    id->data3 = ushort((id->data3 & 0x0FFF) | (version << 12));
}

ZUuid createFromName(const ZUuid &ns, const ZByteArray &name, ZCryptographicHash::Algorithm algorithm,
                     int version)
{
    ZCryptographicHash hash(algorithm);
    hash.addData(ns.toRfc4122());
    hash.addData(name);
    ZUuid id = ZUuid::fromRfc4122(hash.result().left(16));
    setVersionAndVariant(&id, version);
    return id;
}

// The kernel's generator: unpredictable, and the same source for every thread.
void fillRandom(void *buffer, size_t size)
{
    uchar *p = static_cast<uchar *>(buffer);
    while (size > 0) {
        const ssize_t n = getrandom(p, size, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        p += n;
        size -= size_t(n);
    }
    if (size == 0)
        return;
    // Kernels without getrandom still have the device.
    if (FILE *f = std::fopen("/dev/urandom", "rb")) {
        const size_t n = std::fread(p, 1, size, f);
        std::fclose(f);
        if (n == size)
            return;
    }
    zFatal("ZUuid::createUuid: no source of random bytes");
}

} // namespace

ZUuid::ZUuid(const ZString &text) : ZUuid(text.isEmpty() ? ZUuid() : parseWithLength(text.utf16(), text.size()))
{
}

ZUuid::ZUuid(const ZByteArray &text)
    : ZUuid(text.isEmpty() ? ZUuid() : parseWithLength(text.constData(), text.size()))
{
}

ZUuid::ZUuid(const char *text) : ZUuid(text ? parseText(text) : ZUuid())
{
}

ZString ZUuid::toString() const
{
    ushort text[38];
    writeText(*this, text);
    return ZString::fromUtf16(text, 38);
}

ZByteArray ZUuid::toByteArray() const
{
    char text[38];
    writeText(*this, text);
    return ZByteArray(text, 38);
}

ZByteArray ZUuid::toRfc4122() const
{
    ZByteArray bytes(16, Zo::Uninitialized);
    toBytes(*this, reinterpret_cast<uchar *>(bytes.data()), true);
    return bytes;
}

ZUuid ZUuid::fromRfc4122(const ZByteArray &bytes)
{
    if (bytes.size() != 16)
        return ZUuid();
    return fromBytes(reinterpret_cast<const uchar *>(bytes.constData()), true);
}

bool ZUuid::isNull() const
{
    return *this == ZUuid();
}

ZUuid::Variant ZUuid::variant() const
{
    if (isNull())
        return VariantUnknown;
    const uchar b = data4[0];
    if ((b & 0x80) == 0)
        return VariantNcs;
    if ((b & 0xC0) == 0x80)
        return VariantDce;
    if ((b & 0xE0) == 0xC0)
        return VariantMicrosoft;
    return VariantReserved;
}

ZUuid::Version ZUuid::version() const
{
    const int v = data3 >> 12;
    if (isNull() || variant() != VariantDce || v < 1 || v > 5)
        return VersionUnknown;
    return Version(v);
}

bool ZUuid::operator==(const ZUuid &other) const
{
    return data1 == other.data1 && data2 == other.data2 && data3 == other.data3
            && std::memcmp(data4, other.data4, 8) == 0;
}

bool ZUuid::operator<(const ZUuid &other) const
{
    // The variant decides first, so an unknown (null) identifier sorts before all others.
    const int va = variant();
    const int vb = other.variant();
    if (va != vb)
        return va < vb;
    if (data1 != other.data1)
        return data1 < other.data1;
    if (data2 != other.data2)
        return data2 < other.data2;
    if (data3 != other.data3)
        return data3 < other.data3;
    return std::memcmp(data4, other.data4, 8) < 0;
}

ZUuid ZUuid::createUuid()
{
    ZUuid id;
    static_assert(sizeof(ZUuid) == 16, "the random bytes fill the identifier exactly");
    fillRandom(&id, sizeof(id));
    setVersionAndVariant(&id, VersionRandom);
    return id;
}

ZUuid ZUuid::createUuidV3(const ZUuid &ns, const ZByteArray &baseData)
{
    return createFromName(ns, baseData, ZCryptographicHash::AlgorithmMd5, VersionMd5);
}

ZUuid ZUuid::createUuidV5(const ZUuid &ns, const ZByteArray &baseData)
{
    return createFromName(ns, baseData, ZCryptographicHash::AlgorithmSha1, VersionSha1);
}

ZDataStream &operator<<(ZDataStream &out, const ZUuid &id)
{
    uchar bytes[16];
    toBytes(id, bytes, out.byteOrder() == ZDataStream::BigEndian);
    if (out.writeRawData(reinterpret_cast<const char *>(bytes), 16) != 16)
        out.setStatus(ZDataStream::WriteFailed);
    return out;
}

ZDataStream &operator>>(ZDataStream &in, ZUuid &id)
{
    uchar bytes[16];
    if (in.readRawData(reinterpret_cast<char *>(bytes), 16) != 16) {
        in.setStatus(ZDataStream::ReadPastEnd);
        return in;
    }
    id = fromBytes(bytes, in.byteOrder() == ZDataStream::BigEndian);
    return in;
}

ZDebug operator<<(ZDebug dbg, const ZUuid &id)
{
    dbg.nospace() << "ZUuid(" << id.toString() << ')';
    return dbg.space();
}

uint zHash(const ZUuid &uuid, uint seed) noexcept
{
    return uuid.data1 ^ uuid.data2 ^ (uint(uuid.data3) << 16) ^ getBig(uuid.data4, 4)
            ^ getBig(uuid.data4 + 4, 4) ^ seed;
}
