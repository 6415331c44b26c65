#ifndef ZDATASTREAM_H
#define ZDATASTREAM_H

#include "corelib/global/zglobal.h"
#include "corelib/io/ziodevice.h"

class ZByteArray;
class ZDataStreamPrivate;

// A platform-independent binary encoding of values on a device. Order, version and
// precision are not part of the data: both sides must agree on them.
class Z_CORE_EXPORT ZDataStream
{
public:
    enum ByteOrder { BigEndian = 0, LittleEndian = 1 };
    enum Status { Ok = 0, ReadPastEnd = 1, ReadCorruptData = 2, WriteFailed = 3 };
    enum FloatingPointPrecision { SinglePrecision = 0, DoublePrecision = 1 };
    enum { CurrentVersion = 15 };

    ZDataStream();
    explicit ZDataStream(ZIODevice *device);
    ZDataStream(ZByteArray *array, ZIODevice::OpenMode mode);
    ZDataStream(const ZByteArray &array);
    ~ZDataStream();

    ZDataStream(const ZDataStream &) = delete;
    ZDataStream &operator=(const ZDataStream &) = delete;

    ZIODevice *device() const { return m_device; }
    void setDevice(ZIODevice *device);
    void unsetDevice() { setDevice(nullptr); }

    bool atEnd() const;

    Status status() const { return m_status; }
    void setStatus(Status status);
    void resetStatus() { m_status = Ok; }

    FloatingPointPrecision floatingPointPrecision() const;
    void setFloatingPointPrecision(FloatingPointPrecision precision);

    ByteOrder byteOrder() const { return m_byteOrder; }
    void setByteOrder(ByteOrder order);

    int version() const { return m_version; }
    void setVersion(int version) { m_version = version; }

    // Values already in the device's read-ahead buffer are taken in place, inline; the rest
    // goes through the device's read() (returned by value, so the caller's variable stays in
    // a register). Exported: the library keeps copies for binaries built when these were out
    // of line.
    Z_CORE_EXPORT ZDataStream &operator>>(zint8 &i)
    {
        zint8 v;
        i = takeBuffered(v) ? v : nextFromDevice<zint8>();
        return *this;
    }
    ZDataStream &operator>>(zuint8 &i) { return *this >> reinterpret_cast<zint8 &>(i); }
    Z_CORE_EXPORT ZDataStream &operator>>(zint16 &i)
    {
        zint16 v;
        i = takeBuffered(v) ? v : nextFromDevice<zint16>();
        return *this;
    }
    ZDataStream &operator>>(zuint16 &i) { return *this >> reinterpret_cast<zint16 &>(i); }
    Z_CORE_EXPORT ZDataStream &operator>>(zint32 &i)
    {
        zint32 v;
        i = takeBuffered(v) ? v : nextFromDevice<zint32>();
        return *this;
    }
    ZDataStream &operator>>(zuint32 &i) { return *this >> reinterpret_cast<zint32 &>(i); }
    Z_CORE_EXPORT ZDataStream &operator>>(zint64 &i)
    {
        // Streams before version 6 carry two 32-bit halves: the out-of-line path splits them.
        zint64 v;
        i = m_version >= 6 && takeBuffered(v) ? v : nextFromDevice<zint64>();
        return *this;
    }
    ZDataStream &operator>>(zuint64 &i) { return *this >> reinterpret_cast<zint64 &>(i); }
    ZDataStream &operator>>(bool &i);
    ZDataStream &operator>>(float &f);
    ZDataStream &operator>>(double &f);
    // Allocates with new[]; the caller deletes the result with delete[].
    ZDataStream &operator>>(char *&str);

    ZDataStream &operator<<(zint8 i);
    ZDataStream &operator<<(zuint8 i) { return *this << zint8(i); }
    ZDataStream &operator<<(zint16 i);
    ZDataStream &operator<<(zuint16 i) { return *this << zint16(i); }
    ZDataStream &operator<<(zint32 i);
    ZDataStream &operator<<(zuint32 i) { return *this << zint32(i); }
    ZDataStream &operator<<(zint64 i);
    ZDataStream &operator<<(zuint64 i) { return *this << zint64(i); }
    ZDataStream &operator<<(bool i);
    ZDataStream &operator<<(float f);
    ZDataStream &operator<<(double f);
    ZDataStream &operator<<(const char *str);

    // readBytes allocates with new[] (the caller deletes it) and never more than one
    // block beyond the bytes actually present, whatever length the stream declares.
    ZDataStream &readBytes(char *&s, uint &len);
    int readRawData(char *s, int len);
    ZDataStream &writeBytes(const char *s, uint len);
    int writeRawData(const char *s, int len);
    int skipRawData(int len);

private:
    template <typename T> bool takeBuffered(T &v);
    template <typename T> T nextFromDevice();
    // The same into a variable; inline readers built before nextFromDevice() call these.
    void readFromDevice(zint8 &v);
    void readFromDevice(zint16 &v);
    void readFromDevice(zint32 &v);
    void readFromDevice(zint64 &v);
    void attachReadAhead();
    template <typename T> void readValue(T &v);
    template <typename T> void writeValue(T v);

    ZDataStreamPrivate *d;
    ZIODevice *m_device;
    bool m_ownsDevice;
    bool m_noSwap;
    ByteOrder m_byteOrder;
    int m_version;
    Status m_status;
};

class ZDataStreamPrivate
{
public:
    ZDataStream::FloatingPointPrecision floatingPointPrecision = ZDataStream::DoublePrecision;
    // The device's read-ahead bytes, where small values are taken in place (the device counts
    // them into its position later). Set by the first read through the device, dropped when
    // the device changes; until then an empty view, never null, so readers test one thing.
    ZIODeviceReadAhead *readAhead;
};

// Takes the value when the device's read() would do nothing but copy it from the buffer:
// not in text mode (carriage returns are dropped there), and with bytes left over (emptying
// the buffer makes read() tell the device). False, with nothing taken, otherwise.
template <typename T>
inline bool ZDataStream::takeBuffered(T &v)
{
    const ZDataStreamPrivate *p = d;
    if (!p)
        return false;
    ZIODeviceReadAhead *buffer = p->readAhead;
    char *first = buffer->first;
    if (buffer->end - first <= zptrdiff(sizeof(T)) || buffer->textMode)
        return false;
    T raw;
    __builtin_memcpy(&raw, first, sizeof(T));
    buffer->first = first + sizeof(T);
    if constexpr (sizeof(T) == 1)
        v = raw;
    else if constexpr (sizeof(T) == 2)
        v = m_noSwap ? raw : T(__builtin_bswap16(zuint16(raw)));
    else if constexpr (sizeof(T) == 4)
        v = m_noSwap ? raw : T(__builtin_bswap32(zuint32(raw)));
    else
        v = m_noSwap ? raw : T(__builtin_bswap64(zuint64(raw)));
    return true;
}

#endif // ZDATASTREAM_H
