#include "corelib/io/zdatastream.h"
#include "corelib/io/zbuffer.h"
#include "corelib/io/ziodevice_p.h"
#include "corelib/global/zlogging.h"
#include "corelib/text/zbytearray.h"

#include <cstring>

// 1. The status keeps the first failure until resetStatus(); writes are skipped while it
//    is not Ok, reads still go to the device.
// 2. Length-prefixed data grows block by block as it arrives, so a corrupt length costs
//    at most one block beyond the bytes present.

namespace {

const int MaxBlock = 1024 * 1024;

// What a stream without an attached device sees: no bytes, so every read takes the long way.
ZIODeviceReadAhead noReadAhead;

ZDataStreamPrivate *newPrivate()
{
    ZDataStreamPrivate *d = new ZDataStreamPrivate;
    d->readAhead = &noReadAhead;
    return d;
}

inline void warnNoDevice()
{
    zWarning("ZDataStream: No device");
}

template <typename T> inline T byteSwapped(T v)
{
    if constexpr (sizeof(T) == 1)
        return v;
    else if constexpr (sizeof(T) == 2)
        return T(__builtin_bswap16(uint16_t(v)));
    else if constexpr (sizeof(T) == 4)
        return T(__builtin_bswap32(uint32_t(v)));
    else
        return T(__builtin_bswap64(uint64_t(v)));
}

} // namespace

ZDataStream::ZDataStream()
    : d(nullptr), m_device(nullptr), m_ownsDevice(false), m_noSwap(false),
      m_byteOrder(BigEndian), m_version(CurrentVersion), m_status(Ok)
{
}

ZDataStream::ZDataStream(ZIODevice *device)
    : ZDataStream()
{
    m_device = device;
}

ZDataStream::ZDataStream(ZByteArray *array, ZIODevice::OpenMode mode)
    : ZDataStream()
{
    ZBuffer *buffer = new ZBuffer(array);
    buffer->blockSignals(true);
    buffer->open(mode);
    m_device = buffer;
    m_ownsDevice = true;
}

ZDataStream::ZDataStream(const ZByteArray &array)
    : ZDataStream()
{
    ZBuffer *buffer = new ZBuffer;
    buffer->blockSignals(true);
    buffer->setData(array);
    buffer->open(ZIODevice::ReadOnly);
    m_device = buffer;
    m_ownsDevice = true;
}

ZDataStream::~ZDataStream()
{
    if (m_ownsDevice)
        delete m_device;
    delete d;
}

void ZDataStream::setDevice(ZIODevice *device)
{
    if (m_ownsDevice) {
        delete m_device;
        m_ownsDevice = false;
    }
    m_device = device;
    if (d)
        d->readAhead = &noReadAhead;
}

bool ZDataStream::atEnd() const
{
    return m_device ? m_device->atEnd() : true;
}

void ZDataStream::setStatus(Status status)
{
    if (m_status == Ok)
        m_status = status;
}

ZDataStream::FloatingPointPrecision ZDataStream::floatingPointPrecision() const
{
    return d ? d->floatingPointPrecision : DoublePrecision;
}

void ZDataStream::setFloatingPointPrecision(FloatingPointPrecision precision)
{
    if (!d)
        d = newPrivate();
    d->floatingPointPrecision = precision;
}

void ZDataStream::setByteOrder(ByteOrder order)
{
    m_byteOrder = order;
    // The host is little-endian.
    m_noSwap = (order == LittleEndian);
}

template <typename T>
void ZDataStream::readValue(T &v)
{
    v = 0;
    if (!m_device) {
        warnNoDevice();
        return;
    }
    if (!d || d->readAhead == &noReadAhead)
        attachReadAhead();
    // Most values are already in the device's read-ahead buffer: take them from there
    // without the general read path.
    T raw;
    if (ZIODevicePrivate::get(m_device)->readBuffered(reinterpret_cast<char *>(&raw), int(sizeof(T)))) {
        v = m_noSwap ? raw : byteSwapped(raw);
        return;
    }
    if constexpr (sizeof(T) == 1) {
        char c;
        if (!m_device->getChar(&c)) {
            setStatus(ReadPastEnd);
            return;
        }
        v = T(c);
    } else {
        if (m_device->read(reinterpret_cast<char *>(&raw), sizeof(T)) != zint64(sizeof(T))) {
            setStatus(ReadPastEnd);
            return;
        }
        v = m_noSwap ? raw : byteSwapped(raw);
    }
}

