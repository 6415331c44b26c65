#ifndef ZNONCONTIGUOUSBYTEDEVICE_P_H
#define ZNONCONTIGUOUSBYTEDEVICE_P_H

// Read-only byte sources that hand out runs of bytes in place: the consumer takes the next
// chunk, uses it, then says how much it consumed. Uploads use them to send a body with the
// least copying, report progress and rewind for a resend.

#include "corelib/io/ziodevice.h"
#include "corelib/kernel/zobject.h"
#include "corelib/tools/zsharedpointer.h"

class ZBuffer;
class ZRingBuffer;

class Z_CORE_EXPORT ZNonContiguousByteDevice : public ZObject
{
    Z_OBJECT

public:
    // The next bytes without consuming them; len gets -1 and the result is null at the end.
    // maximumLength -1 means no limit.
    virtual const char *nextChunk(zint64 maximumLength, zint64 &len) = 0;
    virtual bool advance(zint64 amount) = 0;
    virtual bool atEnd() const = 0;
    // Always false once reset is disabled.
    virtual bool reset() = 0;
    // -1 when unknown.
    virtual zint64 size() const = 0;

    virtual ~ZNonContiguousByteDevice();

    void disableReset();
    bool isResetDisabled() const;

Z_SIGNALS:
    void readyRead();
    void readProgress(zint64 current, zint64 total);

protected:
    ZNonContiguousByteDevice();

    bool resetDisabled = false;
};

class Z_CORE_EXPORT ZNonContiguousByteDeviceFactory
{
public:
    // The caller owns the result and keeps the source alive and unchanged meanwhile.
    static ZNonContiguousByteDevice *create(ZIODevice *device);
    static ZNonContiguousByteDevice *create(ZSharedPointer<ZRingBuffer> ringBuffer);
    static ZNonContiguousByteDevice *create(ZByteArray *byteArray);
    static ZIODevice *wrap(ZNonContiguousByteDevice *byteDevice);
};

class Z_CORE_EXPORT ZNonContiguousByteDeviceByteArrayImpl : public ZNonContiguousByteDevice
{
public:
    explicit ZNonContiguousByteDeviceByteArrayImpl(ZByteArray *ba);
    ~ZNonContiguousByteDeviceByteArrayImpl();
    const char *nextChunk(zint64 maximumLength, zint64 &len) override;
    bool advance(zint64 amount) override;
    bool atEnd() const override;
    bool reset() override;
    zint64 size() const override;

protected:
    ZByteArray *byteArray;
    zint64 currentPosition = 0;
};

class Z_CORE_EXPORT ZNonContiguousByteDeviceRingBufferImpl : public ZNonContiguousByteDevice
{
public:
    explicit ZNonContiguousByteDeviceRingBufferImpl(ZSharedPointer<ZRingBuffer> rb);
    ~ZNonContiguousByteDeviceRingBufferImpl();
    const char *nextChunk(zint64 maximumLength, zint64 &len) override;
    bool advance(zint64 amount) override;
    bool atEnd() const override;
    bool reset() override;
    zint64 size() const override;

protected:
    ZSharedPointer<ZRingBuffer> ringBuffer;
    zint64 currentPosition = 0;
};

class Z_CORE_EXPORT ZNonContiguousByteDeviceBufferImpl : public ZNonContiguousByteDevice
{
    Z_OBJECT

public:
    explicit ZNonContiguousByteDeviceBufferImpl(ZBuffer *b);
    ~ZNonContiguousByteDeviceBufferImpl();
    const char *nextChunk(zint64 maximumLength, zint64 &len);
    bool advance(zint64 amount);
    bool atEnd() const;
    bool reset();
    zint64 size() const;

protected:
    ZBuffer *buffer;
    ZByteArray byteArray;
    ZNonContiguousByteDeviceByteArrayImpl *arrayImpl;
};

class Z_CORE_EXPORT ZNonContiguousByteDeviceIoDeviceImpl : public ZNonContiguousByteDevice
{
    Z_OBJECT

public:
    explicit ZNonContiguousByteDeviceIoDeviceImpl(ZIODevice *d);
    ~ZNonContiguousByteDeviceIoDeviceImpl();
    const char *nextChunk(zint64 maximumLength, zint64 &len);
    bool advance(zint64 amount);
    bool atEnd() const;
    bool reset();
    zint64 size() const;

protected:
    ZIODevice *device;
    ZByteArray *currentReadBuffer = nullptr;
    zint64 currentReadBufferSize = 16384;
    zint64 currentReadBufferAmount = 0;
    zint64 currentReadBufferPosition = 0;
    zint64 totalAdvancements = 0;
    bool eof = false;
    zint64 initialPosition;
};

// A read-only device over a non-contiguous byte device, which it does not own.
class Z_CORE_EXPORT ZByteDeviceWrappingIoDevice : public ZIODevice
{
public:
    explicit ZByteDeviceWrappingIoDevice(ZNonContiguousByteDevice *bd);
    ~ZByteDeviceWrappingIoDevice();
    bool isSequential() const override;
    bool atEnd() const override;
    bool reset() override;
    zint64 size() const override;

protected:
    zint64 readData(char *data, zint64 maxSize) override;
    zint64 writeData(const char *data, zint64 maxSize) override;

    ZNonContiguousByteDevice *byteDevice;
};

#endif // ZNONCONTIGUOUSBYTEDEVICE_P_H
