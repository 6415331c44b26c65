#include "corelib/io/zbuffer.h"
#include "corelib/io/ziodevice_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zmetaobject.h"

#include <algorithm>
#include <climits>

class ZBufferPrivate : public ZIODevicePrivate
{
    Z_DECLARE_PUBLIC(ZBuffer)

public:
    ZByteArray *buf = nullptr;
    ZByteArray defaultBuf;
    zint64 writtenSinceLastEmit = 0;
    int signalConnectionCount = 0;
    bool signalsEmitted = false;

    // Read straight from the array; the position does not move.
    ZByteArray peek(zint64 maxSize) override
    {
        settlePos();
        const zint64 available = std::max(zint64(buf->size()) - pos, zint64(0));
        const zint64 readBytes = std::min(maxSize, available);
        if (pos == 0 && maxSize >= buf->size())
            return *buf;
        if (readBytes <= 0)
            return ZByteArray();
        return ZByteArray(buf->constData() + pos, int(readBytes));
    }
    zint64 peek(char *data, zint64 maxSize) override
    {
        settlePos();
        const zint64 available = std::max(zint64(buf->size()) - pos, zint64(0));
        const zint64 readBytes = std::min(maxSize, available);
        if (readBytes <= 0)
            return 0;
        memcpy(data, buf->constData() + pos, size_t(readBytes));
        return readBytes;
    }
};

namespace {
// The two signals whose connections decide whether writes post an emission.
bool isNotifySignal(const ZMetaMethod &signal)
{
    static const ZMetaMethod readyReadSignal =
        ZIODevice::staticMetaObject.method(ZIODevice::staticMetaObject.indexOfSignal("readyRead()"));
    static const ZMetaMethod bytesWrittenSignal =
        ZIODevice::staticMetaObject.method(ZIODevice::staticMetaObject.indexOfSignal("bytesWritten(zint64)"));
    return signal == readyReadSignal || signal == bytesWrittenSignal;
}
} // namespace

ZBuffer::ZBuffer(ZObject *parent) : ZIODevice(*new ZBufferPrivate, parent)
{
    Z_D(ZBuffer);
    d->buf = &d->defaultBuf;
}

ZBuffer::ZBuffer(ZByteArray *byteArray, ZObject *parent) : ZIODevice(*new ZBufferPrivate, parent)
{
    Z_D(ZBuffer);
    d->buf = byteArray ? byteArray : &d->defaultBuf;
    d->defaultBuf.clear();
}

ZBuffer::~ZBuffer() {}

ZByteArray &ZBuffer::buffer()
{
    return *d_func()->buf;
}

const ZByteArray &ZBuffer::buffer() const
{
    return *d_func()->buf;
}

const ZByteArray &ZBuffer::data() const
{
    return *d_func()->buf;
}

void ZBuffer::setBuffer(ZByteArray *byteArray)
{
    Z_D(ZBuffer);
    if (isOpen()) {
        zWarning("ZBuffer::setBuffer: Buffer is open");
        return;
    }
    d->buf = byteArray ? byteArray : &d->defaultBuf;
    d->defaultBuf.clear();
}

void ZBuffer::setData(const ZByteArray &data)
{
    Z_D(ZBuffer);
    if (isOpen()) {
        zWarning("ZBuffer::setData: Buffer is open");
        return;
    }
    *d->buf = data;
}

bool ZBuffer::open(OpenMode flags)
{
    Z_D(ZBuffer);
    if (flags & (Append | Truncate))
        flags |= WriteOnly;
    if (!(flags & ReadWrite)) {
        zWarning("ZBuffer::open: Buffer access not specified");
        return false;
    }
    if (flags & Truncate)
        d->buf->resize(0);
    // The array already is the buffer: no read-ahead.
    return ZIODevice::open(flags | Unbuffered);
}

void ZBuffer::close()
{
    ZIODevice::close();
}

zint64 ZBuffer::pos() const
{
    return ZIODevice::pos();
}

zint64 ZBuffer::size() const
{
    return d_func()->buf->size();
}

bool ZBuffer::seek(zint64 pos)
{
    Z_D(ZBuffer);
    const zint64 oldSize = d->buf->size();
    if (pos > oldSize && isWritable()) {
        if (!seek(oldSize))
            return false;
        const zint64 gapSize = pos - oldSize;
        if (gapSize > INT_MAX - oldSize || write(ZByteArray(int(gapSize), '\0')) != gapSize) {
            zWarning("ZBuffer::seek: Unable to fill gap");
            return false;
        }
    } else if (pos > oldSize || pos < 0) {
        zWarning("ZBuffer::seek: Invalid pos: %d", int(pos));
        return false;
    }
    return ZIODevice::seek(pos);
}

bool ZBuffer::atEnd() const
{
    return ZIODevice::atEnd();
}

bool ZBuffer::canReadLine() const
{
    Z_D(const ZBuffer);
    if (!isOpen())
        return false;
    d->settlePos();
    return d->buf->indexOf('\n', int(d->pos)) != -1 || ZIODevice::canReadLine();
}

zint64 ZBuffer::readData(char *data, zint64 len)
{
    Z_D(ZBuffer);
    len = std::min(len, zint64(d->buf->size()) - d->pos);
    if (len <= 0)
        return 0;
    memcpy(data, d->buf->constData() + d->pos, size_t(len));
    return len;
}

zint64 ZBuffer::writeData(const char *data, zint64 len)
{
    Z_D(ZBuffer);
    const zint64 extraBytes = d->pos + len - d->buf->size();
    if (extraBytes > 0) {
        // A ZByteArray holds at most INT_MAX bytes; beyond that the growth cannot happen.
        const zint64 newSize = zint64(d->buf->size()) + extraBytes;
        if (newSize <= INT_MAX)
            d->buf->resize(int(newSize));
        if (d->buf->size() != newSize) {
            zWarning("ZBuffer::writeData: Memory allocation error");
            return -1;
        }
    }
    if (len > 0)
        memcpy(d->buf->data() + d->pos, data, size_t(len));

    d->writtenSinceLastEmit += len;
    if (d->signalConnectionCount && !d->signalsEmitted && !signalsBlocked()) {
        d->signalsEmitted = true;
        ZMetaObject::invokeMethod(this, "_z_emitSignals", Zo::QueuedConnection);
    }
    return len;
}

void ZBuffer::_z_emitSignals()
{
    Z_D(ZBuffer);
    bytesWritten(d->writtenSinceLastEmit);
    d->writtenSinceLastEmit = 0;
    readyRead();
    d->signalsEmitted = false;
}

void ZBuffer::connectNotify(const ZMetaMethod &signal)
{
    if (isNotifySignal(signal))
        d_func()->signalConnectionCount++;
}

void ZBuffer::disconnectNotify(const ZMetaMethod &signal)
{
    Z_D(ZBuffer);
    if (!signal.isValid())
        d->signalConnectionCount = 0;
    else if (isNotifySignal(signal))
        d->signalConnectionCount--;
}