template <typename T>
void ZDataStream::writeValue(T v)
{
    if (!m_device) {
        warnNoDevice();
        return;
    }
    if (m_status != Ok)
        return;
    if constexpr (sizeof(T) == 1) {
        if (!m_device->putChar(char(v)))
            m_status = WriteFailed;
    } else {
        if (!m_noSwap)
            v = byteSwapped(v);
        if (m_device->write(reinterpret_cast<const char *>(&v), sizeof(T)) != zint64(sizeof(T)))
            m_status = WriteFailed;
    }
}

void ZDataStream::attachReadAhead()
{
    if (!d)
        d = newPrivate();
    ZIODevicePrivate *device = ZIODevicePrivate::get(m_device);
    d->readAhead = &device->buffer;
}

void ZDataStream::readFromDevice(zint8 &v)
{
    readValue(v);
}

void ZDataStream::readFromDevice(zint16 &v)
{
    readValue(v);
}

void ZDataStream::readFromDevice(zint32 &v)
{
    readValue(v);
}

void ZDataStream::readFromDevice(zint64 &v)
{
    if (m_version < 6) {
        // Old streams carry two 32-bit halves, the high one first.
        zuint32 high, low;
        *this >> high >> low;
        v = zint64((zuint64(high) << 32) | low);
    } else {
        readValue(v);
    }
}

template <typename T> T ZDataStream::nextFromDevice()
{
    T v;
    readFromDevice(v);
    return v;
}
template Z_CORE_EXPORT zint8 ZDataStream::nextFromDevice<zint8>();
template Z_CORE_EXPORT zint16 ZDataStream::nextFromDevice<zint16>();
template Z_CORE_EXPORT zint32 ZDataStream::nextFromDevice<zint32>();
template Z_CORE_EXPORT zint64 ZDataStream::nextFromDevice<zint64>();
// Earlier builds of the library exported this one.
template void ZDataStream::readValue(zint16 &);

// The readers above are inline now; binaries built when they were not still call the
// library's copies.
namespace {
[[gnu::used]] ZDataStream &(ZDataStream::*const keepInt8)(zint8 &) = &ZDataStream::operator>>;
[[gnu::used]] ZDataStream &(ZDataStream::*const keepInt16)(zint16 &) = &ZDataStream::operator>>;
[[gnu::used]] ZDataStream &(ZDataStream::*const keepInt32)(zint32 &) = &ZDataStream::operator>>;
[[gnu::used]] ZDataStream &(ZDataStream::*const keepInt64)(zint64 &) = &ZDataStream::operator>>;
} // namespace

ZDataStream &ZDataStream::operator>>(bool &i)
{
    zint8 v;
    readValue(v);
    i = v != 0;
    return *this;
}

ZDataStream &ZDataStream::operator>>(float &f)
{
    if (m_version >= 12 && floatingPointPrecision() == DoublePrecision) {
        double d;
        *this >> d;
        f = float(d);
        return *this;
    }
    zuint32 bits;
    readValue(bits);
    std::memcpy(&f, &bits, sizeof f);
    return *this;
}

ZDataStream &ZDataStream::operator>>(double &f)
{
    if (m_version >= 12 && floatingPointPrecision() == SinglePrecision) {
        zuint32 bits;
        readValue(bits);
        float v;
        std::memcpy(&v, &bits, sizeof v);
        f = double(v);
        return *this;
    }
    zuint64 bits;
    readValue(bits);
    std::memcpy(&f, &bits, sizeof f);
    return *this;
}

ZDataStream &ZDataStream::operator>>(char *&str)
{
    uint len = 0;
    return readBytes(str, len);
}

