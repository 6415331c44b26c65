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

    ZDataStream &operator>>(zint8 &i);
    ZDataStream &operator>>(zuint8 &i) { return *this >> reinterpret_cast<zint8 &>(i); }
    ZDataStream &operator>>(zint16 &i);
    ZDataStream &operator>>(zuint16 &i) { return *this >> reinterpret_cast<zint16 &>(i); }
    ZDataStream &operator>>(zint32 &i);
    ZDataStream &operator>>(zuint32 &i) { return *this >> reinterpret_cast<zint32 &>(i); }
    ZDataStream &operator>>(zint64 &i);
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

#endif // ZDATASTREAM_H