ZDataStream &ZDataStream::operator<<(zint8 i)
{
    writeValue(i);
    return *this;
}

ZDataStream &ZDataStream::operator<<(zint16 i)
{
    writeValue(i);
    return *this;
}

ZDataStream &ZDataStream::operator<<(zint32 i)
{
    writeValue(i);
    return *this;
}

ZDataStream &ZDataStream::operator<<(zint64 i)
{
    if (m_version < 6)
        return *this << zuint32(zuint64(i) >> 32) << zuint32(i);
    writeValue(i);
    return *this;
}

ZDataStream &ZDataStream::operator<<(bool i)
{
    writeValue(zint8(i ? 1 : 0));
    return *this;
}

ZDataStream &ZDataStream::operator<<(float f)
{
    if (m_version >= 12 && floatingPointPrecision() == DoublePrecision)
        return *this << double(f);
    zuint32 bits;
    std::memcpy(&bits, &f, sizeof f);
    writeValue(bits);
    return *this;
}

ZDataStream &ZDataStream::operator<<(double f)
{
    if (m_version >= 12 && floatingPointPrecision() == SinglePrecision)
    {
        const float v = float(f);
        zuint32 bits;
        std::memcpy(&bits, &v, sizeof v);
        writeValue(bits);
        return *this;
    }
    zuint64 bits;
    std::memcpy(&bits, &f, sizeof f);
    writeValue(bits);
    return *this;
}

ZDataStream &ZDataStream::operator<<(const char *str)
{
    if (!str)
        return *this << zuint32(0);
    const uint len = uint(std::strlen(str)) + 1;
    *this << zuint32(len);
    writeRawData(str, int(len));
    return *this;
}

ZDataStream &ZDataStream::readBytes(char *&s, uint &l)
{
    s = nullptr;
    l = 0;
    if (!m_device) {
        warnNoDevice();
        return *this;
    }
    zuint32 len;
    *this >> len;
    if (len == 0)
        return *this;

    char *buf = nullptr;
    uint got = 0;
    while (got < len) {
        const uint step = zMin(len - got, uint(MaxBlock));
        char *grown = new char[size_t(got) + step + 1];
        if (buf) {
            std::memcpy(grown, buf, got);
            delete[] buf;
        }
        buf = grown;
        if (readRawData(buf + got, int(step)) != int(step)) {
            delete[] buf;
            setStatus(ReadPastEnd);
            return *this;
        }
        got += step;
    }
    buf[len] = '\0';
    s = buf;
    l = len;
    return *this;
}

int ZDataStream::readRawData(char *s, int len)
{
    if (!m_device) {
        warnNoDevice();
        return -1;
    }
    return int(m_device->read(s, len));
}

ZDataStream &ZDataStream::writeBytes(const char *s, uint len)
{
    if (!m_device) {
        warnNoDevice();
        return *this;
    }
    if (m_status != Ok)
        return *this;
    *this << zuint32(len);
    if (len)
        writeRawData(s, int(len));
    return *this;
}

int ZDataStream::writeRawData(const char *s, int len)
{
    if (!m_device) {
        warnNoDevice();
        return -1;
    }
    if (m_status != Ok)
        return -1;
    const int written = int(m_device->write(s, len));
    if (written != len)
        m_status = WriteFailed;
    return written;
}

int ZDataStream::skipRawData(int len)
{
    if (!m_device) {
        warnNoDevice();
        return -1;
    }
    if (m_device->isSequential()) {
        char buf[4096];
        int total = 0;
        while (len > 0) {
            const int block = zMin(len, int(sizeof buf));
            const int n = int(m_device->read(buf, block));
            if (n == -1)
                return -1;
            if (n == 0)
                return total;
            total += n;
            len -= block;
        }
        return total;
    }
    const zint64 pos = m_device->pos();
    const zint64 size = m_device->size();
    if (pos + len > size)
        len = int(size - pos);
    if (!m_device->seek(pos + len))
        return -1;
    return len;
}
